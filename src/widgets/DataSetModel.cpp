/*
 * Presents an SqlComponent's rows as a read-only table. Rows and columns come straight from the
 * dataset while it is open, and the model resets each time the dataset opens or closes. Shown
 * texts can pass through an optional per-column mapping, while the edit role gets the stored text
 * unchanged.
 */
#include "widgets/DataSetModel.h"

#include "store/SqlComponent.h"

#include <QSqlField>

namespace quorel {

DataSetModel::DataSetModel(SqlComponent *ds, QObject *parent)
    : QAbstractTableModel(parent)
    , m_ds(ds)
{
    // Every open or close replaces the rows wholesale.
    connect(ds, &SqlComponent::opened, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(ds, &SqlComponent::closed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // A closed dataset shows as an empty table, with zero rows and zero columns.
    return parent.isValid() || !m_ds->isOpen() ? 0 : m_ds->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_ds->isOpen() ? 0 : m_ds->fields().count();
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid() || !m_ds->isOpen())
        return {};
    // Read in place: this runs for every cell the grid shows.
    const auto &rows = m_ds->rows();
    if (index.row() >= rows.size())
        return {};
    const auto &row = rows.at(index.row());
    // A short row yields nothing for its missing columns rather than reading past its end.
    if (index.column() >= row.size())
        return {};
    const QVariant &v = row.at(index.column());
    // SQL NULL shows as an empty string, not as a null marker.
    const QString text = v.isNull() ? QString() : v.toString();
    // The mapping changes only what is displayed, and is skipped when none is set.
    return m_display && role == Qt::DisplayRole ? m_display(index.column(), text) : text;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < columnCount() ? m_ds->fields().fieldName(section) : QVariant();
    // Vertical headers are blank rather than row numbers.
    return QString();
}

} // namespace quorel
