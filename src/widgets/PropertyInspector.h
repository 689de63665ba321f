#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <climits>
#include <memory>
#include <vector>

class QAbstractButton;
class QKeyEvent;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorel {

class InspectorDelegate;

// A property grid: category rows holding value rows, a caption column and a value column.
//
// Every row has a name, unique among the inspector's rows and looked up ignoring case; signals
// carry the name as it was given when the row was added. A value row holds its value as text,
// whatever its editor: a check row writes "True" or "False" and shows any case of "true" ticked,
// a spin row keeps a text that is no number until the user changes it.
//
// Editing works as in other property grids: Up/Down move between rows (Left/Right fold
// categories), Tab and Shift+Tab between value rows; Enter or F2 starts editing the current row
// and typing a character starts it with that character in place of the value. In the editor Enter
// commits, Esc restores the value, Tab, Shift+Tab, Up and Down commit and move (in a spin Up/Down
// step the number), and leaving the editor commits. A click in the value column edits the row.
// Enter or Space ticks a check row and presses a button row; a memo row opens its pop-up.
//
// `edited` follows each completed edit that changed the value: commit, a pick from a list, a tick,
// OK in the memo pop-up. Keystrokes inside an editor and setText() emit nothing.
//
// The grid never scrolls sideways: the caption column keeps its width and the value column takes
// the rest.
//
// Names for tests and scripts: the grid is "inspectorTreeWidget", an open editor is the row's
// name + "Editor", a cell button the row's name + "Button"; the memo pop-up is "memoDialog" with
// "memoTextEdit", "okButton" and "cancelButton".
class PropertyInspector : public QWidget
{
    Q_OBJECT
public:
    enum class RowKind { Category, Text, Memo, Check, Spin, Pick, Button, MultiLine };

    explicit PropertyInspector(QWidget *parent = nullptr);
    ~PropertyInspector() override;

    // Building. `category` is the name of a category row; an empty one puts the row at the top
    // level. Rows follow the ones added before them. A name already taken (in any case) or an
    // unknown category adds nothing and returns null.
    QTreeWidgetItem *addCategory(const QString &name, const QString &caption, const QString &category = {});
    QTreeWidgetItem *addTextRow(const QString &category, const QString &name, const QString &caption);
    QTreeWidgetItem *addCheckRow(const QString &category, const QString &name, const QString &caption);
    QTreeWidgetItem *addSpinRow(const QString &category, const QString &name, const QString &caption, int minimum = 0,
                                int maximum = INT_MAX);
    // A drop-down list. List-only rows take a value from `items` only; typed ones take any text.
    // A clearable list-only row empties its value with Delete or Backspace in the editor.
    QTreeWidgetItem *addPickRow(const QString &category, const QString &name, const QString &caption,
                                const QStringList &items, bool listOnly, bool clearable = false);
    // Multi-line text edited in a modal pop-up (400 × 300 at least) titled `popupCaption`, or the
    // row's caption when that is empty. `showsText` false keeps the row's value cell blank.
    QTreeWidgetItem *addMemoRow(const QString &category, const QString &name, const QString &caption,
                                const QString &popupCaption = {}, bool showsText = true);
    // Multi-line text edited in place, in a row `height` pixels high with a vertical scroll bar.
    // In its editor Enter starts a new line and Ctrl+Enter commits; Up and Down stay in the text.
    QTreeWidgetItem *addMultiLineRow(const QString &category, const QString &name, const QString &caption, int height);
    // A row whose value cell holds a button; pressing it emits buttonClicked.
    QTreeWidgetItem *addButtonRow(const QString &category, const QString &name, const QString &caption);
    void clear();
    // Rows added between these lay the tree out once, at the end, instead of at every category.
    void beginRows();
    void endRows();

    // The row's item in tree() (caption in column 0, shown value in column 1); null when no row
    // has that name.
    QTreeWidgetItem *row(const QString &name) const;
    // The name of the row an item of tree() belongs to; empty for anything else.
    QString rowName(const QTreeWidgetItem *item) const;
    RowKind kind(const QString &name) const;
    QStringList rowNames() const;

