/*
 * Wraps a search model with one extra column after the source's last one, plus a mark in the row
 * header, both taken from m_openBy. m_openBy maps a module name, read from the source's column 0
 * display text, to the joined texts of that module's open marks. refresh rebuilds the map from
 * openMarks and emits change signals only when the map differs. The extra column has no source
 * index, so index, parent, sibling, mapToSource, data and flags use isExtra to handle it
 * themselves. confirmListedModule decides whether a module listed at a history mark has changed
 * since then, and if so asks before overwriting it.
 */
#include "catalogue/ListingGuard.h"

#include "editors/SaveConflict.h"
#include "store/History.h"
#include "store/ModuleGuard.h"
#include "store/OpenMarks.h"

namespace quorel {

OpenByColumn::OpenByColumn(QAbstractItemModel *source, QObject *parent)
    : QIdentityProxyModel(parent)
{
    setSourceModel(source);
}

void OpenByColumn::refresh(TDMFrm *dm, const QString &instance)
{
    QHash<QString, QString> openBy;
    // Each mark is appended to its module's entry. Two marks A and B give "A；B".
    for (const OpenMark &m : openMarks(dm, QString(), instance)) {
        QString &text = openBy[m.module];
        text += (text.isEmpty() ? QString() : QStringLiteral("；")) + openMarkText(m);
    }
    // When the map is unchanged, no signals go out and the view does not repaint on every refresh.
    if (openBy == m_openBy)
        return;
    m_openBy = openBy;
    const int column = columnCount() - 1;
    if (rowCount() > 0) {
        // The whole extra column and every row header are announced, since the "●" mark depends on
        // the same map. With zero rows nothing is emitted.
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
}

bool OpenByColumn::isExtra(const QModelIndex &index) const
{
    // A cell is extra when its column equals the source's column count. With 3 source columns, the
    // extra column is column 3.
    return index.isValid() && sourceModel() && index.column() == sourceModel()->columnCount();
}

int OpenByColumn::rowCount(const QModelIndex &parent) const
{
    // Any valid parent has no rows, which keeps the table flat.
    return parent.isValid() ? 0 : QIdentityProxyModel::rowCount();
}

bool OpenByColumn::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

int OpenByColumn::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    // Without a listing there is nothing to say who has open.
    const int n = sourceModel()->columnCount();
    // For example, 4 source columns give 5. A source with 0 columns gives 0.
    return n == 0 ? 0 : n + 1;
}

QModelIndex OpenByColumn::index(int row, int column, const QModelIndex &parent) const
{
    // The source has no index for this column, so the proxy makes its own. Rows out of range fall
    // through to the base class.
    if (!parent.isValid() && sourceModel() && column == sourceModel()->columnCount() && row >= 0 && row < rowCount())
        return createIndex(row, column);
    return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex OpenByColumn::parent(const QModelIndex &child) const
{
    return isExtra(child) ? QModelIndex() : QIdentityProxyModel::parent(child);
}

QModelIndex OpenByColumn::sibling(int row, int column, const QModelIndex &idx) const
{
    // Routing through index gives a sibling in the extra column the proxy's own index instead of
    // one mapped from the source.
    return index(row, column, parent(idx));
}

QModelIndex OpenByColumn::mapToSource(const QModelIndex &proxyIndex) const
{
    return isExtra(proxyIndex) ? QModelIndex() : QIdentityProxyModel::mapToSource(proxyIndex);
}

QVariant OpenByColumn::data(const QModelIndex &index, int role) const
{
    if (!isExtra(index))
        return QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    // A row whose module has no marks shows an empty string.
    return m_openBy.value(sourceModel()->index(index.row(), 0).data(Qt::DisplayRole).toString());
}

QVariant OpenByColumn::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && sourceModel() && section == sourceModel()->columnCount())
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("打开者")) : QVariant();
    // The column may be scrolled out of sight; the row's header marks the row all the same.
    if (orientation == Qt::Vertical && sourceModel() && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
        const QString openBy = m_openBy.value(sourceModel()->index(section, 0).data(Qt::DisplayRole).toString());
        // A marked row shows "●" and carries the full text as its tooltip. Unmarked rows fall back
        // to the source's header.
        if (!openBy.isEmpty())
            return role == Qt::DisplayRole ? QStringLiteral("●") : openBy;
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags OpenByColumn::flags(const QModelIndex &index) const
{
    // Cells in the extra column are read-only but can be selected.
    return isExtra(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : QIdentityProxyModel::flags(index);
}

bool confirmListedModule(QWidget *parent, TDMFrm *dm, const ListedModule &listed, qint64 mark)
{
    // An empty result means no change has been recorded since the mark.
    std::optional<ModuleChangedBy> change = changedSinceMark(dm, listed.name, mark);
    // Without a kept history, the module's stored row is compared with the listed one.
    if (!change && lastHistoryState(dm) == HistoryState::NotKept) {
        // No history to ask: the row itself tells whether it is still the one listed.
        const std::optional<ModuleState> now = readModuleState(dm, listed.name);
        // authType is compared as text, because ListedModule holds it as a string.
        const bool same = now && now->title == listed.title && QString::number(now->authType) == listed.authType &&
                          now->groupId == listed.groupId;
        if (!same) {
            change = ModuleChangedBy{};
            change->name = listed.name;
            // A change built here carries only the name, with removed set when the row no longer
            // exists.
            change->removed = !now;
        }
    }
    // With no change, this returns true without asking; otherwise it returns the user's answer.
    return !change || askOverwriteRow(parent, *change);
}

} // namespace quorel
