#pragma once

#include <KovaraAC/UpgradeTypes.h>

#include <QMetaType>
#include <QString>
#include <QtGlobal>

// What the upgrade engine tells beside its result codes: why an operation failed, and
// how far a download has come. Several causes share one UpgradeOpError (a bad
// signature and an unreachable server are both UpgradeOpNetworkFailed); the reason
// tells them apart up to what the operator reads.

enum class UpgradeFailureReason {
    None,
    // The version query (operation 1).
    ServerConfigUnreadable,  // the server cluster file is missing, unreadable or invalid
    ServerUnreachable,       // no server of the cluster answered (connection, timeout, 5xx)
    ServerRefused,           // a server answered with an error status (a wrong access key: 403)
    ReplyTooLarge,           // the reply exceeded the size a version reply may have
    ReplyMalformed,          // the reply is not the JSON the query expects
    ServerReportedError,     // the reply carried a "retcode" other than 0
    ModuleNotOffered,        // an installed module is missing from the server's list
    // Signed releases (operations 1 and 2).
    ReleaseKeyUnusable,      // the configured release key is not an Ed25519 public key
    ReleaseNotSigned,        // no release document or no signature where keys are configured
    SignatureInvalid,        // the signature is malformed or made with another key
    ReleaseMismatch,         // the signed document names another module, version, date or checksum
    ReleaseWrongChannel,     // the release is for another channel
    ReleaseExpired,
    ReleaseNotNewer,         // the signed release is not later than the installed module
    // The download (operation 2).
    NothingToDownload,       // the list of modules was empty
    CreateDirFailed,         // the temporary folder could not be made
    UnsafeFileName,          // the address names no file, or the module id cannot name one
    NotEnoughSpace,          // the disk cannot hold the package, or the installation and its backup
    FolderNotWritable,       // the client's own folder cannot be written
    FileWriteFailed,         // a downloaded file could not be written
    TransferFailed,          // the package transfer failed (connection, timeout, HTTP status)
    PackageTooLarge,         // the package grew past its signed or stated size
    ChecksumMismatch,        // the package is unlike its SHA-256 checksum
    PackageSizeMismatch,     // the package's size differs from the signed size
    UnpackFailed,            // 7-Zip could not unpack the package
    Cancelled,               // the operation was stopped
    // The installation (operation 3).
    InstallFailed,
    // Before and after the engine's operations, on the caller's side.
    CatalogueUnreadable,     // the list of installed modules cannot be read (nothing to compare with)
};

// Why the last run of the engine failed: its code, the reason, the module concerned
// (when one is) and a few English words for the log (a status, a path).
struct UpgradeFailure
{
    UpgradeOpError code = UpgradeOpSuccess;
    UpgradeFailureReason reason = UpgradeFailureReason::None;
    QString module;
    QString detail;
};

// What a download run is doing at the moment.
enum class UpgradePhase {
    Downloading,  // a package is being transferred
    Verifying,    // its checksum and signature are being checked
    Unpacking,    // 7-Zip unpacks it into the packet folder
    Preparing,    // every package is in; the disk and the client's folder are checked
};

// How far a download run has come, in bytes: the packages' bytes received so far (a
// resumed package counts its earlier part as done) of the bytes of all of them.
struct UpgradeTransfer
{
    UpgradePhase phase = UpgradePhase::Downloading;
    QString module;        // the module being worked on
    int moduleIndex = 0;   // 0-based, of moduleCount
    int moduleCount = 0;
    qint64 bytesDone = 0;
    qint64 bytesTotal = -1;  // -1 when a package's size is not known beforehand
};

Q_DECLARE_METATYPE(UpgradeTransfer)
