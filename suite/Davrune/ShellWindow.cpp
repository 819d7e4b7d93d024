/*
 * Builds the main window, fills its navigation list and page stack from the client plugins, and
 * ends the event loop with an exit action kept for exitAction. Each menu choice that ends the
 * client first passes mayEndPages, which asks about unsaved page changes, then endWith, which
 * stores the action and quits the application's loop. The window also shows notices about the site
 * file kept by the plugin manager's SiteDeviceManager, and opens the mail settings dialog from its
 * menu or from a module's host message. It can also drive an upgrade session without an operator.
 * m_pages, the navigation rows and m_pluginActions are filled as plugins load and emptied together
 * when they unload.
 */
#include "suite/Davrune/ShellWindow.h"

#include "suite/Davrune/ClientPluginHost.h"
#include "suite/Davrune/MailSettingsDialog.h"
#include "suite/Davrune/UpgradeDialog.h"
#include "suite/Davrune/UpgradeSession.h"
#include "suite/SKVR/KVRPluginManager.h"
#include "suite/SKVR/SiteDeviceManager.h"
#include "ui_ShellWindow.h"

#include <KovaraAC/AppFolder.h>
#include <KovaraAC/Upgrade.h>
#include <LXGui/LXMessageNotify.h>
#include <LXGui/LXSingleton.h>

#include <LXPluginAPI/IWidget.h>
#include <Ostrel/QCommon.h>
#include <Ostrel/QSystem.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QListWidgetItem>
#include <QMessageBox>

namespace {

// The operator right that the system configuration (mail settings included) needs.
constexpr long kSystemConfigRight = 32768;

// The key of the failure notice about the site file: a newer problem replaces it,
// a clean load takes it away.
const QString kSiteNoticeKey = QStringLiteral("site");

}  // namespace

ShellWindow::ShellWindow(const QString& title, QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::ShellWindow>())
    , m_exitAction(LXPluginAPI::ShellExitAction::Quit)
{
    ui->setupUi(this);
    setWindowTitle(title);
    // The skin is read relative to the working directory, which the host sets to the
    // application directory.
    QFile skin(kovara::appfolder::skinFile(QStringLiteral("Davrune.qss")));
    // Without a readable skin file, the window keeps the default style and nothing is reported.
    if (skin.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(skin.readAll()));
    connect(ui->actionRestart, &QAction::triggered, this, &ShellWindow::OnRestart);
    connect(ui->actionReload, &QAction::triggered, this, &ShellWindow::OnReload);
    connect(ui->actionCheckForUpdates, &QAction::triggered, this, &ShellWindow::OnCheckForUpdates);
    connect(ui->actionUpgrade, &QAction::triggered, this, &ShellWindow::OnUpgrade);
    connect(ui->actionQuit, &QAction::triggered, this, &ShellWindow::OnQuit);
    connect(ui->actionMailSettings, &QAction::triggered, this, &ShellWindow::OnMailSettings);
    // Disabled for an operator without the right; OpenMailSettings checks the right again, because
    // a module's message reaches it without the menu.
    ui->actionMailSettings->setEnabled(QCommon::CheckMenuRight(kSystemConfigRight));
    connect(ui->moduleList, &QListWidget::currentRowChanged, this, &ShellWindow::OnModuleSelected);
    // Notices from anywhere in the client appear in this window's notice area.
    LXSingleton<LXMessageNotify>::Instance().SetNotificationArea(ui->noticeArea);
}

ShellWindow::~ShellWindow()
{
    // The pages' code lives in the plugins: they go before the plugins are unloaded.
    UnloadClientPlugins();
}

