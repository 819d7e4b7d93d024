// The page's operator actions: each becomes one step of the edit document, and
// undo and redo bring the step's place back on screen.
#include "plugin/editor/ACSEventSchemeEditor.h"

#include "plugin/editor/ACSEventCopyToPopup.h"
#include "plugin/editor/ACSEventNotifyEditor.h"
#include "plugin/editor/SchemeNames.h"
#include "plugin/editor/alarm_out/QAlarmOutEditor.h"
#include "plugin/editor/defence_time/QAlarmDefenceTimeEditor.h"
#include "plugin/entry/LogicServices.h"
#include "schemes/document/SchemeDocument.h"
#include "schemes/document/SchemeEdits.h"
#include "schemes/model/EventSource.h"
#include "schemes/model/SchemeSummary.h"
#include "ui_ACSEventSchemeEditor.h"

#include <LXGui/LXMessageBox.h>
#include <LXGui/LXMessageNotify.h>
#include <LXGui/LXSwitchButton.h>
#include <Ostrel/AlarmSchemeCommon.h>
#include <SKVR/ACSGroupTreeModel.h>
#include <SKVR/GroupTreeCtrl.h>
#include <SKVR/IDeviceManager.h>

#include <QAbstractProxyModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStandardItem>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Copy-to modes that the dialog reports.
constexpr int kCopyNothing = 0;

}  // namespace

// --- Steps ----------------------------------------------------------------------

SchemeDoc::EditPlace ACSEventSchemeEditor::CurrentPlace(int iTab) const
{
    // The place of a step: the source and event type on show, where the external-alarm button
    // chooses the alarm-input pair over the door pair, plus a tab. A negative iTab takes the index
    // of the checked tab button, which is -1 if none is checked.
    SchemeDoc::EditPlace place;
    const bool bExternal = ui->btnExternalAlarm->isChecked();
    place.source = bExternal ? m_strExternalSource : m_strCurrentSource;
    place.type = bExternal ? m_iExternalType : m_iCurrentType;
    place.tab = iTab >= 0 ? iTab : ui->buttonGroupTab->buttons().indexOf(ui->buttonGroupTab->checkedButton());
    return place;
}

// For example, "Change alarm outputs" followed by the shown scheme's name.
QString ACSEventSchemeEditor::StepText(const QString& strAction, const AlarmSchemeKey& key) const
{
    return tr("%1: %2").arg(strAction, Tamsic::SchemeNames::KeyName(key));
}

// Ignored while m_bShowing is set or no scheme is on show. The step text names the first switch
// found changed, checking sound before mail. When neither differs from the document, the generic
// text is used.
void ACSEventSchemeEditor::OnNotifyEdited()
{
    AlarmSchemeKey key;
    if (m_bShowing || !ShownKey(key))
        return;
    const AlarmInfo& before = m_document->Record(key);
    AlarmInfo info = before;
    m_notifyEditor->GetNotify(info);
    QString action = tr("Change notify settings");
    if (info.bOpenSound != before.bOpenSound)
        action = info.bOpenSound ? tr("Turn alarm sound on") : tr("Turn alarm sound off");
    else if (info.bSendEmail != before.bSendEmail)
        action = info.bSendEmail ? tr("Turn mail on") : tr("Turn mail off");
    ApplyPart(PartNotify, info, action, TabNotify);
}

// The outputs read from the editor replace only alarmOutLinks on every target, through ApplyPart.
void ACSEventSchemeEditor::OnLinksEdited()
{
    AlarmSchemeKey key;
    if (m_bShowing || !ShownKey(key))
        return;
    AlarmInfo info = m_document->Record(key);
    m_alarmOutEditor->GetAlarmOut(info.alarmOutLinks);
    ApplyPart(PartOutputs, info, tr("Change alarm outputs"), TabAlarmOut);
}

// The merge id differs for each scheme key and each output. For key (s, 5) and output 12 it is
// "duration|s|5|12". Only edits to the same output of the same scheme share it; editing another
// output starts a new step.
void ACSEventSchemeEditor::OnTimeEdited()
{
    AlarmSchemeKey key;
    if (m_bShowing || !ShownKey(key))
        return;
    AlarmInfo info = m_document->Record(key);
    m_alarmOutEditor->GetAlarmOut(info.alarmOutLinks);
    // Typing a number is one step, however many keys it takes.
    const QString mergeId = QStringLiteral("duration|%1|%2|%3")
                                .arg(key.first)
                                .arg(key.second)
                                .arg(m_alarmOutEditor->GetCurrentId());
    ApplyPart(PartOutputs, info, tr("Set alarm output duration"), TabAlarmOut, mergeId);
}

