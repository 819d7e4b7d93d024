/*
 * Gives the kovara-schemes commands their shared machinery: UTF-8 output and error reporting,
 * option parsing, finding and opening a scheme store, planning and printing the writes that bring
 * a store to a wanted set of schemes, and readable names for stored ids. Options::Parse must run
 * before ExpectPositional, whose count reads the parser's positional arguments. OpenStore falls
 * back to ApplicationFolder when no store is named, and PlanWrites feeds PrintPlan. Names loads
 * the site file once in its constructor and gives back the raw ids whenever the site or a lookup
 * fails.
 */
#include "tools/schemes/SchemesTool.h"

#include "schemes/model/EventSource.h"
#include "schemes/model/SchemeDiff.h"
#include "schemes/store/StoredForm.h"
#include "suite/Ostrel/PostgresAlarmSchemeStore.h"
#include "suite/SKVR/SiteDeviceManager.h"

#include <KovaraAC/AppFolder.h>
#include <Ostrel/QCommon.h>
#include <lxl/DPrintLog.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <cstdio>

namespace kovara::schemes_tool {

namespace {

// Joins a device's name to a channel's name in Source and Output.
const QString kSeparator = QStringLiteral(" \u203a ");

// A folder counts only when its settings file exists as a regular file; a directory with that name
// does not.
bool IsApplicationFolder(const QString& strDir)
{
    return QFileInfo(kovara::appfolder::settingsFile(strDir)).isFile();
}

}  // namespace

// UTF-8 on both streams so device and scheme names print the same whatever the console's locale.
Tool::Tool() : out(stdout), err(stderr)
{
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");
}

// Flushed at once so the message is not left in the buffer if the process exits next; returning
// code lets callers write *code = tool.Fail(...) or return it directly.
int Tool::Fail(int code, const QString& message)
{
    err << "kovara-schemes: " << message << '\n';
    err.flush();
    return code;
}

// Only the common options are registered here; a command adds its own through Parser() before
// calling Parse.
Options::Options(const QString& strCommand, const QString& strUsage, const QString& strDescription)
    : m_strCommand(strCommand), m_strUsage(strUsage)
{
    m_parser.setApplicationDescription(strDescription);
    m_parser.addOption({QStringLiteral("app"),
                        QStringLiteral("The client's application folder whose store to use (default: the current "
                                       "folder, else this program's)."),
                        QStringLiteral("DIR")});
    m_parser.addOption({QStringLiteral("store"),
                        QStringLiteral("The store itself: sqlite:PATH or postgresql:CONNINFO (a libpq connection "
                                       "string without a password)."),
                        QStringLiteral("STORE")});
    m_parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help.")});
}

bool Options::Parse(Tool& tool, const QStringList& args, int* code)
{
    // QCommandLineParser takes the first entry as the program name, and args start after the
    // command name, so a name is put in front.
    if (!m_parser.parse(QStringList{QStringLiteral("kovara-schemes")} + args)) {
        *code = tool.Fail(ExitUsage, m_parser.errorText() + QStringLiteral(" (see kovara-schemes ") + m_strCommand +
                                         QStringLiteral(" --help)"));
        return false;
    }
    // Help ends the command as well, but with ExitOk, so the caller returns *code either way.
    if (m_parser.isSet(QStringLiteral("help"))) {
        QString help = m_parser.helpText();
        // QCommandLineParser's usage line names the program only: put the command's in.
        help.replace(QRegularExpression(QStringLiteral("^Usage: [^\\n]*")),
                     QStringLiteral("Usage: kovara-schemes ") + m_strUsage);
        tool.out << help;
        tool.out.flush();
        *code = ExitOk;
        return false;
    }
    return true;
}

bool Options::ExpectPositional(Tool& tool, int iCount, int* code)
{
    // The count must match exactly: too few and too many are both usage errors.
    if (m_parser.positionalArguments().size() == iCount)
        return true;
    *code = tool.Fail(ExitUsage, QStringLiteral("usage: kovara-schemes ") + m_strUsage);
    return false;
}

QString ApplicationFolder(const QCommandLineParser& parser, QString* error)
{
    if (parser.isSet(QStringLiteral("app"))) {
        // A given --app is never replaced by the other candidates, even when it is not an
        // application folder.
        const QString dir = QFileInfo(parser.value(QStringLiteral("app"))).absoluteFilePath();
        if (IsApplicationFolder(dir))
            return dir;
        *error = QStringLiteral("%1 is no application folder of the client (it has no Conf/Settings.ini)")
                     .arg(QDir::toNativeSeparators(dir));
        return QString();
    }
    // The current folder wins over the program's own folder when both qualify.
    for (const QString& dir : {QDir::currentPath(), QCoreApplication::applicationDirPath()})
        if (IsApplicationFolder(dir))
            return QDir::cleanPath(dir);
    *error = QStringLiteral("no application folder here: run kovara-schemes in the client's folder, or give "
                            "--app DIR or --store sqlite:PATH|postgresql:CONNINFO");
    return QString();
}

bool OpenStore(Tool& tool, const QCommandLineParser& parser, const QString& strSpec, OpenedStore* opened,
               int* code)
{
    QString error;
    if (!strSpec.isEmpty()) {
        // With a spec the location comes from it alone; appDir is set only when --app names an
        // application folder, and is empty otherwise.
        opened->location = SchemeStoreLocation::Parse(strSpec);
        // A named store may still take its password from an application folder.
        opened->appDir = parser.isSet(QStringLiteral("app")) ? ApplicationFolder(parser, &error) : QString();
    } else {
        opened->appDir = ApplicationFolder(parser, &error);
        if (opened->appDir.isEmpty()) {
            *code = tool.Fail(ExitUsage, error);
            return false;
        }
        opened->location = SchemeStoreLocationOfAppDir(opened->appDir);
    }
    // An unparsable spec or folder configuration is a usage error, worded by the location's own
    // problem text.
    if (opened->location.backend == SchemeStoreLocation::Backend::Invalid) {
        *code = tool.Fail(ExitUsage, opened->location.problem);
        return false;
    }
    // Only for an explicitly named sqlite file: a well-formed path whose folder is missing fails
    // with ExitFailed rather than ExitUsage.
    if (opened->location.backend == SchemeStoreLocation::Backend::Sqlite && !strSpec.isEmpty() &&
        !QFileInfo(opened->location.sqlitePath).absoluteDir().exists()) {
        *code = tool.Fail(ExitFailed, QStringLiteral("the folder of %1 does not exist")
                                          .arg(QDir::toNativeSeparators(opened->location.sqlitePath)));
        return false;
    }
    const QString confDir = opened->appDir.isEmpty() ? QString() : kovara::appfolder::confDir(opened->appDir);
    // The store's log lines go where the client's go.
    if (!opened->appDir.isEmpty())
        lxl::DPrintLog::instance()->SetLogFilePath(kovara::appfolder::printLogFile(opened->appDir));
    // True means only that a location was resolved and a store object made; StoreProblem explains
    // a store that then fails.
    opened->store = MakeSchemeStore(opened->location, confDir, false);
    return true;
}

// Picks the most specific text it can: the PostgreSQL store's last error, an unavailable store's
// own problem, else a generic text for a sqlite file; a null store also gets the generic text.
QString StoreProblem(IAlarmSchemeStore* store)
{
    if (auto* postgres = dynamic_cast<PostgresAlarmSchemeStore*>(store))
        return postgres->Store().LastError();
    if (auto* unavailable = dynamic_cast<UnavailableSchemeStore*>(store))
        return unavailable->Problem();
    return QStringLiteral("the file cannot be opened, or another program holds it (see Log/lxl.log)");
}

WritePlan PlanWrites(const StoredSchemes& stored, const AlarmSchemeMap& wanted, bool bRemoveOthers)
{
    WritePlan plan;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        // value() gives a default StoredScheme with a null record for a key the store lacks, so
        // missing and removed schemes both count as added.
        const StoredScheme held = stored.schemes.value(it.key());
        // Compared in the form the store keeps, so a scheme equal after storing is unchanged and
        // gets no write.
        if (held.record && *held.record == StoredForm::Of(it.value())) {
            ++plan.unchanged;
            continue;
        }
        (held.record ? plan.changed : plan.added).append(it.key());
        // Example: stored {A, B}, wanted {A unchanged, C}, bRemoveOthers: unchanged 1, added [C],
        // removed [B], two writes.
        plan.writes.append(SchemeWrite{it.key(), std::make_shared<AlarmInfo>(it.value()), held.revision});
    }
    if (!bRemoveOthers)
        return plan;
    for (auto it = stored.schemes.cbegin(); it != stored.schemes.cend(); ++it) {
        // Entries without a record are already removed, so they get no second removal.
        if (!it.value().record || wanted.contains(it.key()))
            continue;
        plan.removed.append(it.key());
        // A null scheme in a write asks the store to remove it.
        plan.writes.append(SchemeWrite{it.key(), nullptr, it.value().revision});
    }
    return plan;
}

