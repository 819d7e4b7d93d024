/*
 * Edits the site's holiday calendar in memory and writes it to the store only on Save. m_stored
 * holds the calendar as last read or saved, and m_calendar holds the working copy. Each edit that
 * can break a rule builds a changed copy and passes it through CheckAndKeep, which replaces
 * m_calendar only when Schedule::CheckCalendar finds no problem. ShowGroups and ShowHolidays
 * rebuild the list and the table from m_calendar after a change, and UpdateButtons enables the
 * buttons from the current selection. The constructor starts from an empty calendar until Load
 * fills it.
 */
#include "plugin/holidays/HolidayCalendarDialog.h"
#include "ui_HolidayCalendarDialog.h"

#include "plugin/holidays/HolidayEditDialog.h"
#include "plugin/holidays/HolidayImportDialog.h"
#include "schemes/schedule/HolidayRules.h"

#include <LXGui/LXMessageBox.h>
#include <Ostrel/IHolidayCalendarStore.h>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>

namespace Tamsic {

HolidayCalendarDialog::HolidayCalendarDialog(IHolidayCalendarStore* store, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::HolidayCalendarDialog>())
    , m_store(store)
{
    ui->setupUi(this);
    ui->tableHolidays->horizontalHeader()->setStretchLastSection(true);
    ui->tableHolidays->verticalHeader()->hide();
    // Room for a range of dates and for "Every year from 2024".
    ui->tableHolidays->setColumnWidth(0, 140);
    ui->tableHolidays->setColumnWidth(1, 185);
    connect(ui->listGroups, &QListWidget::currentRowChanged, this, &HolidayCalendarDialog::OnGroupChanged);
    connect(ui->tableHolidays, &QTableWidget::itemSelectionChanged, this, &HolidayCalendarDialog::UpdateButtons);
    connect(ui->tableHolidays, &QTableWidget::cellDoubleClicked, this, &HolidayCalendarDialog::OnEditHoliday);
    connect(ui->btnAddGroup, &QPushButton::clicked, this, &HolidayCalendarDialog::OnAddGroup);
    connect(ui->btnRenameGroup, &QPushButton::clicked, this, &HolidayCalendarDialog::OnRenameGroup);
    connect(ui->btnDeleteGroup, &QPushButton::clicked, this, &HolidayCalendarDialog::OnDeleteGroup);
    connect(ui->btnAddHoliday, &QPushButton::clicked, this, &HolidayCalendarDialog::OnAddHoliday);
    connect(ui->btnEditHoliday, &QPushButton::clicked, this, &HolidayCalendarDialog::OnEditHoliday);
    connect(ui->btnDeleteHoliday, &QPushButton::clicked, this, &HolidayCalendarDialog::OnDeleteHoliday);
    connect(ui->btnImport, &QPushButton::clicked, this, &HolidayCalendarDialog::OnImport);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &HolidayCalendarDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &HolidayCalendarDialog::reject);
    // With the calendar still empty, 0 is past the end, so this selects nothing and only sets the
    // count label and the buttons.
    ShowGroups(0);
}

HolidayCalendarDialog::~HolidayCalendarDialog() = default;

bool HolidayCalendarDialog::Load()
{
    HolidayCalendar calendar;
    SchemeHolidayPlans plans;
    // The calendar and the schemes' holiday plans must both load; a missing store or any non-zero
    // code leaves the dialog empty.
    if (!m_store || m_store->LoadHolidayCalendar(&calendar) != 0 || m_store->LoadHolidayPlans(&plans) != 0) {
        Tell(tr("The holiday calendar could not be read from the store."));
        return false;
    }
    // Both copies start equal, so IsModified is false until the first edit; m_plans only feeds the
    // count of schemes that use a group.
    m_calendar = m_stored = calendar;
    m_plans = plans;
    ShowGroups(0);
    return true;
}

void HolidayCalendarDialog::Tell(const QString& strText)
{
    LXMessageBox::ShowInformation(this, windowTitle(), strText, 0);
}

