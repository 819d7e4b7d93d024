/*
 * Builds the event-scheme page and routes between its widgets and a SchemeDoc::SchemeDocument. It
 * creates a device tree limited to access-control devices and their doors, the three event-type
 * lists, an alarm-input tree and three sub-editors. Picking a tree node yields an event source id
 * and mode. The checked type button then decides whether the scheme key comes from
 * m_strCurrentSource with m_iCurrentType, or from the alarm input's m_strExternalSource with
 * m_iExternalType. LoadCurrent builds that key and ShowRecord fills the editors from the document,
 * while document signals and RefreshMarks keep buttons and changed marks in step. Init must run
 * before the slots, since it creates the tree, the editors and the connections they rely on.
 */
#include "plugin/editor/ACSEventSchemeEditor.h"

#include "plugin/editor/ACSEventCopyToPopup.h"
#include "plugin/editor/ACSEventNotifyEditor.h"
#include "plugin/editor/ChangedMarkDelegate.h"
#include "plugin/editor/SchemePageRules.h"
#include "plugin/editor/alarm_out/QAlarmOutEditor.h"
#include "plugin/editor/defence_time/QAlarmDefenceTimeEditor.h"
#include "plugin/entry/LogicServices.h"
#include "schemes/document/SchemeDocument.h"
#include "schemes/model/EventSource.h"
#include "ui_ACSEventSchemeEditor.h"

#include <KovaraAC/AppFolder.h>
#include <LXGui/LXMessageNotify.h>
#include <Ostrel/AlarmSchemeCommon.h>
#include <Ostrel/AlarmSchemeManager.h>
#include <Ostrel/QCommon.h>
#include <Ostrel/QRecoverSubWndBase.h>
#include <Ostrel/QSystem.h>
#include <SKVR/ACSGroupTreeModel.h>
#include <SKVR/ACSTreeModelExpand.h>
#include <SKVR/GroupTreeCtrl.h>
#include <SKVR/IDeviceManager.h>
#include <Wendric/CommonFun.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardItem>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Tamsic::SchemePageRules;

// The modes SetEventSource is told: a door shows its three event groups, a device
// its alarm inputs, anything else nothing.
constexpr int kModeNone = -1;
// ShowTypePage compares the mode against only these two values; any other value, kModeNone
// included, leaves every type button hidden.
constexpr int kModeDoor = 3;
constexpr int kModeDevice = 4;
// The shared services' recovery query is answered only in this system mode.
constexpr int kRecoverMode = 4;
// Each alarm-input mark cell is fixed at this height, and its 16-pixel label sits inside it.
constexpr int kAlarmInRowHeight = 24;
constexpr int kMarkSize = 16;

// Relative skin paths, resolved through kovara::appfolder::skinFile when LoadAlarmInTree sets the
// row icons.
const char* const kDeviceIcon = "AlarmCtrl/device.png";
const char* const kAlarmInIcon = "AlarmCtrl/alarm.png";

// The device manager's records carry names as UTF-8.
QString NameOf(const std::string& strName)
{
    return QString::fromStdString(strName);
}

// The armed mark beside an alarm input, in the item widget of its second column.
QLabel* MarkOf(QTreeWidget* tree, QTreeWidgetItem* item)
{
    // Yields null for a row without a cell widget, such as the device row, which LoadAlarmInTree
    // never gives one; otherwise it returns the first QLabel in the cell, the only one NewMarkCell
    // adds.
    QWidget* cell = tree->itemWidget(item, 1);
    return cell ? cell->findChild<QLabel*>() : nullptr;
}

// The label starts hidden, so RefreshMarks alone decides whether it shows; the trailing stretch
// keeps the fixed 16x16 label at the cell's left edge.
QWidget* NewMarkCell()
{
    auto* cell = new QWidget;
    cell->setFixedHeight(kAlarmInRowHeight);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* mark = new QLabel(cell);
    mark->setObjectName(QStringLiteral("lblPix"));
    mark->setFixedSize(kMarkSize, kMarkSize);
    mark->hide();
    layout->addWidget(mark);
    layout->addStretch();
    return cell;
}

}  // namespace

// The document is parented to this frame and ui is held by a unique_ptr. Everything else,
// including the sub-editors and the device tree, waits for Init.
ACSEventSchemeEditor::ACSEventSchemeEditor(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::ACSEventSchemeEditor)
    , m_document(new SchemeDoc::SchemeDocument(this))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ACSEventSchemeEditor"));
    WendricMdl::CommonFun::SetStyleSheet(this, QString(), QString(), QStringLiteral("Tamsic"));
}

ACSEventSchemeEditor::~ACSEventSchemeEditor()
{
    // Only the tree model is deleted by hand here; ui goes with its unique_ptr and the document
    // with its Qt parent.
    delete m_deviceTreeModel;
}

