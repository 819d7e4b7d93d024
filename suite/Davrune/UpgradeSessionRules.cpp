#include "suite/Davrune/UpgradeSessionRules.h"

// A pure transition table. Each event moves only from its own set of states, and every other
// pairing returns `from` unchanged. The session uses that sameness both to ignore stray events and
// to decide whether a request is allowed.
UpgradeState nextUpgradeState(UpgradeState from, UpgradeEvent event, bool hasOffer)
{
    using S = UpgradeState;
    const bool checking = from == S::Checking;
    // Verifying counts as downloading, so end, failure and cancel events apply from either state,
    // and a new transfer report returns Verifying to Downloading.
    const bool downloading = from == S::Downloading || from == S::Verifying;
    switch (event) {
    case UpgradeEvent::CheckRequested:
        // A downloaded upgrade waits to be installed; checking again would hide it.
        return isBusyUpgradeState(from) || from == S::ReadyToInstall ? from : S::Checking;
    case UpgradeEvent::OfferFound:
        return checking ? S::Offer : from;
    case UpgradeEvent::NothingNewer:
        return checking ? S::UpToDate : from;
    case UpgradeEvent::CheckFailed:
        return checking ? S::Failed : from;
    case UpgradeEvent::CheckCancelled:
        return checking ? S::Idle : from;
    case UpgradeEvent::DownloadRequested:
        // A failed check cannot be retried as a download, because check clears the offer before it
        // runs.
        return from == S::Offer || (from == S::Failed && hasOffer) ? S::Downloading : from;
    case UpgradeEvent::PackageStreaming:
        return downloading ? S::Downloading : from;
    case UpgradeEvent::PackageChecking:
        return downloading ? S::Verifying : from;
    case UpgradeEvent::Downloaded:
        return downloading ? S::ReadyToInstall : from;
    case UpgradeEvent::DownloadFailed:
        return downloading ? S::Failed : from;
    case UpgradeEvent::DownloadCancelled:
        // A cancelled download goes back to Offer, and the session keeps the offer for another
        // try.
        return downloading ? S::Offer : from;
    }
    // Reached only for a value outside the enumerators.
    return from;
}

bool isBusyUpgradeState(UpgradeState state)
{
    return state == UpgradeState::Checking || state == UpgradeState::Downloading || state == UpgradeState::Verifying;
}
