// Many doors at once, and week templates: with several doors selected in the
// device tree, arming, the notify switches, the outputs, the week and a template
// go to the chosen event of every selected door, as one step.
#include "plugin/editor/ACSEventSchemeEditor.h"

#include "plugin/editor/SchemeNames.h"
#include "plugin/editor/templates/WeekTemplateDialog.h"
#include "plugin/editor/templates/WeekTemplateNames.h"
#include "plugin/entry/LogicServices.h"
#include "schemes/document/SchemeDocument.h"
#include "schemes/model/EventSource.h"
#include "schemes/model/SchemeCompare.h"
#include "ui_ACSEventSchemeEditor.h"

#include <LXGui/LXMessageBox.h>
#include <LXGui/LXMessageNotify.h>
#include <Ostrel/AlarmSchemeManager.h>
#include <SKVR/ACSGroupTreeModel.h>
#include <SKVR/GroupTreeCtrl.h>
#include <SKVR/GroupTreeModel.h>
#include <SKVR/IDeviceManager.h>

#include <QAbstractProxyModel>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSet>
#include <QScopedValueRollback>
#include <QStandardItem>
#include <QTreeView>

#include <algorithm>

namespace {

LXMessageNotify& Notify()
{
    return LXSingleton<LXMessageNotify>::Instance();
}

// The part of a record one kind of edit changes, taken from shown.
void CopyPart(ACSEventSchemeEditor::EditPart part, const AlarmInfo& shown, AlarmInfo& target)
{
    // Each kind of edit copies only its own fields from shown; every other field keeps the
    // target's value. A bulk change of the notify switches therefore leaves each door's week and
    // outputs as they were. A part not listed here copies nothing.
    switch (part) {
    case ACSEventSchemeEditor::PartArmed:
        target.bOpen = shown.bOpen;
        break;
    case ACSEventSchemeEditor::PartNotify:
        target.bOpenSound = shown.bOpenSound;
        target.bSendEmail = shown.bSendEmail;
        break;
    case ACSEventSchemeEditor::PartOutputs:
        target.alarmOutLinks = shown.alarmOutLinks;
        break;
    case ACSEventSchemeEditor::PartWeek:
        target.defenceTimes = shown.defenceTimes;
        break;
    }
}

}  // namespace

// Extended selection lets the operator pick several doors with Ctrl or Shift. Each selection
// change rebuilds m_bulkDoors, and the tree's context menu offers to select every door of a
// device.
void ACSEventSchemeEditor::SetupBulkSelection()
{
    QTreeView* view = m_deviceTree->GetTreeView();
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ACSEventSchemeEditor::OnTreeSelectionChanged);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, &ACSEventSchemeEditor::OnTreeMenu);
}