void ACSEventSchemeEditor::Init(Tamsic::ManagerRegistry* registry)
{
    // The flag also gates showEvent, so a page shown before Init never checks the store.
    if (m_initialised)
        return;
    m_initialised = true;
    m_registry = registry;
    // The initially checked type button, taken from the ui as designed.
    m_currentOptionButton = ui->buttonGroupType->checkedButton();
    // Every alarm-input scheme uses this one event type: its key is the input's source id paired
    // with it.
    m_iExternalType = ExternalAlarmEventType;

    CreateDeviceTree();
    // The predicate marks only column-0 rows carrying a UserRole id. The device row stores an
    // invalid QVariant, and the mark column is column 1, so neither is ever marked. The id is
    // paired with m_iExternalType, exactly as RefreshMarks builds alarm-input keys.
    ui->treeAlarmIn->setItemDelegate(new ChangedMarkDelegate(
        [this](const QModelIndex& index) {
            const QVariant data = index.column() == 0 ? index.data(Qt::UserRole) : QVariant();
            return data.isValid() &&
                   m_document->IsChanged(qMakePair(data.toString(), m_iExternalType));
        },
        this));
    // The style's minimum section would widen the mark column past its 28 pixels.
    ui->treeAlarmIn->header()->setMinimumSectionSize(AlarmInMarkColumnWidth);
    // The sub-editors must exist before ConnectControls connects to their signals.
    CreateSubEditors();
    FillEventLists();
    FitAlarmInColumns();
    // The viewport's resizes refit the two columns, and its key presses and focus changes also
    // pass through eventFilter.
    ui->treeAlarmIn->viewport()->installEventFilter(this);
    ConnectControls();

    CreateShortcuts();
    SetupKeyboard();
    SetupBulkSelection();

    // These two calls bring the visible list and the shown sub-editor in line with the buttons the
    // ui starts checked.
    OnOptionBtnClicked();
    OnTabBtnClicked();
    // With m_strCurrentSource still empty, this only disables the type options and updates the
    // buttons: the ids compare equal.
    SetEventSource(QString(), kModeNone);
    SetupArmedNow();
    LoadStore();
    WatchStore();
}

void ACSEventSchemeEditor::LoadStore()
{
    StoredSchemes stored;
    SchemeHolidayPlans plans;
    // The document is loaded even when the read fails. The page stays usable, but m_schemesLoaded
    // keeps Save disabled in UpdateControls.
    m_schemesLoaded = ReadStoredSchemes(&stored, &plans);
    m_document->Load(stored, plans);
    if (!m_schemesLoaded)
        LXSingleton<LXMessageNotify>::Instance().AddErrorNotification(NotLoadedText(),
                                                                      QStringLiteral("scheme-load"));
    // LoadCurrent shows the record for whatever key the page already holds, so loading after the
    // widgets are set up refreshes the view in place.
    LoadCurrent();
    UpdateControls();
}

void ACSEventSchemeEditor::Uninit()
{
    m_registry = nullptr;
}

void ACSEventSchemeEditor::CreateDeviceTree()
{
    Tamsic::LogicServices& services = Tamsic::LogicServices::Instance();
    m_deviceTree = new SKVRComponent::GroupTreeCtrl(ui->wndDevTree);
    auto* layout = new QHBoxLayout(ui->wndDevTree);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_deviceTree);

    // The whitelists below and the model's door-only channel list both narrow the tree, before
    // SetModel attaches the model.
    m_deviceTree->SetDeviceManager(services.deviceManager);
    // The tree shows doors only, so its model holds no other channels; the lists go
    // in before the model, which is then filtered and expanded once.
    m_deviceTreeModel = new SKVRModel::ACSGroupTreeModel(
        services.deviceManager, SKVRModel::TreeModeAccessControl, this,
        {SKVRLogic::CHANNEL_KIND_DOOR});
    m_deviceTreeModel->SetExpandInterface(services.acsTreeExpand);
    m_deviceTree->SetDragDropMode(0);
    m_deviceTree->HideNodeEmap(true);
    m_deviceTree->AddDeviceWhiteList(SKVRLogic::DEVICE_TYPE_ACS);
    m_deviceTree->AddChannelWhiteList(SKVRLogic::CHANNEL_KIND_DOOR);
    m_deviceTree->SetModel(m_deviceTreeModel);

    m_treeMarks = new ChangedMarkDelegate(
        [this](const QModelIndex& index) {
            // Device nodes are checked against m_changedNodes.devices and channel nodes against
            // m_changedNodes.doors; any other node kind is never marked. RefreshMarks rebuilds
            // both sets and repaints.
            const int64_t iId = index.data(SKVRModel::RoleNodeId).toLongLong();
            const int iKind = index.data(SKVRModel::RoleNodeKind).toInt();
            return iKind == SKVRModel::NodeKindDevice ? m_changedNodes.devices.contains(iId)
                   : iKind == SKVRModel::NodeKindChannel && m_changedNodes.doors.contains(iId);
        },
        this);
    m_deviceTree->GetTreeView()->setItemDelegate(m_treeMarks);

    // A click and a search change both re-derive the event source from whatever is selected
    // afterwards.
    connect(m_deviceTree, &SKVRComponent::GroupTreeCtrl::SignalClicked, this,
            &ACSEventSchemeEditor::OnGroupTreeFocusChanged);
    connect(m_deviceTree, &SKVRComponent::GroupTreeCtrl::SignalSearchChanged, this,
            &ACSEventSchemeEditor::OnGroupTreeFocusChanged);
    // The expand interface may be absent; device removals are then never reported to
    // OnRemoveDevice.
    if (services.acsTreeExpand)
        connect(services.acsTreeExpand.data(), &SKVRModel::ACSTreeModelExpand::SignalRemoveDevice,
                this, &ACSEventSchemeEditor::OnRemoveDevice);
}