int HolidayCalendarDialog::CurrentGroup() const
{
    const int row = ui->listGroups->currentRow();
    // A list row beyond the calendar's groups, or no row (-1), gives -1, and every caller treats
    // that as no group.
    return row >= 0 && row < m_calendar.groups.size() ? row : -1;
}

void HolidayCalendarDialog::SelectGroup(int iGroup)
{
    ui->listGroups->setCurrentRow(iGroup);
}

bool HolidayCalendarDialog::CheckAndKeep(const HolidayCalendar& changed)
{
    // On any problem m_calendar is left as it was and the operator is told why; check.group and
    // check.holiday index into changed, not into m_calendar.
    const Schedule::CalendarCheck check = Schedule::CheckCalendar(changed);
    switch (check.problem) {
    case Schedule::CalendarProblem::None:
        m_calendar = changed;
        return true;
    case Schedule::CalendarProblem::TooManyGroups:
        Tell(tr("A site has at most %1 holiday groups.").arg(HolidayCalendar::MaxHolidayGroups));
        return false;
    case Schedule::CalendarProblem::GroupWithoutName:
        Tell(tr("Give the group a name."));
        return false;
    case Schedule::CalendarProblem::SameGroupName:
    case Schedule::CalendarProblem::SameGroupId:
        Tell(tr("There is a group called %1 already.").arg(changed.groups.at(check.group).strName));
        return false;
    case Schedule::CalendarProblem::BadHoliday:
        // BadHoliday leaves the switch for the message below, which names holiday check.holiday of
        // group check.group.
        break;
    }
    Tell(tr("The holiday %1 cannot be kept: its dates break the calendar's rules.")
             .arg(changed.groups.at(check.group).holidays.at(check.holiday).strName));
    return false;
}

bool HolidayCalendarDialog::AddGroup(const QString& strName)
{
    HolidayCalendar changed = m_calendar;
    // The new group carries id 0, and its name has outer spaces trimmed and inner runs collapsed
    // before the check.
    changed.groups.append(HolidayGroup{0, strName.simplified(), {}});
    if (!CheckAndKeep(changed))
        return false;
    // The new group is the last one, so it becomes the selection.
    ShowGroups(m_calendar.groups.size() - 1);
    return true;
}

bool HolidayCalendarDialog::RenameGroup(int iGroup, const QString& strName)
{
    if (iGroup < 0 || iGroup >= m_calendar.groups.size())
        return false;
    HolidayCalendar changed = m_calendar;
    changed.groups[iGroup].strName = strName.simplified();
    if (!CheckAndKeep(changed))
        return false;
    ShowGroups(iGroup);
    return true;
}

int HolidayCalendarDialog::SchemesUsing(int32_t iGroupId) const
{
    int count = 0;
    // Counts every bar that names the group, across all schemes' plans; id 0, which groups added
    // in this dialog carry, never matches.
    for (const HolidayBars& bars : m_plans)
        for (const HolidayBar& bar : bars)
            if (bar.iGroupId == iGroupId && iGroupId != 0)
                ++count;
    return count;
}

bool HolidayCalendarDialog::DeleteGroup(int iGroup)
{
    if (iGroup < 0 || iGroup >= m_calendar.groups.size())
        return false;
    const HolidayGroup& group = m_calendar.groups.at(iGroup);
    const int users = SchemesUsing(group.iId);
    // The question is asked only when some plan uses the group; any answer but Yes keeps the
    // group.
    if (users > 0 &&
        LXMessageBox::ShowInformation(
            this, windowTitle(),
            tr("%n scheme(s) have a plan for %1: on its dates they will follow their weekdays again. Delete the "
               "group?",
               "", users)
                .arg(group.strName),
            LXMessageBox::Yes | LXMessageBox::No) != LXMessageBox::Yes)
        return false;
    m_calendar.groups.removeAt(iGroup);
    // Keeps the same row selected, or the new last one: deleting row 2 of 3 selects row 1, and
    // deleting the only group gives qMin(0, -1) = -1, so nothing is selected.
    ShowGroups(qMin(iGroup, m_calendar.groups.size() - 1));
    return true;
}

