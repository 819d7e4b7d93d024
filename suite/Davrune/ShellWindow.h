#pragma once

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <vector>

class ClientPluginHost;

namespace SKVRLogic {
class SiteDeviceManager;
}

namespace Ui {
class ShellWindow;
}

// The main window: a navigation list of module pages beside the current page, and a
// System menu whose choices end the event loop with the host's exit action. The
// pages come from the client UI plugins it loads; without any, a welcome text shows.
class ShellWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit ShellWindow(const QString& title, QWidget* parent = nullptr);
    ~ShellWindow() override;

    // The action chosen by the operator; Quit until one is chosen.
    int exitAction() const { return m_exitAction; }

    // Loads the client UI plugins of directory and adds their pages to the
    // navigation; returns the number of pages added. RunShell loads the plugin
    // directory; tests may load another folder.
    Q_INVOKABLE int LoadClientPlugins(const QString& directory);
    // Ends every plugin's UI and unloads the plugins; their pages go with them.
    Q_INVOKABLE void UnloadClientPlugins();

    // Unattended upgrade, for automation and the end-to-end test: checks, downloads
    // and installs what is offered without asking, appending one line per outcome to
    // recordFile ("notice: <text>" for the last upgrade's notice, then "installing" or
    // "done: <status>"). A failed last upgrade ends the run without a new check, so it
    // is not retried in a loop.
    void RunUnattendedUpgrade(const QString& recordFile, const QString& lastUpgradeNotice, bool lastUpgradeFailed);

    // Message 22 of a module: the modal mail settings dialog, for an operator who
    // holds the system configuration right. True when the operator saved settings.
    bool OpenMailSettings();

protected:
    // Receives the modules' host messages (QCommon::QtSendMessage).
    bool event(QEvent* event) override;
    // Closing the window ends the pages too: asks about unsaved changes first.
    void closeEvent(QCloseEvent* event) override;

private slots:
    void OnRestart();
    void OnReload();
    void OnCheckForUpdates();
    void OnUpgrade();
    void OnQuit();
    void OnMailSettings();
    void OnModuleSelected(int row);

private:
    // Before the pages end: when one holds unsaved changes, asks Save / Discard /
    // Cancel. False when the client must keep running (Cancel, or a failed save,
    // which the page has told the operator about).
    bool mayEndPages();
    void endWith(int action);
    // The plugins' System menu entries, after the mail settings.
    void AddPluginMenuEntries();
    // A site file that cannot be used is shown as a failure notice until dismissed
    // or until the file loads cleanly again.
    void WatchSite(SKVRLogic::SiteDeviceManager* site);
    void ShowSiteProblem(const SKVRLogic::SiteDeviceManager* site);

    std::unique_ptr<Ui::ShellWindow> ui;
    int m_exitAction;
    std::vector<QPointer<QWidget>> m_pages;  // by navigation row
    std::vector<QAction*> m_pluginActions;   // the plugins' System menu entries
    std::unique_ptr<ClientPluginHost> m_plugins;
    bool m_bSiteProblemShown = false;
};
