#include "install/InstallNotice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kovara::install {

namespace {

struct NoticeName
{
    InstallNotice notice;
    const char* keyword;
};

constexpr NoticeName kNames[] = {
    {InstallNotice::RolledBack, "rolled-back"},
    {InstallNotice::RollbackIncomplete, "rollback-incomplete"},
    {InstallNotice::UpgradeFailed, "upgrade-failed"},
};

}  // namespace

QString installNoticePath(const QString& appDir)
{
    return appDir + QStringLiteral("/Log/UpgradeNotice");
}

bool postInstallNotice(const QString& appDir, InstallNotice notice)
{
    for (const NoticeName& name : kNames) {
        if (name.notice != notice)
            continue;
        const QString path = installNoticePath(appDir);
        QSaveFile file(path);
        return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
               && file.write(name.keyword) == qint64(qstrlen(name.keyword)) && file.commit();
    }
    return false;
}

InstallNotice takeInstallNotice(const QString& appDir)
{
    QFile file(installNoticePath(appDir));
    if (!file.open(QIODevice::ReadOnly))
        return InstallNotice::None;
    const QByteArray keyword = file.read(64).trimmed();
    file.close();
    file.remove();
    for (const NoticeName& name : kNames) {
        if (keyword == name.keyword)
            return name.notice;
    }
    return InstallNotice::None;
}

}  // namespace kovara::install