// The week read from the editor goes to every target through ApplyPart as one step.
void ACSEventSchemeEditor::OnWeekEdited()
{
    AlarmSchemeKey key;
    if (m_bShowing || !ShownKey(key))
        return;
    AlarmInfo info = m_document->Record(key);
    m_defenceTimeEditor->GetDefenceTime(&info.defenceTimes);
    ApplyPart(PartWeek, info, tr("Change armed periods"), TabDefenceTime);
}

// Holiday bars go to the shown scheme only, through SetBars rather than ApplyPart, even when
// several doors are selected.
void ACSEventSchemeEditor::OnHolidayBarsEdited(const HolidayBars& bars, const QString& strText)
{
    AlarmSchemeKey key;
    if (m_bShowing || !ShownKey(key))
        return;
    // An edit the document refuses (none) leaves the bars as the document has them.
    if (!m_document->SetBars(key, bars, StepText(strText, key), CurrentPlace(TabDefenceTime)))
        ShowHolidayBars();
}

// With no scheme on show, empty bars are passed. The last argument is true only when a key is
// shown and m_schemesLoaded is set.
void ACSEventSchemeEditor::ShowHolidayBars()
{
    if (!m_defenceTimeEditor)
        return;
    AlarmSchemeKey key;
    const bool bKey = ShownKey(key);
    m_defenceTimeEditor->SetHolidayBars(bKey ? m_document->Bars(key) : HolidayBars(), m_calendar,
                                        bKey && m_schemesLoaded);
}

// Runs after each document change. Only the editors of the scheme on show are redrawn, and only
// when it is among keys. The armed-now line, the marks and the controls are refreshed every time.
void ACSEventSchemeEditor::OnRecordsChanged(const QList<AlarmSchemeKey>& keys)
{
    AlarmSchemeKey key;
    // An undo, a redo or another client's change of the scheme on screen: show it.
    // The operator's own edit is on screen already.
    if (!m_bApplyingOwnEdit && ShownKey(key) && keys.contains(key))
        ShowRecord(m_document->Record(key));
    else if (ShownKey(key) && keys.contains(key))
        ShowHolidayBars();
    UpdateArmedNow();
    RefreshMarks();
    UpdateControls();
}

// --- Undo, redo, revert ---------------------------------------------------------

void ACSEventSchemeEditor::OnUndo()
{
    // Nothing is undone while saving. After an undo, the page moves to the place where the step
    // was made.
    SchemeDoc::EditPlace place;
    if (m_bSaving || !m_document->Undo(&place))
        return;
    ShowPlace(place);
}

void ACSEventSchemeEditor::OnRedo()
{
    SchemeDoc::EditPlace place;
    if (m_bSaving || !m_document->Redo(&place))
        return;
    ShowPlace(place);
}

// Offers revert only when the document is modified. The question lists every changed scheme, and
// the revert is recorded as a document step with its own text.
void ACSEventSchemeEditor::OnRevert()
{
    if (m_bSaving || !m_document->IsModified())
        return;
    const int iAnswer = LXMessageBox::ShowInformation(
        this, tr("Revert"),
        tr("Return every changed scheme to what is stored?\n\n%1")
            .arg(Tamsic::SchemeNames::KeyList(m_document->ChangedKeys())),
        LXMessageBox::Ok | LXMessageBox::No);
    if (iAnswer != LXMessageBox::Ok)
        return;
    m_document->Revert(tr("Revert to the stored schemes"));
}

// Finds the tree item for a device or channel id and maps it through the view's proxy model when
// there is one. Returns false when the item is missing or has no index in the view. On success it
// scrolls to the row and refreshes the editors through OnGroupTreeFocusChanged.
bool ACSEventSchemeEditor::SelectTreeNode(int64_t iNodeId, bool bChannel)
{
    QStandardItem* item = bChannel ? m_deviceTreeModel->FindChannelItem(iNodeId)
                                   : m_deviceTreeModel->FindDeviceItem(iNodeId);
    if (!item)
        return false;
    // An item hidden by the search filter has no row in the view, so the search text is cleared
    // first.
    if (!m_deviceTree->IsItemVisible(item))
        m_deviceTree->SetSearchText(QString());
    QTreeView* view = m_deviceTree->GetTreeView();
    QModelIndex index = m_deviceTreeModel->indexFromItem(item);
    if (const auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model()))
        index = proxy->mapFromSource(index);
    if (!index.isValid())
        return false;
    // A door among several selected stays with them: the selection is kept.
    if (view->selectionModel()->isSelected(index))
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    else
        view->setCurrentIndex(index);
    view->scrollTo(index);
    OnGroupTreeFocusChanged();
    return true;
}

