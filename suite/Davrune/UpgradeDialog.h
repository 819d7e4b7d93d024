#pragma once

#include "suite/Davrune/UpgradeSession.h"

#include <KovaraAC/ModuleVersion.h>
#include <KovaraAC/UpgradeReport.h>
#include <KovaraAC/UpgradeTypes.h>

#include <QDialog>

#include <memory>

class CUpgrade;

namespace Ui {
class UpgradeDialog;
}

// "Check for Updates…": shows an upgrade session (the check, the offer with each
// module's notes, the download with its speed and time left, the outcome or the reason
// it failed) and passes the operator's choices to it. The session does the work; the
// dialog cannot be closed into a half state: closing during a step cancels it and
// waits for it.
class UpgradeDialog : public QDialog
{
    Q_OBJECT

public:
    // A session of its own for appDir, which holds Conf/System (the server file and the
    // solution version file), Tmp and Log.
    explicit UpgradeDialog(const QString& appDir, QWidget* parent = nullptr);
    // With an engine of the caller's (a test's, set up for its own directory).
    UpgradeDialog(const QString& appDir, std::unique_ptr<CUpgrade> engine, QWidget* parent = nullptr);
    // Shows a session the caller owns and keeps alive longer than the dialog.
    explicit UpgradeDialog(UpgradeSession* session, QWidget* parent = nullptr);
    ~UpgradeDialog() override;

    UpgradeSession* session() const { return m_session; }

    // Starts the version query; the dialog shows its progress and outcome.
    void CheckForUpdates();

    // The sentence of the status line for the session as it stands; the unattended
    // upgrade records the same words.
    static QString StatusText(const UpgradeSession& session);
    // The sentence shown for a failure: its reason where one is known, else its code.
    static QString FailureText(const UpgradeFailure& failure, const QString& moduleName);
    // The sentence shown for an engine result code.
    static QString ErrorText(UpgradeOpError code);

signals:
    // The download is complete and the operator chose to install: the main window
    // ends with the upgrade action, and the host starts the upgrader.
    void InstallRequested();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void OnStateChanged();
    void OnTransferChanged();
    void OnModuleSelected();
    void OnInstall();

private:
    void Build();
    QString Headline() const;
    void ShowHeadline();
    QString DetailText() const;
    void FillOfferTable();
    void ShowProgress();
    void FitToContent(bool showsOffer);

    std::unique_ptr<Ui::UpgradeDialog> ui;
    std::unique_ptr<UpgradeSession> m_ownSession;
    UpgradeSession* m_session = nullptr;
    bool m_showsOffer = false;
};
