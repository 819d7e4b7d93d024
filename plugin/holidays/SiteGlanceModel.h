#pragma once

#include "plugin/holidays/SiteGlance.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

namespace Tamsic {

// The glance rows as a table: door or input, event, state, next change, holiday plan.
class SiteGlanceModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(QVector<SiteGlance::Row> rows);
    const QVector<SiteGlance::Row>& Rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<SiteGlance::Row> m_rows;
    QStringList m_header;
};

// Which rows show: those in the chosen state whose door, input or event name
// holds the filter text (without regard to case).
class SiteGlanceFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    enum State { AllStates, ArmedOnly, NotArmedOnly };

    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetText(const QString& text);
    void SetState(State state);
    // The rows shown, in the view's order.
    QVector<SiteGlance::Row> ShownRows() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString m_text;
    State m_state = AllStates;
};

}  // namespace Tamsic
