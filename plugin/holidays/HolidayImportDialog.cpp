/*
 * Shows what an import would do before anything changes. The table has one row for each holiday to
 * be added, each duplicate already in the group and each entry the file left out, and a summary
 * line gives the three counts. The dialog only reports; the caller applies the import when it is
 * accepted. OK stays disabled when there is nothing to add.
 */
#include "plugin/holidays/HolidayImportDialog.h"
#include "ui_HolidayImportDialog.h"

#include "schemes/schedule/HolidayRules.h"

#include <QHeaderView>
#include <QPushButton>

namespace Tamsic {

HolidayImportDialog::HolidayImportDialog(const QString& strGroup, bool bNewGroup,
                                         const Schedule::ImportPreview& preview,
                                         const QList<Schedule::IcsSkipped>& skipped, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::HolidayImportDialog>())
{
    ui->setupUi(this);
    ui->tablePreview->horizontalHeader()->setStretchLastSection(true);
    ui->tablePreview->verticalHeader()->hide();
    // Rows come in this order: added, then already there, then left out; left-out rows carry no
    // dates.
    for (const Holiday& holiday : preview.added)
        AddRow(tr("Added"), holiday.strName, Schedule::HolidayDatesText(holiday));
    for (const Holiday& holiday : preview.duplicates)
        AddRow(tr("Already there"), holiday.strName, Schedule::HolidayDatesText(holiday));
    for (const Schedule::IcsSkipped& skip : skipped)
        AddRow(tr("Left out: %1").arg(skip.strReason), skip.strName, QString());
    ui->tablePreview->resizeColumnsToContents();

    const QString target = bNewGroup ? tr("the new group %1").arg(strGroup) : tr("the group %1").arg(strGroup);
    // The plural follows the number added; e.g. 2 added, 1 already there and 0 left out fill %n,
    // %2 and %3 with 2, 1 and 0, and %1 with the group text above.
    ui->labelSummary->setText(tr("%n holiday(s) will be added to %1; %2 already there, %3 left out.", "",
                                 preview.added.size())
                                  .arg(target)
                                  .arg(preview.duplicates.size())
                                  .arg(skipped.size()));
    QPushButton* add = ui->buttonBox->button(QDialogButtonBox::Ok);
    add->setText(tr("Add %n holiday(s)", "", preview.added.size()));
    // An import that adds nothing can only be cancelled.
    add->setEnabled(!preview.added.isEmpty());
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

HolidayImportDialog::~HolidayImportDialog() = default;

void HolidayImportDialog::AddRow(const QString& what, const QString& name, const QString& dates)
{
    // Each row goes at the end, so rows keep the order of the calls.
    const int row = ui->tablePreview->rowCount();
    ui->tablePreview->insertRow(row);
    ui->tablePreview->setItem(row, 0, new QTableWidgetItem(what));
    ui->tablePreview->setItem(row, 1, new QTableWidgetItem(name));
    ui->tablePreview->setItem(row, 2, new QTableWidgetItem(dates));
}

QString HolidayImportDialog::Summary() const
{
    return ui->labelSummary->text();
}

int HolidayImportDialog::RowCount() const
{
    return ui->tablePreview->rowCount();
}

bool HolidayImportDialog::CanAdd() const
{
    // Reads the OK button's state, which is set only in the constructor.
    return ui->buttonBox->button(QDialogButtonBox::Ok)->isEnabled();
}

}  // namespace Tamsic
