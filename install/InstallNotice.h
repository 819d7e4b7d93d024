#pragma once


#include <QString>

namespace kovara::install {

// What the operator is told once, at the client's next start, about the last upgrade.
// The host or the upgrader posts it; the main form takes it and shows it.
enum class InstallNotice {
    None,
    RolledBack,          // an upgrade was cut short and the previous version restored
    RollbackIncomplete,  // an upgrade was cut short and could not be undone completely
    UpgradeFailed,       // the upgrader could not install; the previous version runs
    JournalSetAside,     // an upgrade's journal could not be used; it was set aside with its
                         // backup (the detail says where) and nothing was undone
};

// The notice file below the application directory: "Log/UpgradeNotice".
QString installNoticePath(const QString& appDir);

// Writes the notice, with a detail line (a path) where it has one, replacing an older
// one; false when it cannot be written.
bool postInstallNotice(const QString& appDir, InstallNotice notice, const QString& detail = QString());

// Reads the notice and removes it, so that it is shown once; None when there is none.
InstallNotice takeInstallNotice(const QString& appDir, QString* detail = nullptr);

}  // namespace kovara::install
