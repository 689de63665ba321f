/*
 * Turns the store's permission results into a table model for the viewer's two lists. The
 * constructor fixes the headers, where the rights columns start and which column holds the verify
 * mode for the chosen grid. showSearch and showEntries turn results into rows of text and pass
 * them to setRows, which resets the model and recomputes the blank rows. data colours each cell
 * from its own text and its row's parity.
 */
#include "viewer/model/PermissionGridModel.h"

#include <QBrush>
#include <QColor>

namespace quorel {

namespace {

// Row stripes, the verify column's two shades, and the granted and denied marks.
const QColor kEvenRow(255, 250, 250);
const QColor kOddRow(238, 233, 233);
const QColor kUnchecked(245, 222, 179);
const QColor kChecked(245, 245, 220);
const QColor kGranted(193, 255, 193);
const QColor kDenied(238, 99, 99);

} // namespace

PermissionGridModel::PermissionGridModel(Grid grid, QObject *parent)
    : QAbstractTableModel(parent)
    , m_grid(grid)
{
    if (grid == Grid::Subjects) {
        m_headers = QStringList{"模块ID", "模块名称", "验证模式", "模块类型", "权限对象",
                                "增加",   "查看",     "修改",     "查看范围", "修改范围"};
        // Rights columns 5 to 9: add, view and edit, then the two ranges.
        m_firstRight = 5;
        m_authColumn = 2;
    } else {
        m_headers =
            QStringList{"模块ID", "模块中文名", "权限对象", "权限类型", "增加", "查看", "修改", "查看范围", "修改范围"};
        m_firstRight = 4;
        m_authColumn = -1;
    }
    // The starting blank rows match what setRows gives for an empty list: one for Subjects, two
    // for Entries.
    m_blank = grid == Grid::Subjects ? 1 : 2;
}

void PermissionGridModel::setRows(QVector<QStringList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // The entry list drops its blank rows once it lists something; the result grid keeps one.
    m_blank = m_grid == Grid::Subjects ? 1 : (m_rows.isEmpty() ? 2 : 0);
    endResetModel();
}

void PermissionGridModel::showSearch(const PermissionSearch &search)
{
    QVector<QStringList> rows;
    rows.reserve(search.rows.size());
    for (const SubjectRow &row : search.rows)
        rows.append(row.cells());
    setRows(std::move(rows));
}

void PermissionGridModel::showEntries(const QString &moduleName, const QString &title,
                                      const QVector<PermissionEntry> &entries)
{
    QVector<QStringList> rows;
    rows.reserve(entries.size());
    for (const PermissionEntry &e : entries)
        rows.append(entryCells(moduleName, title, e));
    setRows(std::move(rows));
}

void PermissionGridModel::clear()
{
    setRows({});
}

int PermissionGridModel::rowCount(const QModelIndex &parent) const
{
    // A search with 3 rows gives 4 rows; an empty entry list gives 2, and a filled one exactly its
    // entries.
    return parent.isValid() ? 0 : int(m_rows.size()) + m_blank;
}

int PermissionGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant PermissionGridModel::data(const QModelIndex &index, int role) const
{
    // Blank rows beyond m_rows show no text and get no background for any role.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // value() gives an empty string for a column past the end of a short row.
    const QString text = m_rows.at(index.row()).value(index.column());
    if (role == Qt::DisplayRole)
        return text;
    if (role != Qt::BackgroundRole)
        return {};
    const int c = index.column();
    if (c == m_authColumn)
        return QBrush(text == QStringLiteral("验证") ? kChecked : kUnchecked);
    // The marks stand for exactly "true" and "false"; "无权" for a range denied.
    if (c >= m_firstRight && c < m_firstRight + 3 && text == QStringLiteral("√"))
        return QBrush(kGranted);
    if (c >= m_firstRight && c < m_firstRight + 5 && (text == QStringLiteral("×") || text == QStringLiteral("无权")))
        return QBrush(kDenied);
    // Grid row n counts from 1 below the header.
    return QBrush((index.row() + 1) % 2 == 0 ? kEvenRow : kOddRow);
}

QVariant PermissionGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    // Vertical headers and other roles fall back to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace quorel
