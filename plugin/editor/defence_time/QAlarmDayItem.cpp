/*
 * Paints the hour ruler with DefenceTimePainter at a fixed height, in colours that follow the
 * enabled state.
 */
#include "plugin/editor/defence_time/QAlarmDayItem.h"

#include <QPainter>

QAlarmDayItem::QAlarmDayItem(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QAlarmDayItem"));
    setFixedHeight(RulerHeight);
}

void QAlarmDayItem::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    Tamsic::DefenceTimePainter::PaintRuler(painter, size(), font(), isEnabled(), m_colours);
}
