/*
 * Edits one day's periods in six rows of begin and end times and picks the weekdays that receive
 * the result. Callers fill it with SetDefenceTime and SetCheckedDays, run it, and after acceptance
 * read GetDefenceTime and GetCheckedDays. m_iUnshownPeriods, set by SetDefenceTime, is the shared
 * switch: when non-zero the rows and OK are disabled, OK rejects, and GetDefenceTime returns -1.
 * Rows are read back through MergeByBoundaryCount, so overlapping or touching rows come out as one
 * period, and the all-days box stays in step with the seven day boxes through OnUpdateChkAll.
 */
#include "plugin/editor/defence_time/QAlarmDayDetailEditor.h"

#include "plugin/editor/defence_time/DefenceTimeMath.h"
#include "ui_QAlarmDayDetailEditor.h"

#include <LXGui/LXMessageNotify.h>
#include <Ostrel/QSystem.h>

#include <QAbstractButton>
#include <QTime>

#include <algorithm>

namespace {

int SecondsOf(const QTime& time)
{
    // Seconds since midnight, e.g. 08:00:00 gives 28800.
    return QTime(0, 0).secsTo(time);
}

}  // namespace

QAlarmDayDetailEditor::QAlarmDayDetailEditor(QWidget* parent)
    : LXCustomDialog(OkButton | CancelButton, parent, LXDialog::CloseButton)
    , ui(new Ui::QAlarmDayDetailEditor)
    , m_form(new QWidget(this))
{
    ui->setupUi(m_form);
    AddCentralWidget(m_form);
    // Row r's fields sit at index r - 1, which BeginField and EndField rely on.
    m_beginFields = {ui->timeEditBegin1, ui->timeEditBegin2, ui->timeEditBegin3,
                     ui->timeEditBegin4, ui->timeEditBegin5, ui->timeEditBegin6};
    m_endFields = {ui->timeEditEnd1, ui->timeEditEnd2, ui->timeEditEnd3,
                   ui->timeEditEnd4, ui->timeEditEnd5, ui->timeEditEnd6};
    m_dayBoxes = {ui->chkSunday,   ui->chkMonday, ui->chkTuesday, ui->chkWednesday,
                  ui->chkThursday, ui->chkFriday, ui->chkSaturday};
    SetRowLabels();
    ui->lblTooMany->hide();

    connect(this, &LXCustomDialog::SignalOkButtonClicked, this,
            &QAlarmDayDetailEditor::OnBtnOkClicked);
    connect(this, &LXCustomDialog::SignalCancelButtonClicked, this,
            &QAlarmDayDetailEditor::OnBtnCancelClicked);
    connect(ui->chkAll, &QCheckBox::clicked, this, &QAlarmDayDetailEditor::OnChkAll);
    for (QCheckBox* box : qAsConst(m_dayBoxes))
        connect(box, &QCheckBox::clicked, this, &QAlarmDayDetailEditor::OnUpdateChkAll);

    resize(minimumSizeHint());
}

QAlarmDayDetailEditor::~QAlarmDayDetailEditor()
{
    delete ui;
}

void QAlarmDayDetailEditor::SetRowLabels()
{
    // Chinese runs the number on without a space ("Section1"); every other
    // language reads "Section 1".
    QString prefix = tr("Section");
    if (QSystem::GetInstance()->GetLanguage() != QLatin1String("zh_cn"))
        prefix += QLatin1Char(' ');
    QLabel* const labels[] = {ui->label_1, ui->label_2, ui->label_3,
                              ui->label_4, ui->label_5, ui->label_6};
    for (int row = 1; row <= RowCount; ++row)
        labels[row - 1]->setText(QStringLiteral("%1%2").arg(prefix).arg(row));
}

void QAlarmDayDetailEditor::SetDefenceTime(const AlarmDefenceTime_t& periods)
{
    // The count is kept only for a day over RowCount; any other day stores 0.
    m_iUnshownPeriods = periods.size() > RowCount ? periods.size() : 0;
    if (m_iUnshownPeriods > 0) {
        // The rows cannot show such a day, and OK must not replace it with rows
        // the operator never saw: say so and keep the day as it is.
        ui->lblTooMany->setText(tr("This day holds %1 periods, more than the %2 this dialog "
                                   "can show. Change it on the day bar.")
                                    .arg(m_iUnshownPeriods)
                                    .arg(RowCount));
        ui->lblTooMany->show();
        for (int index = 0; index < RowCount; ++index) {
            m_beginFields[index]->setEnabled(false);
            m_endFields[index]->setEnabled(false);
        }
        // GetButton may return null, hence the check.
        if (QAbstractButton* ok = GetButton(OkButton))
            ok->setEnabled(false);
        return;
    }
    // Rows past the day's periods keep what they show.
    for (int index = 0; index < periods.size(); ++index) {
        m_beginFields[index]->setTime(QTime(0, 0).addSecs(periods.at(index).first));
        m_endFields[index]->setTime(QTime(0, 0).addSecs(periods.at(index).second));
    }
}

