/*
 * Keeps one list's rows in an exclusive button group in the main area, with a sub area below that
 * a toggle button opens and closes. Rows are found by text when added and by type when marked or
 * selected. A user click, or Up and Down, reaches SignalCurrentItemChanged through
 * OnGroupBtnClicked, while SelectType checks a row silently. Each row is filtered so its context
 * menu becomes SignalRowMenu, and focus entering or leaving restyles every row.
 */
#include "plugin/editor/QAlarmListItemView.h"

#include "plugin/editor/QAlarmListItem.h"
#include "ui_QAlarmListItemView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

QAlarmListItemView::QAlarmListItemView(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::QAlarmListItemView)
{
    ui->setupUi(this);
    // Checking one row unchecks the others, so CurrentType names at most one type.
    m_group.setExclusive(true);

    auto* mainLayout = new QVBoxLayout(ui->wndMain);
    mainLayout->setContentsMargins(0, 10, 0, 0);
    mainLayout->setSpacing(0);
    auto* subLayout = new QVBoxLayout(ui->wndSub);
    subLayout->setContentsMargins(0, 0, 0, 10);
    subLayout->setSpacing(0);

    ui->wndSubContainer->hide();
    // The toggle starts checked and the call at the end applies it, so the sub area starts open
    // inside its hidden container.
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
    // A name already present reuses its row and keeps the row's first type; iType is then ignored.
    if (QAlarmListItem* existing = FindByText(strName)) {
        existing->show();
        return;
    }
    auto* item = new QAlarmListItem(ui->wndMain);
    item->setText(strName);
    item->SetType(iType);
    // The first row starts checked, so CurrentType reports its type from the start without any
    // signal.
    if (m_group.buttons().isEmpty())
        item->setChecked(true);
    ui->wndMain->layout()->addWidget(item);
    m_group.addButton(item);
    // This filter turns a right click on the row into SignalRowMenu.
    item->installEventFilter(this);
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

void QAlarmListItemView::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The next shown row up or down becomes the checked one, as a click would make it.
    QList<QAbstractButton*> rows;
    for (QAbstractButton* button : m_group.buttons())
        if (!button->isHidden())
            rows << button;
    const int current = rows.indexOf(m_group.checkedButton());
    const int next = current + step;
    // Nothing moves at either end of the list, or when the checked row is hidden and so not among
    // the shown rows.
    if (current < 0 || next < 0 || next >= rows.size())
        return;
    rows.at(next)->setChecked(true);
    // setChecked emits no buttonClicked, so the slot is called directly to send the signal a click
    // would.
    OnGroupBtnClicked(rows.at(next));
}

void QAlarmListItemView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    ShowFocus(true);
}

void QAlarmListItemView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    ShowFocus(false);
}

void QAlarmListItemView::ShowFocus(bool bFocus)
{
    for (QAbstractButton* row : m_group.buttons()) {
        row->setProperty("listFocus", bFocus);
        // A property the style sheet reads takes effect after a new polish.
        row->style()->unpolish(row);
        row->style()->polish(row);
    }
}

bool QAlarmListItemView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        if (auto* item = qobject_cast<QAlarmListItem*>(watched)) {
            emit SignalRowMenu(item->Type(), static_cast<QContextMenuEvent*>(event)->globalPos());
            // Returning true keeps the event from reaching the row or its parents.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QAlarmListItem* QAlarmListItemView::FindByText(const QString& strText) const
{
    // An exact, case-sensitive match; the first row found wins.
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
