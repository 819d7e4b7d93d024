#pragma once

#include <AlarmScheme/HolidayCalendar.h>
#include "schemes/schedule/IcsImport.h"

#include <QDialog>

#include <memory>

class IHolidayCalendarStore;

namespace Ui {
class HolidayCalendarDialog;
}

namespace Tamsic {

// The site's holiday calendar (System > Holidays…): groups on the left, the
// chosen group's holidays on the right; add, rename and delete groups, add,
// edit and delete holidays, import an iCalendar file after a look at what it
// adds. Nothing is written before Save, which writes the whole calendar unless
// someone else saved it since this dialog read it (then the stored calendar is
// shown and nothing is written).
class HolidayCalendarDialog : public QDialog
{
    Q_OBJECT

public:
    // store: the calendar's store (not owned; it outlives the dialog).
    explicit HolidayCalendarDialog(IHolidayCalendarStore* store, QWidget* parent = nullptr);
    ~HolidayCalendarDialog() override;

    // False, with the message given to the operator, when the calendar cannot be read.
    bool Load();
    const HolidayCalendar& Calendar() const { return m_calendar; }
    bool IsModified() const { return !m_calendar.SameContent(m_stored); }
    int CurrentGroup() const;
    void SelectGroup(int iGroup);

    // The edits the buttons make once the operator has answered their dialogs;
    // false (nothing changed) with a message where a rule forbids it.
    bool AddGroup(const QString& strName);
    bool RenameGroup(int iGroup, const QString& strName);
    // Asks first when schemes use the group.
    bool DeleteGroup(int iGroup);
    bool AddHoliday(const Holiday& holiday);
    bool ReplaceHoliday(int iHoliday, const Holiday& holiday);
    bool DeleteHoliday(int iHoliday);

    // Import in two steps: what the file would add to the chosen group (or to a
    // new one named after the calendar or the file), then adding it.
    struct ImportPlan
    {
        QString strGroup;
        bool bNewGroup = false;
        Schedule::ImportPreview preview;
        QList<Schedule::IcsSkipped> skipped;
    };
    // False, with the message given to the operator, when the file cannot be imported.
    bool PlanImport(const QString& path, ImportPlan* plan);
    bool ApplyImport(const ImportPlan& plan);

    // Writes the calendar; false (the dialog stays) when it was not saved.
    bool Save();

public slots:
    void accept() override;
    void reject() override;

private slots:
    void OnGroupChanged();
    void OnAddGroup();
    void OnRenameGroup();
    void OnDeleteGroup();
    void OnAddHoliday();
    void OnEditHoliday();
    void OnDeleteHoliday();
    void OnImport();

private:
    bool CheckAndKeep(const HolidayCalendar& changed);
    int SchemesUsing(int32_t iGroupId) const;
    void ShowGroups(int iSelect);
    void ShowHolidays();
    void UpdateButtons();
    void Tell(const QString& strText);

    std::unique_ptr<Ui::HolidayCalendarDialog> ui;
    IHolidayCalendarStore* m_store;
    HolidayCalendar m_calendar;
    HolidayCalendar m_stored;
    SchemeHolidayPlans m_plans;
};

}  // namespace Tamsic
