#pragma once

#include <QSet>
#include <QSortFilterProxyModel>

#include <functional>

class QStandardItem;
class QStandardItemModel;

namespace SKVRComponent {

// What the tree control shows of its model: type lists, search and e-map
// nodes filter rows; check boxes are shown only when enabled, and a check change
// from the view is handed to the control instead of being written directly.
class GroupTreeFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using CheckHandler = std::function<bool(const QModelIndex& sourceIndex, Qt::CheckState state)>;

    explicit GroupTreeFilter(QObject* parent = nullptr);

    void SetCheckHandler(CheckHandler handler);
    void SetCheckBoxEnabled(bool bEnabled);
    bool IsCheckBoxEnabled() const;
    void SetHideEmap(bool bHide);
    void AddDeviceWhite(int iType);
    void AddDeviceBlack(int iType);
    void AddChannelWhite(int iKind);
    void AddChannelBlack(int iKind);
    void SetSearchText(const QString& strText);
    // Re-applies the filters after a change of the lists.
    void Refilter();

    void setSourceModel(QAbstractItemModel* model) override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Whether the model row passes lists and search (its device included).
    bool AcceptsSource(const QModelIndex& sourceIndex) const;
    // A name as the search compares it: without accents, case folded.
    static QString FoldForSearch(const QString& strText);
    static bool IsAscii(const QString& strText);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool AcceptsItem(const QStandardItem* item) const;
    bool DevicePassesLists(const QStandardItem* device) const;
    bool NameMatches(const QStandardItem* item) const;
    QString ToolTipOf(const QModelIndex& index) const;

    // The source as items: filtering reads them directly, not through indexes and
    // the model's data(), since every row is asked on every keystroke.
    const QStandardItemModel* m_items = nullptr;
    CheckHandler m_checkHandler;
    bool m_bCheckBox = false;
    bool m_bHideEmap = false;
    QSet<int> m_deviceWhite, m_deviceBlack, m_channelWhite, m_channelBlack;
    QString m_strSearch;
    bool m_bAsciiSearch = true;
};

}  // namespace SKVRComponent
