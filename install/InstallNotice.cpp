/*
 * Keeps a one-shot notice file below the application directory. Its first line is a keyword from
 * kNames and the rest is an optional UTF-8 detail. postInstallNotice writes it atomically through
 * QSaveFile. takeInstallNotice reads at most 4096 bytes and deletes the file before interpreting
 * it. The module-list helpers turn upgraded modules into tab-separated lines and back again.
 */
#include "install/InstallNotice.h"

#include <KovaraAC/AppFolder.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace kovara::install {

namespace {

struct NoticeName
{
    InstallNotice notice;
    const char* keyword;
};

// Both reading and writing use this one table. A notice missing from it, such as None, cannot be
// posted, and postInstallNotice then returns false.
constexpr NoticeName kNames[] = {
    {InstallNotice::RolledBack, "rolled-back"},
    {InstallNotice::RollbackIncomplete, "rollback-incomplete"},
    {InstallNotice::UpgradeFailed, "upgrade-failed"},
    {InstallNotice::JournalSetAside, "journal-set-aside"},
    {InstallNotice::Upgraded, "upgraded"},
};

// Turns tabs and line breaks into spaces, so a name or version cannot split its own line or field.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

constexpr qint64 kMaxNoticeBytes = 4096;

}  // namespace

QString installNoticePath(const QString& appDir)
{
    return kovara::appfolder::upgradeNoticeFile(appDir);
}

bool postInstallNotice(const QString& appDir, InstallNotice notice, const QString& detail)
{
    for (const NoticeName& name : kNames) {
        if (name.notice != notice)
            continue;
        const QString path = installNoticePath(appDir);
        QSaveFile file(path);
        QByteArray text = name.keyword;
        if (!detail.isEmpty())
            text += '\n' + detail.toUtf8();
        return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
               && file.write(text) == text.size() && file.commit();
    }
    return false;
}

QString upgradedModulesDetail(const QVector<UpgradedModule>& modules)
{
    QStringList lines;
    for (const UpgradedModule& module : modules)
        lines << oneLine(module.name) + QLatin1Char('\t') + oneLine(module.version);
    return lines.join(QLatin1Char('\n'));
}

QVector<UpgradedModule> parseUpgradedModules(const QString& detail)
{
    QVector<UpgradedModule> modules;
    // Empty lines are skipped, and a line without a tab gets an empty version. For example,
    // "Core\t2.1" yields name "Core" and version "2.1".
    for (const QString& line : detail.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int tab = line.indexOf(QLatin1Char('\t'));
        const QString name = (tab < 0 ? line : line.left(tab)).trimmed();
        if (!name.isEmpty())
            modules.append({name, tab < 0 ? QString() : line.mid(tab + 1).trimmed()});
    }
    return modules;
}

InstallNotice takeInstallNotice(const QString& appDir, QString* detail)
{
    QFile file(installNoticePath(appDir));
    if (!file.open(QIODevice::ReadOnly))
        return InstallNotice::None;
    const QByteArray text = file.read(kMaxNoticeBytes);
    file.close();
    // The file is removed before its keyword is checked, so an unknown or damaged notice is
    // dropped rather than read again at every start.
    file.remove();
    const int lineEnd = text.indexOf('\n');
    const QByteArray keyword = (lineEnd < 0 ? text : text.left(lineEnd)).trimmed();
    for (const NoticeName& name : kNames) {
        if (keyword == name.keyword) {
            if (detail)
                *detail = lineEnd < 0 ? QString() : QString::fromUtf8(text.mid(lineEnd + 1)).trimmed();
            return name.notice;
        }
    }
    return InstallNotice::None;
}

}  // namespace kovara::install
