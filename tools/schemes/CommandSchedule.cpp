// armed-at, holidays import and holidays list: the schedule of a site's schemes
// with its holiday calendar, on the store every other command works on.
#include "tools/schemes/Commands.h"

#include "schemes/schedule/ArmedEvaluator.h"
#include "schemes/schedule/HolidayRules.h"
#include "schemes/schedule/IcsImport.h"

#include <KovaraAC/AppFolder.h>
#include <Ostrel/IHolidayCalendarStore.h>
#include <Ostrel/QSystem.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kovara::schemes_tool {

namespace {

// The day format used for holiday dates in both the list and the import output.
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

QString RepeatText(const Holiday& holiday)
{
    return holiday.bEveryYear ? QStringLiteral("every year") : QStringLiteral("once");
}

// Builds one tab-separated line with the first day, the last day, "once" or "every year", and the
// name. Callers put the group name or a verb in front of it.
QString HolidayLine(const Holiday& holiday)
{
    return QStringLiteral("%1\t%2\t%3\t%4")
        .arg(holiday.firstDate.toString(kDayFormat), holiday.lastDate.toString(kDayFormat), RepeatText(holiday),
             holiday.strName);
}

// The calendar side of an opened store; every store the tool opens keeps one,
// but a store that could not be made (settings naming none) does not.
IHolidayCalendarStore* CalendarOf(Tool& tool, const OpenedStore& opened, int* code)
{
    // dynamic_cast gives null both for a store that does not implement IHolidayCalendarStore and
    // for a null store pointer. The message then takes its reason from StoreProblem.
    auto* calendar = dynamic_cast<IHolidayCalendarStore*>(opened.store.get());
    if (!calendar)
        *code = tool.Fail(ExitFailed, QStringLiteral("%1 cannot be used: %2")
                                          .arg(opened.location.Describe(), StoreProblem(opened.store.get())));
    return calendar;
}

// Opens the store the options name and reads its holiday calendar; null, with
// code set and the reason said, when either cannot be done.
IHolidayCalendarStore* OpenCalendar(Tool& tool, const QCommandLineParser& parser, OpenedStore* opened,
                                    HolidayCalendar* calendar, int* code)
{
    if (!OpenStore(tool, parser, parser.value(QStringLiteral("store")), opened, code))
        return nullptr;
    IHolidayCalendarStore* store = CalendarOf(tool, *opened, code);
    // When CalendarOf fails, store is null and code is already set, so the load is skipped and
    // null is returned.
    if (store && store->LoadHolidayCalendar(calendar) != 0) {
        *code = tool.Fail(ExitFailed, QStringLiteral("the holiday calendar of %1 cannot be read: %2")
                                          .arg(opened->location.Describe(), StoreProblem(opened->store.get())));
        return nullptr;
    }
    return store;
}

// The site's zone: the one the settings of the application folder name (the
// folder of the store, else --app, the current folder or this program's), else
// the computer's.
QString SiteZone(const QCommandLineParser& parser, const OpenedStore& opened)
{
    QString ignored;
    // The error from ApplicationFolder is dropped. Without a folder, an empty zone name is
    // returned and the caller decides what that means.
    const QString appDir = opened.appDir.isEmpty() ? ApplicationFolder(parser, &ignored) : opened.appDir;
    if (appDir.isEmpty())
        return QString();
    // QSystem is a shared instance. Load fills it from the folder's settings file before the site
    // zone is read from it.
    QSystem* system = QSystem::GetInstance();
    system->Load(kovara::appfolder::settingsFile(appDir));
    return system->GetSiteTimeZone();
}

// How far an import writes out repetitions it cannot keep as "every year".
QDate ExpandUntil()
{
    // Run in some year Y, this gives 31 December of year Y + 10.
    return QDate(QDate::currentDate().year() + 10, 12, 31);
}

// Lists each group of the stored calendar in its stored order, with one line per holiday prefixed
// by the group name.
int HolidaysList(Tool& tool, const QStringList& args)
{
    Options options(QStringLiteral("holidays list"), QStringLiteral("holidays list [--app DIR | --store STORE]"),
                    QStringLiteral("Lists the site's holidays, a line per holiday:\n"
                                   "group<TAB>first<TAB>last<TAB>once|every year<TAB>holiday, in the groups' order; "
                                   "a group without holidays as a line of its own name."));
    int code = ExitOk;
    if (!options.Parse(tool, args, &code) || !options.ExpectPositional(tool, 0, &code))
        return code;
    OpenedStore opened;
    HolidayCalendar calendar;
    if (!OpenCalendar(tool, options.Parser(), &opened, &calendar, &code))
        return code;
    for (const HolidayGroup& group : qAsConst(calendar.groups)) {
        // A group without holidays still gets a line with just its name, so it does not vanish
        // from the list.
        if (group.holidays.isEmpty())
            tool.out << group.strName << '\n';
        for (const Holiday& holiday : group.holidays)
            tool.out << group.strName << '\t' << HolidayLine(holiday) << '\n';
    }
    tool.out.flush();
    return ExitOk;
}

// Runs "holidays import". It checks --group, then reads and parses the iCalendar file before
// opening the store. It splits the file's holidays against the chosen group into new ones and ones
// already there. Only with --apply does it save the whole calendar with the new holidays added.
int HolidaysImport(Tool& tool, const QStringList& args)
{
    Options options(QStringLiteral("holidays import"),
                    QStringLiteral("holidays import FILE.ics [--group NAME] [--apply] [--app DIR | --store STORE]"),
                    QStringLiteral("Shows what an iCalendar file (all-day events, yearly rules) would add to a "
                                   "holiday group, what is there already and what is left out; writes only with "
                                   "--apply. The group: NAME, else the calendar's own name, else the file's name; "
                                   "it is made when missing."));
    QCommandLineParser& parser = options.Parser();
    parser.addOption({QStringLiteral("group"), QStringLiteral("The holiday group to add to."), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("apply"), QStringLiteral("Writes the holidays shown.")});
    int code = ExitOk;
    if (!options.Parse(tool, args, &code) || !options.ExpectPositional(tool, 1, &code))
        return code;
    // named records whether --group was given at all. A --group value made only of spaces is
    // refused rather than falling back to the calendar's name. simplified() trims the value and
    // collapses inner whitespace.
    const bool named = parser.isSet(QStringLiteral("group"));
    const QString groupOption = parser.value(QStringLiteral("group")).simplified();
    if (named && groupOption.isEmpty())
        return tool.Fail(ExitUsage, QStringLiteral("--group wants the name of a group"));

    const QString path = parser.positionalArguments().first();
    QFile file(path);
    // A file over Schedule::MaxIcsBytes and a file that cannot be opened give the same message.
    if (file.size() > Schedule::MaxIcsBytes || !file.open(QIODevice::ReadOnly))
        return tool.Fail(ExitFailed, QStringLiteral("%1 cannot be read").arg(QDir::toNativeSeparators(path)));
    // At most MaxIcsBytes + 1 bytes are read. ExpandUntil limits how far repetitions that are not
    // kept as "every year" get written out.
    const Schedule::IcsReadResult read = Schedule::ReadIcs(file.read(Schedule::MaxIcsBytes + 1), ExpandUntil());
    if (!read.error.isEmpty())
        return tool.Fail(ExitFailed, QStringLiteral("%1 is not a calendar that can be imported: %2; nothing imported")
                                         .arg(QDir::toNativeSeparators(path), read.error));

    OpenedStore opened;
    HolidayCalendar calendar;
    IHolidayCalendarStore* store = OpenCalendar(tool, parser, &opened, &calendar, &code);
    if (!store)
        return code;
    QString groupName = named ? groupOption : read.strCalendarName;
    // When neither --group nor the calendar gives a name, the file name without its last suffix is
    // used; for "de.holidays.ics" that is "de.holidays".
    if (groupName.isEmpty())
        groupName = QFileInfo(path).completeBaseName();
    int groupIndex = -1;
    // Group names are compared case-insensitively. The loop does not stop at the first match, so
    // when several groups match, the last one is chosen.
    for (int g = 0; g < calendar.groups.size(); ++g)
        if (calendar.groups.at(g).strName.compare(groupName, Qt::CaseInsensitive) == 0)
            groupIndex = g;
    // A missing group starts with id 0 and no holidays. It becomes part of the calendar only on
    // --apply.
    HolidayGroup group = groupIndex >= 0 ? calendar.groups.at(groupIndex) : HolidayGroup{0, groupName, {}};

    const Schedule::ImportPreview preview = Schedule::PreviewImport(group, read.holidays);
    for (const Holiday& holiday : preview.added)
        tool.out << "add\t" << HolidayLine(holiday) << '\n';
    for (const Holiday& holiday : preview.duplicates)
        tool.out << "already there\t" << HolidayLine(holiday) << '\n';
    for (const Schedule::IcsSkipped& skipped : read.skipped)
        tool.out << "left out\t" << skipped.strName << '\t' << skipped.strReason << '\n';
    tool.out << preview.added.size() << " to add to " << (groupIndex < 0 ? "the new group " : "the group ")
             << group.strName << ", " << preview.duplicates.size() << " already there, " << read.skipped.size()
             << " left out\n";
    // Without --apply, the hint is printed only when the file has something to add.
    if (!parser.isSet(QStringLiteral("apply"))) {
        if (!preview.added.isEmpty())
            tool.out << "nothing written: add --apply to import them\n";
        tool.out.flush();
        return ExitOk;
    }
    tool.out.flush();
    // With --apply and nothing new, the command ends without saving, so the stored calendar is
    // left as it is.
    if (preview.added.isEmpty())
        return ExitOk;

    // The new holidays are appended after the group's existing ones, and a new group is appended
    // after the existing groups.
    group.holidays += preview.added;
    if (groupIndex >= 0)
        calendar.groups[groupIndex] = group;
    else
        calendar.groups.append(group);
    // CheckCalendar checks the whole calendar. Too many groups gets its own message, reached when
    // a new group pushes past MaxHolidayGroups. Any other problem turns into SchemeSaveFailed
    // without SaveHolidayCalendar being called.
    const Schedule::CalendarCheck check = Schedule::CheckCalendar(calendar);
    if (check.problem == Schedule::CalendarProblem::TooManyGroups)
        return tool.Fail(ExitFailed, QStringLiteral("the calendar has %1 groups already; nothing imported")
                                         .arg(HolidayCalendar::MaxHolidayGroups));
    HolidayCalendarSaveResult result;
    const int saved = check.problem == Schedule::CalendarProblem::None ? store->SaveHolidayCalendar(calendar, &result)
                                                                        : int(SchemeSaveFailed);
    if (saved == SchemeSaveConflict)
        return tool.Fail(ExitRefused, QStringLiteral("someone else changed the calendar meanwhile; nothing imported, "
                                                     "run the import again"));
    // When result.error is empty, as it is when CheckCalendar refused and no save ran, the reason
    // comes from StoreProblem.
    if (saved != SchemeSaveDone)
        return tool.Fail(ExitFailed, QStringLiteral("the calendar could not be saved (%1); nothing imported")
                                         .arg(result.error.isEmpty() ? StoreProblem(opened.store.get()) : result.error));
    tool.out << "added " << preview.added.size() << " holidays to " << group.strName << '\n';
    tool.out.flush();
    return ExitOk;
}

}  // namespace

