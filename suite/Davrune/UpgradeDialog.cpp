/*
 * Shows an UpgradeSession and forwards the operator's buttons to it. stateChanged rebuilds the
 * whole view in OnStateChanged: headline, status and detail lines, offer table and notes, buttons,
 * progress and size. transferChanged refreshes only the headline, the status line and the
 * progress. The offer table is filled each time the offer comes into view, and the selected row
 * picks the notes. The dialog owns its session only when built from an application folder, and
 * reject and closeEvent cancel any running step and wait for it before closing.
 */
#include "suite/Davrune/UpgradeDialog.h"

#include "suite/Davrune/UpgradeFigures.h"
#include "ui_UpgradeDialog.h"

#include <KovaraAC/HostLog.h>
#include <KovaraAC/Upgrade.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidgetItem>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// Order of the offer table's columns; FillOfferTable's cells follow it.
enum Column { ColumnName, ColumnInstalled, ColumnOffered, ColumnReleased, ColumnSize };

// Texts of a server's reply are outside input: a column never grows past this.
constexpr int kMaxColumnWidth = 280;
// The dialog's size while it shows an offer (the table and the notes).
constexpr QSize kOfferSize(760, 480);
// Offers longer than this scroll in their table.
constexpr int kTableRowsShown = 6;
// Width the dialog keeps at least when it shows no offer.
constexpr int kMinimumWidth = 560;
// Full scale of the progress bar.
constexpr int kPercent = 100;
// Side, in pixels, of the window icon shown beside the text.
constexpr int kIconSize = 48;

// Release dates are numbers such as 20261215; shown as dates where they read as one.
QString releaseDateText(qint64 releaseDate)
{
    // 20261215 reads as a valid date and shows in the locale's short form; 20261399 fails to parse
    // and is shown as digits.
    const QDate date = QDate::fromString(QString::number(releaseDate), QStringLiteral("yyyyMMdd"));
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString::number(releaseDate);
}

// The offer's bytes, or -1 when a package's size is not a sane number.
qint64 offerBytes(const QVector<ModuleVersion>& offer)
{
    // One unreadable size spoils the whole total, so the status line says the size is unknown
    // rather than showing a sum that is too small.
    qint64 total = 0;
    for (const ModuleVersion& module : offer) {
        const qint64 bytes = UpgradeFigures::sizeBytes(module.size);
        if (bytes < 0)
            return -1;
        total += bytes;
    }
    return total;
}

QString moduleList(const UpgradeSession& session, const QVector<ModuleVersion>& modules)
{
    QStringList items;
    for (const ModuleVersion& module : modules)
        items << QStringLiteral("%1 %2").arg(session.moduleName(module.strID), module.strVersion);
    // Joins "name version" items with the locale's list separators, for the up-to-date detail
    // line.
    return QLocale().createSeparatedList(items);
}

}  // namespace

UpgradeDialog::UpgradeDialog(const QString& appDir, QWidget* parent)
    : UpgradeDialog(appDir, std::make_unique<CUpgrade>(), parent)
{
}

// Only this constructor sets m_ownSession; m_session then points into it, and the destructor tells
// an owned session from a borrowed one by m_ownSession.
UpgradeDialog::UpgradeDialog(const QString& appDir, std::unique_ptr<CUpgrade> engine, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::UpgradeDialog>())
    , m_ownSession(std::make_unique<UpgradeSession>(appDir, std::move(engine)))
    , m_session(m_ownSession.get())
{
    Build();
}

// Borrowed session: m_ownSession stays null, so the destructor leaves the session running for its
// owner.
UpgradeDialog::UpgradeDialog(UpgradeSession* session, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::UpgradeDialog>())
    , m_session(session)
{
    Build();
}

UpgradeDialog::~UpgradeDialog()
{
    // Stops a running step before m_ownSession destroys the session.
    if (m_ownSession)
        m_ownSession->cancelAndWait();
}

