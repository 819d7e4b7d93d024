#include "suite/Davrune/ShellWindow.h"

#include "suite/Davrune/ClientPluginHost.h"
#include "ui_ShellWindow.h"

#include <LXPluginAPI/IWidget.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QListWidgetItem>
#include <QMessageBox>

ShellWindow::ShellWindow(const QString& title, QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::ShellWindow>())
    , m_exitAction(LXPluginAPI::ShellExitAction::Quit)
{
    ui->setupUi(this);
    setWindowTitle(title);
    // The skin is read relative to the working directory, which the host sets to the
    // application directory.
    QFile skin(QStringLiteral("./Skin/theme1/Davrune.qss"));
    if (skin.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(skin.readAll()));
    connect(ui->actionRestart, &QAction::triggered, this, &ShellWindow::OnRestart);
    connect(ui->actionReload, &QAction::triggered, this, &ShellWindow::OnReload);
    connect(ui->actionUpgrade, &QAction::triggered, this, &ShellWindow::OnUpgrade);
    connect(ui->actionQuit, &QAction::triggered, this, &ShellWindow::OnQuit);
    connect(ui->moduleList, &QListWidget::currentRowChanged, this, &ShellWindow::OnModuleSelected);
}

ShellWindow::~ShellWindow()
{
    // The pages' code lives in the plugins: they go before the plugins are unloaded.
    UnloadClientPlugins();
}

int ShellWindow::LoadClientPlugins(const QString& directory)
{
    if (!m_plugins)
        m_plugins = std::make_unique<ClientPluginHost>(this);
    int added = 0;
    for (const ClientPluginHost::Module& module : m_plugins->Load(directory)) {
        ui->pageStack->addWidget(module.page);
        m_pages.push_back(module.page);
        new QListWidgetItem(QIcon(module.strIconPath), module.strTitle, ui->moduleList);
        ++added;
    }
    if (added > 0 && ui->moduleList->currentRow() < 0)
        ui->moduleList->setCurrentRow(0);
    return added;
}

void ShellWindow::UnloadClientPlugins()
{
    if (!m_plugins)
        return;
    // The navigation forgets the pages first, so that no selection change
    // reaches a page that is going.
    ui->moduleList->clear();
    m_pages.clear();
    ui->pageStack->setCurrentWidget(ui->welcomePage);
    m_plugins.reset();
}

void ShellWindow::OnModuleSelected(int row)
{
    QWidget* page = (row >= 0 && size_t(row) < m_pages.size()) ? m_pages[size_t(row)].data() : nullptr;
    ui->pageStack->setCurrentWidget(page ? page : ui->welcomePage);
}

void ShellWindow::OnRestart()
{
    endWith(LXPluginAPI::ShellExitAction::Restart);
}

void ShellWindow::OnReload()
{
    endWith(LXPluginAPI::ShellExitAction::Reload);
}

void ShellWindow::OnUpgrade()
{
    // The upgrader installs what a finished download left in Tmp/Packet.
    const QString packet = QApplication::applicationDirPath() + QStringLiteral("/Tmp/Packet");
    if (!QDir(packet).exists()) {
        QMessageBox::information(this, windowTitle(),
                                 tr("No downloaded upgrade is waiting to be installed."));
        return;
    }
    const auto answer = QMessageBox::question(
        this, windowTitle(),
        tr("Install the downloaded upgrade now? The client closes and starts again when it is done."));
    if (answer == QMessageBox::Yes)
        endWith(LXPluginAPI::ShellExitAction::Upgrade);
}

void ShellWindow::OnQuit()
{
    endWith(LXPluginAPI::ShellExitAction::Quit);
}

void ShellWindow::endWith(int action)
{
    m_exitAction = action;
    QApplication::exit(0);
}
