/*
 * Keeps a map of alarm-output links keyed by link id and mirrors it onto the check boxes of a
 * device tree filtered to alarm-output channels. Operator ticks and clears go through
 * OnGroupTreeChkChanged into the map. SetAlarmOut replaces the map, and ShowLinksOf pushes the new
 * state onto the affected tree items only. Those items are found through a lazily built id-to-item
 * hash that any row change in the model discards. The settings panel edits only the link named by
 * m_strCurrentId, and each path that changes what is on show clears the panel first.
 */
#include "plugin/editor/alarm_out/QAlarmOutEditor.h"

#include "plugin/entry/LogicServices.h"
#include "schemes/model/EventSource.h"
#include "ui_QAlarmOutEditor.h"

#include <SKVR/GroupTreeCtrl.h>
#include <SKVR/GroupTreeModel.h>
#include <SKVR/IDeviceManager.h>
#include <LXGui/LXMessageNotify.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QStandardItem>
#include <QStyle>

namespace {

// Null-safe: only a channel node whose channel kind is alarm output counts.
bool IsAlarmOutItem(const QStandardItem* item)
{
    return item && item->data(SKVRModel::RoleNodeKind).toInt() == SKVRModel::NodeKindChannel &&
           item->data(SKVRModel::RoleChannelKind).toInt() == SKVRLogic::CHANNEL_KIND_ALARM_OUT;
}

// Needs a non-null item; callers check IsAlarmOutItem first.
QString LinkIdOf(const QStandardItem* item)
{
    return EventSource::AlarmOutLinkId(item->data(SKVRModel::RoleNodeId).toLongLong());
}

// A digit typed past the longest duration is taken back: the field keeps the
// number it held before that digit.
int WithoutLastDigit(int iValue)
{
    // Example: a value v*10+d that goes past the maximum goes back to v.
    return iValue / 10;
}

// "5s - 43200s": the range the duration field takes.
QString DurationRangeTip()
{
    return QStringLiteral("%1s - %2s").arg(AlarmOutLink::MinTime).arg(AlarmOutLink::MaxTime);
}

}  // namespace

QAlarmOutEditor::QAlarmOutEditor(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::QAlarmOutEditor)
    , m_manager(Tamsic::LogicServices::Instance().deviceManager)
{
    ui->setupUi(this);
    // The model holds only alarm-output channels and is parented to the tree's host widget.
    m_model = new SKVRModel::GroupTreeModel(m_manager, SKVRModel::TreeModeSiteOrder, ui->wndTree,
                                            {SKVRLogic::CHANNEL_KIND_ALARM_OUT});
    m_tree = new SKVRComponent::GroupTreeCtrl(ui->wndTree);
    auto* treeLayout = new QHBoxLayout(ui->wndTree);
    treeLayout->setContentsMargins(1, 1, 1, 1);
    treeLayout->setSpacing(0);
    treeLayout->addWidget(m_tree);
    // Runs after both the tree and the model exist, since it hands the model to the tree last.
    ConfigureTree();

    // Owned by the field; also used to judge the text in OnTimeEdited and on focus-out.
    m_validator = new QIntValidator(AlarmOutLink::MinTime, AlarmOutLink::MaxTime, ui->edtTime);
    ui->edtTime->setValidator(m_validator);
    ui->edtTime->setToolTip(DurationRangeTip());
    // The allowed range is in sight, not only in the tooltip.
    ui->edtTime->setPlaceholderText(QStringLiteral("%1-%2").arg(AlarmOutLink::MinTime).arg(AlarmOutLink::MaxTime));
    ui->label_3->setText(tr("seconds (%1 to %2)").arg(AlarmOutLink::MinTime).arg(AlarmOutLink::MaxTime));
    ui->edtTime->setAccessibleName(tr("Seconds the output stays on"));
    ui->btnAutoOpen->setAccessibleName(tr("Open automatically"));
    // Lets eventFilter catch focus leaving the duration field.
    ui->edtTime->installEventFilter(this);

    connect(m_tree, &SKVRComponent::GroupTreeCtrl::SignalChecked, this,
            &QAlarmOutEditor::OnGroupTreeChkChanged);
    connect(m_tree, &SKVRComponent::GroupTreeCtrl::SignalClicked, this,
            &QAlarmOutEditor::OnGroupTreeClicked);
    connect(m_tree, &SKVRComponent::GroupTreeCtrl::SignalSearchChanged, this,
            &QAlarmOutEditor::OnSearchChanged);
    // The hash holds raw item pointers, which a row change may leave dangling, so it is emptied
    // and then rebuilt by OutputItem on next use.
    const auto dropIndex = [this] {
        m_outputItems.clear();
        m_bOutputItemsBuilt = false;
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, dropIndex);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, dropIndex);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, dropIndex);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, dropIndex);
    // The switch also toggles when the editor shows a link; only the operator's
    // click is an edit, so the slot hangs on clicked, not on toggled.
    connect(ui->btnAutoOpen, &QAbstractButton::clicked, this, &QAlarmOutEditor::OnToolBtnClicked);
    // textEdited fires for typing only, not for setText, so showing a link never counts as an
    // edit.
    connect(ui->edtTime, &QLineEdit::textEdited, this, &QAlarmOutEditor::OnTimeEdited);

    // Starts with the panel disabled until a linked output is picked.
    ClearPanel();
}

