/*
 * Shows one section's entries as rows, numbered from 1 in its interface and from 0 in the table,
 * with a trailing blank row. m_current follows the selection through the selection and
 * current-cell signals, which m_rebuilding silences while showRows clears and refills the table.
 */
#include "rules/SectionGrid.h"

#include "rules/model/RuleSection.h"

#include <QHeaderView>
#include <QItemSelectionModel>

namespace quorel {

SectionGrid::SectionGrid(const QStringList &headers, const QList<int> &widths, QWidget *parent)
    : QTableWidget(1, int(headers.size()), parent)
{
    setObjectName(QStringLiteral("grid"));
    setHorizontalHeaderLabels(headers);
    for (int i = 0; i < widths.size(); ++i)
        setColumnWidth(i, widths[i]);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(21);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The highlighted row is the current entry, so delete and modify act on what the user sees:
    // with the trailing blank row (or nothing) highlighted there is none.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_rebuilding)
            followSelection();
    });
    // Table row 0 is reported as entry 1; a row below 0 means there is no current cell and is
    // ignored.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_rebuilding || row < 0)
            return;
        followSelection();
        emit gridSelectCell(row + 1);
    });
    connect(this, &QTableWidget::cellClicked, this, [this](int row) {
        m_lastClicked = row + 1;
        emit gridClickCell(row + 1);
    });
}

void SectionGrid::rebuild(const RowReader &read)
{
    showRows(readEntries(m_section, read));
}

void SectionGrid::showRows(const QList<QStringList> &rows)
{
    // Clearing and inserting rows fire the selection signals; with the flag set they leave
    // m_current alone until highlight sets it.
    m_rebuilding = true;
    clearContents();
    setRowCount(0);
    const int n = int(rows.size());
    for (int position = 0; position < n; ++position) {
        insertRow(position);
        for (int c = 0; c < columnCount(); ++c)
            setItem(position, c, new QTableWidgetItem(rows[position].value(c)));
    }
    // The blank row gets no items; with three entries rowCount is 4 and entryCount 3.
    insertRow(n);
    m_rebuilding = false;
    m_current = 0;
    if (n > 0)
        highlight(1);
    else
        clearSelection();
}

void SectionGrid::followSelection()
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    const int n = rows.size() == 1 ? rows.first().row() + 1 : 0;
    // Selecting table row 3 of a three-entry grid gives n = 4, the blank row, so the current entry
    // becomes 0.
    m_current = n <= entryCount() ? n : 0;
}

QDomElement SectionGrid::entryAt(int n) const
{
    if (n < 1)
        return {};
    // Entry n is the section's child node at index n - 1.
    return m_section.childNodes().at(n - 1).toElement();
}

void SectionGrid::removeEntry(int n)
{
    if (n >= 1)
        m_section.removeChild(m_section.childNodes().at(n - 1));
}

void SectionGrid::highlight(int n)
{
    if (n < 1 || n > rowCount())
        return;
    selectRow(n - 1);
    setCurrentCell(n - 1, 0);
    followSelection();
}

QString SectionGrid::cell(int row, int column) const
{
    const QTableWidgetItem *it = item(row - 1, column);
    // Row 0 reads the header text; other rows read their item, which is empty for the blank row.
    if (row == 0) {
        const QTableWidgetItem *h = horizontalHeaderItem(column);
        return h ? h->text() : QString();
    }
    return it ? it->text() : QString();
}

bool SectionGrid::isBlank(int row, int columns) const
{
    if (row <= 0)
        return false;
    for (int c = 0; c < columns && c < columnCount(); ++c)
        if (!cell(row, c).isEmpty())
            return false;
    return true;
}

void SectionGrid::clickRow(int n)
{
    if (n >= 1 && n <= rowCount()) {
        setCurrentCell(n - 1, 0);
        // setCurrentCell does not emit cellClicked, so it is emitted here to record the click and
        // send gridClickCell.
        emit cellClicked(n - 1, 0);
    }
}

} // namespace quorel
