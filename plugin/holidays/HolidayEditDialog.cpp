/*
 * Edits one holiday in a modal dialog. SetHoliday fills the fields and GetHoliday reads them back
 * with the name trimmed. accept closes only once Schedule::CheckHoliday finds no problem, and
 * shows the reason otherwise. Every field change runs UpdateNote, which shows or hides the 29
 * February note and clears any earlier reason.
 */
#include "plugin/holidays/HolidayEditDialog.h"
#include "ui_HolidayEditDialog.h"

#include "schemes/schedule/HolidayRules.h"

namespace Tamsic {

HolidayEditDialog::HolidayEditDialog(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::HolidayEditDialog>())
{
    ui->setupUi(this);
    const QDate first(Schedule::FirstYear, 1, 1);
    const QDate last(Schedule::LastYear, 12, 31);
    // Both date fields stay within the years the schedule rules accept.
    for (QDateEdit* edit : {ui->dateFirst, ui->dateLast})
        edit->setDateRange(first, last);
    // A new holiday starts as today, one day long.
    ui->dateFirst->setDate(QDate::currentDate());
    ui->dateLast->setDate(QDate::currentDate());
    // A range starts as one day: moving the first day past the last takes the last along.
    connect(ui->dateFirst, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        // The last day is only pushed forward; moving it before the first is left for Problem to
        // report.
        if (ui->dateLast->date() < date)
            ui->dateLast->setDate(date);
        UpdateNote();
    });
    connect(ui->dateLast, &QDateEdit::dateChanged, this, &HolidayEditDialog::UpdateNote);
    connect(ui->checkEveryYear, &QCheckBox::toggled, this, &HolidayEditDialog::UpdateNote);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &HolidayEditDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    UpdateNote();
}

HolidayEditDialog::~HolidayEditDialog() = default;

void HolidayEditDialog::SetHoliday(const Holiday& holiday)
{
    ui->editName->setText(holiday.strName);
    // The first date is set first because its handler may push the last date forward; the next
    // line then sets the real last date.
    ui->dateFirst->setDate(holiday.firstDate);
    ui->dateLast->setDate(holiday.lastDate);
    ui->checkEveryYear->setChecked(holiday.bEveryYear);
    UpdateNote();
}

Holiday HolidayEditDialog::GetHoliday() const
{
    Holiday holiday;
    holiday.strName = ui->editName->text().simplified();
    holiday.firstDate = ui->dateFirst->date();
    holiday.lastDate = ui->dateLast->date();
    holiday.bEveryYear = ui->checkEveryYear->isChecked();
    return holiday;
}

QString HolidayEditDialog::Problem() const
{
    // The fields are read fresh on every call, so the answer follows the latest edit.
    switch (Schedule::CheckHoliday(GetHoliday())) {
    case Schedule::HolidayProblem::None:
        return QString();
    case Schedule::HolidayProblem::NoName:
        return tr("Give the holiday a name.");
    case Schedule::HolidayProblem::LastBeforeFirst:
        return tr("The last day comes before the first.");
    case Schedule::HolidayProblem::LongerThanYear:
        return tr("A holiday that repeats every year lasts less than a year.");
    case Schedule::HolidayProblem::LongerThanLimit:
        return tr("A holiday lasts at most %1 days.").arg(Schedule::MaxHolidayDays);
    case Schedule::HolidayProblem::BadDate:
        // BadDate leaves the switch for the date-range message below.
        break;
    }
    return tr("The dates lie between %1 and %2.").arg(Schedule::FirstYear).arg(Schedule::LastYear);
}

void HolidayEditDialog::accept()
{
    const QString problem = Problem();
    // The label is set even when the text is empty, which clears an old reason.
    ui->labelProblem->setText(problem);
    if (problem.isEmpty())
        QDialog::accept();
}

void HolidayEditDialog::UpdateNote()
{
    const Holiday holiday = GetHoliday();
    const auto leapDay = [](const QDate& date) { return date.month() == 2 && date.day() == 29; };
    // The note shows only for a repeating holiday that starts or ends on 29 February.
    ui->labelLeapNote->setVisible(holiday.bEveryYear && (leapDay(holiday.firstDate) || leapDay(holiday.lastDate)));
    // Any edit clears the reason that OK last showed; the next OK shows it again if it still
    // applies.
    ui->labelProblem->clear();
}

}  // namespace Tamsic
