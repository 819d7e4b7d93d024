/*
 * Fills the audit dialog's filters, turns them into a store query and shows the entries that come
 * back. The constructor fills the source, event and operator lists, sets the dates, and only then
 * connects the filters, so filling them reads nothing. It then reads once. Every later filter
 * change calls Refresh, which runs Query against the scheme store, turns the entries into rows
 * through AuditTable with the scheme name lookups, and keeps them in m_rows. The export writes
 * exactly those rows, so the file matches the table on screen.
 */
#include "plugin/editor/history/SchemeHistoryDialog.h"

#include "plugin/editor/SchemeNames.h"
#include "plugin/entry/LogicServices.h"
#include "schemes/model/EventSource.h"
#include "ui_SchemeHistoryDialog.h"

#include <Ostrel/AlarmSchemeCommon.h>
#include <Ostrel/AlarmSchemeManager.h>
#include <Ostrel/QCommon.h>
#include <SKVR/IDeviceManager.h>

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Joins a controller's name to its door or input name in a scope's label.
const QString kPathSeparator = QStringLiteral(" \u203a ");

QString NameOf(const std::string& strName)
{
    return QString::fromStdString(strName);
}

}  // namespace

SchemeHistoryDialog::SchemeHistoryDialog(const QString& strScope, QWidget* parent)
    : QDialog(parent), ui(new Ui::SchemeHistoryDialog)
{
    ui->setupUi(this);
    m_bFilling = true;
    FillScopes(strScope);
    FillEvents();
    FillOperators();
    // The date range defaults to the last 30 days but stays off, with its pickers disabled, until
    // a box is ticked; Query ignores unticked dates.
    const QDate today = QDate::currentDate();
    ui->dteFrom->setDate(today.addDays(-30));
    ui->dteTo->setDate(today);
    ui->dteFrom->setEnabled(false);
    ui->dteTo->setEnabled(false);
    m_bFilling = false;
    // With a scope given, the title names the entry FillScopes selected; value() yields an empty
    // Scope for an index out of range.
    setWindowTitle(strScope.isEmpty() ? tr("Audit Trail")
                                      : tr("History of %1").arg(m_scopes.value(ui->cboSource->currentIndex()).name));

    QTableWidget* table = ui->tblHistory;
    table->verticalHeader()->hide();
    // Rows as tall as their wrapped change text at the widths shown, not at the
    // narrow widths the table has before the dialog is laid out.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QHeaderView* header = table->horizontalHeader();
    // Columns 0 to 4 (time, operator, workstation, source, event) fit their text; column 5, the
    // change, takes the remaining width.
    for (int column = 0; column < 5; ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(5, QHeaderView::Stretch);

    // Every filter change re-reads the store, except while m_bFilling is true.
    const auto refresh = [this] {
        if (!m_bFilling)
            Refresh();
    };
    connect(ui->cboSource, QOverload<int>::of(&QComboBox::currentIndexChanged), this, refresh);
    connect(ui->cboEvent, QOverload<int>::of(&QComboBox::currentIndexChanged), this, refresh);
    connect(ui->cboOperator, QOverload<int>::of(&QComboBox::currentIndexChanged), this, refresh);
    // Ticking a date box enables its picker and re-reads.
    connect(ui->chkFrom, &QCheckBox::toggled, ui->dteFrom, &QWidget::setEnabled);
    connect(ui->chkTo, &QCheckBox::toggled, ui->dteTo, &QWidget::setEnabled);
    connect(ui->chkFrom, &QCheckBox::toggled, this, refresh);
    connect(ui->chkTo, &QCheckBox::toggled, this, refresh);
    // A date change re-reads only while its box is ticked, since Query does not use an unticked
    // date.
    connect(ui->dteFrom, &QDateEdit::dateChanged, this, [this, refresh] {
        if (ui->chkFrom->isChecked())
            refresh();
    });
    connect(ui->dteTo, &QDateEdit::dateChanged, this, [this, refresh] {
        if (ui->chkTo->isChecked())
            refresh();
    });
    connect(ui->btnExport, &QPushButton::clicked, this, &SchemeHistoryDialog::OnExport);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // The first read, with the filters as set above.
    Refresh();
}

SchemeHistoryDialog::~SchemeHistoryDialog() = default;

void SchemeHistoryDialog::FillScopes(const QString& strScope)
{
    // Entry 0 is the whole site, with no sources and no prefix; index 0 also stands for "strScope
    // matched nothing" below.
    m_scopes.append(Scope{tr("All doors and controllers"), {}, {}});
    int64_t iScopeDevice = -1;
    // Only when rebuilding the device id from the parsed device gives strScope back exactly; any
    // other id DeviceOf accepts is left to the channel match below.
    const bool bDeviceScope = EventSource::DeviceOf(strScope, iScopeDevice) &&
                              strScope == EventSource::DeviceId(iScopeDevice);
    int selected = 0;
    SKVRLogic::IDeviceManager* manager = Tamsic::LogicServices::Instance().deviceManager;
    // Without a device manager the list is empty, so only the site entry, and possibly the
    // fallback for strScope, is offered; sorting by id keeps the order stable.
    std::vector<int64_t> devices = manager ? manager->GetDeviceIds() : std::vector<int64_t>();
    std::sort(devices.begin(), devices.end());
    for (int64_t iDevice : devices) {
        SKVRLogic::DeviceInfo device;
        // A device or channel whose info cannot be read is left out.
        if (manager->GetDeviceInfo(iDevice, device) != SKVRLogic::RESULT_OK)
            continue;
        const bool bAcs = manager->GetDeviceType(iDevice) == SKVRLogic::DEVICE_TYPE_ACS;
        QVector<Scope> channels;
        for (int64_t iChannel : device.vecChannelIds) {
            SKVRLogic::ChannelInfo channel;
            if (manager->GetChannelInfo(iChannel, channel) != SKVRLogic::RESULT_OK)
                continue;
            // The label is the controller's name, the separator and the channel's name; only ACS
            // door channels and alarm-input channels get a scope, and other kinds are dropped.
            const QString name = NameOf(device.strName) + kPathSeparator + NameOf(channel.strName);
            // A door's events include those of its whole device, which every door shows.
            if (bAcs && channel.iKind == SKVRLogic::CHANNEL_KIND_DOOR)
                channels.append(Scope{name,
                                      {EventSource::DoorId(iDevice, iChannel), EventSource::DeviceScopedId(iDevice)},
                                      {}});
            else if (channel.iKind == SKVRLogic::CHANNEL_KIND_ALARM_IN)
                channels.append(Scope{name, {EventSource::AlarmInId(iDevice, iChannel, bAcs)}, {}});
        }
        // A controller with no listed door or input gets no entry at all, not even its own.
        if (channels.isEmpty())
            continue;
        // strScope names this controller: select the entry about to be appended at index size().
        if (bDeviceScope && iDevice == iScopeDevice)
            selected = m_scopes.size();
        // The controller entry filters by the device's id prefix instead of a list of sources.
        m_scopes.append(Scope{NameOf(device.strName), {}, EventSource::DevicePrefix(iDevice)});
        for (const Scope& channel : qAsConst(channels)) {
            // A channel matches when its first source, the door or input id, equals strScope; a
            // door's second, device-scoped id is never compared.
            if (!strScope.isEmpty() && channel.sources.first() == strScope)
                selected = m_scopes.size();
            m_scopes.append(channel);
        }
    }
    // A source the site no longer knows still has its history.
    if (!strScope.isEmpty() && selected == 0) {
        // Also reached for a controller id whose controller was skipped above for having no listed
        // channels; that entry then filters by the single id, not by a prefix.
        selected = m_scopes.size();
        m_scopes.append(Scope{Tamsic::SchemeNames::SourceName(strScope), {strScope}, {}});
    }
    // Doors and inputs are indented under their controller.
    for (const Scope& scope : qAsConst(m_scopes))
        ui->cboSource->addItem(scope.sources.isEmpty() ? scope.name : QStringLiteral("    ") + scope.name);
    // Set once the list is complete.
    ui->cboSource->setCurrentIndex(selected);
}

void SchemeHistoryDialog::FillEvents()
{
    // "All events" carries -1, which Query sends as the type; every other item carries its event
    // type.
    ui->cboEvent->addItem(tr("All events"), -1);
    // Alarm, abnormal and normal events in that order, then the external alarm event last.
    for (const QList<int>* list :
         {&AlarmSchemeCommon::ACSAlarmEvent, &AlarmSchemeCommon::ACSAbnormalEvent, &AlarmSchemeCommon::ACSNormalEvent})
        for (int iType : *list)
            ui->cboEvent->addItem(QCommon::GetAlarmNameByType(iType), iType);
    ui->cboEvent->addItem(QCommon::GetAlarmNameByType(ExternalAlarmEventType), ExternalAlarmEventType);
}

void SchemeHistoryDialog::FillOperators()
{
    ui->cboOperator->addItem(tr("Any operator"));
    // Operator names come from one unfiltered read capped at MaxRows, so only operators found in
    // the entries that read returns are offered.
    SchemeAuditQuery everyone;
    everyone.limit = MaxRows;
    QVector<SchemeAuditEntry> entries;
    AlarmSchemeManager::Instance()->GetSchemeStore()->ReadSchemeAudit(everyone, &entries);
    // The set drops duplicate names; the case-blind sort puts "alpha" before "Beta".
    QSet<QString> names;
    for (const SchemeAuditEntry& entry : qAsConst(entries))
        if (!entry.author.operatorName.isEmpty())
            names.insert(entry.author.operatorName);
    QStringList sorted = names.values();
    sorted.sort(Qt::CaseInsensitive);
    ui->cboOperator->addItems(sorted);
}

SchemeAuditQuery SchemeHistoryDialog::Query() const
{
    SchemeAuditQuery query;
    // value() gives an empty Scope, the whole site, when no item is current.
    const Scope scope = m_scopes.value(ui->cboSource->currentIndex());
    query.sources = scope.sources;
    query.sourcePrefix = scope.prefix;
    // Falls back to -1, the "All events" value, when no event item is current.
    query.type = ui->cboEvent->currentData().isValid() ? ui->cboEvent->currentData().toInt() : -1;
    // Index 0 is "Any operator", which leaves the name filter empty.
    if (ui->cboOperator->currentIndex() > 0)
        query.operatorName = ui->cboOperator->currentText();
    // Whole days as the operator's clock reads them.
    if (ui->chkFrom->isChecked())
        query.from = QDateTime(ui->dteFrom->date(), QTime(0, 0)).toUTC();
    if (ui->chkTo->isChecked())
        query.to = QDateTime(ui->dteTo->date(), QTime(23, 59, 59, 999)).toUTC();
    query.limit = MaxRows;
    return query;
}

void SchemeHistoryDialog::Refresh()
{
    QVector<SchemeAuditEntry> entries;
    QTableWidget* table = ui->tblHistory;
    // A nonzero result clears the rows as well as the table, so an export after a failed read has
    // no old rows to write.
    if (AlarmSchemeManager::Instance()->GetSchemeStore()->ReadSchemeAudit(Query(), &entries) != 0) {
        m_rows.clear();
        table->setRowCount(0);
        ui->lblCount->setText(tr("The audit trail could not be read from the scheme store."));
        return;
    }
    // Source, event and output ids become display names through SchemeNames while AuditTable
    // builds the rows.
    AuditTable::Namers names;
    names.source = &Tamsic::SchemeNames::SourceName;
    names.event = &Tamsic::SchemeNames::EventName;
    names.output = &Tamsic::SchemeNames::OutputName;
    m_rows = AuditTable::RowsOf(entries, names);

    table->setRowCount(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row) {
        const AuditTable::Row& entry = m_rows.at(row);
        // The cell order sets the column order the constructor's header setup relies on: five
        // short columns, then the change. The time is shown in local time.
        const QStringList cells = {entry.when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                   entry.operatorName, entry.workstation, entry.sourceName, entry.eventName,
                                   entry.change};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            // The change column's tooltip gives the before and after values; the other cells
            // repeat their own text, which helps where a column is clipped.
            item->setToolTip(column == 5 ? tr("Before: %1\nAfter: %2").arg(entry.before, entry.after)
                                         : cells.at(column));
            table->setItem(row, column, item);
        }
    }
    ui->btnExport->setEnabled(!m_rows.isEmpty());
    // Reaching MaxRows entries means the store may hold more than were read, so the line says so
    // instead of giving a count.
    ui->lblCount->setText(entries.size() >= MaxRows
                              ? tr("The newest %1 changes are shown: narrow the filters to see older ones.")
                                    .arg(MaxRows)
                              : tr("%n change(s)", nullptr, m_rows.size()));
}

bool SchemeHistoryDialog::ExportCsv(const QString& strPath)
{
    // QSaveFile writes to a temporary file and replaces strPath only on commit, so a failed write
    // leaves any existing file as it was.
    QSaveFile file(strPath);
    const QByteArray text = AuditTable::CsvText(m_rows);
    // A short write also counts as a failure; the reason shown is the file's errorString.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        ui->lblCount->setText(tr("The CSV file could not be written (%1).").arg(file.errorString()));
        return false;
    }
    ui->lblCount->setText(
        tr("%n change(s) exported to %1.", nullptr, m_rows.size()).arg(QDir::toNativeSeparators(strPath)));
    return true;
}

void SchemeHistoryDialog::OnExport()
{
    // Suggests audit-trail- followed by today's date as yyyyMMdd, in the documents folder.
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(QStringLiteral("audit-trail-%1.csv").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Export CSV"), suggested, tr("CSV files (*.csv)"));
    // Cancelling the file dialog gives an empty path, and nothing is written.
    if (!path.isEmpty())
        ExportCsv(path);
}
