#pragma once

#include <QMetaType>

// The states of one "Check for Updates" session and the events that move it, as a
// pure rule: the session object applies it, the dialog and the unattended upgrade
// only read the state it leads to.
enum class UpgradeState {
    Idle,            // nothing asked yet, or a check was cancelled
    Checking,        // the version query runs
    Offer,           // newer modules are offered (also after a download was cancelled)
    Downloading,     // a package is being transferred
    Verifying,       // a package is checked and unpacked, or the installation is prepared
    ReadyToInstall,  // everything is downloaded and checked; the upgrader can take over
    UpToDate,        // the server offers nothing newer
    Failed,          // the check or the download failed; the session holds the reason
};

enum class UpgradeEvent {
    CheckRequested,
    OfferFound,
    NothingNewer,
    CheckFailed,        // also a list of installed modules that cannot be read
    CheckCancelled,
    DownloadRequested,
    PackageStreaming,   // the engine reports a transfer
    PackageChecking,    // the engine reports a check, unpacking or the preparation
    Downloaded,
    DownloadFailed,
    DownloadCancelled,
};

// The state event leads to from `from`; `from` itself where the event does not apply
// (a download asked for while a check runs, a second check during a download).
// hasOffer: the session holds an offer, so a failed download may be tried again.
UpgradeState nextUpgradeState(UpgradeState from, UpgradeEvent event, bool hasOffer);

// States in which an engine step runs.
bool isBusyUpgradeState(UpgradeState state);

Q_DECLARE_METATYPE(UpgradeState)