void ACSEventSchemeEditor::CreateSubEditors()
{
    // All three editors share wndSubSetting, and OnTabBtnClicked shows only those whose tab is
    // checked.
    m_notifyEditor = new ACSEventNotifyEditor(ui->wndSubSetting);
    m_alarmOutEditor = new QAlarmOutEditor(ui->wndSubSetting);
    m_defenceTimeEditor = new QAlarmDefenceTimeEditor(ui->wndSubSetting);
    auto* layout = new QHBoxLayout(ui->wndSubSetting);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_notifyEditor);
    layout->addWidget(m_alarmOutEditor);
    layout->addWidget(m_defenceTimeEditor);
}

void ACSEventSchemeEditor::FillEventLists()
{
    // Each list gets its group's types, with the type number stored beside the shown name; it
    // comes back through SignalCurrentItemChanged.
    const QList<QPair<QAlarmListItemView*, QList<int>>> lists = {
        {ui->listAlarm, AlarmSchemeCommon::ACSAlarmEvent},
        {ui->listAbnormal, AlarmSchemeCommon::ACSAbnormalEvent},
        {ui->listNormal, AlarmSchemeCommon::ACSNormalEvent},
    };
    for (const auto& list : lists) {
        list.first->SetSubAreaVisible(false);
        for (int iType : list.second)
            list.first->AddItem(QCommon::GetAlarmNameByType(iType), iType);
    }
}

void ACSEventSchemeEditor::CreateShortcuts()
{
    // WidgetWithChildrenShortcut makes the keys act only while focus is inside this page. Redo has
    // two bindings, Ctrl+Shift+Z and Ctrl+Y.
    const auto add = [this](const QKeySequence& keys, void (ACSEventSchemeEditor::*slot)()) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    add(QKeySequence::Undo, &ACSEventSchemeEditor::OnUndo);
    add(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z), &ACSEventSchemeEditor::OnRedo);
    add(QKeySequence(Qt::CTRL + Qt::Key_Y), &ACSEventSchemeEditor::OnRedo);
    add(QKeySequence::Save, &ACSEventSchemeEditor::OnSave);
}

