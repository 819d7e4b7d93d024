/*
 * Builds AlarmInfo records and AlarmSchemeMap stores for tests to store, reload and compare.
 * SampleFullRecord sets flags, a 2x2 split with two video links, two outputs, two door links and
 * periods on four of the seven days. SampleRecords derives named variants from it, each changing
 * one part. SampleStore generates any number of schemes from the loop index alone, so equal sizes
 * give equal stores. DemoSchemes shares three small records and the full one across nine keys.
 * Every function builds fresh values on each call and keeps no state.
 */
#pragma once

// Header-only: alarm schemes to store and compare. Sample records that reach
// every part of a record and the stores' edge cases, a generated store of any
// size, and the demo site's schemes (the "demo store" of the administrators'
// tool, keyed by resources/Conf/System/Site.json).
#include <AlarmScheme/AlarmInfo.h>
#include "schemes/model/EventSource.h"

#include <QList>
#include <QPair>
#include <QString>

namespace kovara::test {

// Only the id, the auto-open flag and Time are set; every other field keeps its default.
inline AlarmOutLink SampleOutput(const QString& strId, bool bAutoOpen, int iTime)
{
    AlarmOutLink link;
    link.strLinkAlarmID = strId;
    link.bAutoOpen = bAutoOpen;
    link.Time = iTime;
    return link;
}

// bRecord follows the parity of iTime, so in SampleFullRecord the link with 30 records and the one
// with 45 does not.
inline AlarmVideoLinkItem SampleVideo(const QString& strChannel, int iTime)
{
    AlarmVideoLinkItem item;
    item.strLinkDevID = strChannel;
    item.Preposition = 3;
    item.StreamType = 1;
    item.bOpen = true;
    item.bRecord = iTime % 2 == 0;
    item.Time = iTime;
    return item;
}

// A split layout whose windows all differ from the default.
inline AlarmVideoLink SampleSplit(int iRows, int iColumns, int iCount)
{
    AlarmVideoLink link;
    link.SplitRow = iRows;
    link.SplitCloum = iColumns;
    link.SplitCount = iCount;
    // All MaxWindows windows are filled, not just SplitCount of them, each with values taken from
    // its index. For example, window 4 is enabled (even), has iCombine 1 and corners 4, 104, 204
    // and 304.
    for (int i = 0; i < AlarmVideoLink::MaxWindows; ++i) {
        AlarmSplitWindow& window = link.windows[size_t(i)];
        window.bEnable = i % 2 == 0;
        window.iCombine = i % 3;
        window.X1 = i;
        window.Y1 = i + 100;
        window.X2 = i + 200;
        window.Y2 = i + 300;
    }
    return link;
}

// Every part of a record set.
inline AlarmInfo SampleFullRecord()
{
    AlarmInfo info;
    info.bOpen = true;
    info.bOpenSound = true;
    info.bSendEmail = true;
    info.videoLink = SampleSplit(2, 2, 4);
    // videoLinks is keyed by window index; keys 0 and 3 are the first and last windows of the 2x2
    // split.
    info.videoLink.videoLinks.insert(0, SampleVideo(QStringLiteral("5001$1$0$1"), 30));
    info.videoLink.videoLinks.insert(3, SampleVideo(QStringLiteral("5001$1$0$2"), 45));
    info.alarmOutLinks = {SampleOutput(QStringLiteral("9001$3$0$0"), true, 20),
                          SampleOutput(QStringLiteral("9002$3$0$0"), false, 43200)};
    info.doorLinks = {AlarmDoorLink{QStringLiteral("300101"), true}, AlarmDoorLink{QStringLiteral("300102"), false}};
    // Seven entries, one per day, each a list of (start, end) pairs: day 5 holds six periods,
    // while days 1, 4 and 6 hold none.
    info.defenceTimes = {AlarmDefenceTime_t{{0, 3599}, {7200, 86399}},
                         AlarmDefenceTime_t{},
                         AlarmDefenceTime_t{{900, 1800}},
                         AlarmDefenceTime_t{{0, 86399}},
                         AlarmDefenceTime_t{},
                         AlarmDefenceTime_t{{1, 2}, {10, 20}, {30, 40}, {50, 60}, {70, 80}, {90, 100}},
                         AlarmDefenceTime_t{}};
    return info;
}

// Records that reach the stores' edge cases, by name.
inline QList<QPair<QString, AlarmInfo>> SampleRecords()
{
    QList<QPair<QString, AlarmInfo>> samples;
    samples << qMakePair(QStringLiteral("every part"), SampleFullRecord());
    samples << qMakePair(QStringLiteral("defaults"), AlarmInfo());
    AlarmInfo noPeriods = SampleFullRecord();
    // Every day is replaced by a value-initialized AlarmDefenceWeek, while the other parts stay as
    // in the full record.
    noPeriods.defenceTimes = AlarmDefenceWeek();
    samples << qMakePair(QStringLiteral("no periods"), noPeriods);
    AlarmInfo wide = SampleFullRecord();
    // The 9x9 split with a count of 81 keeps the two links of the full record and adds one at
    // window 63.
    wide.videoLink = SampleSplit(9, 9, 81);
    wide.videoLink.videoLinks.insert(63, SampleVideo(QStringLiteral("5003$1$0$9"), 5));
    samples << qMakePair(QStringLiteral("split of 81 windows"), wide);
    AlarmInfo beyond = SampleFullRecord();
    // The count drops to 2 while videoLinks still holds key 3, so one link lies past the count.
    beyond.videoLink.SplitCount = 2;
    samples << qMakePair(QStringLiteral("video link beyond the count"), beyond);
    AlarmInfo repeated = SampleFullRecord();
    // Door "41" and output "9001$3$0$0" each appear twice, with differing settings.
    repeated.doorLinks = {AlarmDoorLink{QStringLiteral("41"), true}, AlarmDoorLink{QStringLiteral("7"), true},
                          AlarmDoorLink{QStringLiteral("41"), false}};
    repeated.alarmOutLinks = {SampleOutput(QStringLiteral("9001$3$0$0"), true, 10),
                              SampleOutput(QStringLiteral("9003$3$0$0"), true, 30),
                              SampleOutput(QStringLiteral("9001$3$0$0"), false, 99)};
    samples << qMakePair(QStringLiteral("repeated ids"), repeated);
    AlarmInfo text = SampleFullRecord();
    text.doorLinks = {AlarmDoorLink{QStringLiteral("front"), true}};
    // Quote, backslash, brace and comma characters in an id.
    text.alarmOutLinks = {SampleOutput(QStringLiteral("Lobby \"Siren\" \\ {1,2}"), true, 20)};
    samples << qMakePair(QStringLiteral("texts that need quoting"), text);
    AlarmInfo odd = SampleFullRecord();
    // An end before its start (500, 100), a zero-length pair (0, 0) and a pair at 86399 on both
    // ends.
    odd.defenceTimes[1] = {qMakePair(500, 100), qMakePair(0, 0), qMakePair(86399, 86399)};
    samples << qMakePair(QStringLiteral("periods the store drops or keeps"), odd);
    return samples;
}

// A store of iSchemes schemes over iSchemes / 8 devices, each with two periods a
// day, two alarm outputs, a door link and a 2x2 split (the benchmarks' store).
inline AlarmSchemeMap SampleStore(int iSchemes)
{
    AlarmSchemeMap map;
    for (int i = 0; i < iSchemes; ++i) {
        // Eight consecutive schemes share a device: i = 0..7 gives 1000, and i = 8 gives 1001.
        const int64_t device = 1000 + i / 8;
        AlarmInfo info;
        info.bOpen = i % 3 != 0;
        info.bOpenSound = i % 2 == 0;
        info.bSendEmail = i % 5 == 0;
        for (int day = 0; day < 7; ++day)
            info.defenceTimes[size_t(day)] = {qMakePair(0, 28799 + day), qMakePair(36000, 86399)};
        for (int out = 0; out < 2; ++out)
            info.alarmOutLinks.append(
                SampleOutput(EventSource::AlarmOutLinkId(device * 100 + 50 + out), true, 20 + out));
        info.doorLinks.append(AlarmDoorLink{QString::number(device * 100 + 1), true});
        info.videoLink.SplitRow = 2;
        info.videoLink.SplitCloum = 2;
        info.videoLink.SplitCount = 4;
        // The channel is device * 100 + i % 8, so it differs for each i within a device. For
        // example, i = 9 gives device 1001, channel 100101 and second key part 12.
        map.insert(AlarmSchemeKey(EventSource::DoorId(device, device * 100 + i % 8), 10 + i % 7), info);
    }
    return map;
}

// The schemes of the demo site (resources/Conf/System/Site.json): its doors,
// controllers and alarm inputs armed in several ways.
inline AlarmSchemeMap DemoSchemes()
{
    AlarmSchemeMap map;
    AlarmInfo office;
    office.bOpen = true;
    office.bOpenSound = true;
    // Only days 1 to 5 are set; days 0 and 6 keep their default periods.
    for (int day = 1; day <= 5; ++day)
        office.defenceTimes[size_t(day)] = {qMakePair(0, 28799), qMakePair(64800, 86399)};
    office.alarmOutLinks = {SampleOutput(EventSource::AlarmOutLinkId(100106), true, 30)};
    AlarmInfo allDay;
    allDay.bOpen = true;
    allDay.bSendEmail = true;
    allDay.alarmOutLinks = {SampleOutput(EventSource::AlarmOutLinkId(100207), true, 20),
                            SampleOutput(EventSource::AlarmOutLinkId(100208), false, 600)};
    AlarmInfo quiet;
    // The reverse of office: days 0 and 6 are emptied and the rest keep their defaults.
    quiet.defenceTimes[0].clear();
    quiet.defenceTimes[6].clear();
    // The same door appears under second key parts 10 and 11, so one door holds two schemes.
    map.insert({EventSource::DoorId(1001, 100101), 10}, office);
    map.insert({EventSource::DoorId(1001, 100101), 11}, allDay);
    map.insert({EventSource::DoorId(1001, 100103), 10}, office);
    map.insert({EventSource::DoorId(1002, 100201), 10}, allDay);
    map.insert({EventSource::DoorId(1002, 100204), 33}, quiet);
    // A key scoped to device 1002 as a whole, beside its door keys.
    map.insert({EventSource::DeviceScopedId(1002), 22}, allDay);
    map.insert({EventSource::DoorId(1003, 100302), 10}, SampleFullRecord());
    // Alarm-input keys with both values of the bool argument.
    map.insert({EventSource::AlarmInId(1001, 100104, true), 2}, office);
    map.insert({EventSource::AlarmInId(2001, 200101, false), 2}, allDay);
    return map;
}

}  // namespace kovara::test
