/*
 * Turns the bytes of an .ics file into holidays in stages. ReadIcs refuses oversized or binary
 * input, FrameError checks the BEGIN/END frame on unfolded lines, libical parses the text, and
 * FirstParseError surfaces any error libical embedded. Only then does each VEVENT go through
 * ReadEvent, which sizes it with ReadEventDays, keeps a plain yearly rule as one every-year
 * holiday, expands other rules into dated ones, and files each result as a holiday or a skip by
 * CheckHoliday. An error found before the events returns with holidays and skipped both empty.
 * PreviewImport separately splits holidays into those a group would gain and those whose dates it
 * already has.
 */
#include "schemes/schedule/IcsImport.h"

#include "schemes/schedule/HolidayRules.h"

#include <QCoreApplication>
#include <QStringList>

#include <libical/ical.h>

#include <memory>

namespace Schedule {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("IcsImport", text);
}

// Lets a unique_ptr own the parsed calendar tree, so each early return in ReadIcs frees it.
struct ComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

struct IteratorFree
{
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};

QDate DateOf(const icaltimetype& time)
{
    // Only the date fields are read; time of day and zone are ignored. Fields out of range give an
    // invalid QDate, which ReadEventDays checks.
    return QDate(time.year, time.month, time.day);
}

icaltimetype IcalDate(const QDate& date)
{
    // Starts from libical's null date value, so only year, month and day carry meaning when
    // compared with icaltime_compare_date_only.
    icaltimetype time = icaltime_null_date();
    time.year = date.year();
    time.month = date.month();
    time.day = date.day();
    return time;
}