void ACSEventSchemeEditor::ConnectControls()
{
    // QOverload picks QButtonGroup's buttonClicked(QAbstractButton*) overload for the
    // pointer-to-member connect.
    connect(ui->buttonGroupType, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked),
            this, &ACSEventSchemeEditor::OnOptionBtnClicked);
    connect(ui->buttonGroupTab, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked),
            this, &ACSEventSchemeEditor::OnTabBtnClicked);
    connect(ui->btnOpenStatus, &QAbstractButton::toggled, this,
            &ACSEventSchemeEditor::OnOpenStatusChanged);
    connect(ui->btnSave, &QAbstractButton::clicked, this, &ACSEventSchemeEditor::OnSave);
    connect(ui->btnCopyTo, &QAbstractButton::clicked, this, &ACSEventSchemeEditor::OnCopyTo);
    connect(ui->btnUndo, &QAbstractButton::clicked, this, &ACSEventSchemeEditor::OnUndo);
    connect(ui->btnRedo, &QAbstractButton::clicked, this, &ACSEventSchemeEditor::OnRedo);
    connect(ui->btnRevert, &QAbstractButton::clicked, this, &ACSEventSchemeEditor::OnRevert);
    connect(ui->btnHistory, &QAbstractButton::clicked, this, &ACSEventSchemeEditor::OnHistory);

    // Each editor's edit signal goes to its own On*Edited handler, which turns it into a document
    // step.
    connect(m_notifyEditor, &ACSEventNotifyEditor::SignalNotifyEdited, this,
            &ACSEventSchemeEditor::OnNotifyEdited);
    connect(m_alarmOutEditor, &QAlarmOutEditor::SignalLinksEdited, this,
            &ACSEventSchemeEditor::OnLinksEdited);
    connect(m_alarmOutEditor, &QAlarmOutEditor::SignalTimeEdited, this,
            &ACSEventSchemeEditor::OnTimeEdited);
    connect(m_defenceTimeEditor, &QAlarmDefenceTimeEditor::SignalWeekEdited, this,
            &ACSEventSchemeEditor::OnWeekEdited);
    connect(m_defenceTimeEditor, &QAlarmDefenceTimeEditor::SignalHolidayBarsEdited, this,
            &ACSEventSchemeEditor::OnHolidayBarsEdited);
    connect(m_defenceTimeEditor, &QAlarmDefenceTimeEditor::SignalTemplatesMenu, this,
            &ACSEventSchemeEditor::OnTemplatesMenu);

    // Changed records trigger a full record refresh; modified and history changes only re-enable
    // buttons and tooltips.
    connect(m_document, &SchemeDoc::SchemeDocument::SignalRecordsChanged, this,
            &ACSEventSchemeEditor::OnRecordsChanged);
    connect(m_document, &SchemeDoc::SchemeDocument::SignalModifiedChanged, this,
            &ACSEventSchemeEditor::UpdateControls);
    connect(m_document, &SchemeDoc::SchemeDocument::SignalHistoryChanged, this,
            &ACSEventSchemeEditor::UpdateControls);
}

void ACSEventSchemeEditor::FitAlarmInColumns()
{
    QTreeWidget* tree = ui->treeAlarmIn;
    // The name column takes the width SchemePageRules derives from the viewport width; the mark
    // column stays fixed. eventFilter calls this again on each viewport resize.
    tree->setColumnWidth(0, AlarmInNameColumnWidth(tree->viewport()->width()));
    tree->setColumnWidth(1, AlarmInMarkColumnWidth);
}

// --- Choosing the event source ----------------------------------------------

void ACSEventSchemeEditor::OnGroupTreeFocusChanged()
{
    // Without a device manager the selection is ignored and the current source stays as it was.
    SKVRLogic::IDeviceManager* manager = Tamsic::LogicServices::Instance().deviceManager;
    if (!manager)
        return;
    const QStandardItem* item = m_deviceTree->GetSelectedItem();
    if (!item) {
        // Nothing selected clears the source, which empties the alarm-input tree and the editors.
        SetEventSource(QString(), kModeNone);
        return;
    }
    const int64_t iId = item->data(SKVRModel::RoleNodeId).toLongLong();
    const int iNodeKind = item->data(SKVRModel::RoleNodeKind).toInt();

    QString strId;
    int iMode = kModeNone;
    // A channel node becomes a door source only when its device and channel both exist and are
    // available and its kind is door. Any failure leaves the id empty, which clears the page like
    // an empty selection.
    if (iNodeKind == SKVRModel::NodeKindChannel) {
        SKVRLogic::ChannelInfo info;
        if (manager->GetChannelInfo(iId, info) == SKVRLogic::RESULT_OK) {
            SKVRLogic::IDevice* device = manager->GetDevice(info.iDevUniqueId);
            SKVRLogic::IChannel* channel = device ? device->GetChannel(info.iKind, info.iIndex) : nullptr;
            if (device && channel && device->IsAvailable() && channel->IsAvailable() &&
                info.iKind == SKVRLogic::CHANNEL_KIND_DOOR) {
                strId = EventSource::DoorId(info.iDevUniqueId, info.iChannelId);
                iMode = kModeDoor;
            }
            // Both handles are released whether or not the checks passed. The device can be
            // non-null while the channel is null.
            if (channel)
                channel->Release();
            if (device)
                device->Release();
        }
    } else if (iNodeKind == SKVRModel::NodeKindDevice) {
        // A device node counts only when it is available and of the access-control type.
        if (manager->IsDeviceAvailable(iId) &&
            manager->GetDeviceType(iId) == SKVRLogic::DEVICE_TYPE_ACS) {
            strId = EventSource::DeviceId(iId);
            iMode = kModeDevice;
        }
    }
    SetEventSource(strId, iMode);
}