void UpgradeDialog::Build()
{
    // setupUi must run first, because everything below reaches the widgets and the layout through
    // ui.
    ui->setupUi(this);
    // The layout's minimum always holds: the notes never slide under the table.
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        ui->iconLabel->setPixmap(icon.pixmap(kIconSize, kIconSize));
    // An application without a window icon gets no empty icon space.
    ui->iconLabel->setVisible(!icon.isNull());
    QHeaderView* header = ui->moduleTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The name column takes the spare width; the others fit their contents, every column is capped
    // at kMaxColumnWidth, and long text is elided on the right.
    header->setSectionResizeMode(ColumnName, QHeaderView::Stretch);
    header->setMaximumSectionSize(kMaxColumnWidth);
    ui->moduleTable->setTextElideMode(Qt::ElideRight);

    // The buttons call session slots directly; the dialog's view follows only the session's
    // signals, not the clicks.
    connect(m_session, &UpgradeSession::stateChanged, this, &UpgradeDialog::OnStateChanged);
    connect(m_session, &UpgradeSession::transferChanged, this, &UpgradeDialog::OnTransferChanged);
    connect(ui->moduleTable, &QTableWidget::itemSelectionChanged, this, &UpgradeDialog::OnModuleSelected);
    connect(ui->checkAgainButton, &QPushButton::clicked, m_session, &UpgradeSession::check);
    connect(ui->downloadButton, &QPushButton::clicked, m_session, &UpgradeSession::download);
    connect(ui->cancelButton, &QPushButton::clicked, m_session, &UpgradeSession::cancel);
    connect(ui->installButton, &QPushButton::clicked, this, &UpgradeDialog::OnInstall);
    connect(ui->closeButton, &QPushButton::clicked, this, &UpgradeDialog::reject);
    const QString log = QDir::toNativeSeparators(kovara::host::hostLogFile(m_session->appDir()));
    // The href takes the fully encoded file URL and the visible text takes the HTML-escaped native
    // path, so a path with spaces or '<' still renders and opens.
    ui->logLabel->setText(tr("The log has the details: %1")
                              .arg(QStringLiteral("<a href=\"%1\">%2</a>")
                                       .arg(QUrl::fromLocalFile(log).toString(QUrl::FullyEncoded),
                                            log.toHtmlEscaped())));
    ui->logLabel->setToolTip(log);
    // Shows the session's current state at once, so a dialog built on a busy session starts out
    // correct.
    OnStateChanged();
}

void UpgradeDialog::CheckForUpdates()
{
    m_session->check();
}

void UpgradeDialog::OnInstall()
{
    // The operator's choice: the button is enabled only once the session is ready.
    m_session->install();
    // accept() does not go through reject, so closing after install calls no cancelAndWait.
    emit InstallRequested();
    accept();
}

void UpgradeDialog::OnStateChanged()
{
    const UpgradeState state = m_session->state();
    ShowHeadline();
    ui->statusLabel->setText(StatusText(*m_session));
    const QString detail = DetailText();
    ui->detailLabel->setText(detail);
    ui->detailLabel->setVisible(!detail.isEmpty());

    // The offer stays in view from the check to the end of its download, also when the
    // download failed or was cancelled and may be tried again.
    const bool showsOffer = !m_session->offer().isEmpty()
                            && (state == UpgradeState::Offer || state == UpgradeState::Downloading
                                || state == UpgradeState::Verifying || state == UpgradeState::ReadyToInstall
                                || state == UpgradeState::Failed);
    // Filled only when the offer comes into view: m_showsOffer still holds the previous value
    // here, because FitToContent updates it at the end, and later state changes keep the
    // operator's selected row.
    if (showsOffer && !m_showsOffer)
        FillOfferTable();
    ui->moduleTable->setVisible(showsOffer);
    ui->notesTitleLabel->setVisible(showsOffer);
    ui->notesView->setVisible(showsOffer);
    // The log link appears only after a failure.
    ui->logLabel->setVisible(state == UpgradeState::Failed);

    ui->checkAgainButton->setEnabled(m_session->canCheck());
    ui->downloadButton->setEnabled(m_session->canDownload());
    ui->cancelButton->setEnabled(m_session->canCancel());
    ui->installButton->setEnabled(m_session->canInstall());
    // Progress and size come last, so the size counts the labels and bars just shown or hidden.
    ShowProgress();
    FitToContent(showsOffer);
}

void UpgradeDialog::OnTransferChanged()
{
    // Transfer progress leaves the state unchanged, so the table, buttons and size stay as they
    // are.
    ShowHeadline();
    ui->statusLabel->setText(StatusText(*m_session));
    ShowProgress();
}

void UpgradeDialog::ShowHeadline()
{
    const QString headline = Headline();
    ui->headlineLabel->setText(headline);
    ui->headlineLabel->setVisible(!headline.isEmpty());
}

