/*
 * Builds a row's form with both marks hidden, then shows or hides the armed mark and the
 * unsaved-change mark on request. Each query reads the label's own hidden flag.
 */
#include "plugin/editor/QAlarmListItem.h"

#include "ui_QAlarmListItem.h"

QAlarmListItem::QAlarmListItem(QWidget* parent)
    : QPushButton(parent)
    , ui(new Ui::QAlarmListItem)
{
    ui->setupUi(this);
    ui->lblPix->hide();
    ui->lblChanged->hide();
    ui->lblChanged->setToolTip(tr("Changed, not saved yet"));
}

QAlarmListItem::~QAlarmListItem() = default;

void QAlarmListItem::SetMarkVisible(bool bOn)
{
    ui->lblPix->setVisible(bOn);
}

bool QAlarmListItem::IsMarkVisible() const
{
    // isHidden, not isVisible: the mark is set while the list may still be hidden.
    return !ui->lblPix->isHidden();
}

void QAlarmListItem::SetChangedVisible(bool bOn)
{
    ui->lblChanged->setVisible(bOn);
}

bool QAlarmListItem::IsChangedVisible() const
{
    return !ui->lblChanged->isHidden();
}
