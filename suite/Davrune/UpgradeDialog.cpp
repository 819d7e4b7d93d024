#include "suite/Davrune/UpgradeDialog.h"

#include "ui_UpgradeDialog.h"

#include <KovaraAC/ModuleCatalogue.h>
#include <KovaraAC/Upgrade.h>

#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidgetItem>

#include <utility>

namespace {

enum Column { ColumnName, ColumnInstalled, ColumnOffered, ColumnReleased, ColumnSize, ColumnDescription };

// Release dates are numbers such as 20261215; shown as dates where they read as one.
QString releaseDateText(qint64 releaseDate)
{
    const QDate date = QDate::fromString(QString::number(releaseDate), QStringLiteral("yyyyMMdd"));
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString::number(releaseDate);
}

QString megabytesText(double megabytes)
{
    return UpgradeDialog::tr("%1 MB").arg(QLocale().toString(megabytes, 'f', 1));
}

}  // namespace

UpgradeDialog::UpgradeDialog(const QString& appDir, QWidget* parent)
    : UpgradeDialog(appDir, std::make_unique<CUpgrade>(), parent)
{
}

UpgradeDialog::UpgradeDialog(const QString& appDir, std::unique_ptr<CUpgrade> engine, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::UpgradeDialog>())
    , m_engine(std::move(engine))
    , m_appDir(appDir)
{
    ui->setupUi(this);
    ui->moduleTable->horizontalHeader()->setSectionResizeMode(ColumnDescription, QHeaderView::Stretch);
    connect(m_engine.get(), &CUpgrade::signalGetUpdateModuleVersionFinish, this,
            &UpgradeDialog::OnVersionQueryFinished);
    connect(m_engine.get(), &CUpgrade::signalGetUpgradePacketStatus, this, &UpgradeDialog::OnDownloadStatus);
    connect(ui->downloadButton, &QPushButton::clicked, this, &UpgradeDialog::OnDownload);
    connect(ui->cancelButton, &QPushButton::clicked, this, &UpgradeDialog::OnCancel);
    connect(ui->installButton, &QPushButton::clicked, this, &UpgradeDialog::OnInstall);
    connect(ui->closeButton, &QPushButton::clicked, this, &UpgradeDialog::reject);
    SetStep(Step::Idle);
    ui->moduleTable->hide();
    ui->progressBar->hide();
    ui->bytesLabel->hide();
}

UpgradeDialog::~UpgradeDialog()
{
    CancelAndWait();
}

QString UpgradeDialog::CataloguePath() const
{
    return kovara::upgrade::solutionVersionFile(m_appDir);
}

void UpgradeDialog::CheckForUpdates()
{
    if (m_step != Step::Idle)
        return;
    m_offer.clear();
    ui->moduleTable->hide();
    if (!kovara::upgrade::readModuleVersions(CataloguePath(), m_localModules)) {
        ui->statusLabel->setText(tr("The list of installed modules (%1) cannot be read, so there is nothing "
                                    "to compare with the server's offer.")
                                     .arg(QDir::toNativeSeparators(CataloguePath())));
        return;
    }
    ShowBusy(tr("Checking for updates…"));
    m_engine->setLocalModuleVersions(m_localModules);
    m_engine->setOperation(CUpgrade::GetUpdateModuleVersion);
    SetStep(Step::Checking);
    m_engine->start();
}

void UpgradeDialog::OnVersionQueryFinished(UpgradeOpError code, QVector<ModuleVersion> needUpgrade,
                                           QVector<ModuleVersion>)
{
    m_engine->wait();
    SetStep(Step::Idle);
    ui->progressBar->hide();
    if (code != UpgradeOpSuccess) {
        ShowFailure(tr("The check for updates failed."), code);
        return;
    }
    m_offer = needUpgrade;
    if (m_offer.isEmpty()) {
        ui->statusLabel->setText(tr("The client is up to date."));
        return;
    }
    ShowOffer();
}

void UpgradeDialog::ShowOffer()
{
    m_offerMegabytes = 0;
    ui->moduleTable->setRowCount(m_offer.size());
    for (int row = 0; row < m_offer.size(); ++row) {
        const ModuleVersion& offered = m_offer.at(row);
        ModuleVersion installed;
        for (const ModuleVersion& local : m_localModules) {
            if (local.strID == offered.strID)
                installed = local;
        }
        const QString name = installed.strUrl.isEmpty() ? offered.strID : installed.strUrl;
        const QStringList cells{name,
                                installed.strVersion,
                                offered.strVersion,
                                releaseDateText(offered.releaseDate),
                                megabytesText(offered.size),
                                offered.strDesc};
        for (int column = 0; column < cells.size(); ++column)
            ui->moduleTable->setItem(row, column, new QTableWidgetItem(cells.at(column)));
        m_offerMegabytes += offered.size;
    }
    ui->moduleTable->resizeColumnsToContents();
    ui->moduleTable->show();
    ui->statusLabel->setText(tr("%n module(s) can be upgraded, %1 to download.", nullptr, int(m_offer.size()))
                                 .arg(megabytesText(m_offerMegabytes)));
    ui->downloadButton->setEnabled(true);
}

