/*
 * Runs one background version check through its own UpgradeSession. The first state after Checking
 * decides whether the operator gets a notification, and Finished then reports whether an upgrade
 * is available. IsWanted reads the switch from the preferences file.
 */
#include "suite/Davrune/UpgradeStartupCheck.h"

#include <KovaraAC/Upgrade.h>
#include <LXGui/LXMessageNotify.h>
#include <LXGui/LXSingleton.h>

#include <QSettings>

#include <utility>

UpgradeStartupCheck::UpgradeStartupCheck(const QString& appDir, std::unique_ptr<CUpgrade> engine, QObject* parent)
    : QObject(parent)
    , m_session(appDir, std::move(engine))
{
    connect(&m_session, &UpgradeSession::stateChanged, this, &UpgradeStartupCheck::OnStateChanged);
}

// The session's destructor waits for a query still running (bounded by its timeouts).
UpgradeStartupCheck::~UpgradeStartupCheck() = default;

bool UpgradeStartupCheck::IsWanted(const QString& settingsFile)
{
    // A missing file or key reads as false.
    return QSettings(settingsFile, QSettings::IniFormat).value(QStringLiteral("Upgrade/CheckAtStart"), false).toBool();
}

bool UpgradeStartupCheck::Start()
{
    // Also false when the check was accepted but already ended in Failed because the installed
    // catalogue could not be read.
    return m_session.check() && m_session.state() == UpgradeState::Checking;
}

void UpgradeStartupCheck::OnStateChanged(UpgradeState state)
{
    // Checking is the start itself; any state after it ends the check.
    if (state == UpgradeState::Checking)
        return;
    // UpToDate, Failed and Idle all count as nothing available and notify nobody.
    const bool available = state == UpgradeState::Offer;
    if (available)
        LXSingleton<LXMessageNotify>::Instance().AddTextNotification(
            tr("An upgrade is available: System > Check for Updates... installs it."));
    emit Finished(available);
}
