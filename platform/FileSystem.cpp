#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>

#if defined(_WIN32)
#  include <io.h>
#  include <windows.h>
#else
#  include <fcntl.h>
#  include <unistd.h>
#  include <cstdio>
#endif

namespace kovara::platform {

#if defined(_WIN32)

namespace {

std::wstring widePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

}  // namespace

bool flushToDisk(QFileDevice& file)
{
    return file.flush() && _commit(file.handle()) == 0;
}

bool flushDirectory(const QString&)
{
    return true;
}

bool flushFileSystemOf(const QString&)
{
    return true;
}

bool flushesWholeFileSystem()
{
    // A volume-wide flush needs administrator rights there.
    return false;
}

bool renameReplacing(const QString& from, const QString& to)
{
    return MoveFileExW(widePath(from).c_str(), widePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool makeHardLink(const QString& existing, const QString& link)
{
    return CreateHardLinkW(widePath(link).c_str(), widePath(existing).c_str(), nullptr) != 0;
}

#else

namespace {

// Opens path for a flush only (O_RDONLY works for files and directories alike).
int openForFlush(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

bool flushToDisk(QFileDevice& file)
{
    return file.flush() && ::fsync(file.handle()) == 0;
}

bool flushDirectory(const QString& dir)
{
    const int fd = openForFlush(dir);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

bool flushFileSystemOf(const QString& path)
{
    const int fd = openForFlush(path);
    if (fd < 0)
        return false;
    const bool flushed = ::syncfs(fd) == 0;
    ::close(fd);
    return flushed;
}

bool flushesWholeFileSystem()
{
    return true;
}

bool renameReplacing(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool makeHardLink(const QString& existing, const QString& link)
{
    return ::linkat(AT_FDCWD, QFile::encodeName(existing).constData(), AT_FDCWD,
                    QFile::encodeName(link).constData(), 0) == 0;
}

#endif

}  // namespace kovara::platform
