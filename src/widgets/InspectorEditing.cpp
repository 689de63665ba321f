// Editing in place and the inspector's keys.
#include "widgets/PropertyInspector.h"

#include "store/codes.h"
#include "widgets/InspectorRow.h"
#include "widgets/KeyPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTreeWidget>

namespace quorel {

namespace {

// Shift is allowed, so capitals start an edit too, while Ctrl, Alt or Meta combinations stay
// shortcuts.
bool isTyping(const QKeyEvent *key)
{
    const QString t = key->text();
    return !t.isEmpty() && t.at(0).isPrint() &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Also false for a null widget, which lets callers pass focusWidget() directly.
bool inside(const QWidget *outer, const QWidget *w)
{
    return w && (w == outer || outer->isAncestorOf(w));
}

// Incremental choice in a list that takes no typing: the next item, after the current one,
// whose text starts with the typed character.
void chooseByLetter(QComboBox *box, const QString &typed)
{
    const int n = box->count();
    for (int step = 1; step <= n; ++step) {
        // Adding n keeps the sum non-negative, and the current item is tried last. With n = 4 and
        // current 2, the order is 3, 0, 1, 2. With no current item (-1), it starts at 0. An empty
        // box runs no step.
        const int i = (qMax(box->currentIndex(), -1) + step + n) % n;
        if (box->itemText(i).startsWith(typed, Qt::CaseInsensitive)) {
            box->setCurrentIndex(i);
            return;
        }
    }
}

} // namespace

// False for an unknown name or a row that begin refuses.
bool PropertyInspector::startEdit(const QString &name)
{
    Row *r = find(name);
    return r && begin(*r, nullptr);
}

bool PropertyInspector::begin(Row &row, QKeyEvent *typed)
{
    // Categories, hidden rows and disabled rows never edit.
    if (row.kind == RowKind::Category || row.item->isHidden() || !(row.item->flags() & Qt::ItemIsEnabled))
        return false;
    // Read-only rows refuse, except button rows, which still emit buttonClicked.
    if (row.kind != RowKind::Button && row.readOnly)
        return false;
    // The name is copied because committing the open edit below can destroy this row.
    const QString name = row.name;
    if (m_editor)
        finishEdit(true);
    // A handler of that edit may have rebuilt the rows.
    Row *r = find(name);
    if (!r)
        return false;
    m_tree->setCurrentItem(r->item);
    switch (r->kind) {
    case RowKind::Check:
        toggle(*r);
        break;
    case RowKind::Button:
        emit buttonClicked(name);
        break;
    case RowKind::Memo:
        openMemo(*r, typed ? typed->text() : QString());
        break;
    default:
        openEditor(*r, typed);
    }
    return true;
}

void PropertyInspector::toggle(Row &row)
{
    const QString name = row.name;
    // Any text that does not read as true becomes "True", so the first toggle of an empty value
    // sets it.
    setValue(row, readsAsTrue(row.text) ? QStringLiteral("False") : QStringLiteral("True"));
    emit edited(name);
}

void PropertyInspector::openEditor(Row &row, QKeyEvent *typed)
{
    QWidget *editor = nullptr;
    QWidget *keyTarget = nullptr;
    if (row.kind == RowKind::MultiLine) {
        auto *lines = new QPlainTextEdit(row.text);
        lines->setFrameShape(QFrame::NoFrame);
        lines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The view grows a row to its editor's size hint up to the editor's maximum height.
        lines->setMaximumHeight(row.item->data(1, kInspectorHeightRole).toInt());
        lines->selectAll();
        connect(lines, &QPlainTextEdit::textChanged, this, [this] { m_touched = true; });
        editor = keyTarget = lines;
    } else if (row.kind == RowKind::Text) {
        auto *line = new QLineEdit(row.text);
        line->setFrame(false);
        line->selectAll();
        connect(line, &QLineEdit::textEdited, this, [this] { m_touched = true; });
        editor = keyTarget = line;
    } else if (row.kind == RowKind::Spin) {
        auto *spin = new QSpinBox;
        spin->setFrame(false);
        spin->setRange(row.minimum, row.maximum);
        bool number = false;
        const int value = row.text.toInt(&number);
        // Text that is not a number, such as an empty value, shows the minimum. The row keeps its
        // own text unless the user changes the spin.
        spin->setValue(number ? value : row.minimum);
        spin->selectAll();
        connect(spin, &QSpinBox::textChanged, this, [this] { m_touched = true; });
        editor = keyTarget = spin;
    } else {
        auto *box = new QComboBox;
        // A list-only box takes no typing; editorKey turns its letters into chooseByLetter and its
        // Delete into clearing.
        box->setEditable(!row.listOnly);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(row.items);
        if (row.listOnly) {
            const int i = row.items.indexOf(row.text);
            // A text missing from the list gives -1, which leaves no item current.
            box->setCurrentIndex(i);
            // A value that is not in the list still shows while the list is open.
            if (i < 0)
                box->setPlaceholderText(row.text);
            keyTarget = box;
        } else {
            // Without a completer, typed text is not completed from the items.
            box->setCompleter(nullptr);
            box->setEditText(row.text);
            box->lineEdit()->selectAll();
            keyTarget = box->lineEdit();
        }
        connect(box, &QComboBox::currentIndexChanged, this, [this] { m_touched = true; });
        connect(box, &QComboBox::editTextChanged, this, [this] { m_touched = true; });
        // activated comes from a user's choice. pick commits it at once, and the check ignores a
        // box that is no longer the open editor.
        connect(box, &QComboBox::activated, this, [this, box](int i) {
            if (m_editor == box)
                pick(box->itemText(i));
        });
        editor = box;
    }
    // For example, a row named "width" gets "widthEditor".
    editor->setObjectName(row.name + QLatin1String("Editor"));
    m_editor = editor;
    m_editRow = &row;
    // Only changes from here on count. finishEdit keeps the old text for an untouched editor, so a
    // spin showing its minimum for non-numeric text does not overwrite it.
    m_touched = false;
    m_tree->setItemWidget(row.item, 1, editor);
    editor->installEventFilter(this);
    // Children such as a combo's line edit are filtered too, so editorKey sees keys whichever part
    // has focus.
    for (QWidget *child : editor->findChildren<QWidget *>())
        child->installEventFilter(this);
    editor->setFocus();
    // The starting key is sent again after selectAll, so it replaces the shown value: typing "a"
    // on a Text row reading "Name" leaves "a".
    if (typed) {
        QKeyEvent again(QEvent::KeyPress, typed->key(), typed->modifiers(), typed->text());
        QCoreApplication::sendEvent(keyTarget, &again);
    }
}

void PropertyInspector::commitEdit()
{
    finishEdit(true);
}

void PropertyInspector::cancelEdit()
{
    finishEdit(false);
}

void PropertyInspector::finishEdit(bool keep)
{
    if (!m_editor)
        return;
    QWidget *editor = m_editor;
    Row *row = m_editRow;
    QString value = row->text;
    // Reads nothing back on cancel or when nothing was touched, so value stays the row's current
    // text.
    const bool typed = keep && m_touched;
    if (typed) {
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            value = line->text();
        } else if (auto *lines = qobject_cast<QPlainTextEdit *>(editor)) {
            value = inspector::withLineEnds(lines->toPlainText(), row->text);
        } else if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            // interpretText takes typed digits not yet applied. An emptied spin gives an empty
            // value, not the minimum.
            spin->interpretText();
            value = spin->cleanText().isEmpty() ? QString() : QString::number(spin->value());
        } else if (auto *box = qobject_cast<QComboBox *>(editor)) {
            value = box->currentText();
        }
    }
    // Cleared before focus moves and signals fire, so a re-entrant finishEdit from focusChanged or
    // a handler finds no editor and returns.
    m_editor = nullptr;
    m_editRow = nullptr;
    m_touched = false;
    // The tree takes focus only when it was in the editor, so removing the editor leaves the
    // keyboard on the inspector.
    if (inside(editor, editor->window()->focusWidget()))
        m_tree->setFocus();
    m_tree->removeItemWidget(row->item, 1);
    // No edited signal without a change. retyped tells that the user typed the same value again.
    if (value == row->text) {
        if (typed)
            emit retyped(row->name);
        return;
    }
    const QString name = row->name;
    setValue(*row, value);
    emit edited(name);
}

