#pragma once

#include <QStyledItemDelegate>

// Paints items as the styled delegate does, but never with a focus frame: the
// alarm-input tree marks its current item by its selection colour alone.
class QNoFocusItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
