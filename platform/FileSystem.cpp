/*
 * Wraps the operating-system calls the installer and the private-file storage need. These are
 * flushing files, directories and whole file systems to disk, a rename that replaces its target,
 * hard links, owner-only writes, and bounded reads that refuse links and non-regular files.
 * Windows and POSIX each define the same functions separately. On Windows the directory and
 * file-system flushes do nothing and report success, and flushesWholeFileSystem returns false so
 * that callers flush each file instead.
 */
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>

#if defined(_WIN32)
#  include <io.h>
#  include <windows.h>
#else
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <unistd.h>
#  include <cerrno>
#  include <cstdio>
#  include <cstdlib>
#  include <cstring>
#endif

#include <QFileInfo>
#include <QSaveFile>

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
    // flush empties Qt's buffer, and _commit then pushes the operating system's copy to disk.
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
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move is on disk.
    return MoveFileExW(widePath(from).c_str(), widePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool makeHardLink(const QString& existing, const QString& link)
{
    // CreateHardLinkW takes the new name first and the existing file second, the reverse of this
    // function's parameters.
    return CreateHardLinkW(widePath(link).c_str(), widePath(existing).c_str(), nullptr) != 0;
}

namespace {

// A link, a junction or anything else that is not a plain file.
bool isPlainOrMissing(const QString& path)
{
    const QFileInfo info(path);
    // A junction is refused like a link, so a write or read cannot be redirected through one.
    if (info.isSymLink() || info.isJunction())
        return false;
    return !info.exists() || info.isFile();
}

}  // namespace

PrivateFileResult writePrivateFile(const QString& path, const QByteArray& bytes, QString* error)
{
    if (!isPlainOrMissing(path))
        return PrivateFileResult::NotAPlainFile;
    // QSaveFile writes to a temporary file and commit() puts it in place, so a failed write leaves
    // the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return PrivateFileResult::Failed;
    }
    return PrivateFileResult::Ok;
}

PrivateFileResult readPrivateFile(const QString& path, QByteArray* bytes, qint64 maxBytes, QString* error)
{
    bytes->clear();
    if (!isPlainOrMissing(path))
        return PrivateFileResult::NotAPlainFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return PrivateFileResult::Failed;
    }
    *bytes = file.read(maxBytes);
    return PrivateFileResult::Ok;
}

#else

namespace {

// Opens path for a flush only (O_RDONLY works for files and directories alike).
int openForFlush(const QString& path)
{
    // O_CLOEXEC keeps the descriptor out of child processes.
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
    // syncfs flushes the whole file system that holds path, not just this one file.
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
    // rename(2) replaces `to` atomically within one file system and fails across file systems;
    // restore in the installer then falls back to a copy.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool makeHardLink(const QString& existing, const QString& link)
{
    // With flags 0, linkat links a symbolic link itself rather than the file it names.
    return ::linkat(AT_FDCWD, QFile::encodeName(existing).constData(), AT_FDCWD,
                    QFile::encodeName(link).constData(), 0) == 0;
}

namespace {

QString errnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

PrivateFileResult failWith(QString* error, int code)
{
    if (error)
        *error = errnoText(code);
    return PrivateFileResult::Failed;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        // Interrupted writes are retried; a write of zero bytes counts as failure so the loop
        // cannot spin.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

}  // namespace

PrivateFileResult writePrivateFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat status {};
    // lstat does not follow links, so a link at path gives NotAPlainFile, while a missing path
    // passes because lstat fails.
    if (::lstat(target.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return PrivateFileResult::NotAPlainFile;
    // mkstemp creates a new file (O_EXCL: a link planted under its name fails it)
    // that only the owner may read, before a byte is written.
    QByteArray temporary = QFile::encodeName(QFileInfo(path).absolutePath()) + "/." +
                           QFile::encodeName(QFileInfo(path).fileName()) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return failWith(error, errno);
    bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // errno is saved before close, which may overwrite it.
    const int writeError = errno;
    written = ::close(fd) == 0 && written;
    // The rename replaces whatever stands at the path now, a link put there since
    // the check included, without following it.
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        // If the write failed, the saved writeError is reported; if only the rename failed, the
        // rename's errno is reported.
        const int code = written ? errno : writeError;
        ::unlink(temporary.constData());
        return failWith(error, code);
    }
    // Flushing the directory makes the rename itself last through a crash; the result is not
    // checked.
    flushDirectory(QFileInfo(path).absolutePath());
    return PrivateFileResult::Ok;
}

PrivateFileResult readPrivateFile(const QString& path, QByteArray* bytes, qint64 maxBytes, QString* error)
{
    bytes->clear();
    // O_NOFOLLOW makes a link at the path fail with ELOOP; O_NONBLOCK keeps opening a FIFO from
    // blocking before fstat rejects it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ELOOP)
            return PrivateFileResult::NotAPlainFile;
        return failWith(error, errno);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return PrivateFileResult::NotAPlainFile;
    }
    // The buffer is the smaller of maxBytes and the file size: a cap of 10 on a 100-byte file
    // reads 10 bytes.
    QByteArray data(int(qMin<qint64>(maxBytes, status.st_size)), Qt::Uninitialized);
    qint64 got = 0;
    while (got < data.size()) {
        const ssize_t part = ::read(fd, data.data() + got, size_t(data.size() - got));
        if (part < 0 && errno == EINTR)
            continue;
        if (part <= 0)
            break;
        got += part;
    }
    ::close(fd);
    // Truncated to the bytes actually read, so a file that shrank after fstat yields shorter data.
    data.truncate(int(got));
    *bytes = data;
    return PrivateFileResult::Ok;
}

#endif

}  // namespace kovara::platform
