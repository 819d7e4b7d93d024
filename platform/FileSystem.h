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

}  // namespace kovara::platform
