#pragma once

#include <QString>

class QFileDevice;

// File-system calls an installation needs to survive a crash or a power cut: data
// on disk before a name points at it, names replaced atomically, backups by link.
namespace kovara::platform {

// Writes the file's data and metadata through to the disk (fsync / FlushFileBuffers).
bool flushToDisk(QFileDevice& file);

// Makes the entries of a directory durable: created, renamed and removed names.
// Windows keeps directory entries with the file's own flush, so it is true there.
bool flushDirectory(const QString& dir);

// Writes every pending change of the file system holding path through to the disk:
// one call instead of a flush per file when thousands of small files were written.
bool flushFileSystemOf(const QString& path);

// True where flushFileSystemOf reaches the disk; elsewhere each file is flushed itself.
bool flushesWholeFileSystem();

// Renames from to to, replacing an existing to in one step: a reader sees the old
// file or the new one, never neither. Both must lie on the same file system.
bool renameReplacing(const QString& from, const QString& to);

// A second name for existing (a link itself is linked, not what it points to). False
// across file systems or where the file system has no hard links.
bool makeHardLink(const QString& existing, const QString& link);

// Files that hold a secret (a remembered password), readable by their owner only.
enum class PrivateFileResult {
    Ok,
    // Something other than a plain file stands at the path (a symbolic link
    // planted there, a directory, a device): it was neither followed nor touched.
    NotAPlainFile,
    Failed,  // the file system refused; the error text says why
};

// Writes bytes to path whole or not at all (a file beside it, then an atomic
// rename), with only the owner allowed to read it from its first byte. A
// symbolic link at path is refused, never followed: following it would write the
// secret into whatever file the link names, as root when the client runs so.
PrivateFileResult writePrivateFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Reads a file written by writePrivateFile (at most maxBytes); a symbolic link
// at path is refused, never followed. A missing file is Failed with bytes empty.
PrivateFileResult readPrivateFile(const QString& path, QByteArray* bytes, qint64 maxBytes = 1 << 20,
                                  QString* error = nullptr);

}  // namespace kovara::platform