void UpgradeDialog::OnDownload()
{
    if (m_step != Step::Idle || m_offer.isEmpty())
        return;
    m_cancelled = false;
    ShowBusy(tr("Downloading…"));
    ui->progressBar->setRange(0, 100);
    ui->progressBar->setValue(0);
    ui->bytesLabel->setText(tr("%1 of %2").arg(megabytesText(0), megabytesText(m_offerMegabytes)));
    ui->bytesLabel->show();
    m_engine->setUpgradeModules(m_offer);
    m_engine->setOperation(CUpgrade::GetUpgradePacket);
    SetStep(Step::Downloading);
    m_engine->start();
}

void UpgradeDialog::OnDownloadStatus(UpgradeOpError code, bool isFinished, int progress)
{
    if (!isFinished) {
        // The download counts for 80 of the 100 points; the rest is unpacking and checks.
        ui->progressBar->setValue(std::min(progress, 99));
        const double done = std::min(1.0, progress / 80.0) * m_offerMegabytes;
        ui->bytesLabel->setText(tr("%1 of %2").arg(megabytesText(done), megabytesText(m_offerMegabytes)));
        return;
    }
    m_engine->wait();
    SetStep(Step::Idle);
    if (m_cancelled) {
        ui->progressBar->hide();
        ui->bytesLabel->hide();
        ui->statusLabel->setText(tr("The download was cancelled; nothing was kept."));
        ui->downloadButton->setEnabled(true);
        return;
    }
    if (code != UpgradeOpSuccess || !WriteUpgradedCatalogue()) {
        ui->progressBar->hide();
        ui->bytesLabel->hide();
        ShowFailure(tr("The download failed."), code == UpgradeOpSuccess ? UpgradeOpFileFailed : code);
        ui->downloadButton->setEnabled(true);
        return;
    }
    ui->progressBar->setValue(100);
    ui->bytesLabel->setText(tr("%1 of %2").arg(megabytesText(m_offerMegabytes), megabytesText(m_offerMegabytes)));
    ui->statusLabel->setText(tr("The upgrade is downloaded. Install it now? The client closes, the upgrade is "
                                "installed, and the client starts again."));
    ui->downloadButton->setEnabled(false);
    ui->installButton->setEnabled(true);
}

bool UpgradeDialog::WriteUpgradedCatalogue()
{
    QVector<ModuleVersion> upgraded;
    for (ModuleVersion module : m_offer) {
        // The server's records carry no local state; the module keeps its own.
        for (const ModuleVersion& local : m_localModules) {
            if (local.strID == module.strID)
                module.state = local.state;
        }
        upgraded.append(module);
    }
    const QString target = kovara::upgrade::solutionVersionFile(m_appDir + QStringLiteral("/Tmp/Packet"));
    return QDir().mkpath(QFileInfo(target).absolutePath())
           && kovara::upgrade::updateModuleVersions(CataloguePath(), target, upgraded);
}

void UpgradeDialog::OnCancel()
{
    if (m_step == Step::Idle)
        return;
    m_cancelled = true;
    ui->statusLabel->setText(tr("Cancelling…"));
    ui->cancelButton->setEnabled(false);
    m_engine->stop();
}

void UpgradeDialog::OnInstall()
{
    emit InstallRequested();
    accept();
}

void UpgradeDialog::CancelAndWait()
{
    if (!m_engine || !m_engine->isRunning())
        return;
    m_cancelled = true;
    m_engine->stop();
    m_engine->wait();
}

void UpgradeDialog::reject()
{
    // Never closed into a half state: a running step ends first, and what it leaves
    // (a partial download) is removed by the engine.
    CancelAndWait();
    QDialog::reject();
}

void UpgradeDialog::closeEvent(QCloseEvent* event)
{
    CancelAndWait();
    QDialog::closeEvent(event);
}

void UpgradeDialog::ShowBusy(const QString& text)
{
    ui->statusLabel->setText(text);
    ui->progressBar->setRange(0, 0);  // a busy indicator until the first figure arrives
    ui->progressBar->show();
}

void UpgradeDialog::ShowFailure(const QString& what, UpgradeOpError code)
{
    ui->statusLabel->setText(what + QLatin1Char(' ') + ErrorText(code) + QLatin1Char(' ')
                             + tr("The log has the details."));
}

void UpgradeDialog::SetStep(Step step)
{
    // Close stays enabled: during a step it cancels the step and waits for it.
    m_step = step;
    ui->cancelButton->setEnabled(step == Step::Downloading);
    ui->downloadButton->setEnabled(false);
    ui->installButton->setEnabled(false);
}

QString UpgradeDialog::ErrorText(UpgradeOpError code)
{
    switch (code) {
    case UpgradeOpSuccess:
        return QString();
    case UpgradeOpNoModuleNeedUpdate:
        return tr("No module was chosen for the upgrade.");
    case UpgradeOpTestCanUpgradeFailed:
        return tr("There is not enough free disk space for the upgrade and its backup, or the client's folder "
                  "cannot be written.");
    case UpgradeOpNetworkFailed:
        return tr("The upgrade server could not be reached or refused the request, or a package did not pass "
                  "its check.");
    case UpgradeOpCreateDirFailed:
        return tr("The folder for the download could not be created.");
    case UpgradeOpReadConfigFailed:
        return tr("No upgrade server is configured.");
    case UpgradeOpFileFailed:
        return tr("A downloaded file could not be written.");
    case UpgradeOpModuleInfoFailed:
        return tr("The upgrade server's reply does not list every installed module.");
    case UpgradeOpUnpackFailed:
        return tr("A downloaded package could not be unpacked.");
    }
    return tr("The upgrade failed with code %1.").arg(int(code));
}
