/*
 * Paints each item through QStyledItemDelegate from a copy of the option with the focus state bit
 * cleared.
 */
#include "plugin/editor/QNoFocusItemDelegate.h"

void QNoFocusItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
}
