#include "suite/Davrune/UpgradeStartupCheck.h"

#include <KovaraAC/ModuleCatalogue.h>
#include <KovaraAC/Upgrade.h>
#include <LXGui/LXMessageNotify.h>
#include <LXGui/LXSingleton.h>

#include <QSettings>

#include <utility>

UpgradeStartupCheck::UpgradeStartupCheck(const QString& appDir, std::unique_ptr<CUpgrade> engine, QObject* parent)
    : QObject(parent)
    , m_engine(std::move(engine))
    , m_appDir(appDir)
{
    connect(m_engine.get(), &CUpgrade::signalGetUpdateModuleVersionFinish, this,
            &UpgradeStartupCheck::OnVersionQueryFinished);
}

// The engine's destructor waits for a query still running (bounded by its timeouts).
UpgradeStartupCheck::~UpgradeStartupCheck() = default;

bool UpgradeStartupCheck::IsWanted(const QString& settingsFile)
{
    return QSettings(settingsFile, QSettings::IniFormat).value(QStringLiteral("Upgrade/CheckAtStart"), false).toBool();
}

bool UpgradeStartupCheck::Start()
{
    QVector<ModuleVersion> installed;
    if (!kovara::upgrade::readModuleVersions(kovara::upgrade::solutionVersionFile(m_appDir), installed))
        return false;
    m_engine->setLocalModuleVersions(installed);
    m_engine->setOperation(CUpgrade::GetUpdateModuleVersion);
    m_engine->start();
    return true;
}

void UpgradeStartupCheck::OnVersionQueryFinished(UpgradeOpError code, QVector<ModuleVersion> needUpgrade,
                                                 QVector<ModuleVersion>)
{
    m_engine->wait();
    const bool available = code == UpgradeOpSuccess && !needUpgrade.isEmpty();
    if (available)
        LXSingleton<LXMessageNotify>::Instance().AddTextNotification(
            tr("An upgrade is available: System > Check for Updates... installs it."));
    emit Finished(available);
}