void ACSEventSchemeEditor::SetEventSource(const QString& strId, int iMode)
{
    // The type options are enabled before the early return, so reselecting the same source still
    // follows whether it is empty.
    ui->wndOption->setEnabled(!strId.isEmpty());
    // The same source again only refreshes the buttons, keeping the group, type and record on
    // screen.
    if (strId == m_strCurrentSource) {
        UpdateControls();
        return;
    }

    m_strCurrentSource = strId;
    m_iCurrentType = -1;
    // This runs for an empty id too: the tree is cleared first, so an empty source leaves no alarm
    // inputs.
    LoadAlarmInTree(strId);
    if (strId.isEmpty()) {
        m_strCurrentSource.clear();
        m_iCurrentType = -1;
        m_strExternalSource.clear();
        ShowRecord(AlarmInfo());
        RefreshMarks();
        UpdateControls();
        return;
    }
    // For a real source, the click inside ShowTypePage emits buttonClicked, so OnOptionBtnClicked
    // loads the record.
    ShowTypePage(iMode);
    UpdateControls();
}

void ACSEventSchemeEditor::ShowTypePage(int iMode)
{
    // Every button is hidden first, because RebuildOptionSeparators skips hidden buttons when it
    // lays out the column.
    for (QAbstractButton* button : ui->buttonGroupType->buttons())
        button->hide();
    if (iMode == kModeDoor) {
        ui->btnAlarm->show();
        ui->btnAbnormal->show();
        ui->btnNormal->show();
        ui->btnAlarm->click();
    } else if (iMode == kModeDevice) {
        ui->btnExternalAlarm->show();
        // click() checks the button and emits the group's buttonClicked, which runs
        // OnOptionBtnClicked with this group checked.
        ui->btnExternalAlarm->setCheckable(true);
        ui->btnExternalAlarm->click();
    }
}

void ACSEventSchemeEditor::LoadAlarmInTree(const QString& strId)
{
    QTreeWidget* tree = ui->treeAlarmIn;
    // An id that does not parse, or a device the manager does not know, leaves the tree empty.
    tree->clear();
    SKVRLogic::IDeviceManager* manager = Tamsic::LogicServices::Instance().deviceManager;
    EventSourceId source;
    SKVRLogic::DeviceInfo device;
    if (!manager || !EventSourceId::parse(strId, source) ||
        manager->GetDeviceInfo(source.deviceId, device) != SKVRLogic::RESULT_OK)
        return;
    const int64_t iDevUniqueId = source.deviceId;

    // The device type goes into every input's source id, so inputs of access-control devices and
    // of other devices get different ids.
    const bool bAcsDevice = manager->GetDeviceType(iDevUniqueId) == SKVRLogic::DEVICE_TYPE_ACS;
    std::vector<int64_t> vecChannelIds = device.vecChannelIds;
    // Sorting by channel id fixes the row order. Channels {7, 3, 5}, with 3 and 7 as alarm inputs,
    // give rows for 3 then 7, and 3 becomes current.
    std::sort(vecChannelIds.begin(), vecChannelIds.end());
    QList<QPair<QString, QString>> inputs;  // name, event source id
    for (int64_t iChannelId : vecChannelIds) {
        SKVRLogic::ChannelInfo channel;
        if (manager->GetChannelInfo(iChannelId, channel) == SKVRLogic::RESULT_OK &&
            channel.iKind == SKVRLogic::CHANNEL_KIND_ALARM_IN)
            inputs.append({NameOf(channel.strName),
                           EventSource::AlarmInId(iDevUniqueId, iChannelId, bAcsDevice)});
    }
    // A device with no alarm inputs gets no device row either.
    if (inputs.isEmpty())
        return;

    auto* top = new QTreeWidgetItem(tree, QStringList(NameOf(device.strName)));
    // The explicit invalid value marks the device row as no source. OnOptionBtnClicked,
    // OnAlarmInChanged and the delegate all test for it.
    top->setData(0, Qt::UserRole, QVariant());
    top->setIcon(0, QIcon(kovara::appfolder::skinFile(QString::fromLatin1(kDeviceIcon))));
    for (const auto& input : qAsConst(inputs)) {
        auto* child = new QTreeWidgetItem(top, QStringList(input.first));
        child->setData(0, Qt::UserRole, input.second);
        // The name is cut at the column's width: the tip gives it whole, with its device.
        child->setToolTip(0, NameOf(device.strName) + QStringLiteral(" \u203a ") + input.first);
        child->setIcon(0, QIcon(kovara::appfolder::skinFile(QString::fromLatin1(kAlarmInIcon))));
        tree->setItemWidget(child, 1, NewMarkCell());
    }
    // If OnAlarmInChanged is connected at this moment, making the first input current also sets
    // m_strExternalSource.
    tree->setCurrentItem(top->child(0));
    tree->expandAll();
}

// --- Groups and tabs -----------------------------------------------------------