int ShellWindow::LoadClientPlugins(const QString& directory)
{
    // The host is made on the first load only, so the site signals are connected once, however
    // many directories are loaded.
    if (!m_plugins) {
        m_plugins = std::make_unique<ClientPluginHost>(this);
        WatchSite(m_plugins->Manager()->GetSiteDeviceManager());
    }
    int added = 0;
    // Pages are added to the stack, m_pages and the list in the same order, so navigation row n
    // shows m_pages[n].
    for (const ClientPluginHost::Module& module : m_plugins->Load(directory)) {
        ui->pageStack->addWidget(module.page);
        m_pages.push_back(module.page);
        // The item is parented to the list, which owns it; clearing the list deletes it.
        new QListWidgetItem(QIcon(module.strIconPath), module.strTitle, ui->moduleList);
        ++added;
    }
    // Only the first load that brings pages selects a row; later loads keep the operator's current
    // page.
    if (added > 0 && ui->moduleList->currentRow() < 0)
        ui->moduleList->setCurrentRow(0);
    // The entries are rebuilt from all loaded plugins after every load.
    AddPluginMenuEntries();
    return added;
}

void ShellWindow::AddPluginMenuEntries()
{
    // Deleting a QAction takes it out of the menu, so the entries of an earlier load are not shown
    // twice.
    for (QAction* action : m_pluginActions)
        delete action;
    m_pluginActions.clear();
    const QList<QAction*> actions = ui->menuSystem->actions();
    const int mail = actions.indexOf(ui->actionMailSettings);
    // Entries go just after the mail settings. For a menu of Mail, separator and Quit, they are
    // inserted before the separator. When mail settings is last or missing, they go before Quit.
    QAction* before = mail >= 0 && mail + 1 < actions.size() ? actions.at(mail + 1) : ui->actionQuit;
    for (const ClientPluginHost::MenuEntry& entry : m_plugins->SystemMenuEntries()) {
        auto* action = new QAction(entry.command.strText, this);
        action->setObjectName(QStringLiteral("actionPlugin_") + entry.command.strId);
        // A right of 0 means the entry needs no right.
        action->setEnabled(entry.command.iRight == 0 || QCommon::CheckMenuRight(entry.command.iRight));
        connect(action, &QAction::triggered, this, [this, entry] {
            if (m_plugins)
                m_plugins->RunSystemMenuCommand(entry, this);
        });
        ui->menuSystem->insertAction(before, action);
        m_pluginActions.push_back(action);
    }
}

void ShellWindow::UnloadClientPlugins()
{
    if (!m_plugins)
        return;
    // The navigation forgets the pages first, so that no selection change
    // reaches a page that is going.
    ui->moduleList->clear();
    m_pages.clear();
    for (QAction* action : m_pluginActions)
        delete action;
    m_pluginActions.clear();
    // The welcome page is shown before the host, and with it the plugins' pages, is destroyed.
    ui->pageStack->setCurrentWidget(ui->welcomePage);
    m_plugins.reset();
}

void ShellWindow::WatchSite(SKVRLogic::SiteDeviceManager* site)
{
    // Both connections end with this window or with the site manager, whichever goes first.
    connect(site, &SKVRLogic::SiteDeviceManager::SignalSiteProblem, this,
            [this, site] { ShowSiteProblem(site); });
    connect(site, &SKVRLogic::SiteDeviceManager::SignalSiteChanged, this, [this, site] {
        // Acts only when a problem notice is showing and the latest load of the site file was
        // clean.
        if (!m_bSiteProblemShown || site->LastProblem() != SKVRLogic::SiteDeviceManager::Problem::None)
            return;
        m_bSiteProblemShown = false;
        LXMessageNotify& notify = LXSingleton<LXMessageNotify>::Instance();
        notify.CloseErrorNotification(kSiteNoticeKey);
        // The device tree follows removals only; what the mended file adds needs a reload.
        notify.AddTextNotification(
            tr("The site file %1 is in use again. Devices it adds are shown after System > Reload.")
                .arg(QDir::toNativeSeparators(site->SiteFilePath())));
    });
    // The first load ran as the manager was made, before anyone listened.
    if (site->LastProblem() != SKVRLogic::SiteDeviceManager::Problem::None)
        ShowSiteProblem(site);
}

