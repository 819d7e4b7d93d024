#pragma once

#include "AlarmDefenceTime.h"
#include "AlarmInfo.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

// The site's holiday calendar and what each scheme does on its days. Kept apart
// from AlarmInfo, whose layout both sides share: a scheme that uses no holiday
// group is armed by its week alone, exactly as before.
//
// Contract:
// - A holiday is one day (first == last) or a range of days, first <= last. A
//   holiday "every year" repeats on the same month and day each year from the
//   year of its first date on; a range whose last day comes before its first day
//   in the calendar year (24 Dec to 2 Jan) runs across the year's end, and it
//   lasts at most a year. A yearly 29 February falls on 28 February in the years
//   that have no 29 February.
// - A site has at most MaxHolidayGroups groups. A group's id names it for good:
//   the store gives new groups (id 0) an id no group ever had, so a scheme's bar
//   of a deleted group never applies to a group made later.
// - A scheme's bars list the groups it uses, first listed first served: on a date
//   in several of them the first bar in the list whose group holds the date wins,
//   and its periods replace the weekday's for that whole date. A group the
//   scheme does not list (the default) leaves the weekday as it is; a bar of a
//   group the calendar no longer has never applies.

struct Holiday
{
    QString strName;
    QDate firstDate;
    QDate lastDate;
    bool bEveryYear = false;

    bool operator==(const Holiday& other) const
    {
        return strName == other.strName && firstDate == other.firstDate && lastDate == other.lastDate &&
               bEveryYear == other.bEveryYear;
    }
    bool operator!=(const Holiday& other) const { return !(*this == other); }
};

struct HolidayGroup
{
    int32_t iId = 0;  // 0 until the store has given the group its id
    QString strName;
    QList<Holiday> holidays;

    bool operator==(const HolidayGroup& other) const
    {
        return iId == other.iId && strName == other.strName && holidays == other.holidays;
    }
    bool operator!=(const HolidayGroup& other) const { return !(*this == other); }
};

struct HolidayCalendar
{
    static constexpr int MaxHolidayGroups = 16;

    QList<HolidayGroup> groups;  // in the order the operator keeps them
    // The store's revision of the calendar when it was read (0: never saved).
    int64_t revision = 0;

    // The group with id, or null.
    const HolidayGroup* FindGroup(int32_t iId) const
    {
        for (const HolidayGroup& group : groups)
            if (group.iId == iId)
                return &group;
        return nullptr;
    }
    // Same groups and holidays, whatever the revisions.
    bool SameContent(const HolidayCalendar& other) const { return groups == other.groups; }
};

// What one scheme does on the dates of one holiday group: these periods (the
// rules of a day of the week: at most six, seconds 0 to 86399; empty: not armed)
// instead of the weekday's.
struct HolidayBar
{
    int32_t iGroupId = 0;
    AlarmDefenceTime_t periods;

    bool operator==(const HolidayBar& other) const
    {
        return iGroupId == other.iGroupId && periods == other.periods;
    }
    bool operator!=(const HolidayBar& other) const { return !(*this == other); }
};

// A scheme's bars, first listed first served; empty for a scheme that uses no group.
using HolidayBars = QList<HolidayBar>;

// The bars of every scheme that uses a group, by scheme key.
using SchemeHolidayPlans = QMap<AlarmSchemeKey, HolidayBars>;

// Answer of a calendar save that checks who else saved it since it was read.
struct HolidayCalendarSaveResult
{
    int64_t revision = 0;      // the calendar's new revision, when saved
    HolidayCalendar stored;    // what the store holds, on a conflict
    QString error;             // why a save failed, in words for the operator
};