bool HolidayCalendarDialog::AddHoliday(const Holiday& holiday)
{
    const int g = CurrentGroup();
    if (g < 0)
        return false;
    HolidayCalendar changed = m_calendar;
    changed.groups[g].holidays.append(holiday);
    if (!CheckAndKeep(changed))
        return false;
    ShowHolidays();
    // The holiday was appended, so it is the last row.
    ui->tableHolidays->selectRow(m_calendar.groups.at(g).holidays.size() - 1);
    return true;
}

bool HolidayCalendarDialog::ReplaceHoliday(int iHoliday, const Holiday& holiday)
{
    const int g = CurrentGroup();
    if (g < 0 || iHoliday < 0 || iHoliday >= m_calendar.groups.at(g).holidays.size())
        return false;
    HolidayCalendar changed = m_calendar;
    changed.groups[g].holidays[iHoliday] = holiday;
    if (!CheckAndKeep(changed))
        return false;
    ShowHolidays();
    ui->tableHolidays->selectRow(iHoliday);
    return true;
}

bool HolidayCalendarDialog::DeleteHoliday(int iHoliday)
{
    const int g = CurrentGroup();
    if (g < 0 || iHoliday < 0 || iHoliday >= m_calendar.groups.at(g).holidays.size())
        return false;
    m_calendar.groups[g].holidays.removeAt(iHoliday);
    ShowHolidays();
    return true;
}

bool HolidayCalendarDialog::PlanImport(const QString& path, ImportPlan* plan)
{
    QFile file(path);
    // A file already over the limit is refused before it is opened; a file that does not exist
    // fails at open instead.
    if (file.size() > Schedule::MaxIcsBytes || !file.open(QIODevice::ReadOnly)) {
        Tell(tr("%1 cannot be read. Nothing was imported.").arg(path));
        return false;
    }
    // At most one byte past the limit is read; ReadIcs is given 31 December of the year ten years
    // after the current one, so a current year Y gives Y + 10.
    const Schedule::IcsReadResult read =
        Schedule::ReadIcs(file.read(Schedule::MaxIcsBytes + 1), QDate(QDate::currentDate().year() + 10, 12, 31));
    if (!read.error.isEmpty()) {
        Tell(tr("%1 is not a calendar that can be imported: %2. Nothing was imported.")
                 .arg(QFileInfo(path).fileName(), read.error));
        return false;
    }
    const int g = CurrentGroup();
    *plan = ImportPlan();
    HolidayGroup group;
    if (g >= 0) {
        // A chosen group is previewed together with the holidays it already has.
        group = m_calendar.groups.at(g);
    } else {
        // No group chosen: the one the calendar names itself after, made when missing.
        group.strName = read.strCalendarName.isEmpty() ? QFileInfo(path).completeBaseName() : read.strCalendarName;
        plan->bNewGroup = true;
        // Names match without regard to case, and with several matches the last wins; a match
        // takes the stored spelling, so ApplyImport can find it again by exact name.
        for (const HolidayGroup& held : qAsConst(m_calendar.groups)) {
            if (held.strName.compare(group.strName, Qt::CaseInsensitive) == 0) {
                group = held;
                plan->bNewGroup = false;
            }
        }
    }
    plan->strGroup = group.strName;
    // The preview splits the file's holidays into the ones to add and the ones the group already
    // has.
    plan->preview = Schedule::PreviewImport(group, read.holidays);
    plan->skipped = read.skipped;
    return true;
}

