/*
 * Fills a four-column table with one row per conflicting key, in the stored map's order: source
 * name, event name, this page's scheme summary and the stored one. The buttons end the dialog with
 * KeepMine, TakeStored or Rejected, and exec returns that code to the caller.
 */
#include "plugin/editor/SchemeConflictDialog.h"

#include "plugin/editor/SchemeNames.h"
#include "schemes/model/SchemeSummary.h"
#include "ui_SchemeConflictDialog.h"

#include <QHeaderView>

namespace {

// A null record, meaning no scheme, is summarised as a default-constructed AlarmInfo.
QString RecordText(const SchemeRecord& record)
{
    return SchemeSummary::SchemeText(record ? *record : AlarmInfo());
}

}  // namespace

SchemeConflictDialog::SchemeConflictDialog(const QMap<AlarmSchemeKey, SchemeRecord>& mine,
                                           const StoredSchemeMap& stored, QWidget* parent)
    : QDialog(parent), ui(new Ui::SchemeConflictDialog)
{
    ui->setupUi(this);
    ui->lblIntro->setText(
        tr("%n scheme(s) you changed were also changed by someone else since this page read them. "
           "Nothing has been saved yet.",
           nullptr, stored.size()));
    QTableWidget* table = ui->tblConflicts;
    table->setRowCount(stored.size());
    int row = 0;
    // A key missing from mine gets the default record from value(), which RecordText summarises
    // like any other record.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it, ++row) {
        const QStringList cells = {Tamsic::SchemeNames::SourceName(it.key().first),
                                   Tamsic::SchemeNames::EventName(it.key().second),
                                   RecordText(mine.value(it.key())), RecordText(it.value().record)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            // The tooltip carries the whole text, which the stretched, wrapped columns may not
            // show at once.
            item->setToolTip(cells.at(column));
            table->setItem(row, column, item);
        }
    }
    table->verticalHeader()->hide();
    // Names as wide as they are; the two sides share the rest and wrap.
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    // done() ends exec with these codes, which differ from Accepted and Rejected, so the caller
    // can tell all three answers apart.
    connect(ui->btnKeepMine, &QPushButton::clicked, this, [this] { done(KeepMine); });
    connect(ui->btnTakeStored, &QPushButton::clicked, this, [this] { done(TakeStored); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

SchemeConflictDialog::~SchemeConflictDialog() = default;
