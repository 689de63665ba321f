#pragma once

#include "store/SystemModules.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

namespace quorel {

// The permission viewer's two lists as a model, computed from the store's evaluation: the texts
// of the cells, backgrounds by row parity and by the marks the cells show, and the blank rows the
// grid keeps below its filled ones.
class PermissionGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Grid {
        // "查看权限对象": ten columns, one row per module and subject of a search, one blank row
        // below them.
        Subjects,
        // "权限详情列表": nine columns, one row per entry of a module; two blank rows while it
        // lists nothing.
        Entries,
    };

    explicit PermissionGridModel(Grid grid, QObject *parent = nullptr);

    // The rows of a search, in its order.
    void showSearch(const PermissionSearch &search);
    // A module's entries; none leaves the list as cleared.
    void showEntries(const QString &moduleName, const QString &title, const QVector<PermissionEntry> &entries);
    // Back to the blank rows the grid starts with.
    void clear();

    Grid grid() const { return m_grid; }
    int filledRows() const { return int(m_rows.size()); }
    // The texts of a filled row; empty for a blank one.
    QStringList rowCells(int row) const { return m_rows.value(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void setRows(QVector<QStringList> rows);

    Grid m_grid;
    QStringList m_headers;
    // The column of "增加", where the five rights begin; the column of "验证模式", or -1.
    int m_firstRight;
    int m_authColumn;
    QVector<QStringList> m_rows;
    int m_blank = 0;
};

} // namespace quorel
