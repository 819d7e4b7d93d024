/*
 * Sets up a throw-away copy of the built application under a QTemporaryDir, runs it as a child
 * process and reads back its files. The constructor settles the directory, which is optionally
 * nested; if that fails, the path stays empty, isValid() turns false and installHost refuses to
 * run. waitFor polls a condition while letting the calling thread process events.
 */
#include "tests/support/TempAppDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace kovara::test {

namespace {

bool copyExecutable(const QString& from, const QString& to)
{
    // QFile::copy does not overwrite an existing file, so the target is removed first; the copy
    // then gets the owner execute bit.
    QFile::remove(to);
    return QFile::copy(from, to)
           && QFile::setPermissions(to, QFile::permissions(from) | QFileDevice::ExeOwner);
}

}  // namespace

TempAppDir::TempAppDir(const QString& nestedPath)
{
    if (!m_root.isValid())
        return;
    m_path = nestedPath.isEmpty() ? m_root.path() : m_root.path() + QLatin1Char('/') + nestedPath;
    // mkpath creates every nested level; on failure the path is cleared so that isValid() reports
    // it.
    if (!QDir().mkpath(m_path))
        m_path.clear();
}

bool TempAppDir::isValid() const
{
    return !m_path.isEmpty();
}

QString TempAppDir::path() const
{
    return m_path;
}

QString TempAppDir::filePath(const QString& relative) const
{
    return m_path + QLatin1Char('/') + relative;
}

QString TempAppDir::builtAppDir()
{
    // KOVARA_TEST_APP_DIR is a macro supplied by the build.
    return QStringLiteral(KOVARA_TEST_APP_DIR);
}

bool TempAppDir::installHost()
{
    const QString built = builtAppDir();
    if (!isValid() || !QDir().mkpath(filePath(QStringLiteral("Solutions"))))
        return false;
    if (!copyExecutable(built + QStringLiteral("/KovaraAC"), filePath(QStringLiteral("KovaraAC"))))
        return false;
    const QStringList libraries = QDir(built + QStringLiteral("/Solutions"))
                                      .entryList({QStringLiteral("*.so")}, QDir::Files);
    for (const QString& library : libraries) {
        // These two are the plugins that, per the header, a test chooses itself.
        if (library == QLatin1String("libDavrune.so") || library == QLatin1String("libTamsic.so"))
            continue;
        if (!QFile::copy(built + QStringLiteral("/Solutions/") + library,
                         filePath(QStringLiteral("Solutions/") + library)))
            return false;
    }
    return true;
}

bool TempAppDir::installShellPlugin(const QString& pluginFile)
{
    return copyExecutable(pluginFile, filePath(QStringLiteral("Solutions/libDavrune.so")));
}

bool TempAppDir::writeFile(const QString& relative, const QByteArray& content, bool executable)
{
    const QString target = filePath(relative);
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return false;
    file.close();
    // Permissions are set only after close(), once the content has been written out.
    return !executable || file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QByteArray TempAppDir::readFile(const QString& relative) const
{
    QFile file(filePath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int TempAppDir::runHost(const QProcessEnvironment& environment, int timeoutMs, QByteArray* output) const
{
    QProcess host;
    QProcessEnvironment env = environment;
    // The offscreen platform is always forced, whatever the caller's environment says.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(filePath(QStringLiteral("KovaraAC")), QStringList());
    if (!host.waitForFinished(timeoutMs)) {
        host.kill();
        host.waitForFinished();
        // A timeout kills the host, waits for it to end and gives -1000, leaving output untouched.
        return -1000;
    }
    if (output)
        *output = host.readAll();
    // A crash has no meaningful exit code of its own.
    return host.exitStatus() == QProcess::NormalExit ? qint8(host.exitCode()) : -1001;
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // The condition is tested at least once, and the timeout is checked only after a failed
        // test; each round processes events for up to 50 ms and then sleeps 50 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    return true;
}

}  // namespace kovara::test
