#pragma once

#include <AlarmScheme/HolidayCalendar.h>
#include "schemes/model/TamsicCoreGlobal.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// Holidays from an iCalendar file (.ics), as public holiday calendars are
// published: all-day events of one day or a range, repeated every year or not.
//
// - An all-day event (DTSTART;VALUE=DATE) becomes a holiday from DTSTART up to
//   the day before DTEND (or DTSTART plus its DURATION; one day without
//   either), named by its SUMMARY.
// - RRULE:FREQ=YEARLY on the same month and day, with no end, no exceptions and
//   no extra dates, becomes a holiday "every year"; any other repetition ("the
//   fourth Thursday of November", an end date) is written out as dated holidays
//   from its start up to expandUntil (at most MaxOccurrences of them).
// - Events with a time of day are left out and listed with their reason, as
//   are holidays the calendar could not hold (a range over a year long, a year
//   outside what it accepts).
// - A file that is not a well-formed iCalendar (a broken line, a bad date, an
//   unbalanced BEGIN/END, no calendar at all) gives an error and no holidays:
//   an import takes a file whole or not at all.
namespace Schedule {

struct IcsSkipped
{
    QString strName;   // the event's summary, or its start date
    QString strReason; // in words for the operator
};

struct IcsReadResult
{
    QString error;                 // empty when the file was read
    QString strCalendarName;       // X-WR-CALNAME, when the file names itself
    QList<Holiday> holidays;       // in file order
    QList<IcsSkipped> skipped;
};

// Files larger than this are refused before parsing.
constexpr int MaxIcsBytes = 4 * 1024 * 1024;
constexpr int MaxOccurrences = 100;

TAMSIC_CORE_EXPORT IcsReadResult ReadIcs(const QByteArray& data, const QDate& expandUntil);

// What adding holidays to a group would do: the new ones, and those left out
// because the group (or an earlier one of the same import) has the same dates.
struct ImportPreview
{
    QList<Holiday> added;
    QList<Holiday> duplicates;
};
TAMSIC_CORE_EXPORT ImportPreview PreviewImport(const HolidayGroup& group, const QList<Holiday>& holidays);

}  // namespace Schedule