bool HolidayCalendarDialog::ApplyImport(const ImportPlan& plan)
{
    HolidayCalendar changed = m_calendar;
    int g = -1;
    // A plan for a new group never matches, even when the name exists by now; otherwise the group
    // is found again by its name, not by index, and the last match wins.
    for (int i = 0; i < changed.groups.size(); ++i)
        if (changed.groups.at(i).strName == plan.strGroup && !plan.bNewGroup)
            g = i;
    if (g < 0) {
        changed.groups.append(HolidayGroup{0, plan.strGroup, {}});
        g = changed.groups.size() - 1;
    }
    // Only the previewed additions are appended; duplicates and skipped entries stay out, and the
    // result must still pass CheckAndKeep.
    changed.groups[g].holidays += plan.preview.added;
    if (!CheckAndKeep(changed))
        return false;
    ShowGroups(g);
    return true;
}

bool HolidayCalendarDialog::Save()
{
    if (!m_store)
        return false;
    HolidayCalendarSaveResult result;
    const int code = m_store->SaveHolidayCalendar(m_calendar, &result);
    // The store's calendar replaces both copies, so IsModified turns false.
    if (code == SchemeSaveDone) {
        m_calendar = m_stored = result.stored;
        return true;
    }
    if (code == SchemeSaveConflict) {
        // On a conflict the local edits are dropped for the stored calendar, and the selection
        // keeps its row where it can: row 4 with only 3 groups left becomes row 2, and no group
        // (-1) becomes row 0.
        const int g = CurrentGroup();
        m_calendar = m_stored = result.stored;
        ShowGroups(qMax(0, qMin(g, m_calendar.groups.size() - 1)));
        Tell(tr("Someone else changed the holiday calendar since this window read it. Nothing was saved; the "
                "calendar is shown as it is stored now."));
        return false;
    }
    // Any other result leaves m_calendar and m_stored alone, so the edits stay pending.
    Tell(tr("The holiday calendar could not be saved (%1). Your changes are kept: press Save to try again.")
             .arg(result.error));
    return false;
}

void HolidayCalendarDialog::accept()
{
    // A failed save keeps the dialog open.
    if (Save())
        QDialog::accept();
}

void HolidayCalendarDialog::reject()
{
    // Closing without changes asks nothing; with changes, only Yes closes the dialog.
    if (IsModified() &&
        LXMessageBox::ShowInformation(this, windowTitle(), tr("Close without saving the changes to the holidays?"),
                                      LXMessageBox::Yes | LXMessageBox::No) != LXMessageBox::Yes)
        return;
    QDialog::reject();
}

void HolidayCalendarDialog::ShowGroups(int iSelect)
{
    // Signals are blocked so that refilling the list and choosing a row do not call OnGroupChanged
    // halfway through; ShowHolidays runs once at the end instead.
    const QSignalBlocker blocker(ui->listGroups);
    ui->listGroups->clear();
    // Each entry shows the name and the holiday count, e.g. "Staff (3)".
    for (const HolidayGroup& group : qAsConst(m_calendar.groups))
        ui->listGroups->addItem(tr("%1 (%2)").arg(group.strName).arg(group.holidays.size()));
    // An index past the end, such as 0 on an empty calendar, selects nothing.
    ui->listGroups->setCurrentRow(iSelect < m_calendar.groups.size() ? iSelect : -1);
    ui->labelGroupCount->setText(
        tr("%1 of %2 groups").arg(m_calendar.groups.size()).arg(HolidayCalendar::MaxHolidayGroups));
    ShowHolidays();
}

void HolidayCalendarDialog::OnGroupChanged()
{
    ShowHolidays();
}

void HolidayCalendarDialog::ShowHolidays()
{
    // Emptying the table first also drops the selection, so the edit buttons start disabled.
    ui->tableHolidays->setRowCount(0);
    const int g = CurrentGroup();
    if (g >= 0) {
        const QList<Holiday>& holidays = m_calendar.groups.at(g).holidays;
        ui->tableHolidays->setRowCount(holidays.size());
        for (int h = 0; h < holidays.size(); ++h) {
            const Holiday& holiday = holidays.at(h);
            ui->tableHolidays->setItem(h, 0, new QTableWidgetItem(holiday.strName));
            ui->tableHolidays->setItem(h, 1, new QTableWidgetItem(Schedule::HolidayDaysText(holiday)));
            // A repeating holiday shows the year of its first date; a single one shows "Once".
            ui->tableHolidays->setItem(
                h, 2,
                new QTableWidgetItem(holiday.bEveryYear ? tr("Every year from %1").arg(holiday.firstDate.year())
                                                        : tr("Once")));
        }
    }
    UpdateButtons();
}

