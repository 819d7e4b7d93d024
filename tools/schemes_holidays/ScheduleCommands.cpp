/*
 * Runs the schedule commands armed-at, holidays list and holidays import, each given the arguments
 * after its name, the stores and the output streams, and each returning 0 done, 1 failed or 2
 * usage. Arguments are parsed by hand: TakeOption and TakeFlag remove options from a copy, so what
 * remains is the positional arguments, counted exactly. The commands read the calendar and schemes
 * through stores.calendar; an import previews the file against its target group and writes only
 * with --apply and when CheckCalendar passes. Commands() lists the three for dispatch, and
 * OpenStore opens sqlite stores only.
 */
#include "tools/schemes_holidays/ScheduleCommands.h"

#include "schemes/schedule/ArmedEvaluator.h"
#include "schemes/schedule/HolidayRules.h"
#include "schemes/schedule/IcsImport.h"
#include "suite/Ostrel/SqliteAlarmSchemeStore.h"

#include <KovaraAC/AppFolder.h>
#include <Ostrel/OstrelPaths.h>
#include <Ostrel/QSystem.h>

#include <QFile>
#include <QFileInfo>

namespace ScheduleCommands {

namespace {

const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

// The value after option, removed from arguments with it; bFound tells whether
// the option was there, bMissing whether its value was.
QString TakeOption(QStringList& arguments, const QString& option, bool* bFound, bool* bMissing)
{
    *bFound = false;
    *bMissing = false;
    // Only the first occurrence is taken; a repeated option stays behind, so "--tz A --tz B"
    // leaves three arguments and fails the count.
    const int at = arguments.indexOf(option);
    if (at < 0)
        return QString();
    *bFound = true;
    // An option given last has no value: it is removed and reported missing, which the commands
    // treat as a usage error.
    if (at + 1 >= arguments.size()) {
        *bMissing = true;
        arguments.removeAt(at);
        return QString();
    }
    // The next argument is taken whatever it is, so "--group --apply" names a group "--apply".
    const QString value = arguments.at(at + 1);
    arguments.erase(arguments.begin() + at, arguments.begin() + at + 2);
    return value;
}

bool TakeFlag(QStringList& arguments, const QString& flag)
{
    // Every occurrence is removed, so a repeated flag is harmless.
    return arguments.removeAll(flag) > 0;
}

QString RepeatText(const Holiday& holiday)
{
    return holiday.bEveryYear ? QStringLiteral("every year") : QStringLiteral("once");
}

QString HolidayLine(const Holiday& holiday)
{
    // Tab-separated columns: first day, last day, repeat, name.
    return QStringLiteral("%1\t%2\t%3\t%4")
        .arg(holiday.firstDate.toString(kDayFormat), holiday.lastDate.toString(kDayFormat), RepeatText(holiday),
             holiday.strName);
}

int Usage(const Streams& streams, const char* usage)
{
    streams.err << "usage: " << usage << '\n';
    // 2 is the usage exit code of the tool.
    return 2;
}

}  // namespace

QDate ExpandUntil()
{
    // The current year plus ten: run in year Y it gives 31 December of Y+10, the last day ReadIcs
    // reads events up to.
    return QDate(QDate::currentDate().year() + 10, 12, 31);
}

int ArmedAt(const QStringList& given, const Stores& stores, const Streams& streams)
{
    static const char usage[] = "armed-at <yyyy-MM-ddTHH:mm> [--tz ZONE]";
    QStringList arguments = given;
    bool found = false;
    bool missing = false;
    const QString zoneId = TakeOption(arguments, QStringLiteral("--tz"), &found, &missing);
    // After --tz and its value come out, exactly the date and time must remain.
    if (missing || arguments.size() != 1)
        return Usage(streams, usage);
    QDateTime local = QDateTime::fromString(arguments.first(), QStringLiteral("yyyy-MM-ddTHH:mm"));
    if (!local.isValid())
        local = QDateTime::fromString(arguments.first(), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!local.isValid()) {
        streams.err << "armed-at: " << arguments.first() << " is not a date and time (yyyy-MM-ddTHH:mm)\n";
        return 2;
    }
    // Without --tz the site's own time zone is used.
    const QString zoneName = found ? zoneId : QSystem::GetInstance()->GetSiteTimeZone();
    const QTimeZone zone = Schedule::ZoneClock::ZoneNamed(zoneName);
    if (!zone.isValid()) {
        streams.err << "armed-at: unknown time zone " << zoneName << '\n';
        return 2;
    }

    HolidayCalendar calendar;
    StoredSchemes stored;
    SchemeHolidayPlans plans;
    // Both loads must succeed; either failure is a store failure, exit 1.
    if (stores.calendar->LoadHolidayCalendar(&calendar) != 0 ||
        stores.calendar->LoadStoredSchemesWithPlans(&stored, &plans) != 0) {
        streams.err << "armed-at: the schemes could not be read from the store\n";
        return 1;
    }
    // The wall-clock time is resolved in the zone, not in the computer's own.
    const QDateTime at = Schedule::ArmedEvaluator::ResolveLocal(local.date(), local.time(), zone);
    const Schedule::ArmedEvaluator evaluator(calendar, zone, at);
    for (auto it = stored.schemes.cbegin(); it != stored.schemes.cend(); ++it) {
        const SchemeRecord& record = it.value().record;
        if (!record)
            continue;  // removed
        QString state = QStringLiteral("disarmed");
        QString next = QStringLiteral("never");
        // An event switched off is never armed, whatever its periods say.
        if (record->bOpen) {
            // plans.value gives an empty plan for a scheme that has none.
            const Schedule::ArmedState armed = evaluator.Evaluate(record->defenceTimes, plans.value(it.key()));
            state = armed.bArmed ? QStringLiteral("armed") : QStringLiteral("disarmed");
            next = armed.NextChangeText();
        }
        // One line per scheme: source id, event type, state and next change, tab-separated.
        streams.out << it.key().first << '\t' << it.key().second << '\t' << state << '\t' << next << '\n';
    }
    return 0;
}

int HolidaysList(const QStringList& arguments, const Stores& stores, const Streams& streams)
{
    // The command takes no arguments at all.
    if (!arguments.isEmpty())
        return Usage(streams, "holidays list");
    HolidayCalendar calendar;
    if (stores.calendar->LoadHolidayCalendar(&calendar) != 0) {
        streams.err << "holidays list: the calendar could not be read from the store\n";
        return 1;
    }
    for (const HolidayGroup& group : qAsConst(calendar.groups)) {
        // An empty group prints its name alone so it still shows in the list.
        if (group.holidays.isEmpty())
            streams.out << group.strName << '\n';
        for (const Holiday& holiday : group.holidays)
            streams.out << group.strName << '\t' << HolidayLine(holiday) << '\n';
    }
    return 0;
}

int HolidaysImport(const QStringList& given, const Stores& stores, const Streams& streams)
{
    static const char usage[] = "holidays import FILE.ics [--group NAME] [--apply]";
    QStringList arguments = given;
    bool named = false;
    bool missing = false;
    // simplified() trims and collapses blanks, so "--group ' '" counts as empty and is a usage
    // error.
    const QString groupOption = TakeOption(arguments, QStringLiteral("--group"), &named, &missing).simplified();
    const bool apply = TakeFlag(arguments, QStringLiteral("--apply"));
    if (missing || arguments.size() != 1 || (named && groupOption.isEmpty()))
        return Usage(streams, usage);

    const QString path = arguments.first();
    QFile file(path);
    // A missing file has size 0 and then fails to open, so it gets the same message as an
    // oversized one.
    if (file.size() > Schedule::MaxIcsBytes || !file.open(QIODevice::ReadOnly)) {
        streams.err << "holidays import: " << path << " cannot be read\n";
        return 1;
    }
    // At most one byte beyond the limit is read, so a file grown past MaxIcsBytes after the size
    // check reaches ReadIcs longer than the limit rather than cut to it.
    const Schedule::IcsReadResult read = Schedule::ReadIcs(file.read(Schedule::MaxIcsBytes + 1), ExpandUntil());
    if (!read.error.isEmpty()) {
        streams.err << "holidays import: " << path << " is not a calendar that can be imported: " << read.error
                    << "; nothing imported\n";
        return 1;
    }

    HolidayCalendar calendar;
    if (stores.calendar->LoadHolidayCalendar(&calendar) != 0) {
        streams.err << "holidays import: the calendar could not be read from the store\n";
        return 1;
    }
    QString groupName = named ? groupOption : read.strCalendarName;
    // Name from --group, else the calendar's own name, else the file name without its extensions:
    // "de.public.ics" gives "de.public".
    if (groupName.isEmpty())
        groupName = QFileInfo(path).completeBaseName();
    int groupIndex = -1;
    // Case-insensitive, and a later matching group replaces an earlier one.
    for (int g = 0; g < calendar.groups.size(); ++g)
        if (calendar.groups.at(g).strName.compare(groupName, Qt::CaseInsensitive) == 0)
            groupIndex = g;
    // A name that matches no group starts a new, empty group with id 0.
    HolidayGroup group = groupIndex >= 0 ? calendar.groups.at(groupIndex) : HolidayGroup{0, groupName, {}};

    const Schedule::ImportPreview preview = Schedule::PreviewImport(group, read.holidays);
    for (const Holiday& holiday : preview.added)
        streams.out << "add\t" << HolidayLine(holiday) << '\n';
    for (const Holiday& holiday : preview.duplicates)
        streams.out << "already there\t" << HolidayLine(holiday) << '\n';
    for (const Schedule::IcsSkipped& skipped : read.skipped)
        streams.out << "left out\t" << skipped.strName << '\t' << skipped.strReason << '\n';
    streams.out << preview.added.size() << " to add to " << (groupIndex < 0 ? "the new group " : "the group ")
                << group.strName << ", " << preview.duplicates.size() << " already there, " << read.skipped.size()
                << " left out\n";
    // Without --apply the preview is all: exit 0 and nothing written.
    if (!apply) {
        if (!preview.added.isEmpty())
            streams.out << "nothing written: add --apply to import them\n";
        return 0;
    }
    // Nothing new to add is success without a save.
    if (preview.added.isEmpty())
        return 0;

    group.holidays += preview.added;
    if (groupIndex >= 0)
        calendar.groups[groupIndex] = group;
    else
        calendar.groups.append(group);
    const Schedule::CalendarCheck check = Schedule::CheckCalendar(calendar);
    // Too many groups gets its own message; any other problem skips the save and goes to the
    // generic failure below.
    if (check.problem == Schedule::CalendarProblem::TooManyGroups) {
        streams.err << "holidays import: the calendar has " << HolidayCalendar::MaxHolidayGroups
                    << " groups already; nothing imported\n";
        return 1;
    }
    HolidayCalendarSaveResult result;
    const int saved = check.problem == Schedule::CalendarProblem::None
                          ? stores.calendar->SaveHolidayCalendar(calendar, &result)
                          : int(SchemeSaveFailed);
    // A save conflict is exit 1 here, with a request to run the import again.
    if (saved == SchemeSaveConflict) {
        streams.err << "holidays import: someone else changed the calendar meanwhile; nothing imported, run the "
                       "import again\n";
        return 1;
    }
    if (saved != SchemeSaveDone) {
        streams.err << "holidays import: the calendar could not be saved (" << result.error
                    << "); nothing imported\n";
        return 1;
    }
    streams.out << "added " << preview.added.size() << " holidays to " << group.strName << '\n';
    return 0;
}

const QList<Command>& Commands()
{
    // Built once on first call; later calls return the same list.
    static const QList<Command> commands = {
        {"armed-at", &ArmedAt, "armed-at <yyyy-MM-ddTHH:mm> [--tz ZONE]", false},
        {"holidays import", &HolidaysImport, "holidays import FILE.ics [--group NAME] [--apply]", true},
        {"holidays list", &HolidaysList, "holidays list", false},
    };
    return commands;
}

std::unique_ptr<SqliteAlarmSchemeStore> OpenStore(const QString& strStore, bool bCreate, QString* error)
{
    QString path;
    if (strStore.isEmpty()) {
        // With no store given, the default scheme store file under the database folder.
        path = QGetAbsolutePath(kovara::appfolder::schemeStoreFileName(), QGetDatabaseDirPath());
    } else if (strStore.startsWith(QLatin1String("sqlite:"))) {
        // Seven characters strip "sqlite:", and the rest is made absolute.
        path = QFileInfo(strStore.mid(7)).absoluteFilePath();
    } else {
        *error = QStringLiteral("--store %1: this command reads sqlite:PATH stores only").arg(strStore);
        return nullptr;
    }
    // Without bCreate a missing file is an error rather than a new, empty store.
    if (!bCreate && !QFileInfo::exists(path)) {
        *error = QStringLiteral("there is no scheme store at %1").arg(path);
        return nullptr;
    }
    auto store = std::make_unique<SqliteAlarmSchemeStore>(path);
    // An object is made either way, so whether the file opened is checked on its parser.
    if (!store->Parser().IsOpen()) {
        *error = QStringLiteral("the scheme store %1 cannot be opened").arg(path);
        return nullptr;
    }
    return store;
}

}  // namespace ScheduleCommands