// Rebuilds m_bulkDoors from the tree selection. A row is kept only if it is a channel node, the
// device manager reports it as a door channel and its device is available. With no device manager,
// nothing is kept. The header is redrawn afterwards.
void ACSEventSchemeEditor::OnTreeSelectionChanged()
{
    QStringList doors;
    SKVRLogic::IDeviceManager* manager = Tamsic::LogicServices::Instance().deviceManager;
    // The ranges as they are: selectedRows() asks every row of every range whether it
    // is selected, which grows with the square of a large selection.
    QModelIndexList rows;
    // Column 0 of each row from top to bottom, under the range's own parent.
    for (const QItemSelectionRange& range : m_deviceTree->GetTreeView()->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << range.model()->index(row, 0, range.parent());
    for (const QModelIndex& row : qAsConst(rows)) {
        if (row.data(SKVRModel::RoleNodeKind).toInt() != SKVRModel::NodeKindChannel || !manager)
            continue;
        SKVRLogic::ChannelInfo channel;
        const int64_t iChannel = row.data(SKVRModel::RoleNodeId).toLongLong();
        if (manager->GetChannelInfo(iChannel, channel) == SKVRLogic::RESULT_OK &&
            channel.iKind == SKVRLogic::CHANNEL_KIND_DOOR && manager->IsDeviceAvailable(channel.iDevUniqueId))
            doors << EventSource::DoorId(channel.iDevUniqueId, iChannel);
    }
    // std::unique removes only adjacent repeats, so sorting first brings equal ids together. For
    // example, [B, A, B] becomes [A, B, B] and then [A, B].
    std::sort(doors.begin(), doors.end());
    // Ranges of a selection may overlap.
    doors.erase(std::unique(doors.begin(), doors.end()), doors.end());
    m_bulkDoors = doors;
    UpdateHeader();
}

// Returns no key when no scheme is on show, and only the shown key in every single-door case.
// Otherwise it returns one key per distinct scheme of the selected doors for the current event
// type, in the sorted order of m_bulkDoors. Doors that ToSchemeKey cannot map are skipped.
QList<AlarmSchemeKey> ACSEventSchemeEditor::TargetKeys() const
{
    AlarmSchemeKey shown;
    if (!ShownKey(shown))
        return {};
    // Several doors are edited together only with a door group on show and the
    // door on show among the selected ones.
    if (ui->btnExternalAlarm->isChecked() || m_bulkDoors.size() < 2 ||
        !m_bulkDoors.contains(m_strCurrentSource))
        return {shown};
    QList<AlarmSchemeKey> keys;
    QSet<AlarmSchemeKey> seen;
    for (const QString& door : m_bulkDoors) {
        AlarmSchemeKey key;
        // A device-wide event of two doors of one controller is one scheme.
        if (ToSchemeKey(door, m_iCurrentType, key) && !seen.contains(key)) {
            seen.insert(key);
            keys << key;
        }
    }
    return keys;
}

// Builds one edit per target key: the document's current record with only the chosen part replaced
// from shown. All the edits go to the document as a single step, so one undo reverts every door.
// Returns false when there is no target or when Apply refuses the step. strMergeId is passed
// through to Apply unchanged.
bool ACSEventSchemeEditor::ApplyPart(EditPart part, const AlarmInfo& shown, const QString& strAction,
                                     int iTab, const QString& strMergeId)
{
    const QList<AlarmSchemeKey> keys = TargetKeys();
    if (keys.isEmpty())
        return false;
    SchemeDoc::SchemeEdits edits;
    for (const AlarmSchemeKey& key : keys) {
        AlarmInfo record = m_document->Record(key);
        CopyPart(part, shown, record);
        edits.append({key, std::make_shared<const AlarmInfo>(record)});
    }
    QString text = StepText(strAction, keys.first());
    // With three targets, an action such as "Change armed periods" becomes "Change armed periods:
    // <event name> on 3 doors" instead of naming one scheme.
    if (keys.size() > 1)
        text = tr("%1: %2 on %n doors", nullptr, keys.size())
                   .arg(strAction, Tamsic::SchemeNames::EventName(keys.first().second));
    // m_bApplyingOwnEdit stays true only while Apply runs and is restored when the scope ends.
    // OnRecordsChanged reads it to avoid redrawing the editors with values they already show.
    const QScopedValueRollback<bool> own(m_bApplyingOwnEdit, true);
    const bool bApplied = m_document->Apply(text, CurrentPlace(iTab), edits, strMergeId);
    // The notes on where the doors differ change with the edit, so they are recomputed.
    if (keys.size() > 1)
        UpdateHeader();
    return bApplied;
}

// With one target, the header names the source being edited. With several, it shows the door
// count, lists every selected door in a tooltip and adds a line of notes on how their records
// differ.
void ACSEventSchemeEditor::UpdateHeader()
{
    AlarmSchemeKey shown;
    const bool bShown = ShownKey(shown);
    const QList<AlarmSchemeKey> keys = TargetKeys();
    if (!bShown) {
        ui->lblSource->clear();
        ui->lblBulk->clear();
        return;
    }
    const bool bExternal = ui->btnExternalAlarm->isChecked();
    if (keys.size() < 2) {
        // Names what is edited: "Main Entrance › Door Forced Open".
        const QString source = bExternal ? m_strExternalSource : m_strCurrentSource;
        ui->lblSource->setText(Tamsic::SchemeNames::SourceName(source) + QStringLiteral(" \u203a"));
        ui->lblSource->setToolTip(ui->lblSource->text());
        ui->lblBulk->clear();
        return;
    }
    ui->lblSource->setText(tr("%n doors \u203a", nullptr, keys.size()));
    QStringList names;
    for (const QString& door : m_bulkDoors)
        names << Tamsic::SchemeNames::SourceName(door);
    ui->lblSource->setToolTip(names.join(QLatin1Char('\n')));

    // Where the selected doors differ, so nobody overwrites unawares.
    int armed = 0;
    int sound = 0;
    int mail = 0;
    bool bOutputsDiffer = false;
    bool bWeeksDiffer = false;
    // Outputs and weeks are compared only against the first target; any record unlike it sets the
    // flag. The switches are counted as true values, so two of three doors armed gives "armed on 2
    // of 3".
    const AlarmInfo& first = m_document->Record(keys.first());
    for (const AlarmSchemeKey& key : keys) {
        const AlarmInfo& record = m_document->Record(key);
        armed += record.bOpen;
        sound += record.bOpenSound;
        mail += record.bSendEmail;
        bOutputsDiffer |= record.alarmOutLinks != first.alarmOutLinks;
        bWeeksDiffer |= record.defenceTimes != first.defenceTimes;
    }
    QStringList notes;
    notes << tr("armed on %1 of %2").arg(armed).arg(keys.size());
    // Sound and mail are noted only when mixed. With 4 doors and sound on 2, the note reads "sound
    // on 2"; at 0 or 4 all doors agree and no note appears.
    if (sound != 0 && sound != keys.size())
        notes << tr("sound on %1").arg(sound);
    if (mail != 0 && mail != keys.size())
        notes << tr("mail on %1").arg(mail);
    if (bOutputsDiffer)
        notes << tr("outputs differ");
    if (bWeeksDiffer)
        notes << tr("weeks differ");
    ui->lblBulk->setText(notes.join(QStringLiteral(" \u00b7 ")));
    ui->lblBulk->setToolTip(tr("A change here goes to the event of every selected door; "
                               "the editors show %1.")
                                .arg(Tamsic::SchemeNames::SourceName(m_strCurrentSource)));
}

// Offers the menu only on a device node. The action replaces the selection with every child row of
// that device. Non-door rows among them are dropped again by OnTreeSelectionChanged.
void ACSEventSchemeEditor::OnTreeMenu(const QPoint& point)
{
    QTreeView* view = m_deviceTree->GetTreeView();
    const QModelIndex index = view->indexAt(point);
    if (!index.isValid() || index.data(SKVRModel::RoleNodeKind).toInt() != SKVRModel::NodeKindDevice)
        return;
    QMenu menu(this);
    menu.addAction(tr("Select all doors of %1").arg(index.data().toString()), this, [this, view, index] {
        QItemSelection doors;
        for (int row = 0; row < view->model()->rowCount(index); ++row)
            doors.select(view->model()->index(row, 0, index), view->model()->index(row, 0, index));
        view->selectionModel()->select(doors, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (!doors.isEmpty()) {
            // NoUpdate moves the current index to the first door without shrinking the new
            // selection back to one row. OnGroupTreeFocusChanged then makes the editors follow
            // that door.
            view->selectionModel()->setCurrentIndex(doors.first().topLeft(), QItemSelectionModel::NoUpdate);
            OnGroupTreeFocusChanged();
        }
    });
    menu.exec(view->viewport()->mapToGlobal(point));
}

// --- Week templates ---------------------------------------------------------------

void ACSEventSchemeEditor::OnTemplatesMenu(QPoint globalPos)
{
    // Templates are loaded from the store each time the menu opens. The target count decides the
    // labels and disables the apply and save actions when no scheme is on show. ApplyTemplate
    // works out its targets again when it runs.
    IWeekTemplateStore* store = AlarmSchemeManager::Instance()->GetTemplateStore();
    QList<WeekTemplate> templates;
    store->LoadWeekTemplates(&templates);
    const int targets = TargetKeys().size();
    QMenu menu(this);
    for (const WeekTemplate& weekTemplate : qAsConst(templates)) {
        const QString label = targets > 1 ? tr("Apply \"%1\" to %n doors", nullptr, targets).arg(weekTemplate.name)
                                          : tr("Apply \"%1\"").arg(weekTemplate.name);
        menu.addAction(label, this, [this, weekTemplate] { ApplyTemplate(weekTemplate); })
            ->setEnabled(targets > 0);
    }
    if (templates.isEmpty())
        menu.addAction(tr("No templates yet"))->setEnabled(false);
    menu.addSeparator();
    menu.addAction(tr("Save this week as a template..."), this, &ACSEventSchemeEditor::SaveWeekAsTemplate)
        ->setEnabled(targets > 0);
    // Templates are edited in a modal dialog that works directly on the store.
    menu.addAction(tr("Manage templates..."), this, [this, store] {
        WeekTemplateDialog dialog(store, this);
        dialog.exec();
    });
    menu.exec(globalPos);
}

// Only defenceTimes of the blank record matters, because PartWeek copies nothing else. Every
// target therefore keeps its own arming, switches and outputs.
bool ACSEventSchemeEditor::ApplyTemplate(const WeekTemplate& weekTemplate)
{
    AlarmInfo shown;
    shown.defenceTimes = weekTemplate.week;
    const bool bApplied =
        ApplyPart(PartWeek, shown, tr("Apply template \"%1\"").arg(weekTemplate.name), TabDefenceTime);
    AlarmSchemeKey key;
    // The week on screen is the template's now.
    if (bApplied && ShownKey(key))
        ShowRecord(m_document->Record(key));
    return bApplied;
}

// Saves the week of the shown scheme as the document has it, unsaved edits included, under a name
// the operator gives. If the name is taken and the operator agrees, the existing template's id is
// looked up by name and the save is repeated under that id. A result of 0 counts as saved.
void ACSEventSchemeEditor::SaveWeekAsTemplate()
{
    AlarmSchemeKey key;
    if (!ShownKey(key))
        return;
    WeekTemplate weekTemplate;
    weekTemplate.week = m_document->Record(key).defenceTimes;
    if (!Tamsic::WeekTemplateNames::Ask(this, tr("Save as template"), QString(), weekTemplate.name))
        return;
    IWeekTemplateStore* store = AlarmSchemeManager::Instance()->GetTemplateStore();
    int64_t id = 0;
    int iResult = store->SaveWeekTemplate(weekTemplate, &id);
    if (iResult == IWeekTemplateStore::WeekTemplateNameTaken) {
        const int iAnswer = LXMessageBox::ShowInformation(
            this, tr("Save as template"),
            tr("A template called \"%1\" exists. Replace its week with this one?").arg(weekTemplate.name),
            LXMessageBox::Ok | LXMessageBox::No);
        if (iAnswer != LXMessageBox::Ok)
            return;
        QList<WeekTemplate> templates;
        store->LoadWeekTemplates(&templates);
        // Every template with that name sets the id, so the last match in the loaded list wins.
        for (const WeekTemplate& existing : qAsConst(templates))
            if (existing.name == weekTemplate.name)
                weekTemplate.id = existing.id;
        iResult = store->SaveWeekTemplate(weekTemplate, &id);
    }
    Notify().AddTextNotification(iResult == 0
                                     ? tr("Template \"%1\" saved.").arg(weekTemplate.name)
                                     : tr("The template could not be saved."));
}