void UpgradeDialog::ShowProgress()
{
    const UpgradeState state = m_session->state();
    const UpgradeTransfer& transfer = m_session->transfer();
    const bool transferring = state == UpgradeState::Downloading || state == UpgradeState::Verifying;
    // The bar shows while checking, transferring or ready to install; the byte line shows only
    // when there are bytes to report.
    ui->progressBar->setVisible(state == UpgradeState::Checking || transferring
                                || state == UpgradeState::ReadyToInstall);
    ui->bytesLabel->setVisible(transferring || state == UpgradeState::ReadyToInstall);
    if (state == UpgradeState::Checking) {
        ui->progressBar->setRange(0, 0);  // a busy indicator: a check has no figures
        return;
    }
    const bool knownTotal = transfer.bytesTotal > 0;
    if (state == UpgradeState::ReadyToInstall) {
        ui->progressBar->setRange(0, kPercent);
        ui->progressBar->setValue(kPercent);
    } else if (transferring && knownTotal) {
        // 100 only once everything is checked and unpacked.
        ui->progressBar->setRange(0, kPercent);
        // Clamped to the total and capped at 99: 750 of 1000 gives 75, and 1200 of 1000 clamps to
        // 1000 and shows 99 until the state becomes ReadyToInstall.
        const qint64 done = std::min(transfer.bytesDone, transfer.bytesTotal);
        ui->progressBar->setValue(std::min<int>(kPercent - 1, int(done * kPercent / transfer.bytesTotal)));
    } else if (transferring) {
        // With no known total, a busy indicator shows instead of a wrong percentage.
        ui->progressBar->setRange(0, 0);
    }
    if (!transferring && state != UpgradeState::ReadyToInstall)
        return;
    QStringList parts;
    // With a total it reads as done of total; with no total, or once the count has passed the
    // total, it shows only what has arrived.
    parts << (knownTotal && transfer.bytesDone <= transfer.bytesTotal
                  ? tr("%1 of %2").arg(UpgradeFigures::bytesText(transfer.bytesDone),
                                      UpgradeFigures::bytesText(transfer.bytesTotal))
                  : tr("%1 received").arg(UpgradeFigures::bytesText(transfer.bytesDone)));
    // Speed and time left are left out when their texts are empty.
    const QString speed = UpgradeFigures::speedText(m_session->bytesPerSecond());
    if (!speed.isEmpty())
        parts << speed;
    const QString left = UpgradeFigures::timeLeftText(m_session->secondsLeft());
    if (!left.isEmpty())
        parts << left;
    ui->bytesLabel->setText(parts.join(QStringLiteral(" · ")));
}

void UpgradeDialog::FillOfferTable()
{
    const QVector<ModuleVersion>& offer = m_session->offer();
    // clearContents deletes the old items; the table takes ownership of each new item set below.
    ui->moduleTable->clearContents();
    ui->moduleTable->setRowCount(int(offer.size()));
    for (int row = 0; row < offer.size(); ++row) {
        const ModuleVersion& offered = offer.at(row);
        const QStringList cells{m_session->moduleName(offered.strID),
                                m_session->installedModule(offered.strID).strVersion, offered.strVersion,
                                releaseDateText(offered.releaseDate), UpgradeFigures::sizeText(offered.size)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            // The tooltips carry the full text of cells cut short by the column cap.
            item->setToolTip(cells.at(column));
            ui->moduleTable->setItem(row, column, item);
        }
        ui->moduleTable->item(row, ColumnSize)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The table is as high as its rows (up to a few), the notes take the rest.
    QTableWidget* table = ui->moduleTable;
    const int rows = std::min<int>(int(offer.size()), kTableRowsShown);
    const int rowHeight = table->verticalHeader()->defaultSectionSize();
    // Nine modules show 6 rows and scroll, while 2 modules show 2 rows; an empty offer still keeps
    // one row's height.
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() + std::max(rows, 1) * rowHeight
                          + 2 * table->frameWidth());
    if (!offer.isEmpty())
        table->selectRow(0);
    // Also called directly, because with an empty offer no selection signal arrives, yet the notes
    // must still be cleared.
    OnModuleSelected();
}

void UpgradeDialog::OnModuleSelected()
{
    const QVector<ModuleVersion>& offer = m_session->offer();
    const int row = ui->moduleTable->currentRow();
    // No current row, or a row beyond the offer: the notes are emptied rather than showing another
    // module's.
    if (row < 0 || row >= offer.size()) {
        ui->notesTitleLabel->clear();
        ui->notesView->clear();
        return;
    }
    const ModuleVersion& module = offer.at(row);
    ui->notesTitleLabel->setText(tr("What's new in %1 %2").arg(m_session->moduleName(module.strID), module.strVersion));
    ui->notesView->setPlainText(module.strDesc.isEmpty() ? tr("The server gives no notes for this release.")
                                                         : module.strDesc);
}

