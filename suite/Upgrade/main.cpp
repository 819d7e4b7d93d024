#include "suite/Upgrade/Installer.h"

#include <KovaraAC/AppFolder.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

// Upgrade <tmpDir> <hostPath>: installs a downloaded upgrade once the host has ended.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);

    // The log sits in the application directory's Log folder, beside the host's: this
    // program lies one level below it.
    const QString appDir = QFileInfo(kovara::appfolder::applicationDir()).absolutePath();
    const QString logPath = kovara::appfolder::upgraderLogFile(appDir);
    QDir().mkpath(QFileInfo(logPath).absolutePath());
    QFile logFile(logPath);
    const bool logOpen = logFile.open(QIODevice::Append | QIODevice::Text);
    QTextStream logStream(&logFile);
    logStream.setCodec("UTF-8");

    auto log = [&](const QString& line) {
        const QString stamped = QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + line;
        std::fprintf(stderr, "Upgrade: %s\n", qUtf8Printable(line));
        if (logOpen)
            logStream << stamped << '\n' << Qt::flush;
    };
    return runUpgrader(arguments, log);
}
