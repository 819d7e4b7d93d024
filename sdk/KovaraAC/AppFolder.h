#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

// The application folder's layout: every folder and file that the host, the main form,
// the upgrader, the page and the tools find below the program's folder. The host, the
// main form and the upgrader must agree on these names, so they are spelled here only.
// Paths are built from the folder the caller gives (or the program's own folder), with
// "/" between parts; the single names are for callers that join them with the native
// separator. Only the skin and the window icon are relative: they are read from the
// working directory, which the host makes the application folder at start.
namespace kovara::appfolder {

// Single names.
inline QString tmpName() { return QStringLiteral("Tmp"); }
inline QString packetName() { return QStringLiteral("Packet"); }
inline QString backupName() { return QStringLiteral("Backup"); }
inline QString installJournalName() { return QStringLiteral("Install.journal"); }
inline QString installLockName() { return QStringLiteral("Install.lock"); }
inline QString upgraderFolderName() { return QStringLiteral("Upgrade"); }
inline QString clusterConfigRelativePath() { return QStringLiteral("Conf/System/UpgradeServerCluster.xml"); }
inline QString schemeStoreFileName() { return QStringLiteral("AlarmScheme.db"); }
// A secret kept in a file beside the preferences where no keyring runs.
inline QString mailPasswordName() { return QStringLiteral("MailPassword"); }

// The program's own folder. Only code that runs before the application object exists
// (none of ours does) falls back to the working directory, as Qt cannot tell then.
inline QString applicationDir()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

// The upgrade's work area and what lies in it.
inline QString tmpDir(const QString& appDir) { return appDir + QLatin1Char('/') + tmpName(); }
inline QString packetDir(const QString& appDir) { return tmpDir(appDir) + QLatin1Char('/') + packetName(); }
// The upgrader a package brings, and the one in place beside the host.
inline QString packetUpgraderDir(const QString& appDir)
{
    return packetDir(appDir) + QLatin1Char('/') + upgraderFolderName();
}
inline QString upgraderDir(const QString& appDir) { return appDir + QLatin1Char('/') + upgraderFolderName(); }

// Settings and deployment files.
inline QString confDir(const QString& appDir) { return appDir + QStringLiteral("/Conf"); }
inline QString systemConfDir(const QString& appDir) { return confDir(appDir) + QStringLiteral("/System"); }
inline QString settingsFile(const QString& appDir) { return confDir(appDir) + QStringLiteral("/Settings.ini"); }
inline QString clusterConfigFile(const QString& appDir)
{
    return appDir + QLatin1Char('/') + clusterConfigRelativePath();
}
inline QString attributeKeyFile(const QString& appDir) { return systemConfDir(appDir) + QStringLiteral("/AttributeKey"); }
inline QString releaseKeysFile(const QString& appDir) { return systemConfDir(appDir) + QStringLiteral("/UpgradePublicKey"); }
inline QString siteFile(const QString& appDir) { return systemConfDir(appDir) + QStringLiteral("/Site.json"); }
// The installed catalogue of an application folder, or of a packet, which brings the
// catalogue it installs at the same place below its root.
inline QString solutionVersionFile(const QString& rootDir)
{
    return systemConfDir(rootDir) + QStringLiteral("/SolutionVersion.xml");
}

// Logs.
inline QString logDir(const QString& appDir) { return appDir + QStringLiteral("/Log"); }
inline QString printLogFile(const QString& appDir) { return logDir(appDir) + QStringLiteral("/lxl.log"); }
inline QString hostLogFile(const QString& appDir) { return logDir(appDir) + QStringLiteral("/KovaraAC.log"); }
inline QString upgradeNoticeFile(const QString& appDir) { return logDir(appDir) + QStringLiteral("/UpgradeNotice"); }
inline QString upgraderLogFile(const QString& appDir) { return logDir(appDir) + QStringLiteral("/Upgrade.log"); }

// The default database folder (a deployment may name another, see QGetDatabaseDirPath).
inline QString databaseDir(const QString& appDir) { return appDir + QStringLiteral("/Database"); }
inline QString translationsDir(const QString& appDir) { return appDir + QStringLiteral("/translations"); }

// The skin folder below baseDir, ending with "/"; without one, relative to the working
// directory ("./Skin/theme1/"). skinFile names a file below it.
inline QString skinDir(const QString& baseDir = QStringLiteral(".")) { return baseDir + QStringLiteral("/Skin/theme1/"); }
inline QString skinFile(const QString& relativePath) { return skinDir() + relativePath; }
inline QString windowIconFile() { return QStringLiteral("./app.ico"); }

}  // namespace kovara::appfolder
