#pragma once


#include <QString>
#include <QVector>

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
    Upgraded,            // an upgrade was installed; the detail lists the modules (below)
};

// One module an upgrade brought, as the Upgraded notice lists it.
struct UpgradedModule
{
    QString name;
    QString version;

    bool operator==(const UpgradedModule& other) const { return name == other.name && version == other.version; }
};

// The detail of an Upgraded notice: one "<name>\t<version>" line per module (tabs and
// line breaks inside a name or version become spaces), and back.
QString upgradedModulesDetail(const QVector<UpgradedModule>& modules);
QVector<UpgradedModule> parseUpgradedModules(const QString& detail);

// The notice file below the application directory: "Log/UpgradeNotice".
QString installNoticePath(const QString& appDir);

// Writes the notice, with a detail (a path, the upgraded modules) where it has one,
// replacing an older one; false when it cannot be written. An upgrade posts its
// Upgraded notice into the packet it installs, so that the notice arrives exactly when
// the installation does, whoever completes it.
bool postInstallNotice(const QString& appDir, InstallNotice notice, const QString& detail = QString());

// Reads the notice and removes it, so that it is shown once; None when there is none.
InstallNotice takeInstallNotice(const QString& appDir, QString* detail = nullptr);

}  // namespace kovara::install