void PropertyInspector::pick(const QString &value)
{
    // Read before finishEdit clears m_editRow.
    Row *row = m_editRow;
    m_touched = false;
    finishEdit(false);
    const QString name = row->name;
    const bool changed = value != row->text;
    setValue(*row, value);
    // closedUp is emitted for every pick, edited only when the value changed.
    emit closedUp(name);
    if (changed)
        emit edited(name);
}

bool PropertyInspector::moveCurrent(bool forward, bool valueRowsOnly)
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // With no current item, forward starts at the first top-level item and backward finds nothing.
    auto step = [&](QTreeWidgetItem *from) -> QTreeWidgetItem * {
        if (!from)
            return forward ? m_tree->topLevelItem(0) : nullptr;
        return forward ? m_tree->itemBelow(from) : m_tree->itemAbove(from);
    };
    // Walks the visible order and stops at either end without wrapping. It skips hidden, disabled
    // or unknown items, and categories when valueRowsOnly is set.
    for (item = step(item); item; item = step(item)) {
        Row *r = rowOf(item);
        if (!r || item->isHidden() || !(item->flags() & Qt::ItemIsEnabled))
            continue;
        if (valueRowsOnly && r->kind == RowKind::Category)
            continue;
        m_tree->setCurrentItem(item);
        return true;
    }
    return false;
}