QAlarmOutEditor::~QAlarmOutEditor()
{
    delete ui;
}

void QAlarmOutEditor::ConfigureTree()
{
    m_tree->SetDeviceManager(m_manager);
    m_tree->SetDragDropMode(0);
    m_tree->HideNodeEmap(true);
    m_tree->EnableCheckBox(true);
    m_tree->AddDeviceBlackList(SKVRLogic::DEVICE_TYPE_DECODER);
    m_tree->AddChannelWhiteList(SKVRLogic::CHANNEL_KIND_ALARM_OUT);
    for (int iKind : {1, 2, 3, 5, 6, 0})
        m_tree->AddChannelBlackList(iKind);
    // Last: with the lists in place the model is filtered and expanded once.
    m_tree->SetModel(m_model);
}

void QAlarmOutEditor::ClearPanel()
{
    ui->wndSetting->setEnabled(false);
    // Only clicked reaches OnToolBtnClicked, so this leaves every link as it was.
    ui->btnAutoOpen->setToggle(false);
    ui->edtTime->clear();
}

void QAlarmOutEditor::ShowLink(const AlarmOutLink& link)
{
    ui->btnAutoOpen->setToggle(link.bAutoOpen);
    ui->edtTime->setText(QString::number(link.Time));
    // Clears any red frame left over from another link's refused text.
    ShowTimeRefused(false, link.Time);
}

bool QAlarmOutEditor::IsUsable(const QStandardItem* item) const
{
    // Usable means an alarm-output node whose channel the manager knows and whose device it
    // reports as available.
    if (!IsAlarmOutItem(item) || !m_manager)
        return false;
    SKVRLogic::ChannelInfo channel;
    return m_manager->GetChannelInfo(item->data(SKVRModel::RoleNodeId).toLongLong(), channel) ==
               SKVRLogic::RESULT_OK &&
           m_manager->IsDeviceAvailable(channel.iDevUniqueId);
}

void QAlarmOutEditor::OnGroupTreeChkChanged(QModelIndex iIndex, bool bCheck)
{
    // Keeps the selection mark of the selected item in step with the new check state.
    m_tree->UpdateSelectedState(m_tree->GetSelectedItem(), bCheck);
    QList<QStandardItem*> checked;
    QList<QStandardItem*> unchecked;
    m_tree->GetCheckedItem(iIndex, checked);
    m_tree->GetUnCheckedItem(iIndex, unchecked);

    QString strNewlyLinked;
    int iNewlyLinked = 0;
    // A usable output not yet linked gets a default link. An unusable one loses its tick unless it
    // is already linked, so existing links to offline devices stay.
    for (QStandardItem* item : qAsConst(checked)) {
        if (!IsAlarmOutItem(item))
            continue;
        const QString strId = LinkIdOf(item);
        if (!IsUsable(item)) {
            // An offline controller's output: a tick that made no link would lie.
            if (!m_links.contains(strId))
                RefuseTick(item);
        } else if (!m_links.contains(strId)) {
            AlarmOutLink link;
            link.strLinkAlarmID = strId;
            m_links.insert(strId, link);
            strNewlyLinked = strId;
            ++iNewlyLinked;
        }
    }
    // Cleared outputs lose their links whether or not their device is online.
    for (const QStandardItem* item : qAsConst(unchecked)) {
        if (IsAlarmOutItem(item))
            m_links.remove(LinkIdOf(item));
    }
    // Example: ticking a device that links three outputs gives iNewlyLinked 3, so the panel keeps
    // what it showed unless that link was dropped.
    if (iNewlyLinked == 1) {
        // Ticking one output makes it the one whose settings are edited.
        m_strCurrentId = strNewlyLinked;
        ui->wndSetting->setEnabled(true);
        ShowLink(m_links.value(strNewlyLinked));
    } else if (!m_strCurrentId.isEmpty() && !m_links.contains(m_strCurrentId)) {
        // The output on show just lost its link: its panel would edit nothing.
        m_strCurrentId.clear();
        ClearPanel();
    }
    // Emitted on every check change, even when no link was added or removed.
    emit SignalLinksEdited();
}