// Brings back the source, event type and tab of a step. An alarm input selects its device node,
// then the input row whose user data matches the source. A door selects its channel, opens the
// first event group whose list holds the type and selects that type. A tab outside the button
// range, for example -1, leaves the tab as it is.
void ACSEventSchemeEditor::ShowPlace(const SchemeDoc::EditPlace& place)
{
    EventSourceId id;
    if (!EventSourceId::parse(place.source, id))
        return;
    if (id.isAlarmIn()) {
        if (!SelectTreeNode(id.deviceId, false))
            return;
        QTreeWidgetItem* top = ui->treeAlarmIn->topLevelItem(0);
        for (int i = 0; top && i < top->childCount(); ++i)
            if (top->child(i)->data(0, Qt::UserRole).toString() == place.source)
                ui->treeAlarmIn->setCurrentItem(top->child(i));
    } else {
        if (!SelectTreeNode(id.channelId, true))
            return;
        const QList<QPair<QAbstractButton*, QAlarmListItemView*>> groups = {
            {ui->btnAlarm, ui->listAlarm},
            {ui->btnAbnormal, ui->listAbnormal},
            {ui->btnNormal, ui->listNormal},
        };
        for (const auto& group : groups) {
            if (!group.second->SelectType(place.type))
                continue;
            if (!group.first->isChecked())
                group.first->click();
            // The type is selected a second time after the group button is clicked, so the
            // selection holds once that group is open.
            group.second->SelectType(place.type);
            OnTypeSelectionChanged(QString(), place.type);
            break;
        }
    }
    const QList<QAbstractButton*> tabs = ui->buttonGroupTab->buttons();
    if (place.tab >= 0 && place.tab < tabs.size() && !tabs.at(place.tab)->isChecked())
        tabs.at(place.tab)->click();
}

// --- Copy-to ----------------------------------------------------------------------

ACSEventCopyToPopup* ACSEventSchemeEditor::CopyToPopup() const
{
    return m_copyToPopup;
}

// Door mode copies every ACS alarm, abnormal and normal event type. Alarm-input mode copies only
// the external alarm type. Any other mode copies nothing.
QList<int> ACSEventSchemeEditor::CopyTypes(int iMode) const
{
    if (iMode == ACSEventCopyToPopup::ModeDoor)
        return AlarmSchemeCommon::ACSAlarmEvent + AlarmSchemeCommon::ACSAbnormalEvent +
               AlarmSchemeCommon::ACSNormalEvent;
    if (iMode == ACSEventCopyToPopup::ModeAlarmIn)
        return {ExternalAlarmEventType};
    return {};
}

// Door mode applies when a door event is on show and its device is an ACS device with readable
// channel info. Alarm-input mode applies when no door event is on show but an external source is.
// In every other case no popup opens. The device taken from GetDevice is released before
// returning.
void ACSEventSchemeEditor::OnCopyTo()
{
    int iMode = kCopyNothing;
    if (m_strCurrentSource.isEmpty() || m_iCurrentType < 0) {
        if (m_strExternalSource.isEmpty())
            return;
        iMode = ACSEventCopyToPopup::ModeAlarmIn;
    } else {
        SKVRLogic::IDeviceManager* manager = Tamsic::LogicServices::Instance().deviceManager;
        EventSourceId id;
        if (!manager || !EventSourceId::parse(m_strCurrentSource, id))
            return;
        SKVRLogic::IDevice* device = manager->GetDevice(id.deviceId);
        if (!device)
            return;
        SKVRLogic::ChannelInfo channel;
        if (device->GetType() == SKVRLogic::DEVICE_TYPE_ACS &&
            manager->GetChannelInfo(id.channelId, channel) == SKVRLogic::RESULT_OK)
            iMode = ACSEventCopyToPopup::ModeDoor;
        device->Release();
        if (iMode == kCopyNothing)
            return;
    }

    // Parented to the copy button, so the button's lifetime bounds the popup.
    auto* popup = new ACSEventCopyToPopup(iMode, ui->btnCopyTo);
    // Known before the preview asks for it.
    m_copyToPopup = popup;
    const QString strSource =
        iMode == ACSEventCopyToPopup::ModeDoor ? m_strCurrentSource : m_strExternalSource;
    popup->SetSource(strSource);
    popup->SetPreview([this](const QList<QString>& targets) { return CopyPreviewText(targets); });
    connect(popup, &ACSEventCopyToPopup::SignalCopyTo, this, &ACSEventSchemeEditor::OnCopyToImp);
    popup->setModal(true);
    popup->show();
}