void UpgradeDialog::FitToContent(bool showsOffer)
{
    const bool switched = showsOffer != m_showsOffer;
    m_showsOffer = showsOffer;
    if (showsOffer) {
        if (switched)
            resize(std::max(width(), kOfferSize.width()), std::max(height(), kOfferSize.height()));
        return;
    }
    // Without an offer the dialog is a few lines: no grey field below them. Wrapped
    // lines are counted at the width the dialog has.
    layout()->activate();
    const int w = std::max(width(), kMinimumWidth);
    // Word-wrapped labels need their height at width w; otherwise the minimum size hint gives the
    // height.
    resize(w, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : minimumSizeHint().height());
}

QString UpgradeDialog::Headline() const
{
    // Only where it adds to the status line: what is offered, what is being done.
    const UpgradeSession& s = *m_session;
    // The module named by the current transfer, used by the downloading and verifying headlines.
    const QString module = s.moduleName(s.transfer().module);
    switch (s.state()) {
    case UpgradeState::Idle:
    case UpgradeState::Checking:
    case UpgradeState::UpToDate:
    case UpgradeState::Failed:
        // In these states the status line says enough on its own.
        return QString();
    case UpgradeState::Offer:
        return tr("%n update(s) available", nullptr, int(s.offer().size()));
    case UpgradeState::Downloading:
        return tr("Downloading %1").arg(module);
    case UpgradeState::Verifying:
        // While verifying, the transfer's phase picks the words; the Downloading and Verifying
        // phases fall through to "Checking".
        switch (s.transfer().phase) {
        case UpgradePhase::Unpacking:
            return tr("Unpacking %1").arg(module);
        case UpgradePhase::Preparing:
            return tr("Preparing the installation");
        case UpgradePhase::Downloading:
        case UpgradePhase::Verifying:
            break;
        }
        return tr("Checking %1").arg(module);
    case UpgradeState::ReadyToInstall:
        return tr("Ready to install");
    }
    return QString();
}

QString UpgradeDialog::StatusText(const UpgradeSession& s)
{
    // Cancelling takes precedence over every state's sentence.
    if (s.isCancelling())
        return tr("Cancelling…");
    switch (s.state()) {
    case UpgradeState::Idle:
        // Idle after a cancelled check says so; a fresh Idle has no status.
        return s.wasCancelled() ? tr("The check was cancelled.") : QString();
    case UpgradeState::Checking:
        return tr("Checking for updates…");
    case UpgradeState::Offer: {
        // Back at the offer after a cancelled download.
        if (s.wasCancelled())
            return tr("The download was cancelled; nothing was kept.");
        const int count = int(s.offer().size());
        const qint64 bytes = offerBytes(s.offer());
        if (bytes < 0)
            return tr("%n module(s) can be upgraded; the download size is not known.", nullptr, count);
        return tr("%n module(s) can be upgraded, %1 to download.", nullptr, count)
            .arg(UpgradeFigures::bytesText(bytes));
    }
    case UpgradeState::Downloading:
    case UpgradeState::Verifying:
        // moduleIndex counts from 0, so index 0 of 3 packages reads "Package 1 of 3."
        return tr("Package %1 of %2.").arg(s.transfer().moduleIndex + 1).arg(s.transfer().moduleCount);
    case UpgradeState::ReadyToInstall:
        return tr("The upgrade is downloaded. Install it now? The client closes, the upgrade is installed, and the "
                  "client starts again.");
    case UpgradeState::UpToDate:
        return tr("The client is up to date.");
    case UpgradeState::Failed: {
        // A failure counts as the check's when it happened while checking or when no offer exists;
        // otherwise it counts as the download's.
        const QString what = s.failedWhileChecking() || s.offer().isEmpty() ? tr("The check for updates failed.")
                                                                             : tr("The download failed.");
        // The disambiguation tells translators the first part is what failed and the second is
        // why, so a language may reorder them.
        return tr("%1 %2", "what failed, then why").arg(what, FailureText(s.failure(), s.moduleName(s.failure().module)));
    }
    }
    return QString();
}