// Lines as iCalendar writes them: CRLF or LF, a line starting with a space or a
// tab continuing the one before.
QStringList UnfoldedLines(const QByteArray& data)
{
    QStringList lines;
    for (QString line : QString::fromUtf8(data).split(QLatin1Char('\n'))) {
        // Dropping the CR lets CRLF and LF files unfold alike.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A continuation loses only its first character, the fold's space or tab: "SUMMARY:New Ye"
        // then " ar" gives "SUMMARY:New Year". A continuation with no line before it stays a line
        // of its own.
        if (!lines.isEmpty() && (line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'))))
            lines.last() += line.mid(1);
        else
            lines.append(line);
    }
    return lines;
}

// The frame of the file: one VCALENDAR, every BEGIN closed by its END in order,
// nothing but blank lines outside it. libical reads around such faults; an
// import must not.
QString FrameError(const QByteArray& data)
{
    // open is the stack of component names not yet closed; calendars counts BEGINs at the top
    // level.
    QStringList open;
    int calendars = 0;
    int number = 0;
    for (const QString& line : UnfoldedLines(data)) {
        // Counts unfolded lines, so after folds a message can name a lower number than the line's
        // place in the file.
        ++number;
        const QString upper = line.trimmed().toUpper();
        if (upper.isEmpty())
            continue;
        // Outside every component only a BEGIN may appear.
        if (open.isEmpty() && !upper.startsWith(QLatin1String("BEGIN:")))
            return Tr("line %1 lies outside the calendar").arg(number);
        if (upper.startsWith(QLatin1String("BEGIN:"))) {
            if (open.isEmpty())
                ++calendars;
            // Names are kept in upper case, so "begin:vevent" is closed by "END:VEVENT".
            open.append(upper.mid(6));
        } else if (upper.startsWith(QLatin1String("END:"))) {
            // An END must close the innermost open component: BEGIN:VEVENT followed by
            // END:VCALENDAR stops here.
            if (open.isEmpty() || open.last() != upper.mid(4))
                return Tr("line %1 ends %2, which is not open there").arg(number).arg(line.trimmed().mid(4));
            open.removeLast();
        } else if (!line.contains(QLatin1Char(':'))) {
            return Tr("line %1 is not an iCalendar line").arg(number);
        }
    }
    if (!open.isEmpty())
        return Tr("the file ends inside %1").arg(open.last());
    if (calendars != 1)
        return Tr("the file holds no calendar");
    return QString();
}

QString FirstParseError(icalcomponent* component)
{
    // libical records a bad line as an X-LIC-ERROR property instead of failing; the first found
    // here wins, searching this component before its children, depth first.
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY))
        return QString::fromUtf8(icalproperty_get_xlicerror(property));
    for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        const QString error = FirstParseError(child);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

bool HasNoEntries(const short* values)
{
    // libical ends each BY array with ICAL_RECURRENCE_ARRAY_MAX, so an empty array holds it in its
    // first slot.
    return values[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// FREQ=YEARLY every year on DTSTART's month and day, forever, nothing else.
bool PlainYearly(const icalrecurrencetype& rule, const icaltimetype& start)
{
    // An interval of 0 or 1 both pass; any count or end date makes the rule finite and so not
    // "every year".
    if (rule.freq != ICAL_YEARLY_RECURRENCE || rule.interval > 1 || rule.count > 0 ||
        !icaltime_is_null_time(rule.until))
        return false;
    if (!HasNoEntries(rule.by_day) || !HasNoEntries(rule.by_year_day) || !HasNoEntries(rule.by_week_no) ||
        !HasNoEntries(rule.by_set_pos))
        return false;
    // BYMONTH and BYMONTHDAY may only repeat the start's own month and day: DTSTART 20240101 with
    // BYMONTH=1 passes, BYMONTH=1,7 does not.
    const bool monthOk = HasNoEntries(rule.by_month) ||
                         (rule.by_month[0] == start.month && rule.by_month[1] == ICAL_RECURRENCE_ARRAY_MAX);
    const bool dayOk = HasNoEntries(rule.by_month_day) ||
                       (rule.by_month_day[0] == start.day && rule.by_month_day[1] == ICAL_RECURRENCE_ARRAY_MAX);
    return monthOk && dayOk;
}

struct EventDays
{
    QDate first;
    // One day when the event gives neither DTEND nor DURATION.
    int days = 1;
};

bool ReadEventDays(icalcomponent* event, EventDays& days, QString& reason)
{
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start)) {
        reason = Tr("it has no start date");
        return false;
    }
    // Events with a time of day are refused, as the header promises.
    if (!start.is_date) {
        reason = Tr("it is not an all-day event");
        return false;
    }
    days.first = DateOf(start);
    if (!days.first.isValid()) {
        reason = Tr("its start date is not a date");
        return false;
    }
    if (icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const icaltimetype end = icalcomponent_get_dtend(event);
        const QDate last = DateOf(end);
        // DTEND is the first day after the event: DTSTART 20241224 with DTEND 20241226 gives days
        // 2.
        if (!end.is_date || !last.isValid() || last <= days.first) {
            reason = Tr("its end does not come after its start");
            return false;
        }
        // The length is clamped before the cast to int.
        days.days = int(qMin<qint64>(days.first.daysTo(last), 100000));
    } else if (icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const int seconds = icaldurationtype_as_int(icalcomponent_get_duration(event));
        if (seconds < 86400) {
            reason = Tr("its end does not come after its start");
            return false;
        }
        // Whole days only, the rest dropped: P1DT12H is 129600 seconds, giving 1 day.
        days.days = seconds / 86400;
    }
    return true;
}

Holiday MakeHoliday(const QString& name, const QDate& first, int days, bool bEveryYear)
{
    Holiday holiday;
    holiday.strName = name;
    holiday.firstDate = first;
    // lastDate is inclusive: first 2024-12-24 with days 2 gives 2024-12-25.
    holiday.lastDate = first.addDays(days - 1);
    holiday.bEveryYear = bEveryYear;
    return holiday;
}

void ReadEvent(icalcomponent* event, const QDate& expandUntil, IcsReadResult& result)
{
    QString name = QString::fromUtf8(icalcomponent_get_summary(event)).simplified();
    EventDays days;
    QString reason;
    if (!ReadEventDays(event, days, reason)) {
        // The skip keeps the raw summary, which may be empty, since the date fallback needs a
        // valid start.
        result.skipped.append(IcsSkipped{name, reason});
        return;
    }
    if (name.isEmpty())
        name = days.first.toString(QStringLiteral("yyyy-MM-dd"));

    QList<Holiday> holidays;
    icalproperty* ruleProperty = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    // Either one keeps the event out of the every-year form.
    const bool exceptions = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY) ||
                            icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
    if (!ruleProperty) {
        holidays.append(MakeHoliday(name, days.first, days.days, false));
    } else {
        const icalrecurrencetype rule = icalproperty_get_rrule(ruleProperty);
        const icaltimetype start = icalcomponent_get_dtstart(event);
        if (PlainYearly(rule, start) && !exceptions) {
            holidays.append(MakeHoliday(name, days.first, days.days, true));
        } else {
            // Written out date by date, as far as the operator asked.
            std::unique_ptr<icalrecur_iterator, IteratorFree> iterator(icalrecur_iterator_new(rule, start));
            if (!iterator) {
                result.skipped.append(IcsSkipped{name, Tr("its repetition cannot be read")});
                return;
            }
            const icaltimetype until = IcalDate(expandUntil);
            // Stops when the rule runs out (a null time), at the first date after expandUntil, or
            // after MaxOccurrences dates. FREQ=YEARLY;BYMONTH=11;BYDAY=4TH from 2024 with
            // expandUntil 2026-12-31 gives three holidays, each as long as the event.
            for (int n = 0; n < MaxOccurrences; ++n) {
                const icaltimetype next = icalrecur_iterator_next(iterator.get());
                if (icaltime_is_null_time(next) || icaltime_compare_date_only(next, until) > 0)
                    break;
                holidays.append(MakeHoliday(name, DateOf(next), days.days, false));
            }
        }
    }
    // Each holiday is checked on its own, so some occurrences of one event can be kept while
    // others are skipped, each skip listed.
    for (const Holiday& holiday : qAsConst(holidays)) {
        switch (CheckHoliday(holiday)) {
        case HolidayProblem::None:
            result.holidays.append(holiday);
            break;
        case HolidayProblem::LongerThanYear:
        case HolidayProblem::LongerThanLimit:
            result.skipped.append(IcsSkipped{name, Tr("it lasts longer than a holiday may")});
            break;
        // Any other problem CheckHoliday reports is worded as a year range.
        default:
            result.skipped.append(IcsSkipped{name, Tr("its dates lie outside the calendar's years")});
            break;
        }
    }
}

}  // namespace