// The first line says what will be copied. It covers four cases: every event at defaults, one
// record shared by all events for an alarm input, one shared record for a door, or a count of
// schemes with how many are armed. The second line asks for targets when none are ticked;
// otherwise it gives how many ticked targets hold an armed scheme that will be replaced.
QString ACSEventSchemeEditor::CopyPreviewText(const QList<QString>& listTargets) const
{
    if (!m_copyToPopup)
        return QString();
    const int iMode = m_copyToPopup->GetMode();
    const QString strSource = m_copyToPopup->Source();
    const SchemeDoc::CopyPreview preview =
        SchemeDoc::PreviewCopy(*m_document, strSource, listTargets, CopyTypes(iMode));

    QString what;
    if (preview.copiedSchemes == 0)
        what = tr("Every event of %1 is at its defaults: the targets' schemes go back to their "
                  "defaults (not armed).")
                   .arg(Tamsic::SchemeNames::SourceName(strSource));
    else if (preview.commonRecord && iMode == ACSEventCopyToPopup::ModeAlarmIn)
        what = tr("Copies: %1.").arg(SchemeSummary::SchemeText(*preview.commonRecord));
    else if (preview.commonRecord)
        what = tr("Copies %n event scheme(s) of %1, each: %2. Events at their defaults go back "
                  "to their defaults on the targets.",
                  nullptr, preview.copiedSchemes)
                   .arg(Tamsic::SchemeNames::SourceName(strSource),
                        SchemeSummary::SchemeText(*preview.commonRecord));
    else
        what = tr("Copies %n event scheme(s) of %1 (%2 armed) with their weeks, outputs and "
                  "notify settings. Events at their defaults go back to their defaults on the "
                  "targets.",
                  nullptr, preview.copiedSchemes)
                   .arg(Tamsic::SchemeNames::SourceName(strSource))
                   .arg(preview.armedSchemes);
    if (preview.targets == 0)
        return what + QLatin1Char('\n') + tr("Tick the doors or inputs to copy to.");
    return what + QLatin1Char('\n') +
           tr("%1 of the %n ticked target(s) hold an armed scheme that will be replaced.", nullptr,
              preview.targets)
               .arg(preview.armedReplaced);
}

// The source is read from the page's current members when the copy runs, not from the popup. The
// popup's mode decides which member is used.
void ACSEventSchemeEditor::OnCopyToImp(QList<QString> listTargets)
{
    const auto* popup = qobject_cast<ACSEventCopyToPopup*>(sender());
    if (!popup)
        return;
    if (popup->GetMode() == ACSEventCopyToPopup::ModeDoor)
        CopyImpl(m_strCurrentSource, listTargets, CopyTypes(ACSEventCopyToPopup::ModeDoor));
    else if (popup->GetMode() == ACSEventCopyToPopup::ModeAlarmIn)
        CopyImpl(m_strExternalSource, listTargets, CopyTypes(ACSEventCopyToPopup::ModeAlarmIn));
}

// The source is removed from the targets so it never copies onto itself. Ticking [A, B, source]
// therefore copies to 2 targets, as one document step. The step text and the notification both use
// the count after removal.
void ACSEventSchemeEditor::CopyImpl(const QString& strSource, const QList<QString>& listTargets,
                                    const QList<int>& listTypes)
{
    if (strSource.isEmpty())
        return;
    QList<QString> targets = listTargets;
    targets.removeAll(strSource);
    const SchemeDoc::SchemeEdits edits = SchemeDoc::CopyEdits(*m_document, strSource, targets, listTypes);
    SchemeDoc::EditPlace place = CurrentPlace(-1);
    const QString text = tr("Copy the schemes of %1 to %n target(s)", nullptr, targets.size())
                             .arg(Tamsic::SchemeNames::SourceName(strSource));
    m_document->Apply(text, place, edits);
    LXSingleton<LXMessageNotify>::Instance().AddTextNotification(
        tr("Copied to %n door(s) or input(s).", nullptr, targets.size()));
}

// --- Devices that leave the site ---------------------------------------------------

void ACSEventSchemeEditor::OnRemoveDevice(int64_t iDevUniqueId)
{
    m_removedDevices.insert(iDevUniqueId);
    QList<AlarmSchemeKey> lookedAt;
    const SchemeDoc::SchemeEdits edits =
        SchemeDoc::DeviceRemovalEdits(*m_document, iDevUniqueId, &lookedAt);
    m_document->Forget(lookedAt);
    // The device manager has forgotten the device's name by now: name it by id.
    m_document->Apply(tr("Remove the schemes of device %1, which left the site").arg(iDevUniqueId),
                      SchemeDoc::EditPlace(), edits);
    // What the page shows of the device is gone with it: clear it, so that
    // nothing can be edited into a scheme that no longer exists.
    if (SchemeDoc::BelongsToDevice(m_strExternalSource, iDevUniqueId)) {
        m_strExternalSource.clear();
        // The blocker keeps clearing the input tree from emitting selection signals, and it ends
        // with this block.
        const QSignalBlocker blocker(ui->treeAlarmIn);
        ui->treeAlarmIn->clear();
    }
    if (SchemeDoc::BelongsToDevice(m_strCurrentSource, iDevUniqueId))
        SetEventSource(QString(), -1);
    UpdateControls();
}
