#pragma once

#include <QString>

namespace kovara::host {

// Before the main form loads: undoes an installation that a crash or a kill cut short
// (the upgrade engine's, from Tmp over the application directory, and the hand-off's,
// a new upgrader over Upgrade), or finishes one that was already complete, and leaves
// the operator a notice for the main form to show once. An installation another
// process is running (the upgrader) is waited for, up to two minutes. False when
// something could not be put back; the backup and the journal are then kept.
bool RecoverInterruptedInstallations(const QString& appDir);

}  // namespace kovara::host