void PrintPlan(Tool& tool, const WritePlan& plan, const StoredSchemes& stored, const AlarmSchemeMap& wanted,
               const Names& names)
{
    tool.out << QStringLiteral("%1 added, %2 changed, %3 removed, %4 unchanged.\n")
                    .arg(plan.added.size())
                    .arg(plan.changed.size())
                    .arg(plan.removed.size())
                    .arg(plan.unchanged);
    const auto line = [&](const char* mark, const AlarmSchemeKey& key) {
        // before is null for an added key and after is null for a removed one, so ChangeText sees
        // which kind of change it words.
        const SchemeRecord before = stored.schemes.value(key).record;
        const auto after = wanted.contains(key) ? std::make_shared<AlarmInfo>(wanted.value(key)) : nullptr;
        tool.out << "  " << mark << ' ' << names.Key(key) << ": "
                 << SchemeDiff::ChangeText(before.get(), after.get(),
                                           [&names](const QString& id) { return names.Output(id); })
                 << '\n';
    };
    for (const AlarmSchemeKey& key : plan.added)
        line("+", key);
    for (const AlarmSchemeKey& key : plan.changed)
        line("~", key);
    for (const AlarmSchemeKey& key : plan.removed)
        line("-", key);
    tool.out.flush();
}

SchemeAuthor Author(const QCommandLineParser& parser)
{
    // An empty --operator falls back the same as a missing one: USER, then USERNAME, else an empty
    // name.
    QString name = parser.isSet(QStringLiteral("operator")) ? parser.value(QStringLiteral("operator")) : QString();
    if (name.isEmpty())
        name = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return SchemeAuthor{name, QSysInfo::machineHostName()};
}