void ACSEventSchemeEditor::OnOptionBtnClicked()
{
    // Separators go first, so the column matches the newly checked button. Both sources of the old
    // group are then reset before the new group sets its own.
    RebuildOptionSeparators();
    m_currentOptionButton = ui->buttonGroupType->checkedButton();
    m_strExternalSource.clear();
    m_iCurrentType = -1;

    const QList<QPair<QAbstractButton*, QAlarmListItemView*>> groups = {
        {ui->btnAlarm, ui->listAlarm},
        {ui->btnAbnormal, ui->listAbnormal},
        {ui->btnNormal, ui->listNormal},
    };
    // Every selection signal is disconnected, and only the one for the group on show is
    // reconnected below. Hidden lists and the hidden tree therefore never change the key.
    for (const auto& group : groups)
        disconnect(group.second, &QAlarmListItemView::SignalCurrentItemChanged, this,
                   &ACSEventSchemeEditor::OnTypeSelectionChanged);
    disconnect(ui->treeAlarmIn, &QTreeWidget::currentItemChanged, this,
               &ACSEventSchemeEditor::OnAlarmInChanged);

    QAlarmListItemView* shown = nullptr;
    for (const auto& group : groups) {
        const bool bChecked = group.first->isChecked();
        group.second->setVisible(bChecked);
        if (bChecked)
            shown = group.second;
    }
    if (shown) {
        ui->treeAlarmIn->hide();
        // The list's own current type is used, so returning to a group shows the type it last had
        // selected.
        m_iCurrentType = shown->CurrentType();
        connect(shown, &QAlarmListItemView::SignalCurrentItemChanged, this,
                &ACSEventSchemeEditor::OnTypeSelectionChanged);
    } else {
        // No list checked means the external group: the alarm-input tree is shown, and its current
        // row supplies the source when it is an input.
        ui->treeAlarmIn->show();
        const QTreeWidgetItem* current = ui->treeAlarmIn->currentItem();
        const QVariant data = current ? current->data(0, Qt::UserRole) : QVariant();
        if (data.isValid())
            m_strExternalSource = data.toString();
        connect(ui->treeAlarmIn, &QTreeWidget::currentItemChanged, this,
                &ACSEventSchemeEditor::OnAlarmInChanged);
    }
    LoadCurrent();
}

void ACSEventSchemeEditor::RebuildOptionSeparators()
{
    QLayout* layout = ui->wndOption->layout();
    // The grid is emptied, deleting only the separators made here; the buttons and wndContainer
    // survive and are added back below.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget(); widget && widget->objectName() == "separator")
            delete widget;
        delete item;
    }

    // Each visible button is followed by wndContainer when checked, or else by a 2-pixel
    // separator. Visible Alarm, checked Abnormal and Normal give rows Alarm, separator, Abnormal,
    // container, Normal; the trailing separator after Normal is deleted.
    QList<QWidget*> widgets;
    for (QAbstractButton* button : ui->buttonGroupType->buttons()) {
        if (button->isHidden())
            continue;
        widgets << button;
        if (button->isChecked()) {
            widgets << ui->wndContainer;
        } else {
            auto* separator = new QWidget(ui->wndOption);
            separator->setObjectName(QStringLiteral("separator"));
            separator->setFixedHeight(2);
            widgets << separator;
        }
    }
    if (!widgets.isEmpty() && widgets.last()->objectName() == "separator")
        delete widgets.takeLast();

    // The cast relies on wndOption's layout being a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(layout);
    for (int iRow = 0; iRow < widgets.size(); ++iRow)
        grid->addWidget(widgets.at(iRow), iRow, 0);
}

void ACSEventSchemeEditor::OnTabBtnClicked()
{
    // Tabs are repositioned first, so the checked one is raised above the others.
    PlaceTabButtons();
    m_notifyEditor->hide();
    m_alarmOutEditor->hide();
    m_defenceTimeEditor->hide();
    if (ui->btnNotify->isChecked())
        m_notifyEditor->show();
    if (ui->btnAlarmOut->isChecked())
        m_alarmOutEditor->show();
    if (ui->btnDefTime->isChecked())
        m_defenceTimeEditor->show();
}

void ACSEventSchemeEditor::PlaceTabButtons()
{
    const QList<QAbstractButton*> buttons = ui->buttonGroupTab->buttons();
    QVector<QSize> sizes;
    for (const QAbstractButton* button : buttons)
        sizes << button->size();
    // SchemePageRules computes every tab's rectangle from the buttons' sizes and the container
    // height, one rectangle per button in button order.
    const QVector<QRect> geometries =
        TabButtonGeometries(sizes, ui->wndTabContainer->height());
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setGeometry(geometries.at(i));
    // The first tab lies on top of the second, and so on; the checked one above all.
    for (int i = buttons.size() - 1; i >= 0; --i)
        buttons.at(i)->raise();
    if (QAbstractButton* checked = ui->buttonGroupTab->checkedButton())
        checked->raise();
}

// --- The scheme on screen ------------------------------------------------------