void HolidayCalendarDialog::UpdateButtons()
{
    const bool group = CurrentGroup() >= 0;
    // currentRow can stay set after the selection is cleared, so both are required.
    const bool holiday = group && ui->tableHolidays->currentRow() >= 0 &&
                         !ui->tableHolidays->selectedItems().isEmpty();
    // Add Group depends only on the group count, not on the selection.
    ui->btnAddGroup->setEnabled(m_calendar.groups.size() < HolidayCalendar::MaxHolidayGroups);
    ui->btnRenameGroup->setEnabled(group);
    ui->btnDeleteGroup->setEnabled(group);
    ui->btnAddHoliday->setEnabled(group);
    ui->btnEditHoliday->setEnabled(holiday);
    ui->btnDeleteHoliday->setEnabled(holiday);
}

void HolidayCalendarDialog::OnAddGroup()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Add Group"), tr("Name of the holiday group:"),
                                               QLineEdit::Normal, QString(), &ok);
    // A cancelled input adds nothing; an empty name still goes to AddGroup and its rule check.
    if (ok)
        AddGroup(name);
}

void HolidayCalendarDialog::OnRenameGroup()
{
    const int g = CurrentGroup();
    if (g < 0)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Rename Group"), tr("Name of the holiday group:"),
                                               QLineEdit::Normal, m_calendar.groups.at(g).strName, &ok);
    if (ok)
        RenameGroup(g, name);
}

void HolidayCalendarDialog::OnDeleteGroup()
{
    // With no group CurrentGroup gives -1, which DeleteGroup rejects.
    DeleteGroup(CurrentGroup());
}

void HolidayCalendarDialog::OnAddHoliday()
{
    HolidayEditDialog editor(this);
    editor.setWindowTitle(tr("Add Holiday"));
    if (editor.exec() == QDialog::Accepted)
        AddHoliday(editor.GetHoliday());
}

void HolidayCalendarDialog::OnEditHoliday()
{
    const int g = CurrentGroup();
    const int h = ui->tableHolidays->currentRow();
    // A double-click and the button both arrive here, so the group and the row are checked before
    // the editor opens.
    if (g < 0 || h < 0 || h >= m_calendar.groups.at(g).holidays.size())
        return;
    HolidayEditDialog editor(this);
    editor.setWindowTitle(tr("Edit Holiday"));
    editor.SetHoliday(m_calendar.groups.at(g).holidays.at(h));
    if (editor.exec() == QDialog::Accepted)
        ReplaceHoliday(h, editor.GetHoliday());
}

void HolidayCalendarDialog::OnDeleteHoliday()
{
    // With no current row this passes -1, which DeleteHoliday rejects.
    DeleteHoliday(ui->tableHolidays->currentRow());
}

void HolidayCalendarDialog::OnImport()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Import Holidays"), QString(),
                                                      tr("iCalendar files (*.ics)"));
    ImportPlan plan;
    // Cancelling the file dialog gives an empty path; when PlanImport fails it has already told
    // the operator.
    if (path.isEmpty() || !PlanImport(path, &plan))
        return;
    HolidayImportDialog preview(plan.strGroup, plan.bNewGroup, plan.preview, plan.skipped, this);
    // Nothing is added unless the operator accepts the preview, and ApplyImport still runs the
    // rule check.
    if (preview.exec() == QDialog::Accepted)
        ApplyImport(plan);
}

}  // namespace Tamsic