QString UpgradeDialog::DetailText() const
{
    const UpgradeSession& s = *m_session;
    // Only the up-to-date state has a detail line; in every other state the text is empty and
    // OnStateChanged hides the label.
    switch (s.state()) {
    case UpgradeState::UpToDate:
        // Only the time of the last check is shown, not its date.
        return tr("Installed: %1. Checked at %2.")
            .arg(moduleList(s, s.installedModules()), QLocale().toString(s.lastChecked().time(), QLocale::ShortFormat));
    default:
        return QString();
    }
}

QString UpgradeDialog::FailureText(const UpgradeFailure& failure, const QString& moduleName)
{
    using R = UpgradeFailureReason;
    const QString& m = moduleName;
    switch (failure.reason) {
    // No reason known: the code after the switch supplies the sentence from the engine's code.
    case R::None:
        break;
    case R::ServerConfigUnreadable:
        return tr("No upgrade server is configured, or its settings cannot be read.");
    case R::ServerUnreachable:
        return tr("The upgrade server could not be reached.");
    case R::ServerRefused:
        return tr("The upgrade server refused the request; the access key of this client may be wrong.");
    case R::ReplyTooLarge:
        return tr("The upgrade server's reply is too large to be a list of modules.");
    case R::ReplyMalformed:
        return tr("The upgrade server's reply could not be read.");
    case R::ServerReportedError:
        return tr("The upgrade server reported an error.");
    case R::ModuleNotOffered:
        return tr("The upgrade server does not list the installed module %1.").arg(m);
    case R::ReleaseKeyUnusable:
        return tr("The release key configured for this client cannot be used, so no release can be trusted.");
    case R::ReleaseNotSigned:
        return tr("The release of %1 is not signed.").arg(m);
    case R::SignatureInvalid:
        return tr("The signature of the release of %1 is not valid.").arg(m);
    case R::ReleaseMismatch:
        return tr("The signed release of %1 does not match what the server offers.").arg(m);
    case R::ReleaseWrongChannel:
        return tr("The release of %1 is meant for another release channel.").arg(m);
    case R::ReleaseExpired:
        return tr("The signed release of %1 has expired.").arg(m);
    case R::ReleaseNotNewer:
        return tr("The release of %1 is not newer than the installed one.").arg(m);
    case R::NothingToDownload:
        // These reasons reuse the sentence of the matching engine code.
        return ErrorText(UpgradeOpNoModuleNeedUpdate);
    case R::CreateDirFailed:
        return ErrorText(UpgradeOpCreateDirFailed);
    case R::UnsafeFileName:
        return tr("The package of %1 cannot be stored under a safe file name.").arg(m);
    case R::NotEnoughSpace:
        return tr("There is not enough free disk space for the upgrade and its backup.");
    case R::FolderNotWritable:
        return tr("The client's folder cannot be written.");
    case R::FileWriteFailed:
        return ErrorText(UpgradeOpFileFailed);
    case R::TransferFailed:
        return tr("The package of %1 could not be downloaded.").arg(m);
    case R::PackageTooLarge:
        return tr("The package of %1 is larger than its release says; the download was stopped.").arg(m);
    case R::ChecksumMismatch:
        return tr("The package of %1 does not match its checksum.").arg(m);
    case R::PackageSizeMismatch:
        return tr("The package of %1 does not have the size its signed release names.").arg(m);
    case R::UnpackFailed:
        return tr("The package of %1 could not be unpacked.").arg(m);
    case R::Cancelled:
        return tr("It was cancelled.");
    case R::InstallFailed:
        return tr("The files could not be installed; the previous version is still in use.");
    case R::CatalogueUnreadable:
        // Only this reason puts failure.detail into its sentence.
        return tr("The list of installed modules (%1) cannot be read, so there is nothing to compare with the "
                  "server's offer.")
            .arg(failure.detail);
    }
    // Reached for None and for any reason value the cases above do not match.
    return ErrorText(failure.code);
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
    // Codes outside the known list still get a sentence that carries their number.
    return tr("The upgrade failed with code %1.").arg(int(code));
}

void UpgradeDialog::reject()
{
    // Never closed into a half state: a running step ends first, and what it leaves
    // (a partial download) is removed by the engine.
    m_session->cancelAndWait();
    QDialog::reject();
}

void UpgradeDialog::closeEvent(QCloseEvent* event)
{
    // A close from the window frame also ends any running step before QDialog handles the event.
    m_session->cancelAndWait();
    QDialog::closeEvent(event);
}