void ACSEventSchemeEditor::OnTypeSelectionChanged(QString strName, int iType)
{
    // A repeated type returns at once, so the document is not touched and the editors are not
    // refilled.
    Q_UNUSED(strName)
    if (iType == m_iCurrentType)
        return;
    m_iCurrentType = iType;
    LoadCurrent();
}

void ACSEventSchemeEditor::OnAlarmInChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // A null current item, or the device row, clears the external source; LoadCurrent then shows
    // an empty record.
    if (current == previous)
        return;
    const QVariant data = current ? current->data(0, Qt::UserRole) : QVariant();
    m_strExternalSource = data.isValid() ? data.toString() : QString();
    LoadCurrent();
}

bool ACSEventSchemeEditor::CurrentKey(bool bExternal, AlarmSchemeKey& key) const
{
    // The alarm-input key is used only when an input is chosen. Otherwise the door or device key
    // is tried, which fails while m_iCurrentType is -1, as OnOptionBtnClicked leaves it in the
    // external group.
    if (bExternal && !m_strExternalSource.isEmpty()) {
        key = qMakePair(m_strExternalSource, m_iExternalType);
        return true;
    }
    if (m_strCurrentSource.isEmpty() || m_iCurrentType < 0)
        return false;
    // ToSchemeKey can refuse a source, so a non-empty source is not enough for a key.
    return ToSchemeKey(m_strCurrentSource, m_iCurrentType, key);
}

bool ACSEventSchemeEditor::ShownKey(AlarmSchemeKey& key) const
{
    // The group comes from the external button's check state, the same test LoadCurrent uses.
    return CurrentKey(ui->btnExternalAlarm->isChecked(), key);
}

void ACSEventSchemeEditor::LoadCurrent()
{
    // The checked group selects which source and type pair builds the key.
    const bool bExternal = ui->btnExternalAlarm->isChecked();
    const QString strSource = bExternal ? m_strExternalSource : m_strCurrentSource;
    const int32_t iType = bExternal ? m_iExternalType : m_iCurrentType;
    // The label is set even when the type is -1 and no key follows.
    ui->lblSettingType->setText(QCommon::GetAlarmNameByType(iType));

    AlarmSchemeKey key;
    const bool bKey = !strSource.isEmpty() && iType >= 0;
    if (bKey) {
        if (!ToSchemeKey(strSource, iType, key))
            return;
        // Looking at an event adds its default record, as the page's map always did.
        m_document->Touch(key);
    }
    // Marks are refreshed before the record is shown, so they already reflect the record Touch may
    // have added.
    RefreshMarks();
    ShowRecord(bKey ? m_document->Record(key) : AlarmInfo());
    UpdateControls();
    UpdateHeader();
}

void ACSEventSchemeEditor::ShowRecord(const AlarmInfo& info)
{
    // m_bShowing is true for this scope and then restored to its earlier value. Editor signals
    // raised by the setters below are therefore not taken as edits, as OnOpenStatusChanged checks.
    const QScopedValueRollback<bool> showing(m_bShowing, true);
    ui->btnOpenStatus->setToggle(info.bOpen);
    m_notifyEditor->SetNotify(info);
    m_alarmOutEditor->SetAlarmOut(info.alarmOutLinks);
    m_defenceTimeEditor->SetDefenceTime(&info.defenceTimes);
    m_defenceTimeEditor->SetArmed(info.bOpen);
    ShowHolidayBars();
    UpdateArmedNow();
}

void ACSEventSchemeEditor::OnOpenStatusChanged(bool bOpen)
{
    // Toggles made while a record is being shown are not operator actions.
    if (m_bShowing)
        return;
    AlarmSchemeKey key;
    if (!ShownKey(key))
        return;
    // The document's record is copied, and only bOpen changes before ApplyPart records the step;
    // -1 names no tab.
    AlarmInfo info = m_document->Record(key);
    info.bOpen = bOpen;
    ApplyPart(PartArmed, info, bOpen ? tr("Arm") : tr("Disarm"), -1);
    // The defence-time editor is told directly because it also reflects the armed state.
    m_defenceTimeEditor->SetArmed(bOpen);
}

