#include "Upgrade.h"

#include "platform.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QProcess>

CUpgrade::CUpgrade(QObject* parent)
    : QObject(parent)
{
}

bool CUpgrade::startUpgrade(const QString& tmpDirOverride)
{
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString program = appDir + QDir::separator() + QStringLiteral("Upgrade/")
                            + kovara::platform::upgraderProgramName();
    const QString tmpDir = tmpDirOverride.isEmpty()
                               ? appDir + QDir::separator() + QStringLiteral("Tmp")
                               : tmpDirOverride;
    const QStringList arguments{tmpDir, QCoreApplication::applicationFilePath()};

    if (!QProcess::startDetached(program, arguments)) {
        QMessageLogger().debug() << "start upgrade failed!";
        return false;
    }
    QCoreApplication::quit();
    return true;
}
