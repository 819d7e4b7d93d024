#pragma once

#include "AlarmDefenceTime.h"
#include "AlarmSchemeGlobal.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <array>
#include <cstdint>

// One window of a video-wall split layout.
struct ALARM_SCHEME_EXPORT AlarmSplitWindow
{
    bool bEnable = true;
    int32_t iCombine = 0;
    int32_t X1 = 0;
    int32_t Y1 = 0;
    int32_t X2 = 1;
    int32_t Y2 = 1;

    bool operator==(const AlarmSplitWindow& other) const;
    bool operator!=(const AlarmSplitWindow& other) const { return !(*this == other); }
};

// What one video-wall window shows when the event fires.
struct ALARM_SCHEME_EXPORT AlarmVideoLinkItem
{
    QString strLinkDevID;  // video channel id
    int32_t Preposition = 0;
    int32_t StreamType = 0;
    bool bOpen = false;
    bool bRecord = false;
    int32_t Time = 0;

    bool operator==(const AlarmVideoLinkItem& other) const;
    bool operator!=(const AlarmVideoLinkItem& other) const { return !(*this == other); }
};

// Video-wall linkage: carried and copied with the scheme, not edited by the page.
struct ALARM_SCHEME_EXPORT AlarmVideoLink
{
    static constexpr int MaxWindows = 64;

    int32_t SplitRow = 0;
    int32_t SplitCloum = 0;
    int32_t SplitCount = 0;
    std::array<AlarmSplitWindow, MaxWindows> windows;  // index = window id
    QMap<int32_t, AlarmVideoLinkItem> videoLinks;      // by window id

    bool operator==(const AlarmVideoLink& other) const;
    bool operator!=(const AlarmVideoLink& other) const { return !(*this == other); }
};

// One alarm output switched on by the event. A new link opens its output
// automatically for 20 seconds.
struct ALARM_SCHEME_EXPORT AlarmOutLink
{
    static constexpr int32_t DefaultTime = 20;
    static constexpr int32_t MinTime = 5;
    static constexpr int32_t MaxTime = 43200;

    QString strLinkAlarmID;  // device-tree node id of the output channel
    bool bAutoOpen = true;
    int32_t Time = DefaultTime;  // seconds

    bool operator==(const AlarmOutLink& other) const;
    bool operator!=(const AlarmOutLink& other) const { return !(*this == other); }
};

// One door driven by the event: carried and copied, not edited by the page.
struct ALARM_SCHEME_EXPORT AlarmDoorLink
{
    QString strLinkDoorID;
    bool bAlwaysOpen = false;

    bool operator==(const AlarmDoorLink& other) const;
    bool operator!=(const AlarmDoorLink& other) const { return !(*this == other); }
};

// One alarm scheme: a plain value; copies share nothing with the original once
// either side changes (Qt containers copy on write).
struct ALARM_SCHEME_EXPORT AlarmInfo
{
    bool bOpen = false;
    // The notification block: the notify editor takes these three as one unit.
    bool bOpenSound = false;
    bool bEmapTwinkle = false;
    bool bSendEmail = false;
    AlarmVideoLink videoLink;
    QList<AlarmOutLink> alarmOutLinks;
    QList<AlarmDoorLink> doorLinks;
    AlarmDefenceWeek defenceTimes = AlarmDefenceTime::WholeWeek();

    bool operator==(const AlarmInfo& other) const;
    bool operator!=(const AlarmInfo& other) const { return !(*this == other); }
};

// A scheme key: event source id and event type. QPair orders by the source text
// first (ordinary string comparison), then by the type.
using AlarmSchemeKey = QPair<QString, int32_t>;

// All schemes, in key order. operator[] inserts a default record for a missing
// key, which is how the page's lookups behave.
using AlarmSchemeMap = QMap<AlarmSchemeKey, AlarmInfo>;
