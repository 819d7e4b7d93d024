#pragma once

#include "suite/Davrune/UpgradeSession.h"

#include <QObject>

#include <memory>

class CUpgrade;

// The optional check at start-up ([Upgrade] CheckAtStart=true in the operator
// preferences): asks the upgrade server once, in the background, and tells the
// operator in a passing notification when an upgrade is available. Silent otherwise:
// a client without a reachable server starts as it always did.
class UpgradeStartupCheck : public QObject
{
    Q_OBJECT

public:
    UpgradeStartupCheck(const QString& appDir, std::unique_ptr<CUpgrade> engine, QObject* parent = nullptr);
    ~UpgradeStartupCheck() override;

    // Whether the preferences file asks for the check.
    static bool IsWanted(const QString& settingsFile);

    // Starts the query; false when there is no catalogue of installed modules.
    bool Start();

signals:
    void Finished(bool upgradeAvailable);

private slots:
    void OnStateChanged(UpgradeState state);

private:
    UpgradeSession m_session;
};