void QAlarmOutEditor::RefuseTick(QStandardItem* item)
{
    // Undoes the tick both in the model and in the tree's selection mark.
    item->setCheckState(Qt::Unchecked);
    m_tree->UpdateSelectedState(item, false);
    SKVRLogic::ChannelInfo channel;
    SKVRLogic::DeviceInfo device;
    QString strDevice;
    if (m_manager &&
        m_manager->GetChannelInfo(item->data(SKVRModel::RoleNodeId).toLongLong(), channel) ==
            SKVRLogic::RESULT_OK &&
        m_manager->GetDeviceInfo(channel.iDevUniqueId, device) == SKVRLogic::RESULT_OK)
        strDevice = QString::fromStdString(device.strName);
    const QString text =
        tr("%1 is offline: its alarm outputs cannot be linked until it is back.").arg(strDevice);
    // The reason stays on the item's tooltip after the notification has gone.
    item->setToolTip(text);
    LXSingleton<LXMessageNotify>::Instance().AddTextNotification(text);
}

void QAlarmOutEditor::OnGroupTreeClicked(QModelIndex, int)
{
    // Cleared first, so a click on an unusable or unlinked output leaves the panel disabled.
    m_strCurrentId.clear();
    ClearPanel();
    const QStandardItem* item = m_tree->GetSelectedItem();
    if (!IsUsable(item))
        return;
    const QString strId = LinkIdOf(item);
    const auto it = m_links.constFind(strId);
    if (it == m_links.constEnd())
        return;
    ui->wndSetting->setEnabled(true);
    m_strCurrentId = strId;
    ShowLink(it.value());
}

void QAlarmOutEditor::OnSearchChanged()
{
    // Every output item, ticked or not, is set back from m_links, and the panel is enabled only
    // for the selected linked output.
    ClearPanel();
    QList<QStandardItem*> items;
    QList<QStandardItem*> unchecked;
    m_tree->GetAllCheckedItem(items);
    m_tree->GetAllUnCheckedItem(unchecked);
    items += unchecked;

    const QStandardItem* selected = m_tree->GetSelectedItem();
    for (QStandardItem* item : qAsConst(items)) {
        if (!IsAlarmOutItem(item))
            continue;
        const QString strId = LinkIdOf(item);
        const bool bLinked = m_links.contains(strId);
        item->setCheckState(bLinked ? Qt::Checked : Qt::Unchecked);
        m_tree->UpdateSelectedState(item, bLinked);
        if (bLinked && item == selected) {
            ui->wndSetting->setEnabled(true);
            // The enabled panel edits the selected output, whatever was on show before.
            m_strCurrentId = strId;
        }
    }
    const auto it = m_links.constFind(m_strCurrentId);
    // A current output that is still linked is shown again, even if the panel stayed disabled.
    if (!m_strCurrentId.isEmpty() && it != m_links.constEnd())
        ShowLink(it.value());
}

void QAlarmOutEditor::OnToolBtnClicked()
{
    // With no current link, the click changes nothing and nothing is emitted.
    const auto it = m_links.find(m_strCurrentId);
    if (it == m_links.end())
        return;
    it->bAutoOpen = ui->btnAutoOpen->isToggled();
    emit SignalLinksEdited();
}

void QAlarmOutEditor::OnTimeEdited()
{
    bool bNumber = false;
    const int iValue = ui->edtTime->text().toInt(&bNumber);
    // Non-numbers, such as an empty field, skip this step and are judged by the validator below.
    if (bNumber && iValue > AlarmOutLink::MaxTime)
        ui->edtTime->setText(QString::number(WithoutLastDigit(iValue)));

    // The field is trimmed even with no current link, but only a current link takes a value.
    const auto it = m_links.find(m_strCurrentId);
    if (it == m_links.end())
        return;
    QString strText = ui->edtTime->text();
    int iPos = 0;
    // validate takes non-const arguments, hence the copies; text below the minimum is
    // Intermediate, not Acceptable, and leaves the link alone.
    const bool bAcceptable = m_validator->validate(strText, iPos) == QValidator::Acceptable;
    // Until the text is a duration the output takes, the field says so in red and
    // the output keeps the value it had.
    ShowTimeRefused(!bAcceptable, it->Time);
    // Retyping the same number emits nothing.
    if (bAcceptable && it->Time != strText.toInt()) {
        it->Time = strText.toInt();
        emit SignalTimeEdited();
    }
}

void QAlarmOutEditor::ShowTimeRefused(bool bRefused, int iKept)
{
    // The dynamic property is for style-sheet selectors; unpolish and polish make the style read
    // it again, since a property change alone does not restyle the field.
    ui->edtTime->setProperty("refused", bRefused);
    ui->edtTime->style()->unpolish(ui->edtTime);
    ui->edtTime->style()->polish(ui->edtTime);
    ui->edtTime->setToolTip(bRefused ? tr("Enter %1 to %2 seconds. The output keeps %3 s until then.")
                                           .arg(AlarmOutLink::MinTime)
                                           .arg(AlarmOutLink::MaxTime)
                                           .arg(iKept)
                                     : DurationRangeTip());
}

