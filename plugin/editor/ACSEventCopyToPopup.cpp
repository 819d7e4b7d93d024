#include "plugin/editor/ACSEventCopyToPopup.h"

#include "plugin/entry/LogicServices.h"
#include "schemes/model/EventSource.h"
#include "ui_ACSEventCopyToPopup.h"

#include <SKVR/ACSGroupTreeModel.h>
#include <SKVR/ACSTreeModelExpand.h>
#include <SKVR/GroupTreeCtrl.h>
#include <SKVR/IDeviceManager.h>

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QStandardItem>

#include <algorithm>

namespace {

// Wide enough for the review of what the copy does below the tree.
constexpr int kFixedWidth = 360;
constexpr int kFixedHeight = 560;
// Gap between the dialog's bottom and the top of the widget it opens from.
constexpr int kGapAboveParent = 10;
constexpr int kLastDeviceType = 18;
// The channel kinds run from 0 to the door.
constexpr int kLastChannelKind = SKVRLogic::CHANNEL_KIND_DOOR;

void CollectWithDescendants(QStandardItem* item, QList<QStandardItem*>& listItems)
{
    if (!item)
        return;
    listItems.append(item);
    for (int row = 0; row < item->rowCount(); ++row)
        CollectWithDescendants(item->child(row), listItems);
}

}  // namespace

ACSEventCopyToPopup::ACSEventCopyToPopup(int iMode, QWidget* parent)
    : LXCustomDialog(OkButton | CancelButton, parent, LXDialog::CloseButton)
    , ui(new Ui::ACSEventCopyToPopup)
    , m_iMode(iMode)
{
    // The form names the widget it is set up on only when that has no name yet.
    GetCentralWidget()->setObjectName(QString());
    ui->setupUi(GetCentralWidget());
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kFixedWidth, kFixedHeight);
    // The toolkit's title bar would stay blank: say what the ticks are for.
    SetTitle(iMode == ModeAlarmIn ? tr("Copy to Inputs") : tr("Copy to Doors"));

    Tamsic::LogicServices& services = Tamsic::LogicServices::Instance();
    // Only the kind of channel copied to is ever shown, so only it is built.
    QVector<int> kinds;
    if (iMode == ModeDoor)
        kinds = {SKVRLogic::CHANNEL_KIND_DOOR};
    else if (iMode == ModeAlarmIn)
        kinds = {SKVRLogic::CHANNEL_KIND_ALARM_IN};
    m_model = new SKVRModel::ACSGroupTreeModel(services.deviceManager,
                                               SKVRModel::TreeModeAccessControl, ui->wndDevTree, kinds);
    m_model->SetExpandInterface(services.acsTreeExpand);
    m_tree = new SKVRComponent::GroupTreeCtrl(ui->wndDevTree);
    auto* treeLayout = new QHBoxLayout(ui->wndDevTree);
    treeLayout->setContentsMargins(1, 1, 1, 1);
    treeLayout->setSpacing(0);
    treeLayout->addWidget(m_tree);
    ConfigureTree();

    connect(m_tree, &SKVRComponent::GroupTreeCtrl::SignalChecked, this,
            &ACSEventCopyToPopup::OnGroupTreeChkChanged);
    connect(this, &LXCustomDialog::SignalOkButtonClicked, this, &ACSEventCopyToPopup::OnOk);
    connect(this, &LXCustomDialog::SignalCancelButtonClicked, this, &ACSEventCopyToPopup::OnCancel);
    // The set holds item pointers: a device leaving the site while the dialog is
    // open must not leave them dangling.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &ACSEventCopyToPopup::ForgetRows);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_checked.clear(); });

    PlaceAboveParent();
    UpdateReview();
}

ACSEventCopyToPopup::~ACSEventCopyToPopup()
{
    delete ui;
}

void ACSEventCopyToPopup::ConfigureTree()
{
    m_tree->SetDeviceManager(m_model->GetDeviceManager());
    m_tree->SetDragDropMode(0);
    m_tree->HideNodeEmap(true);
    m_tree->EnableCheckBox(true);
    m_tree->AddDeviceWhiteList(SKVRLogic::DEVICE_TYPE_ACS);
    if (m_iMode == ModeDoor) {
        for (int iType = 0; iType <= kLastDeviceType; ++iType) {
            if (iType != SKVRLogic::DEVICE_TYPE_ACS)
                m_tree->AddDeviceBlackList(iType);
        }
        for (int iKind = 0; iKind <= kLastChannelKind; ++iKind) {
            if (iKind != SKVRLogic::CHANNEL_KIND_DOOR)
                m_tree->AddChannelBlackList(iKind);
        }
    } else if (m_iMode == ModeAlarmIn) {
        for (int iKind = 0; iKind <= kLastChannelKind; ++iKind) {
            if (iKind != SKVRLogic::CHANNEL_KIND_ALARM_IN)
                m_tree->AddChannelBlackList(iKind);
        }
    }
    // Last: with the lists in place the model is filtered and expanded once.
    m_tree->SetModel(m_model);
}

