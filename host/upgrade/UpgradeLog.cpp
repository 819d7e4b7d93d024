/*
 * Defines the "kovara.upgrade" logging category and turns an upgrade failure record into one
 * readable line for the log. failureReasonText maps each failure reason to a fixed English phrase,
 * and describeFailure builds on that phrase by adding the module, the detail and the numeric code.
 */
#include "host/upgrade/UpgradeLog.h"

// QtInfoMsg is the category's default threshold, so debug messages in "kovara.upgrade" stay off
// unless logging rules enable them, while info and above are written.
Q_LOGGING_CATEGORY(lcUpgrade, "kovara.upgrade", QtInfoMsg)

namespace kovara::upgrade {

const char* failureReasonText(UpgradeFailureReason reason)
{
    // The switch has no default label, so the return after it handles only values outside the
    // listed enumerators, such as an integer cast to UpgradeFailureReason.
    switch (reason) {
    case UpgradeFailureReason::None: return "no reason recorded";
    case UpgradeFailureReason::ServerConfigUnreadable: return "the upgrade server file is missing, unreadable or incomplete";
    case UpgradeFailureReason::ServerUnreachable: return "no upgrade server could be reached";
    case UpgradeFailureReason::ServerRefused: return "the upgrade server refused the request";
    case UpgradeFailureReason::ReplyTooLarge: return "the server's reply is larger than a version reply may be";
    case UpgradeFailureReason::ReplyMalformed: return "the server's reply is not a version reply";
    case UpgradeFailureReason::ServerReportedError: return "the server reported an error";
    case UpgradeFailureReason::ModuleNotOffered: return "an installed module is missing from the server's list";
    case UpgradeFailureReason::ReleaseKeyUnusable: return "the configured release key is not an Ed25519 public key";
    case UpgradeFailureReason::ReleaseNotSigned: return "the release is not signed";
    case UpgradeFailureReason::SignatureInvalid: return "the release's signature is not valid for the configured keys";
    case UpgradeFailureReason::ReleaseMismatch: return "the signed release document does not match the offer";
    case UpgradeFailureReason::ReleaseWrongChannel: return "the release is for another channel";
    case UpgradeFailureReason::ReleaseExpired: return "the signed release has expired";
    case UpgradeFailureReason::ReleaseNotNewer: return "the signed release is not newer than the installed module";
    case UpgradeFailureReason::NothingToDownload: return "no module was chosen";
    case UpgradeFailureReason::CreateDirFailed: return "a folder for the download could not be created";
    case UpgradeFailureReason::UnsafeFileName: return "the package cannot be given a safe file name";
    case UpgradeFailureReason::NotEnoughSpace: return "there is not enough free disk space";
    case UpgradeFailureReason::FolderNotWritable: return "the client's folder cannot be written";
    case UpgradeFailureReason::FileWriteFailed: return "a downloaded file could not be written";
    case UpgradeFailureReason::TransferFailed: return "the package transfer failed";
    case UpgradeFailureReason::PackageTooLarge: return "the package is larger than its release says";
    case UpgradeFailureReason::ChecksumMismatch: return "the package does not match its SHA-256 checksum";
    case UpgradeFailureReason::PackageSizeMismatch: return "the package's size differs from the signed size";
    case UpgradeFailureReason::UnpackFailed: return "the package could not be unpacked";
    case UpgradeFailureReason::Cancelled: return "it was cancelled";
    case UpgradeFailureReason::InstallFailed: return "the files could not be installed";
    case UpgradeFailureReason::CatalogueUnreadable: return "the list of installed modules cannot be read";
    }
    // A value outside the enumerators still gets a phrase, so describeFailure never builds a line
    // from a null pointer.
    return "an unknown reason";
}

QString describeFailure(const UpgradeFailure& failure)
{
    // Every phrase is an ASCII literal, so reading it as Latin-1 changes no character.
    QString line = QString::fromLatin1(failureReasonText(failure.reason));
    // The module goes in parentheses before the detail, and each part is added only when it is
    // non-empty.
    if (!failure.module.isEmpty())
        line += QStringLiteral(" (module %1)").arg(failure.module);
    if (!failure.detail.isEmpty())
        line += QStringLiteral(": ") + failure.detail;
    // For example, NotEnoughSpace with no module, the detail "12 bytes free" and a code whose
    // value is 5 gives "there is not enough free disk space: 12 bytes free [code 5]".
    return line + QStringLiteral(" [code %1]").arg(int(failure.code));
}

}  // namespace kovara::upgrade
