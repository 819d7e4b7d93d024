#pragma once

#include <AlarmScheme/HolidayCalendar.h>

#include <QDialog>

#include <memory>

namespace Ui {
class HolidayEditDialog;
}

namespace Tamsic {

// One holiday's name, first and last day and "every year". OK keeps the dialog
// open and says why while the holiday breaks a rule (Schedule::CheckHoliday);
// the 29 February note shows while it applies.
class HolidayEditDialog : public QDialog
{
    Q_OBJECT

public:
    explicit HolidayEditDialog(QWidget* parent = nullptr);
    ~HolidayEditDialog() override;

    void SetHoliday(const Holiday& holiday);
    Holiday GetHoliday() const;
    // Why OK is refused now; empty when the holiday may be kept.
    QString Problem() const;

    void accept() override;

private:
    void UpdateNote();

    std::unique_ptr<Ui::HolidayEditDialog> ui;
};

}  // namespace Tamsic
