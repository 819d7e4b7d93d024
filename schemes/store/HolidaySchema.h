#pragma once

#include <AlarmScheme/HolidayCalendar.h>

#include <QStringList>

#include <cstdint>

// The holiday calendar's SQL, in tables added beside the scheme tables: readers
// that know only the scheme tables read the file as before (a scheme's week is
// where it always was), and never see these.
//   HolidayGroup        one row per group, in the operator's order (Position)
//   Holiday             one row per holiday of a group; dates as "yyyy-MM-dd"
//   HolidayCalendarInfo one row: the calendar's revision and the next group id
//   SchemeHolidayBar    one row per period of a scheme's bar (Begin and End
//                       null for a bar without periods), hanging off the
//                       scheme's key row: removing a scheme removes its bars
namespace HolidaySchema {

// Run on every opening, after the scheme tables.
QStringList CreateStatements();

// Calendar. Texts and numbers are bound (?1, ?2, ...).
extern const char* const kCalendarRevision;
extern const char* const kNextGroupId;
extern const char* const kSetCalendarInfo;
extern const char* const kSelectGroups;
extern const char* const kSelectHolidays;
extern const char* const kDeleteHolidays;
extern const char* const kDeleteGroups;
extern const char* const kInsertGroup;
extern const char* const kInsertHoliday;

// Scheme bars; ?1 is the scheme's id where it is bound.
extern const char* const kSelectBars;
extern const char* const kDeleteBars;
extern const char* const kInsertBarPeriod;
// A bar without periods: not armed on its group's dates.
extern const char* const kInsertEmptyBar;

// Puts the schemes' bars back together from their rows, read in the order of
// kSelectBars (scheme, position, begin): a row without a period is a bar that
// arms nothing; periods that break the rules of a day (a damaged store) are
// left out, not guessed at. Both stores read their rows through it.
class BarAssembler
{
public:
    explicit BarAssembler(SchemeHolidayPlans& plans) : m_plans(plans) {}
    void Add(const AlarmSchemeKey& key, int64_t position, int32_t groupId, bool hasPeriod, int64_t begin,
             int64_t end);

private:
    SchemeHolidayPlans& m_plans;
    AlarmSchemeKey m_lastKey;
    int64_t m_lastPosition = -1;
};

}  // namespace HolidaySchema