// Runs armed-at. It parses a local date and time, opens the store and chooses the zone, then loads
// the holiday calendar and the stored schemes with their holiday plans. For each scheme it prints
// whether it is armed at that moment and when that changes next.
int RunArmedAt(Tool& tool, const QStringList& args)
{
    Options options(QStringLiteral("armed-at"),
                    QStringLiteral("armed-at <yyyy-MM-ddTHH:mm> [--tz ZONE] [--app DIR | --store STORE]"),
                    QStringLiteral("Says for every stored scheme whether it is armed at a local date and time, "
                                   "with its week and holiday bars and the site's holiday calendar, and when that "
                                   "changes next. One line per scheme, sorted by source, then type:\n"
                                   "source<TAB>type<TAB>armed|disarmed<TAB>next change\n"
                                   "the next change as yyyy-MM-ddTHH:mm on the same zone's clock, or never. A time "
                                   "the clocks skip counts from the moment they jump, a time they show twice as its "
                                   "first pass."));
    options.Parser().addOption({QStringLiteral("tz"),
                                QStringLiteral("The zone's IANA id (default: the site's zone of the application "
                                               "folder's settings, else the computer's)."),
                                QStringLiteral("ZONE")});
    QCommandLineParser& parser = options.Parser();
    int code = ExitOk;
    if (!options.Parse(tool, args, &code) || !options.ExpectPositional(tool, 1, &code))
        return code;
    const QString atText = parser.positionalArguments().first();
    // The minutes-only format is tried first, and the format with seconds is used only when the
    // first one fails.
    QDateTime local = QDateTime::fromString(atText, QStringLiteral("yyyy-MM-ddTHH:mm"));
    if (!local.isValid())
        local = QDateTime::fromString(atText, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!local.isValid())
        return tool.Fail(ExitUsage, QStringLiteral("%1 is not a date and time (yyyy-MM-ddTHH:mm)").arg(atText));

    OpenedStore opened;
    if (!OpenStore(tool, parser, parser.value(QStringLiteral("store")), &opened, &code))
        return code;
    // --tz takes precedence. Without it, the zone comes from the application folder's settings
    // through SiteZone.
    const QString zoneName = parser.isSet(QStringLiteral("tz")) ? parser.value(QStringLiteral("tz"))
                                                                : SiteZone(parser, opened);
    const QTimeZone zone = Schedule::ZoneClock::ZoneNamed(zoneName);
    // An invalid zone from ZoneNamed, whether given with --tz or read from the settings, counts as
    // a usage error.
    if (!zone.isValid())
        return tool.Fail(ExitUsage, QStringLiteral("unknown time zone %1").arg(zoneName));
    IHolidayCalendarStore* store = CalendarOf(tool, opened, &code);
    if (!store)
        return code;

    HolidayCalendar calendar;
    StoredSchemes stored;
    SchemeHolidayPlans plans;
    // If either the calendar or the schemes cannot be loaded, the command fails with the same
    // message.
    if (store->LoadHolidayCalendar(&calendar) != 0 || store->LoadStoredSchemesWithPlans(&stored, &plans) != 0)
        return tool.Fail(ExitFailed, QStringLiteral("the schemes of %1 cannot be read: %2")
                                         .arg(opened.location.Describe(), StoreProblem(opened.store.get())));
    // ResolveLocal turns the date and time on the zone's clock into one instant, and every scheme
    // is evaluated against that instant.
    const QDateTime at = Schedule::ArmedEvaluator::ResolveLocal(local.date(), local.time(), zone);
    const Schedule::ArmedEvaluator evaluator(calendar, zone, at);
    // The map is in key order: source, then type.
    for (auto it = stored.schemes.cbegin(); it != stored.schemes.cend(); ++it) {
        const SchemeRecord& record = it.value().record;
        if (!record)
            continue;  // removed
        QString state = QStringLiteral("disarmed");
        QString next = QStringLiteral("never");
        // An event switched off is never armed, whatever its periods say.
        if (record->bOpen) {
            // plans.value returns a default-constructed plan for a scheme that has no holiday plan
            // stored.
            const Schedule::ArmedState armed = evaluator.Evaluate(record->defenceTimes, plans.value(it.key()));
            state = armed.bArmed ? QStringLiteral("armed") : QStringLiteral("disarmed");
            next = armed.NextChangeText();
        }
        // The key's first and second parts are the source and the type, and the fields are
        // separated by tabs for scripts.
        tool.out << it.key().first << '\t' << it.key().second << '\t' << state << '\t' << next << '\n';
    }
    tool.out.flush();
    return ExitOk;
}

// Dispatches "holidays" on its first argument and passes the remaining arguments on. Anything
// else, including no argument at all (args.value(0) is then empty), is a usage error.
int RunHolidays(Tool& tool, const QStringList& args)
{
    const QString sub = args.value(0);
    if (sub == QLatin1String("import"))
        return HolidaysImport(tool, args.mid(1));
    if (sub == QLatin1String("list"))
        return HolidaysList(tool, args.mid(1));
    if (sub == QLatin1String("--help") || sub == QLatin1String("-h")) {
        tool.out << "Usage: kovara-schemes holidays import FILE.ics [--group NAME] [--apply] [--app DIR | --store STORE]\n"
                    "       kovara-schemes holidays list [--app DIR | --store STORE]\n";
        tool.out.flush();
        return ExitOk;
    }
    return tool.Fail(ExitUsage, QStringLiteral("usage: kovara-schemes holidays import FILE.ics [--group NAME] "
                                               "[--apply] | holidays list (see kovara-schemes holidays --help)"));
}

}  // namespace kovara::schemes_tool
