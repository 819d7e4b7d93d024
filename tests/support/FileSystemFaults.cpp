/*
 * Injects file system faults by running chattr, mount and umount as external tools, remembering
 * every path it changed so the destructor can undo it. Immutable flags are cleared first, then
 * mounts are lazily unmounted, newest first. shrink remounts a tmpfs sized to what is in use plus
 * the wanted free space.
 */
#include "tests/support/FileSystemFaults.h"

#include <QDir>
#include <QProcess>
#include <QStorageInfo>

namespace kovara::test {

namespace {

// Output is merged and never read; success means a normal exit with code 0 within 60 s.
bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

}  // namespace

FileSystemFaults::~FileSystemFaults()
{
    for (const QString& path : m_immutable)
        runTool(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    // Reverse order, so a mount made inside an earlier one is detached before it.
    for (auto it = m_mounts.crbegin(); it != m_mounts.crend(); ++it)
        runTool(QStringLiteral("umount"), {QStringLiteral("-l"), *it});
}

QString FileSystemFaults::makeImmutable(const QString& path)
{
    if (!runTool(QStringLiteral("chattr"), {QStringLiteral("+i"), path}))
        return QStringLiteral("chattr +i is not supported here");
    m_immutable << path;
    return QString();
}

QString FileSystemFaults::mountSmallFileSystem(const QString& dir)
{
    QDir().mkpath(dir);
    if (!runTool(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                            QStringLiteral("size=64m"), QStringLiteral("tmpfs"), dir}))
        return QStringLiteral("this test may not mount a file system");
    m_mounts << dir;
    return QString();
}

bool FileSystemFaults::shrink(const QString& dir, qint64 freeBytes)
{
    // Rounds up to whole 4096-byte pages: for example 10000 bytes used plus 5000 wanted free is
    // 15000, giving 4 pages or 16384 bytes.
    const qint64 pages = (usedBytes(dir) + freeBytes + 4095) / 4096;
    return runTool(QStringLiteral("mount"),
                   {QStringLiteral("-o"), QStringLiteral("remount,size=%1").arg(pages * 4096), dir});
}

qint64 FileSystemFaults::usedBytes(const QString& path)
{
    const QStorageInfo storage(path);
    // Used space is total minus what is available to this process.
    return storage.bytesTotal() - storage.bytesAvailable();
}

}  // namespace kovara::test
