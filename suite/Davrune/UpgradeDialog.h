#pragma once

#include <KovaraAC/ModuleVersion.h>
#include <KovaraAC/UpgradeTypes.h>

#include <QDialog>
#include <QVector>

#include <memory>

class CUpgrade;

namespace Ui {
class UpgradeDialog;
}

// "Check for Updates…": asks the upgrade server what is newer than the installed
// modules, shows the offer, downloads it with progress and hands over to the
// upgrader. One upgrade engine runs each step on its own thread; the dialog cannot
// be closed into a half state: closing during a step cancels it and waits for it.
class UpgradeDialog : public QDialog
{
    Q_OBJECT

public:
    // appDir holds Conf/System (the server file and the solution version file) and Tmp.
    explicit UpgradeDialog(const QString& appDir, QWidget* parent = nullptr);
    // With an engine of the caller's (a test's, set up for its own directory).
    UpgradeDialog(const QString& appDir, std::unique_ptr<CUpgrade> engine, QWidget* parent = nullptr);
    ~UpgradeDialog() override;

    // Starts the version query; the dialog shows its progress and outcome.
    void CheckForUpdates();

    // True while no step (check or download) is running.
    bool IsIdle() const { return m_step == Step::Idle; }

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
    void OnVersionQueryFinished(UpgradeOpError code, QVector<ModuleVersion> needUpgrade,
                                QVector<ModuleVersion> serverModules);
    void OnDownloadStatus(UpgradeOpError code, bool isFinished, int progress);
    void OnDownload();
    void OnCancel();
    void OnInstall();

private:
    enum class Step { Idle, Checking, Downloading };

    QString CataloguePath() const;
    void ShowOffer();
    void ShowFailure(const QString& what, UpgradeOpError code);
    void ShowBusy(const QString& text);
    void SetStep(Step step);
    // Ends a running step and waits for the engine's thread.
    void CancelAndWait();
    // The solution version file as it will be once the upgrade is installed: put into
    // the packet, so the upgrader installs it together with the modules it describes.
    bool WriteUpgradedCatalogue();

    std::unique_ptr<Ui::UpgradeDialog> ui;
    std::unique_ptr<CUpgrade> m_engine;
    QString m_appDir;
    Step m_step = Step::Idle;
    bool m_cancelled = false;
    QVector<ModuleVersion> m_localModules;
    QVector<ModuleVersion> m_offer;  // server records of the modules to upgrade
    double m_offerMegabytes = 0;
};