void PropertyInspector::focusChanged(QWidget *, QWidget *now)
{
    // Focus that went nowhere (another program) or into the drop-down list keeps the edit open.
    if (!m_editor || !now || inside(m_editor, now) || now->window()->windowType() == Qt::Popup)
        return;
    // Focus moved to another widget of the program, so the edit is committed.
    finishEdit(true);
}

bool PropertyInspector::treeKey(QKeyEvent *key)
{
    const int k = key->key();
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && (k == Qt::Key_Tab || k == Qt::Key_Backtab))
        return moveCurrent(k == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier), true);
    Row *row = rowOf(m_tree->currentItem());
    if (!row)
        return false;
    if (row->kind == RowKind::Category) {
        if (!isEnter(key))
            return false;
        // Enter on a category folds or unfolds it.
        row->item->setExpanded(!row->item->isExpanded());
        return true;
    }
    if ((plain && isEnter(key)) || (k == Qt::Key_F2 && plain)) {
        begin(*row, nullptr);
        return true;
    }
    if (k == Qt::Key_Space && plain && (row->kind == RowKind::Check || row->kind == RowKind::Button)) {
        begin(*row, nullptr);
        return true;
    }
    // The typed key starts the edit and is passed on as its first character. Check and button rows
    // ignore typing.
    if (isTyping(key) && row->kind != RowKind::Check && row->kind != RowKind::Button) {
        begin(*row, key);
        return true;
    }
    return false;
}

bool PropertyInspector::editorKey(QKeyEvent *key)
{
    const int k = key->key();
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    auto *box = qobject_cast<QComboBox *>(m_editor.data());
    const bool lines = m_editRow->kind == RowKind::MultiLine;
    // In a multi-line row Enter is a new line; Ctrl+Enter ends the edit there.
    if (isEnter(key) && (lines ? key->modifiers() == Qt::ControlModifier : plain)) {
        finishEdit(true);
        return true;
    }
    // Enter with other modifiers, like plain Enter, goes on to the text edit.
    if (lines && isEnter(key))
        return false;
    if (k == Qt::Key_Escape) {
        finishEdit(false);
        return true;
    }
    if (plain && (k == Qt::Key_Tab || k == Qt::Key_Backtab)) {
        finishEdit(true);
        // The move follows the commit, whose edited handlers run first.
        moveCurrent(k == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier), true);
        return true;
    }
    // Spin and multi-line rows keep Up and Down for stepping and for moving the cursor. Elsewhere
    // the keys commit and move through all rows, categories included.
    if (plain && (k == Qt::Key_Up || k == Qt::Key_Down) && m_editRow->kind != RowKind::Spin && !lines) {
        finishEdit(true);
        moveCurrent(k == Qt::Key_Down, false);
        return true;
    }
    if (box && !box->isEditable()) {
        if (k == Qt::Key_Delete || k == Qt::Key_Backspace) {
            // A list-only value that is not clearable swallows Delete and Backspace without
            // change.
            if (m_editRow->clearable)
                pick(QString());
            return true;
        }
        if (isTyping(key)) {
            chooseByLetter(box, key->text());
            return true;
        }
    }
    return false;
}

bool PropertyInspector::eventFilter(QObject *watched, QEvent *event)
{
    // Resizing the viewport refits the columns. Keys on the tree go to treeKey, and other objects
    // matter only while inside the open editor.
    if (watched == m_tree->viewport()) {
        if (event->type() == QEvent::Resize)
            fitColumns();
        return false;
    }
    if (watched == m_tree) {
        if (event->type() == QEvent::KeyPress)
            return treeKey(static_cast<QKeyEvent *>(event));
        return false;
    }
    auto *w = qobject_cast<QWidget *>(watched);
    if (!m_editor || !inside(m_editor, w))
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The editor's own keys win over the window's shortcuts while it is open.
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override makes Escape and Enter arrive as KeyPress, where editorKey
        // handles them.
        if (key->key() == Qt::Key_Escape || isEnter(key)) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress:
        return editorKey(static_cast<QKeyEvent *>(event));
    case QEvent::Wheel:
        // Scrolling over a list must not pick from it.
        return qobject_cast<QComboBox *>(m_editor.data()) != nullptr;
    default:
        return false;
    }
}

} // namespace quorel