int QAlarmDayDetailEditor::GetDefenceTime(AlarmDefenceTime_t& periods) const
{
    periods.clear();
    if (m_iUnshownPeriods > 0)
        return -1;
    AlarmDefenceTime_t rows;
    for (int index = 0; index < RowCount; ++index) {
        const QTime begin = m_beginFields[index]->time();
        const QTime end = m_endFields[index]->time();
        // A row whose begin equals its end, such as an untouched 00:00 to 00:00, adds nothing;
        // rows 08:00–12:00 and 11:00–14:00 merge into 28800..50400.
        if (begin < end)
            rows.append(qMakePair(SecondsOf(begin), SecondsOf(end)));
    }
    using namespace Tamsic::DefenceTimeMath;
    // An odd boundary list gives -1, with periods already cleared by PeriodsFromBoundaries.
    return PeriodsFromBoundaries(MergeByBoundaryCount(rows), periods) ? 0 : -1;
}

void QAlarmDayDetailEditor::SetCheckedDays(int iDays)
{
    for (int day = 0; day < m_dayBoxes.size(); ++day)
        m_dayBoxes.at(day)->setChecked(AlarmDefenceTime::IsDayInMask(iDays, day));
    // setChecked does not emit clicked, so the all-days box is brought in line explicitly.
    OnUpdateChkAll();
}

int QAlarmDayDetailEditor::GetCheckedDays() const
{
    int days = 0;
    for (int day = 0; day < m_dayBoxes.size(); ++day)
        if (m_dayBoxes.at(day)->isChecked())
            days |= AlarmDefenceTime::DayMaskBit(day);
    return days;
}

void QAlarmDayDetailEditor::HideDays()
{
    for (QCheckBox* box : qAsConst(m_dayBoxes))
        box->hide();
    ui->chkAll->hide();
    // The line between "all" and the days.
    ui->widget->hide();
}

bool QAlarmDayDetailEditor::CheckInput()
{
    for (int index = 0; index < RowCount; ++index) {
        // Equal begin and end pass this check; GetDefenceTime drops such rows.
        if (m_beginFields[index]->time() > m_endFields[index]->time()) {
            LXSingleton<LXMessageNotify>::Instance().AddTextNotification(
                tr("At %1 row, the end time is earlier than the start time.").arg(index + 1));
            return false;
        }
    }
    return true;
}

QTimeEdit* QAlarmDayDetailEditor::BeginField(int iRow) const
{
    return iRow >= 1 && iRow <= RowCount ? m_beginFields[iRow - 1] : nullptr;
}

QTimeEdit* QAlarmDayDetailEditor::EndField(int iRow) const
{
    return iRow >= 1 && iRow <= RowCount ? m_endFields[iRow - 1] : nullptr;
}

void QAlarmDayDetailEditor::OnBtnOkClicked()
{
    // A time still being typed is finished (or refused) as the field loses the
    // focus: OK then reads what the field shows, never a half-typed text.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    // A failed check or a too-large day closes the dialog as rejected rather than leaving it open.
    if (m_iUnshownPeriods == 0 && CheckInput())
        accept();
    else
        reject();
}

void QAlarmDayDetailEditor::OnBtnCancelClicked()
{
    reject();
}

void QAlarmDayDetailEditor::OnChkAll()
{
    // A click on the unchecked tri-state box lands on "partly": take it as "all".
    if (ui->chkAll->checkState() == Qt::PartiallyChecked)
        ui->chkAll->setCheckState(Qt::Checked);
    const bool bAll = ui->chkAll->checkState() == Qt::Checked;
    for (QCheckBox* box : qAsConst(m_dayBoxes))
        box->setChecked(bAll);
}

void QAlarmDayDetailEditor::OnUpdateChkAll()
{
    const int checked = static_cast<int>(std::count_if(
        m_dayBoxes.cbegin(), m_dayBoxes.cend(), [](const QCheckBox* box) { return box->isChecked(); }));
    // None gives unchecked, all seven give checked, and any other count gives the partly checked
    // state.
    if (checked == 0)
        ui->chkAll->setCheckState(Qt::Unchecked);
    else if (checked == m_dayBoxes.size())
        ui->chkAll->setCheckState(Qt::Checked);
    else
        ui->chkAll->setCheckState(Qt::PartiallyChecked);
}