    QString caption(const QString &name) const;
    void setCaption(const QString &name, const QString &caption);
    // The row's value. Setting it from code emits nothing and drops an edit open on that row.
    QString text(const QString &name) const;
    bool setText(const QString &name, const QString &text);
    QStringList items(const QString &name) const;
    void setItems(const QString &name, const QStringList &items);
    void setSpinRange(const QString &name, int minimum, int maximum);

    bool isRowVisible(const QString &name) const;
    void setRowVisible(const QString &name, bool visible);
    // A disabled row is greyed and skipped by the keyboard; a read-only one can be reached but
    // not changed (a button row's button still works).
    bool isRowEnabled(const QString &name) const;
    void setRowEnabled(const QString &name, bool enabled);
    bool isRowReadOnly(const QString &name) const;
    void setRowReadOnly(const QString &name, bool readOnly);
    bool isExpanded(const QString &category) const;
    void setExpanded(const QString &category, bool expanded);

    // Width of the caption column.
    int dividerPosition() const;
    void setDividerPosition(int pixels);
    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int pixels);

    QString currentRow() const;
    void setCurrentRow(const QString &name);

    QTreeWidget *tree() const { return m_tree; }
    // The in-place editor while one is open (QLineEdit, QSpinBox or QComboBox), else null.
    QWidget *editor() const { return m_editor; }
    bool isEditing() const { return m_editor != nullptr; }
    QString editingRow() const;
    // The button in the value cell of a button or memo row.
    QAbstractButton *rowButton(const QString &name) const;

public slots:
    // As Enter on the row: opens its editor or pop-up, ticks a check, presses a button.
    bool startEdit(const QString &name);
    // Ends an open edit, keeping or dropping what was typed. Windows commit before they save.
    void commitEdit();
    void cancelEdit();

signals:
    void edited(const QString &rowName);
    // After a value was chosen from a drop-down list, or the memo pop-up closed with OK; comes
    // before the `edited` of the same choice.
    void closedUp(const QString &rowName);
    void buttonClicked(const QString &rowName);
    // The user typed in a row's editor and committed the very value it held: no edit, but a
    // window may still want to check what was typed (a name typed again).
    void retyped(const QString &rowName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row;

    Row *find(const QString &name) const;
    Row *rowOf(const QTreeWidgetItem *item) const;
    QTreeWidgetItem *addRow(const QString &category, const QString &name, const QString &caption, RowKind kind);
    void showValue(Row &row);
    bool editable(const Row &row) const;

    bool treeKey(QKeyEvent *key);
    bool editorKey(QKeyEvent *key);
    bool begin(Row &row, QKeyEvent *typed);
    void openEditor(Row &row, QKeyEvent *typed);
    void finishEdit(bool keep);
    void pick(const QString &value);
    void toggle(Row &row);
    void pressButton(Row &row);
    void openMemo(Row &row, const QString &typed);
    void setValue(Row &row, const QString &value);
    bool moveCurrent(bool forward, bool valueRowsOnly);
    void focusChanged(QWidget *old, QWidget *now);
    void fitColumns();

    QTreeWidget *m_tree;
    InspectorDelegate *m_delegate;
    std::vector<std::unique_ptr<Row>> m_rows;
    QHash<QString, Row *> m_byName;
    QHash<const QTreeWidgetItem *, Row *> m_byItem;
    int m_rowHeight = 20;
    // Set while the inspector itself changes item data, so only the user's ticks count.
    bool m_updating = false;
    // Categories added since beginRows, to span once the rows are all in.
    bool m_addingRows = false;
    QList<QTreeWidgetItem *> m_unspanned;

    QPointer<QWidget> m_editor;
    Row *m_editRow = nullptr;
    bool m_touched = false;
};

} // namespace quorel
