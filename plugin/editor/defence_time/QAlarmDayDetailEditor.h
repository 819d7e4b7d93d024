#pragma once

#include <AlarmScheme/AlarmDefenceTime.h>
#include <LXGui/LXCustomDialog.h>

#include <QList>

#include <array>

class QCheckBox;
class QTimeEdit;

namespace Ui {
class QAlarmDayDetailEditor;
}

// The modal dialog behind a day bar's detail button: up to six rows of begin and
// end times to the second, and the days of the week that receive the result. It
// changes no stored data; the day editor that opened it reads the merged periods
// and the checked days once the dialog was accepted.
class QAlarmDayDetailEditor : public LXCustomDialog
{
    Q_OBJECT

public:
    static constexpr int RowCount = 6;

    explicit QAlarmDayDetailEditor(QWidget* parent = nullptr);
    ~QAlarmDayDetailEditor() override;

    // Shows the periods in the rows. A day of more than RowCount periods is not
    // shown: the dialog says so and refuses OK, so the day is never cut short.
    void SetDefenceTime(const AlarmDefenceTime_t& periods);
    // The rows merged into ascending periods (rows whose begin is not before their
    // end count for nothing). 0, or -1 with periods empty when the boundaries do
    // not pair up.
    int GetDefenceTime(AlarmDefenceTime_t& periods) const;

    void SetCheckedDays(int iDays);
    int GetCheckedDays() const;
    // For a bar that is no day of the week: no days to tick.
    void HideDays();

    // False, with a notification naming the row, when a row ends before it begins.
    bool CheckInput();

    // The begin or end field of row 1..RowCount; null for any other row.
    QTimeEdit* BeginField(int iRow) const;
    QTimeEdit* EndField(int iRow) const;

public slots:
    void OnBtnOkClicked();
    void OnBtnCancelClicked();
    void OnChkAll();
    void OnUpdateChkAll();

private:
    void SetRowLabels();

    Ui::QAlarmDayDetailEditor* ui;
    QWidget* m_form;
    // Row r's fields at index r - 1.
    std::array<QTimeEdit*, RowCount> m_beginFields = {};
    std::array<QTimeEdit*, RowCount> m_endFields = {};
    QList<QCheckBox*> m_dayBoxes;
    int m_iUnshownPeriods = 0;
};
