#pragma once

#include <QDomElement>
#include <QTableWidget>

#include <functional>

namespace quorel {

// The entry grid of a rule editor over one section element: row n (n >= 1, table row n - 1)
// shows the section's n-th child, and one blank row follows the last entry. Row 0 is the header.
class SectionGrid : public QTableWidget
{
    Q_OBJECT
public:
    SectionGrid(const QStringList &headers, const QList<int> &widths, QWidget *parent);

    void setSection(QDomElement section) { m_section = section; }
    QDomElement section() const { return m_section; }

    // Gives the texts of one entry's row, reading its values in the editor's order.
    using RowReader = std::function<QStringList(QDomElement entry)>;
    // Removes the children that hold nothing, shows the others, adds the blank row and makes the
    // first entry current.
    void rebuild(const RowReader &read);
    // Shows one row per entry of the section as it now stands, adds the blank row and makes the
    // first entry current.
    void showRows(const QList<QStringList> &rows);

    int entryCount() const { return rowCount() - 1; }
    // The highlighted entry; 0 when the blank row or nothing is highlighted.
    int currentEntry() const { return m_current; }
    QDomElement currentElement() const { return entryAt(m_current); }
    QDomElement entryAt(int n) const;
    void removeEntry(int n);
    // Selects row n, which makes it the current entry unless it is the blank row.
    void highlight(int n);

    // The row of the latest click; `none` until the first one.
    int lastClickedRow() const { return m_lastClicked; }
    void setLastClickedRow(int row) { m_lastClicked = row; }
    static constexpr int none = -1;

    QString cell(int row, int column) const;
    // Whether the row's first `columns` cells are all empty; the header row never is.
    bool isBlank(int row, int columns) const;
    // What a click on a cell of row n does: select it, then report the click.
    void clickRow(int n);

signals:
    void gridSelectCell(int row);
    void gridClickCell(int row);

private:
    void followSelection();

    QDomElement m_section;
    int m_current = 0;
    int m_lastClicked = none;
    bool m_rebuilding = false;
};

} // namespace quorel
