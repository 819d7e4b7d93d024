// kovara-schemes: the alarm schemes of a site, for administrators and scripts.
//
//   kovara-schemes export   [--out FILE]                       every scheme as JSON
//   kovara-schemes import   FILE [--apply]                     what a file changes; applies it
//   kovara-schemes migrate  --from STORE --to STORE [--force]  one store into another
//   kovara-schemes history  [filters] [--csv]                  the audit trail
//   kovara-schemes password [--clear]                          the database password, in the keyring
//   kovara-schemes armed-at <yyyy-MM-ddTHH:mm> [--tz ZONE]      which schemes are armed then, until when
//   kovara-schemes holidays import FILE.ics [--group NAME] [--apply]
//   kovara-schemes holidays list                               the site's holiday calendar
//
// Every command works on the store the client of the application folder uses (run
// it in that folder, or give --app DIR), or on --store sqlite:PATH or
// --store postgresql:CONNINFO. Exit codes: 0 done, 1 failed, 2 usage, 3 refused.
// A command is one function (Commands.h) and one line of the table below.
#include "tools/schemes/Commands.h"

#include <QCoreApplication>

namespace {

using namespace kovara::schemes_tool;

struct Command
{
    const char* name;
    int (*run)(Tool& tool, const QStringList& args);
    const char* summary;
};

const Command kCommands[] = {
    {"export", RunExport, "every scheme of the store as JSON, in a stable order"},
    {"import", RunImport, "what an export file would add, change and remove; --apply writes it"},
    {"migrate", RunMigrate, "copies one store into another (--from STORE --to STORE)"},
    {"history", RunHistory, "the audit trail: who changed which scheme, when, and what"},
    {"password", RunPassword, "keeps the shared store's database password in the keyring"},
    {"armed-at", RunArmedAt, "which schemes are armed at a local date and time, and until when"},
    {"holidays", RunHolidays, "the site's holiday calendar: holidays list, holidays import FILE.ics"},
};

void PrintUsage(QTextStream& stream)
{
    stream << "Usage: kovara-schemes COMMAND [options]\n\n"
              "The alarm schemes of the client of an application folder (run in it, or give --app DIR),\n"
              "or of a store named by --store sqlite:PATH or --store postgresql:CONNINFO.\n\n"
              "Commands:\n";
    for (const Command& command : kCommands)
        stream << QStringLiteral("  %1 %2\n").arg(QLatin1String(command.name), -10).arg(QLatin1String(command.summary));
    stream << "\n\"kovara-schemes COMMAND --help\" describes a command.\n"
              "Exit codes: 0 done, 1 failed, 2 usage error, 3 refused (see the command's help).\n";
    stream.flush();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kovara-schemes"));
    Tool tool;
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        PrintUsage(tool.err);
        return ExitUsage;
    }
    const QString name = args.first();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        PrintUsage(tool.out);
        return ExitOk;
    }
    for (const Command& command : kCommands)
        if (name == QLatin1String(command.name))
            return command.run(tool, args.mid(1));
    return tool.Fail(ExitUsage, QStringLiteral("\"%1\" is no command (kovara-schemes --help lists them)").arg(name));
}
