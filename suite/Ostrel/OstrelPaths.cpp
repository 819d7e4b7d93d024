#include <Ostrel/OstrelPaths.h>

#include <QCoreApplication>
#include <QDir>

namespace {

QString ApplicationDir()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                        : QDir::currentPath();
}

}  // namespace

QString QGetSolutionsDirPath()
{
    return QStringLiteral("Solutions/");
}

QString QGetDatabaseDirPath()
{
    return QGetDatabaseDirPath(ApplicationDir());
}

QString QGetDatabaseDirPath(const QString& applicationDir)
{
    const QString fromEnvironment = qEnvironmentVariable("KOVARA_DATA_DIR");
    const QString directory =
        fromEnvironment.isEmpty()
            ? applicationDir + QStringLiteral("/Database")
            : QDir::cleanPath(QDir(applicationDir).absoluteFilePath(fromEnvironment));
    QDir().mkpath(directory);
    return QDir::cleanPath(directory) + QLatin1Char('/');
}

QString QGetAbsolutePath(const QString& fileName, const QString& directory)
{
    if (QDir::isAbsolutePath(fileName))
        return QDir::cleanPath(fileName);
    const QDir base(QDir(ApplicationDir()).absoluteFilePath(directory));
    return QDir::cleanPath(base.absoluteFilePath(fileName));
}
