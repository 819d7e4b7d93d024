#pragma once

#include <QString>
#include <QStringList>

namespace kovara::test {

// Faults a test injects into the file system as root, in a way permission bits cannot
// (root writes through them): immutable files and folders (chattr +i) and small tmpfs
// mounts. Every fault is undone when the object goes, whatever the test's outcome, so
// the temporary directories can be removed.
class FileSystemFaults
{
public:
    FileSystemFaults() = default;
    ~FileSystemFaults();
    FileSystemFaults(const FileSystemFaults&) = delete;
    FileSystemFaults& operator=(const FileSystemFaults&) = delete;

    // Empty when it worked, else why (for the skip message).
    QString makeImmutable(const QString& path);
    QString mountSmallFileSystem(const QString& dir);

    // Leaves about freeBytes free on the file system mounted at dir.
    bool shrink(const QString& dir, qint64 freeBytes);

    // Bytes in use on the file system holding path.
    static qint64 usedBytes(const QString& path);

private:
    QStringList m_immutable;
    QStringList m_mounts;
};

}  // namespace kovara::test
