// kovara-holidays: the scheme tool's schedule commands on their own, until they
// join kovara-schemes' dispatch table (ScheduleCommands::Commands()).
//   kovara-holidays [--store sqlite:PATH] armed-at <yyyy-MM-ddTHH:mm> [--tz ZONE]
//   kovara-holidays [--store sqlite:PATH] holidays import FILE.ics [--group NAME] [--apply]
//   kovara-holidays [--store sqlite:PATH] holidays list
#include "tools/schemes_holidays/ScheduleCommands.h"
#include "suite/Ostrel/SqliteAlarmSchemeStore.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const ScheduleCommands::Streams streams{out, err};

    QStringList arguments = app.arguments().mid(1);
    QString storeOption;
    const int store = arguments.indexOf(QStringLiteral("--store"));
    if (store >= 0) {
        if (store + 1 >= arguments.size()) {
            err << "--store needs sqlite:PATH\n";
            return 2;
        }
        storeOption = arguments.at(store + 1);
        arguments.erase(arguments.begin() + store, arguments.begin() + store + 2);
    }
    for (const ScheduleCommands::Command& command : ScheduleCommands::Commands()) {
        const QStringList words = QString::fromLatin1(command.name).split(QLatin1Char(' '));
        if (arguments.mid(0, words.size()) != words)
            continue;
        QString error;
        // Only a command that writes may make a store that is not there yet.
        const bool writes = command.writes && arguments.contains(QStringLiteral("--apply"));
        const auto opened = ScheduleCommands::OpenStore(storeOption, writes, &error);
        if (!opened) {
            err << command.name << ": " << error << '\n';
            return 1;
        }
        const ScheduleCommands::Stores stores{opened.get(), opened.get()};
        return command.run(arguments.mid(words.size()), stores, streams);
    }
    err << "usage:\n";
    for (const ScheduleCommands::Command& command : ScheduleCommands::Commands())
        err << "  kovara-holidays [--store sqlite:PATH] " << command.usage << '\n';
    return 2;
}
