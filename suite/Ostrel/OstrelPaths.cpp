/*
 * Resolves the folders the suite reads and writes, taking relative ones under the application
 * directory.
 */
#include <Ostrel/OstrelPaths.h>

#include <KovaraAC/AppFolder.h>

#include <QDir>

QString QGetSolutionsDirPath()
{
    return QStringLiteral("Solutions/");
}

QString QGetDatabaseDirPath()
{
    return QGetDatabaseDirPath(kovara::appfolder::applicationDir());
}

QString QGetDatabaseDirPath(const QString& applicationDir)
{
    // KOVARA_DATA_DIR overrides the default folder. A relative value resolves against
    // applicationDir, so "../data" under "/opt/app" gives "/opt/data/".
    const QString fromEnvironment = qEnvironmentVariable("KOVARA_DATA_DIR");
    const QString directory =
        fromEnvironment.isEmpty()
            ? kovara::appfolder::databaseDir(applicationDir)
            : QDir::cleanPath(QDir(applicationDir).absoluteFilePath(fromEnvironment));
    // Creates the folder before returning it, always with a trailing slash.
    QDir().mkpath(directory);
    return QDir::cleanPath(directory) + QLatin1Char('/');
}

QString QGetAbsolutePath(const QString& fileName, const QString& directory)
{
    if (QDir::isAbsolutePath(fileName))
        return QDir::cleanPath(fileName);
    // A relative directory is taken under the application directory: "a.db" in "Solutions/"
    // becomes "<app>/Solutions/a.db".
    const QDir base(QDir(kovara::appfolder::applicationDir()).absoluteFilePath(directory));
    return QDir::cleanPath(base.absoluteFilePath(fileName));
}
