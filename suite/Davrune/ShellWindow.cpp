#include "ShellWindow.h"

#include "ui_ShellWindow.h"

#include <LXPluginAPI/IWidget.h>

#include <QApplication>
#include <QDir>
#include <QFile>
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
}

ShellWindow::~ShellWindow() = default;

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