Names::Names(const QString& strAppDir)
{
    const QString site = kovara::appfolder::siteFile(strAppDir);
    // Without a folder or site file m_site stays null, and a site that fails to load is dropped
    // too, so every lookup then returns the ids.
    if (strAppDir.isEmpty() || !QFileInfo(site).isFile())
        return;
    m_site = std::make_unique<SKVRLogic::SiteDeviceManager>();
    if (!m_site->Load(site))
        m_site.reset();
}

Names::~Names() = default;

QString Names::Source(const QString& strSource) const
{
    EventSourceId id;
    SKVRLogic::DeviceInfo device;
    // An unparsable id or an unknown device gives back the id text unchanged.
    if (!m_site || !EventSourceId::parse(strSource, id) ||
        m_site->GetDeviceInfo(id.deviceId, device) != SKVRLogic::RESULT_OK)
        return strSource;
    const QString deviceName = QString::fromStdString(device.strName);
    SKVRLogic::ChannelInfo channel;
    // Device forms end in -1 or 0, never a channel of the device.
    if (id.channelId <= 0 || m_site->GetChannelInfo(id.channelId, channel) != SKVRLogic::RESULT_OK ||
        channel.iDevUniqueId != device.iDevUniqueId)
        return deviceName;
    // Example: device "Lobby Controller" and channel "Main Entrance" give "Lobby Controller › Main
    // Entrance".
    return deviceName + kSeparator + QString::fromStdString(channel.strName);
}

QString Names::Event(int32_t iType) const
{
    return QCommon::GetAlarmNameByType(iType);
}

QString Names::Output(const QString& strLinkAlarmID) const
{
    // A negative channel means the id names no alarm output, and the id text is returned as is.
    const int64_t iChannel = EventSource::AlarmOutChannelOf(strLinkAlarmID);
    SKVRLogic::ChannelInfo channel;
    SKVRLogic::DeviceInfo device;
    // The device is found through the channel's own iDevUniqueId, so no device id is needed in the
    // output id.
    if (!m_site || iChannel < 0 || m_site->GetChannelInfo(iChannel, channel) != SKVRLogic::RESULT_OK ||
        m_site->GetDeviceInfo(channel.iDevUniqueId, device) != SKVRLogic::RESULT_OK)
        return strLinkAlarmID;
    return QString::fromStdString(device.strName) + kSeparator + QString::fromStdString(channel.strName);
}

QString Names::Key(const AlarmSchemeKey& key) const
{
    // The three-string arg fills %1 to %3, then the second arg fills %4 with the event type
    // number.
    return QStringLiteral("%1 on %2 (%3, %4)").arg(Event(key.second), Source(key.first), key.first).arg(key.second);
}

}  // namespace kovara::schemes_tool