void ACSEventSchemeEditor::RefreshMarks()
{
    const QList<QPair<QAbstractButton*, QPair<QAlarmListItemView*, QList<int>>>> groups = {
        {ui->btnAlarm, {ui->listAlarm, AlarmSchemeCommon::ACSAlarmEvent}},
        {ui->btnAbnormal, {ui->listAbnormal, AlarmSchemeCommon::ACSAbnormalEvent}},
        {ui->btnNormal, {ui->listNormal, AlarmSchemeCommon::ACSNormalEvent}},
    };
    for (const auto& group : groups) {
        // Only the visible list is refreshed. Each of its types is keyed with m_strCurrentSource,
        // so the marks follow the selected door.
        if (!group.first->isChecked())
            continue;
        for (int iType : group.second.second) {
            AlarmSchemeKey key;
            const bool bKey = ToSchemeKey(m_strCurrentSource, iType, key);
            group.second.first->SetItemMark(iType, bKey && m_document->IsArmed(key));
            group.second.first->SetItemChanged(iType, bKey && m_document->IsChanged(key));
        }
    }
    // The changed-node sets are rebuilt from every changed key; both viewports are then repainted,
    // since their delegates read the sets at paint time.
    m_changedNodes = ChangedNodesOf(m_document->ChangedKeys());
    m_deviceTree->GetTreeView()->viewport()->update();
    ui->treeAlarmIn->viewport()->update();
    // Alarm-input marks are updated only while the external group is checked.
    if (!ui->btnExternalAlarm->isChecked())
        return;
    QTreeWidgetItem* top = ui->treeAlarmIn->topLevelItem(0);
    // The null check on top covers an empty tree, such as a device without alarm inputs.
    for (int i = 0; top && i < top->childCount(); ++i) {
        QTreeWidgetItem* child = top->child(i);
        const QVariant data = child->data(0, Qt::UserRole);
        const bool bArmed =
            data.isValid() && m_document->IsArmed(qMakePair(data.toString(), m_iExternalType));
        if (QLabel* mark = MarkOf(ui->treeAlarmIn, child))
            mark->setVisible(bArmed);
    }
}

void ACSEventSchemeEditor::UpdateControls()
{
    // Settings are live only when there is a scheme to edit: otherwise what the
    // operator flips would land nowhere.
    AlarmSchemeKey key;
    // Editing needs a selected source and a key for the group on show.
    const bool bEditable = !m_strCurrentSource.isEmpty() && ShownKey(key);
    ui->wndSetingsHeader->setEnabled(bEditable);
    ui->wndTabContainer->setEnabled(bEditable);
    ui->wndSubSetting->setEnabled(bEditable);
    ui->btnCopyTo->setEnabled(bEditable);
    const bool bModified = m_document->IsModified();
    // Save also needs a successful load and no save already running. Revert needs only a
    // modification and no running save.
    ui->btnSave->setEnabled(m_schemesLoaded && bModified && !m_bSaving);
    ui->btnRevert->setEnabled(bModified && !m_bSaving);
    ui->btnUndo->setEnabled(m_document->CanUndo());
    ui->btnRedo->setEnabled(m_document->CanRedo());
    // The tooltips name the step undo or redo would apply, as the document describes it.
    ui->btnUndo->setToolTip(m_document->CanUndo() ? tr("Undo: %1").arg(m_document->UndoText())
                                                  : tr("Nothing to undo"));
    ui->btnRedo->setToolTip(m_document->CanRedo() ? tr("Redo: %1").arg(m_document->RedoText())
                                                  : tr("Nothing to redo"));
}

// --- Events ----------------------------------------------------------------------

bool ACSEventSchemeEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Only a key the arrow handler takes is consumed; focus-in is passed on after
    // TabToCheckedButton.
    if (event->type() == QEvent::KeyPress && OnArrowKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::FocusIn)
        TabToCheckedButton(watched, static_cast<QFocusEvent*>(event));
    if (watched == ui->treeAlarmIn->viewport() && event->type() == QEvent::Resize) {
        // The base filter runs first, so the columns are fitted to the viewport's new width.
        const bool bResult = QFrame::eventFilter(watched, event);
        FitAlarmInColumns();
        return bResult;
    }
    return QFrame::eventFilter(watched, event);
}

void ACSEventSchemeEditor::customEvent(QEvent* event)
{
    // Only the custom command event type is handled; all other events are ignored here.
    if (event->type() != static_cast<QEvent::Type>(QCustomCommandEvent::EventTypeValue))
        return;
    const auto* command = static_cast<QCustomCommandEvent*>(event);
    // The query is answered only in the recovery mode, for the recover-window command, and only
    // when a result slot is supplied. The visibility flag reports whether this page is shown.
    if (QSystem::GetInstance()->GetMode() != kRecoverMode ||
        command->iCommand != QCustomCommandEvent::CommandRecoverWindow || !command->ppResult)
        return;
    *command->ppResult = new QRecoverSubWndBase(command->iParam, MODULE_INDEX_ACS_EVENT_CONFIG,
                                                QByteArray("QRecoverSubWndBase"), !isHidden());
}

void ACSEventSchemeEditor::showEvent(QShowEvent* event)
{
    // Before Init there is no loaded document to merge into, hence the m_initialised guard.
    QFrame::showEvent(event);
    // Back on the page: take in at once what others saved meanwhile.
    if (m_initialised)
        OnCheckStore();
}