void ACSEventCopyToPopup::PlaceAboveParent()
{
    const QWidget* owner = parentWidget();
    if (!owner)
        return;
    const QPoint corner = owner->mapToGlobal(QPoint(owner->width(), 0));
    move(corner.x() - width(), corner.y() - kGapAboveParent - height());
}

void ACSEventCopyToPopup::OnGroupTreeChkChanged(QModelIndex index, bool bChecked)
{
    m_tree->UpdateSelectedState(m_tree->GetSelectedItem(), bChecked);
    QList<QStandardItem*> checked;
    QList<QStandardItem*> unchecked;
    m_tree->GetCheckedItem(index, checked);
    m_tree->GetUnCheckedItem(index, unchecked);
    for (QStandardItem* item : qAsConst(checked))
        m_checked.insert(item);
    for (QStandardItem* item : qAsConst(unchecked))
        m_checked.remove(item);
    UpdateReview();
}

void ACSEventCopyToPopup::SetSource(const QString& strSource)
{
    m_strSource = strSource;
    EventSourceId id;
    if (!EventSourceId::parse(strSource, id))
        return;
    if (QStandardItem* item = m_model->FindChannelItem(id.channelId)) {
        item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
        item->setToolTip(tr("%1 is the source of the copy.").arg(item->text()));
    }
    UpdateReview();
}

void ACSEventCopyToPopup::SetPreview(PreviewFn preview)
{
    m_preview = std::move(preview);
    UpdateReview();
}

QList<QString> ACSEventCopyToPopup::TargetIds() const
{
    QList<QString> listIds;
    for (const QStandardItem* item : qAsConst(m_checked)) {
        const QString strId = TargetIdOf(item);
        if (!strId.isEmpty() && strId != m_strSource && !listIds.contains(strId))
            listIds.append(strId);
    }
    std::sort(listIds.begin(), listIds.end());
    return listIds;
}

void ACSEventCopyToPopup::UpdateReview()
{
    const QList<QString> targets = TargetIds();
    if (QAbstractButton* ok = GetButton(OkButton))
        ok->setEnabled(!targets.isEmpty());
    ui->lblPreview->setText(m_preview ? m_preview(targets) : QString());
}

void ACSEventCopyToPopup::ForgetRows(const QModelIndex& parent, int iFirst, int iLast)
{
    QList<QStandardItem*> going;
    for (int row = iFirst; row <= iLast; ++row)
        CollectWithDescendants(m_model->itemFromIndex(m_model->index(row, 0, parent)), going);
    for (QStandardItem* item : qAsConst(going))
        m_checked.remove(item);
    UpdateReview();
}

QString ACSEventCopyToPopup::TargetIdOf(const QStandardItem* item) const
{
    // Only channels are targets; a device node stands for nothing by itself (and
    // its id could name an unrelated channel, the two id ranges being separate).
    SKVRLogic::IDeviceManager* manager = m_model->GetDeviceManager();
    if (!manager || item->data(SKVRModel::RoleNodeKind).toInt() != SKVRModel::NodeKindChannel)
        return QString();
    const int64_t iChannelId = item->data(SKVRModel::RoleNodeId).toLongLong();
    SKVRLogic::ChannelInfo channel;
    if (manager->GetChannelInfo(iChannelId, channel) != SKVRLogic::RESULT_OK ||
        !manager->IsDeviceAvailable(channel.iDevUniqueId))
        return QString();
    if (m_iMode == ModeDoor && channel.iKind == SKVRLogic::CHANNEL_KIND_DOOR)
        return EventSource::DoorId(channel.iDevUniqueId, iChannelId);
    if (m_iMode == ModeAlarmIn && channel.iKind == SKVRLogic::CHANNEL_KIND_ALARM_IN)
        return EventSource::AlarmInId(channel.iDevUniqueId, iChannelId, true);
    return QString();
}

void ACSEventCopyToPopup::OnOk()
{
    const QList<QString> listIds = TargetIds();
    if (!listIds.isEmpty())
        emit SignalCopyTo(listIds);
    close();
}

void ACSEventCopyToPopup::OnCancel()
{
    close();
}
