#pragma once

// Header-only: drives a device tree control the way the operator does, through
// its view. Tests that use it link the SKVR stand-in themselves.
#include "tools/common/GrabSupport.h"

#include <SKVR/GroupTreeCtrl.h>

#include <QAbstractItemModel>
#include <QStringList>
#include <QTest>
#include <QTreeView>

namespace kovara::test {

// The view's index of the row named name, searched in tree order; invalid when
// the view does not show it.
inline QModelIndex ViewIndexOf(const SKVRComponent::GroupTreeCtrl* tree, const QString& name,
                               const QModelIndex& parent = QModelIndex())
{
    return kovara::grab::FindRowNamed(tree->GetTreeView()->model(), name, parent);
}

// The names the view shows, in tree order.
inline QStringList ShownNames(const SKVRComponent::GroupTreeCtrl* tree,
                              const QModelIndex& parent = QModelIndex())
{
    QStringList names;
    const QAbstractItemModel* model = tree->GetTreeView()->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        names << index.data().toString() << ShownNames(tree, index);
    }
    return names;
}

// The operator ticks or clears a row's check box (what the view's delegate does
// with a click on it). False when the row is not shown.
inline bool OperatorCheck(SKVRComponent::GroupTreeCtrl* tree, const QString& name, bool bChecked)
{
    const QModelIndex index = ViewIndexOf(tree, name);
    return index.isValid() &&
           tree->GetTreeView()->model()->setData(index, bChecked ? Qt::Checked : Qt::Unchecked,
                                                 Qt::CheckStateRole);
}

// The operator clicks a row's name: it becomes the current row and the tree
// reports the click. The tree must be shown. False when the row is not shown.
inline bool OperatorClick(SKVRComponent::GroupTreeCtrl* tree, const QString& name)
{
    QTreeView* view = tree->GetTreeView();
    const QModelIndex index = ViewIndexOf(tree, name);
    if (!index.isValid())
        return false;
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    // Right of the check box and icon, on the name.
    const QPoint point(rect.left() + qMin(rect.width() - 2, 60), rect.center().y());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    return view->currentIndex() == index;
}

}  // namespace kovara::test
