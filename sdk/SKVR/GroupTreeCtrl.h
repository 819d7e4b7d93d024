#pragma once

#include "SKVRGlobal.h"

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QLabel;
class QLineEdit;
class QStandardItem;
class QTreeView;

namespace SKVRLogic {
class IDeviceManager;
}

namespace SKVRModel {
class GroupTreeModel;
}

namespace SKVRComponent {

class GroupTreeFilter;

// The device tree with a search box.
//
// Contract:
// - Visible items: a device shows when its type passes the device lists and a
//   channel when its device shows and its kind passes the channel lists (a
//   non-empty white list admits only its codes; a black list removes its codes).
//   A search text shows the devices and channels whose name contains it (ignoring
//   case and accents: "cafe" finds "Café"), with their devices, and every channel
//   of a device whose name matches; when nothing matches, a line under the search
//   field says so. Every row's tooltip gives its whole name (a channel's with its
//   device), since names are cut at the tree's width. Changing the search text expands the tree and emits
//   SignalSearchChanged(). E-map nodes are hidden by HideNodeEmap(true).
// - Check boxes (EnableCheckBox(true)): checking or unchecking an item by mouse or
//   key gives the same state to its visible descendants, sets each ancestor to the
//   combination of its visible children (checked, unchecked or partially checked)
//   and then emits SignalChecked(index, checked) with the model index of the item.
//   Check states set by code (QStandardItem::setCheckState) emit nothing.
// - GetCheckedItem / GetUnCheckedItem(index, out) replace out with the visible
//   items under index, index itself included, that are checked / unchecked
//   (partially checked items are in neither), in tree order. index may be an index
//   of the model or of the view; an invalid index stands for the whole tree, which
//   is what GetAllCheckedItem / GetAllUnCheckedItem use.
// - GetSelectedItem(): the view's current item, or null.
// - UpdateSelectedState(item, selected): marks item as selected (bold) or not and
//   brings its ancestors' check states in line with item's; emits nothing.
// - SignalClicked(index, nodeKind) follows a click on an item, with its model
//   index and node kind (role 1058).
// - The model and the device manager are not owned.
// - Each list change or SetModel with a model set re-filters and re-expands the
//   whole tree; on a large site set the lists first and the model last.
class SKVR_EXPORT GroupTreeCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit GroupTreeCtrl(QWidget* parent = nullptr);
    ~GroupTreeCtrl() override;

    void SetDeviceManager(SKVRLogic::IDeviceManager* manager);
    SKVRLogic::IDeviceManager* GetDeviceManager() const;
    void SetModel(SKVRModel::GroupTreeModel* model);
    SKVRModel::GroupTreeModel* GetModel() const;
    // A QAbstractItemView::DragDropMode value; 0 turns drag and drop off.
    void SetDragDropMode(int iMode);
    void HideNodeEmap(bool bHide);
    void EnableCheckBox(bool bEnable);

    void AddDeviceWhiteList(int iDeviceType);
    void AddChannelWhiteList(int iChannelKind);
    void AddDeviceBlackList(int iDeviceType);
    void AddChannelBlackList(int iChannelKind);

    QStandardItem* GetSelectedItem() const;
    void UpdateSelectedState(QStandardItem* item, bool bSelected);

    void GetCheckedItem(const QModelIndex& index, QList<QStandardItem*>& listItems) const;
    void GetUnCheckedItem(const QModelIndex& index, QList<QStandardItem*>& listItems) const;
    void GetAllCheckedItem(QList<QStandardItem*>& listItems) const;
    void GetAllUnCheckedItem(QList<QStandardItem*>& listItems) const;

    // Whether item passes the lists and the search.
    bool IsItemVisible(const QStandardItem* item) const;
    void SetSearchText(const QString& strText);
    QTreeView* GetTreeView() const;
    QLineEdit* GetSearchEdit() const;

signals:
    void SignalClicked(const QModelIndex& index, int iNodeKind);
    void SignalSearchChanged();
    void SignalChecked(const QModelIndex& index, bool bChecked);

private:
    void OnSearchTextChanged(const QString& strText);
    void OnViewClicked(const QModelIndex& viewIndex);
    bool OnUserCheck(const QModelIndex& sourceIndex, Qt::CheckState state);
    void FiltersChanged();
    void RefreshParentCheckStates();
    QStandardItem* ItemFor(const QModelIndex& index) const;
    void CollectItems(const QModelIndex& index, Qt::CheckState state,
                      QList<QStandardItem*>& listItems) const;

    SKVRLogic::IDeviceManager* m_manager = nullptr;
    QPointer<SKVRModel::GroupTreeModel> m_model;
    GroupTreeFilter* m_filter;
    QLineEdit* m_search;
    QLabel* m_noMatch = nullptr;
    QTreeView* m_view;
};

}  // namespace SKVRComponent