IcsReadResult ReadIcs(const QByteArray& file, const QDate& expandUntil)
{
    IcsReadResult result;
    // A byte order mark some programs write before the first line is no part of it.
    const QByteArray data = file.startsWith("\xEF\xBB\xBF") ? file.mid(3) : file;
    // Checked after the byte order mark is removed; the message gives the limit in MiB, 4 for 4 *
    // 1024 * 1024 bytes.
    if (data.size() > MaxIcsBytes) {
        result.error = Tr("the file is larger than %1 MiB").arg(MaxIcsBytes / (1024 * 1024));
        return result;
    }
    // The parser is given a C string, which would end at the first NUL.
    if (data.contains('\0')) {
        result.error = Tr("the file is not text");
        return result;
    }
    result.error = FrameError(data);
    if (!result.error.isEmpty())
        return result;

    // Makes libical record errors instead of stopping on them, so FirstParseError can report them.
    icalerror_set_errors_are_fatal(0);
    Component calendar(icalparser_parse_string(data.constData()));
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT) {
        result.error = Tr("the file holds no calendar");
        return result;
    }
    const QString parseError = FirstParseError(calendar.get());
    if (!parseError.isEmpty()) {
        result.error = parseError;
        return result;
    }
    icalproperty* name = icalcomponent_get_first_property(calendar.get(), ICAL_X_PROPERTY);
    for (; name; name = icalcomponent_get_next_property(calendar.get(), ICAL_X_PROPERTY)) {
        // The name is matched in any case; the first such property counts.
        if (qstricmp(icalproperty_get_x_name(name), "X-WR-CALNAME") == 0) {
            result.strCalendarName = QString::fromUtf8(icalproperty_get_x(name)).simplified();
            break;
        }
    }
    // Only VEVENTs directly inside the calendar are read.
    for (icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT))
        ReadEvent(event, expandUntil, result);
    // A calendar with no events is an error; one whose events were all skipped is not, so the
    // skips can be shown.
    if (result.holidays.isEmpty() && result.skipped.isEmpty())
        result.error = Tr("the file holds no events");
    return result;
}

ImportPreview PreviewImport(const HolidayGroup& group, const QList<Holiday>& holidays)
{
    ImportPreview preview;
    // A working copy, so a holiday is also compared with earlier ones of the same list: of two
    // with the same dates the first is added, the second is a duplicate. group is left unchanged.
    HolidayGroup growing = group;
    for (const Holiday& holiday : holidays) {
        if (GroupHasDates(growing, holiday)) {
            preview.duplicates.append(holiday);
            continue;
        }
        preview.added.append(holiday);
        growing.holidays.append(holiday);
    }
    return preview;
}

}  // namespace Schedule