void ShellWindow::ShowSiteProblem(const SKVRLogic::SiteDeviceManager* site)
{
    using Problem = SKVRLogic::SiteDeviceManager::Problem;
    const QString file = QDir::toNativeSeparators(site->SiteFilePath());
    const QString error = site->LastProblemText();
    QString text;
    // Three texts: some entries skipped, a bad file while the last good site is still shown, or no
    // site at all.
    if (site->LastProblem() == Problem::EntriesSkipped)
        text = tr("Some entries of the site file %1 could not be used and are not shown: %2.")
                   .arg(file, error);
    else if (site->HasSite())
        text = tr("The site file %1 could not be used: %2. The devices shown are those of its "
                  "last good version until the file is mended.")
                   .arg(file, error);
    else
        text = tr("The site file %1 could not be read: %2. No devices can be shown until the file "
                  "is mended.")
                   .arg(file, error);
    // The shared key replaces any earlier site notice instead of adding a second one.
    LXSingleton<LXMessageNotify>::Instance().AddErrorNotification(text, kSiteNoticeKey);
    // Lets the SignalSiteChanged handler know there is a notice to close once the file loads
    // cleanly.
    m_bSiteProblemShown = true;
}

void ShellWindow::OnModuleSelected(int row)
{
    // The row is -1 once the list is cleared. A row out of range, or a page that has already been
    // deleted (a null QPointer), shows the welcome page.
    QWidget* page = (row >= 0 && size_t(row) < m_pages.size()) ? m_pages[size_t(row)].data() : nullptr;
    ui->pageStack->setCurrentWidget(page ? page : ui->welcomePage);
}

void ShellWindow::OnRestart()
{
    if (mayEndPages())
        endWith(LXPluginAPI::ShellExitAction::Restart);
}

void ShellWindow::OnReload()
{
    if (mayEndPages())
        endWith(LXPluginAPI::ShellExitAction::Reload);
}

void ShellWindow::OnCheckForUpdates()
{
    UpgradeDialog dialog(kovara::appfolder::applicationDir(), this);
    bool install = false;
    // The flag is set from the dialog's signal during exec, and is read only after the dialog
    // closes.
    connect(&dialog, &UpgradeDialog::InstallRequested, this, [&install] { install = true; });
    dialog.CheckForUpdates();
    dialog.exec();
    // The host moves a new upgrader into place and starts it once the window has gone.
    // Kept back, the packet waits in Tmp/Packet for System > Upgrade.
    if (install && mayEndPages())
        endWith(LXPluginAPI::ShellExitAction::Upgrade);
}

void ShellWindow::RunUnattendedUpgrade(const QString& recordFile, const QString& lastUpgradeNotice,
                                       bool lastUpgradeFailed)
{
    // The record file is opened for appending on each line; a file that cannot be opened loses
    // that line without an error.
    auto record = [&recordFile](const QString& line) {
        QFile file(recordFile);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write(line.toUtf8() + '\n');
    };
    if (!lastUpgradeNotice.isEmpty())
        record(QStringLiteral("notice: ") + lastUpgradeNotice);
    // A failed upgrade is not tried again in a loop: the run ends with its notice.
    if (lastUpgradeFailed) {
        endWith(LXPluginAPI::ShellExitAction::Quit);
        return;
    }
    // The session is driven directly; the dialog only shows it to whoever watches. Each
    // step is tried once: an offer seen a second time (a download that was cancelled)
    // or a failure ends the run with what the session says.
    UpgradeSession session(kovara::appfolder::applicationDir(), std::make_unique<CUpgrade>());
    UpgradeDialog view(&session, this);
    QEventLoop loop;
    bool install = false;
    bool downloadStarted = false;
    connect(&session, &UpgradeSession::installRequested, this, [&install] { install = true; });
    // A first Offer starts the download. A repeated Offer, and any other state, goes on to the
    // branches below.
    connect(&session, &UpgradeSession::stateChanged, &loop, [&](UpgradeState state) {
        if (state == UpgradeState::Offer && !downloadStarted) {
            downloadStarted = true;
            session.download();
        } else if (state == UpgradeState::ReadyToInstall) {
            session.install();
            loop.quit();
        } else if (!isBusyUpgradeState(state)) {
            loop.quit();
        }
    });
    view.show();
    session.check();
    // The loop runs only while the session is still busy after check. A session that has already
    // settled would leave exec waiting for a state change.
    if (isBusyUpgradeState(session.state()))
        loop.exec();
    record(install ? QStringLiteral("installing") : QStringLiteral("done: ") + UpgradeDialog::StatusText(session));
    view.hide();
    endWith(install ? LXPluginAPI::ShellExitAction::Upgrade : LXPluginAPI::ShellExitAction::Quit);
}

