/*
 * Presents the rows as a flat five-column table and filters them for the view. SetRows replaces
 * everything through a model reset. The proxy reads the model's Rows directly by source row, so it
 * works only over a SiteGlanceModel; over any other model it rejects every row.
 */
#include "plugin/holidays/SiteGlanceModel.h"

#include <QBrush>
#include <QColor>

namespace Tamsic {

void SiteGlanceModel::SetRows(QVector<SiteGlance::Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // The header texts are re-read at every reset. Before the first SetRows, headerData falls back
    // to the base class.
    m_header = SiteGlance::Header();
    endResetModel();
}

int SiteGlanceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int SiteGlanceModel::columnCount(const QModelIndex& parent) const
{
    // Five must match both the entries of Header and the cases in data.
    return parent.isValid() ? 0 : 5;
}

QVariant SiteGlanceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const SiteGlance::Row& row = m_rows.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0: return row.strSource;
        case 1: return row.strEvent;
        case 2: return SiteGlance::StateText(row);
        case 3: return row.strNext;
        case 4: return row.strHoliday;
        default: return QVariant();
        }
    }
    // Only the state cell of an armed row gets its own colour; every other cell uses the view's
    // default.
    if (role == Qt::ForegroundRole && index.column() == 2 && row.bArmed)
        return QBrush(QColor(QStringLiteral("#3AAA24")));
    return QVariant();
}

QVariant SiteGlanceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_header.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_header.at(section);
}

void SiteGlanceFilter::SetText(const QString& text)
{
    // Trimmed, so a text of blanks alone shows every row; the match itself ignores case.
    m_text = text.trimmed();
    invalidateFilter();
}

void SiteGlanceFilter::SetState(State state)
{
    m_state = state;
    invalidateFilter();
}

QVector<SiteGlance::Row> SiteGlanceFilter::ShownRows() const
{
    QVector<SiteGlance::Row> rows;
    const auto* model = qobject_cast<const SiteGlanceModel*>(sourceModel());
    if (!model)
        return rows;
    rows.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        rows.append(model->Rows().at(mapToSource(index(r, 0)).row()));
    return rows;
}

bool SiteGlanceFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    Q_UNUSED(sourceParent)
    const auto* model = qobject_cast<const SiteGlanceModel*>(sourceModel());
    if (!model || sourceRow >= model->Rows().size())
        return false;
    const SiteGlance::Row& row = model->Rows().at(sourceRow);
    // The state test runs first, so a row in the wrong state is hidden whatever its names hold.
    if ((m_state == ArmedOnly && !row.bArmed) || (m_state == NotArmedOnly && row.bArmed))
        return false;
    return m_text.isEmpty() || row.strSource.contains(m_text, Qt::CaseInsensitive) ||
           row.strEvent.contains(m_text, Qt::CaseInsensitive);
}

}  // namespace Tamsic
