#include "plugin/editor/QAlarmListItemView.h"

#include "plugin/editor/QAlarmListItem.h"
#include "ui_QAlarmListItemView.h"

#include <QVBoxLayout>

QAlarmListItemView::QAlarmListItemView(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::QAlarmListItemView)
{
    ui->setupUi(this);
    m_group.setExclusive(true);

    auto* mainLayout = new QVBoxLayout(ui->wndMain);
    mainLayout->setContentsMargins(0, 10, 0, 0);
    mainLayout->setSpacing(0);
    auto* subLayout = new QVBoxLayout(ui->wndSub);
    subLayout->setContentsMargins(0, 0, 0, 10);
    subLayout->setSpacing(0);

    ui->wndSubContainer->hide();
    ui->btnSubControll->setChecked(true);
    connect(ui->btnSubControll, &QPushButton::clicked, this,
            &QAlarmListItemView::OnSubControllClicked);
    connect(&m_group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &QAlarmListItemView::OnGroupBtnClicked);
    OnSubControllClicked();
}

QAlarmListItemView::~QAlarmListItemView() = default;

void QAlarmListItemView::AddItem(const QString& strName, int iType)
{
    if (QAlarmListItem* existing = FindByText(strName)) {
        existing->show();
        return;
    }
    auto* item = new QAlarmListItem(ui->wndMain);
    item->setText(strName);
    item->SetType(iType);
    if (m_group.buttons().isEmpty())
        item->setChecked(true);
    ui->wndMain->layout()->addWidget(item);
    m_group.addButton(item);
}

int QAlarmListItemView::CurrentType() const
{
    const auto* item = qobject_cast<QAlarmListItem*>(m_group.checkedButton());
    return item ? item->Type() : -1;
}

void QAlarmListItemView::SetItemMark(int iType, bool bOn)
{
    if (QAlarmListItem* item = FindByType(iType))
        item->SetMarkVisible(bOn);
}

void QAlarmListItemView::SetItemChanged(int iType, bool bOn)
{
    if (QAlarmListItem* item = FindByType(iType))
        item->SetChangedVisible(bOn);
}

bool QAlarmListItemView::SelectType(int iType)
{
    QAlarmListItem* item = FindByType(iType);
    if (!item)
        return false;
    item->setChecked(true);
    return true;
}

void QAlarmListItemView::SetSubAreaVisible(bool bVisible)
{
    ui->wndSubContainer->setVisible(bVisible);
    ui->wndSpace->setVisible(!bVisible);
}

void QAlarmListItemView::OnSubControllClicked()
{
    const bool bOpen = ui->btnSubControll->isChecked();
    ui->wndSub->setVisible(bOpen);
    ui->wndSubSpace->setVisible(bOpen);
    ui->wndSubSpace2->setVisible(!bOpen);
}

void QAlarmListItemView::OnGroupBtnClicked(QAbstractButton* button)
{
    if (auto* item = qobject_cast<QAlarmListItem*>(button))
        emit SignalCurrentItemChanged(item->text(), item->Type());
}

QAlarmListItem* QAlarmListItemView::FindByText(const QString& strText) const
{
    for (QAbstractButton* button : m_group.buttons()) {
        if (button->text() == strText)
            return qobject_cast<QAlarmListItem*>(button);
    }
    return nullptr;
}

QAlarmListItem* QAlarmListItemView::FindByType(int iType) const
{
    // The group keeps the rows in the order they were added.
    for (QAbstractButton* button : m_group.buttons()) {
        auto* item = qobject_cast<QAlarmListItem*>(button);
        if (item && item->Type() == iType)
            return item;
    }
    return nullptr;
}