void ShellWindow::OnUpgrade()
{
    // The upgrader installs what a finished download left in Tmp/Packet.
    const QString packet = kovara::appfolder::packetDir(kovara::appfolder::applicationDir());
    // Without the packet directory, no finished download is waiting to be installed.
    if (!QDir(packet).exists()) {
        QMessageBox::information(this, windowTitle(),
                                 tr("No downloaded upgrade is waiting to be installed."));
        return;
    }
    const auto answer = QMessageBox::question(
        this, windowTitle(),
        tr("Install the downloaded upgrade now? The client closes and starts again when it is done."));
    if (answer == QMessageBox::Yes && mayEndPages())
        endWith(LXPluginAPI::ShellExitAction::Upgrade);
}

void ShellWindow::OnQuit()
{
    if (mayEndPages())
        endWith(LXPluginAPI::ShellExitAction::Quit);
}

void ShellWindow::OnMailSettings()
{
    OpenMailSettings();
}

bool ShellWindow::OpenMailSettings()
{
    // Checked here as well, for messages that arrive through event() while the menu item is
    // disabled.
    if (!QCommon::CheckMenuRight(kSystemConfigRight))
        return false;
    QSystem* system = QSystem::GetInstance();
    const QString path = system->SettingsFilePath();
    MailSettingsDialog dialog(this);
    dialog.SetSettings(MailSettings::Load(path));
    dialog.SetPasswordPlace(MailSettings::PasswordInKeyring(path), MailSettings::PasswordFilePath(path));
    // On Cancel nothing is saved, and QSystem keeps its current values.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const MailSettings mail = dialog.GetSettings();
    QString error;
    if (!mail.Save(path, &error)) {
        // An empty error means writing the preferences file failed; otherwise the settings were
        // written, but keeping the password failed.
        QMessageBox::warning(this, windowTitle(),
                             error.isEmpty() ? tr("The mail settings could not be saved to %1.")
                                                   .arg(QDir::toNativeSeparators(path))
                                             : tr("The mail password was not kept: %1").arg(error));
        return false;
    }
    // QSystem answers from memory: it follows the file the dialog has just written.
    system->SetMailEnabled(mail.bEnabled);
    system->SetMailList(mail.listRecipients);
    return true;
}

bool ShellWindow::event(QEvent* event)
{
    // Events other than host messages go to the base class unchanged.
    if (event->type() != QtMessageEvent::EventType())
        return QMainWindow::event(event);
    auto* message = static_cast<QtMessageEvent*>(event);
    // Every host message counts as handled, but only the mail settings message sets a result: 1
    // when settings were saved, else 0.
    if (message->Message() == QtMessageEvent::MessageOpenMailSettings)
        message->SetResult(OpenMailSettings() ? 1 : 0);
    return true;
}

void ShellWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the close event keeps the window and the pages open.
    if (mayEndPages())
        event->accept();
    else
        event->ignore();
}

bool ShellWindow::mayEndPages()
{
    // With no plugins loaded, or no unsaved changes, the client may end without asking.
    if (!m_plugins || !m_plugins->HasUnsavedChanges())
        return true;
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    tr("Some changes on a page have not been saved. Save them now?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Save);
    // Which schemes: the operator decides knowing what Discard throws away.
    box.setInformativeText(m_plugins->UnsavedChangesSummary());
    const int answer = box.exec();
    // Save ends the client only if every change could be saved. Discard ends it; Cancel, or
    // closing the box, keeps it running.
    if (answer == QMessageBox::Save)
        return m_plugins->SaveChanges();
    return answer == QMessageBox::Discard;
}

void ShellWindow::endWith(int action)
{
    m_exitAction = action;
    // The exit code is always 0: the chosen action travels in m_exitAction, not in the code.
    QApplication::exit(0);
}
