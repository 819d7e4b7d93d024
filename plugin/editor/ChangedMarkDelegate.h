#pragma once

#include "plugin/editor/QNoFocusItemDelegate.h"

#include <functional>

// Paints items as QNoFocusItemDelegate does, with a small dot at the right end of
// the items that hold changes not saved yet (the device tree's doors and
// controllers, the alarm-input tree's inputs). Which items those are, the page
// answers through the predicate; the delegate keeps no state of its own.
class ChangedMarkDelegate : public QNoFocusItemDelegate
{
    Q_OBJECT

public:
    using IsChangedFn = std::function<bool(const QModelIndex&)>;

    ChangedMarkDelegate(IsChangedFn isChanged, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QString ToolTipFor(const QModelIndex& index) const;

private:
    IsChangedFn m_isChanged;
};
