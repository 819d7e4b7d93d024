#pragma once

#include <QString>
#include <QtGlobal>

// Where a download goes in the temporary directory and how much of it may be written.
// The names come from the module id, never from the server's address, so no reply can
// choose a file the engine itself keeps there (the installation's journal, lock,
// backup or packet).
namespace kovara::upgrade {

// Letters, digits, "_", "-" and "." (not first, not last), at most 64 characters,
// no device name of Windows, and nothing that could take one of the engine's own names.
bool isSafeModuleId(const QString& id);

// "<id>.7z": the whole package, once its transfer has ended.
QString packageFileName(const QString& id);

// "<id>.<sha256>.part": a transfer in progress, named by what it must become, so that
// only the same release continues it. Empty without a checksum: that cannot be resumed.
QString partialFileName(const QString& id, const QString& sha256);

// True for a name partialFileName can give.
bool isPartialFileName(const QString& name);

// The bytes a stated size (megabytes, from the reply) stands for; 0 for nonsense.
qint64 statedPackageBytes(double statedMegabytes);

// Bytes a package may have at most. A signed size is exact; otherwise the stated size
// (megabytes, from the reply) with a margin for its rounding. Never more than the free
// space leaves after a reserve for everything else on the volume.
qint64 packageByteLimit(qint64 signedBytes, double statedMegabytes, qint64 freeBytes);

// What a download leaves free on its volume at least.
constexpr qint64 kFreeSpaceReserve = 32LL * 1024 * 1024;

}  // namespace kovara::upgrade