bool QAlarmOutEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Acts only when focus leaves the duration field while there is a current link and the text is
    // unacceptable.
    if (watched == ui->edtTime && event->type() == QEvent::FocusOut) {
        const auto it = m_links.constFind(m_strCurrentId);
        QString strText = ui->edtTime->text();
        int iPos = 0;
        if (it != m_links.constEnd() &&
            m_validator->validate(strText, iPos) != QValidator::Acceptable) {
            // Said aloud, so nobody leaves believing the typed value was taken.
            LXSingleton<LXMessageNotify>::Instance().AddTextNotification(
                tr("%1 is not from %2 to %3 seconds: the output keeps %4 s.")
                    .arg(strText.isEmpty() ? tr("An empty duration") : strText)
                    .arg(AlarmOutLink::MinTime)
                    .arg(AlarmOutLink::MaxTime)
                    .arg(it->Time));
            // The field goes back to the kept value, so it shows what the link holds.
            ui->edtTime->setText(QString::number(it->Time));
            ShowTimeRefused(false, it->Time);
        }
    }
    // The event is still passed on, so the field loses focus as usual.
    return QWidget::eventFilter(watched, event);
}

void QAlarmOutEditor::SetAlarmOut(const QList<AlarmOutLink>& listLinks)
{
    // Only the outputs linked before or now change state: a walk of the whole tree
    // on every door shown grows with the site.
    QList<QString> touched = m_links.keys();
    // The old ids were gathered first, so outputs that lose their link are unticked too.
    m_links.clear();
    for (const AlarmOutLink& link : listLinks) {
        m_links.insert(link.strLinkAlarmID, link);
        touched << link.strLinkAlarmID;
    }
    // Ids may repeat in touched; each repeated item is simply set again.
    ShowLinksOf(touched);
}

void QAlarmOutEditor::ShowLinksOf(const QList<QString>& ids)
{
    ClearPanel();
    for (const QString& strId : ids) {
        QStandardItem* item = OutputItem(strId);
        if (!item)
            continue;
        const bool bLinked = m_links.contains(strId);
        // Items already in the right state are left as they are.
        if ((item->checkState() == Qt::Checked) != bLinked)
            item->setCheckState(bLinked ? Qt::Checked : Qt::Unchecked);
        m_tree->UpdateSelectedState(item, bLinked);
    }
    const QStandardItem* selected = m_tree->GetSelectedItem();
    if (IsAlarmOutItem(selected) && m_links.contains(LinkIdOf(selected))) {
        // The enabled panel edits the selected output, whatever was on show before.
        ui->wndSetting->setEnabled(true);
        m_strCurrentId = LinkIdOf(selected);
    }
    // m_strCurrentId is kept across a reload, so a link still present under that id is shown
    // again.
    const auto it = m_links.constFind(m_strCurrentId);
    if (!m_strCurrentId.isEmpty() && it != m_links.constEnd())
        ShowLink(it.value());
}

QStandardItem* QAlarmOutEditor::OutputItem(const QString& strId)
{
    if (!m_bOutputItemsBuilt) {
        m_bOutputItemsBuilt = true;
        // Only top-level device rows and their direct children are walked; outputs nested deeper
        // are not indexed.
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const QStandardItem* device = m_model->item(row);
            for (int c = 0; c < device->rowCount(); ++c) {
                QStandardItem* channel = device->child(c);
                if (IsAlarmOutItem(channel))
                    m_outputItems.insert(LinkIdOf(channel), channel);
            }
        }
    }
    // value() yields null for an id with no item.
    return m_outputItems.value(strId);
}

int QAlarmOutEditor::GetAlarmOut(QList<AlarmOutLink>& listLinks) const
{
    listLinks.clear();
    for (auto it = m_links.constBegin(); it != m_links.constEnd(); ++it) {
        // The key is written back, so the id in each returned link matches its map key.
        AlarmOutLink link = it.value();
        link.strLinkAlarmID = it.key();
        SKVRLogic::ChannelInfo channel;
        // Links are kept only while the manager still reports their channel as an alarm output;
        // with no manager, the list comes back empty.
        if (m_manager &&
            m_manager->GetChannelInfo(EventSource::AlarmOutChannelOf(it.key()), channel) ==
                SKVRLogic::RESULT_OK &&
            channel.iKind == SKVRLogic::CHANNEL_KIND_ALARM_OUT)
            listLinks.append(link);
    }
    return 0;
}
