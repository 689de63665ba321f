#include "widgets/PropertyInspector.h"

#include "store/codes.h"
#include "widgets/KeyPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorel {

namespace {
// A row's own height, held by its value cell; rows without one take the inspector's.
constexpr int kHeightRole = Qt::UserRole + 1;
} // namespace

// Gives every row the inspector's row height, or its own.
class InspectorDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int height = 20;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int own = index.siblingAtColumn(1).data(kHeightRole).toInt();
        return {QStyledItemDelegate::sizeHint(option, index).width(), own > 0 ? own : height};
    }
};

struct PropertyInspector::Row
{
    QString name;
    RowKind kind = RowKind::Text;
    QTreeWidgetItem *item = nullptr;
    QString text;
    QStringList items;
    bool listOnly = false;
    bool clearable = false;
    int minimum = 0;
    int maximum = INT_MAX;
    bool readOnly = false;
    QString popupCaption;
    bool showsText = true;
    QAbstractButton *button = nullptr;
};

namespace {

bool isTyping(const QKeyEvent *key)
{
    const QString t = key->text();
    return !t.isEmpty() && t.at(0).isPrint() &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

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
        const int i = (qMax(box->currentIndex(), -1) + step + n) % n;
        if (box->itemText(i).startsWith(typed, Qt::CaseInsensitive)) {
            box->setCurrentIndex(i);
            return;
        }
    }
}

// A statement kept on one line can run to hundreds of kilobytes.
bool hasLongLine(const QString &text)
{
    constexpr qsizetype kLong = 2000;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (end - start > kLong)
            return true;
        start = end + 1;
    }
    return false;
}

// A text edit keeps line ends as LF. A value written with CR LF (statements from Windows) comes
// back as it was when nothing changed, and with CR LF after an edit.
QString withLineEnds(const QString &edited, const QString &original)
{
    const QLatin1String crlf("\r\n");
    if (!original.contains(crlf))
        return edited;
    if (edited == QString(original).replace(crlf, QLatin1String("\n")))
        return original;
    return QString(edited).replace(u'\n', crlf);
}

} // namespace

PropertyInspector::PropertyInspector(QWidget *parent)
    : QWidget(parent)
    , m_tree(new QTreeWidget(this))
    , m_delegate(new InspectorDelegate(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);

    m_tree->setObjectName(QStringLiteral("inspectorTreeWidget"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderHidden(true);
    m_tree->setItemDelegate(m_delegate);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setIndentation(12);
    // The header is hidden and so never learns the grid's width: the value column is fitted to
    // what the captions leave by hand, or it keeps its own width and runs past the edge.
    m_tree->header()->setStretchLastSection(false);
    // A narrow inspector keeps its value column, and the buttons at its right edge, in view.
    m_tree->header()->setMinimumSectionSize(24);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tree->setTextElideMode(Qt::ElideRight);
    m_tree->header()->resizeSection(0, 100);
    // Even a hidden scroll bar moves when the view brings an editor into view, and the captions
    // would slide out of sight; the grid always shows from its left edge.
    connect(m_tree->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != 0)
            m_tree->horizontalScrollBar()->setValue(0);
    });
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    setFocusProxy(m_tree);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (m_editor && m_editRow->item != current)
            finishEdit(true);
    });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int column) {
        Row *row = rowOf(item);
        if (column == 1 && row && !m_editor &&
            (row->kind == RowKind::Text || row->kind == RowKind::Spin || row->kind == RowKind::Pick ||
             row->kind == RowKind::MultiLine))
            begin(*row, nullptr);
    });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        Row *row = rowOf(item);
        if (m_updating || column != 1 || !row || row->kind != RowKind::Check)
            return;
        const bool now = item->checkState(1) == Qt::Checked;
        if (row->readOnly || now == readsAsTrue(row->text)) {
            showValue(*row);
            return;
        }
        const QString name = row->name;
        setValue(*row, now ? QStringLiteral("True") : QStringLiteral("False"));
        emit edited(name);
    });
    connect(qApp, &QApplication::focusChanged, this, &PropertyInspector::focusChanged);
}

PropertyInspector::~PropertyInspector()
{
    // The tree goes first, while the rows it refers to still exist.
    disconnect(qApp, nullptr, this, nullptr);
    m_editor = nullptr;
    delete m_tree;
}

PropertyInspector::Row *PropertyInspector::find(const QString &name) const
{
    return m_byName.value(name.toLower());
}

PropertyInspector::Row *PropertyInspector::rowOf(const QTreeWidgetItem *item) const
{
    return m_byItem.value(item);
}

QTreeWidgetItem *PropertyInspector::addRow(const QString &category, const QString &name, const QString &caption,
                                           RowKind kind)
{
    Row *parent = category.isEmpty() ? nullptr : find(category);
    if (name.isEmpty() || find(name) || (!category.isEmpty() && (!parent || parent->kind != RowKind::Category)))
        return nullptr;
    auto *item = parent ? new QTreeWidgetItem(parent->item) : new QTreeWidgetItem(m_tree);
    auto row = std::make_unique<Row>();
    row->name = name;
    row->kind = kind;
    row->item = item;
    m_byName.insert(name.toLower(), row.get());
    m_byItem.insert(item, row.get());
    m_rows.push_back(std::move(row));

    m_updating = true;
    item->setText(0, caption);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (kind == RowKind::Check)
        flags |= Qt::ItemIsUserCheckable;
    item->setFlags(flags);
    if (kind == RowKind::Category) {
        QFont bold = item->font(0);
        bold.setBold(true);
        item->setFont(0, bold);
        item->setBackground(0, palette().button());
        item->setFirstColumnSpanned(true);
        item->setExpanded(true);
    }
    m_updating = false;
    showValue(*m_byItem.value(item));
    return item;
}

QTreeWidgetItem *PropertyInspector::addCategory(const QString &name, const QString &caption, const QString &category)
{
    return addRow(category, name, caption, RowKind::Category);
}

QTreeWidgetItem *PropertyInspector::addTextRow(const QString &category, const QString &name, const QString &caption)
{
    return addRow(category, name, caption, RowKind::Text);
}

QTreeWidgetItem *PropertyInspector::addCheckRow(const QString &category, const QString &name, const QString &caption)
{
    return addRow(category, name, caption, RowKind::Check);
}

QTreeWidgetItem *PropertyInspector::addSpinRow(const QString &category, const QString &name, const QString &caption,
                                               int minimum, int maximum)
{
    QTreeWidgetItem *item = addRow(category, name, caption, RowKind::Spin);
    if (item)
        setSpinRange(name, minimum, maximum);
    return item;
}

QTreeWidgetItem *PropertyInspector::addPickRow(const QString &category, const QString &name, const QString &caption,
                                               const QStringList &items, bool listOnly, bool clearable)
{
    QTreeWidgetItem *item = addRow(category, name, caption, RowKind::Pick);
    if (Row *row = rowOf(item)) {
        row->items = items;
        row->listOnly = listOnly;
        row->clearable = clearable;
    }
    return item;
}

QTreeWidgetItem *PropertyInspector::addMemoRow(const QString &category, const QString &name, const QString &caption,
                                               const QString &popupCaption, bool showsText)
{
    QTreeWidgetItem *item = addRow(category, name, caption, RowKind::Memo);
    if (Row *row = rowOf(item)) {
        row->popupCaption = popupCaption;
        row->showsText = showsText;
    }
    return item;
}

QTreeWidgetItem *PropertyInspector::addMultiLineRow(const QString &category, const QString &name,
                                                    const QString &caption, int height)
{
    QTreeWidgetItem *item = addRow(category, name, caption, RowKind::MultiLine);
    if (item) {
        m_updating = true;
        item->setData(1, kHeightRole, height);
        item->setTextAlignment(0, Qt::AlignLeft | Qt::AlignTop);
        item->setTextAlignment(1, Qt::AlignLeft | Qt::AlignTop);
        m_updating = false;
    }
    return item;
}

QTreeWidgetItem *PropertyInspector::addButtonRow(const QString &category, const QString &name, const QString &caption)
{
    return addRow(category, name, caption, RowKind::Button);
}

void PropertyInspector::clear()
{
    cancelEdit();
    m_tree->clear();
    m_byItem.clear();
    m_byName.clear();
    m_rows.clear();
}

QTreeWidgetItem *PropertyInspector::row(const QString &name) const
{
    Row *r = find(name);
    return r ? r->item : nullptr;
}

QString PropertyInspector::rowName(const QTreeWidgetItem *item) const
{
    Row *r = rowOf(item);
    return r ? r->name : QString();
}

PropertyInspector::RowKind PropertyInspector::kind(const QString &name) const
{
    Row *r = find(name);
    return r ? r->kind : RowKind::Text;
}

QStringList PropertyInspector::rowNames() const
{
    QStringList names;
    for (const auto &r : m_rows)
        names << r->name;
    return names;
}

QString PropertyInspector::caption(const QString &name) const
{
    Row *r = find(name);
    return r ? r->item->text(0) : QString();
}

void PropertyInspector::setCaption(const QString &name, const QString &caption)
{
    if (Row *r = find(name))
        r->item->setText(0, caption);
}

QString PropertyInspector::text(const QString &name) const
{
    Row *r = find(name);
    return r ? r->text : QString();
}

bool PropertyInspector::setText(const QString &name, const QString &text)
{
    Row *r = find(name);
    if (!r || r->kind == RowKind::Category)
        return false;
    if (m_editRow == r)
        cancelEdit();
    setValue(*r, text);
    return true;
}

QStringList PropertyInspector::items(const QString &name) const
{
    Row *r = find(name);
    return r ? r->items : QStringList();
}

void PropertyInspector::setItems(const QString &name, const QStringList &items)
{
    Row *r = find(name);
    if (!r)
        return;
    if (m_editRow == r)
        cancelEdit();
    r->items = items;
}

void PropertyInspector::setSpinRange(const QString &name, int minimum, int maximum)
{
    if (Row *r = find(name)) {
        r->minimum = minimum;
        r->maximum = qMax(minimum, maximum);
    }
}

bool PropertyInspector::isRowVisible(const QString &name) const
{
    Row *r = find(name);
    return r && !r->item->isHidden();
}

void PropertyInspector::setRowVisible(const QString &name, bool visible)
{
    if (Row *r = find(name)) {
        if (!visible && m_editRow == r)
            commitEdit();
        r->item->setHidden(!visible);
    }
}

bool PropertyInspector::isRowEnabled(const QString &name) const
{
    Row *r = find(name);
    return r && (r->item->flags() & Qt::ItemIsEnabled);
}

void PropertyInspector::setRowEnabled(const QString &name, bool enabled)
{
    Row *r = find(name);
    if (!r)
        return;
    if (!enabled && m_editRow == r)
        cancelEdit();
    m_updating = true;
    Qt::ItemFlags flags = r->item->flags();
    r->item->setFlags(enabled ? flags | Qt::ItemIsEnabled : flags & ~Qt::ItemIsEnabled);
    m_updating = false;
    showValue(*r);
}

bool PropertyInspector::isRowReadOnly(const QString &name) const
{
    Row *r = find(name);
    return r && r->readOnly;
}

void PropertyInspector::setRowReadOnly(const QString &name, bool readOnly)
{
    Row *r = find(name);
    if (!r)
        return;
    if (readOnly && m_editRow == r)
        cancelEdit();
    r->readOnly = readOnly;
    showValue(*r);
}

bool PropertyInspector::isExpanded(const QString &category) const
{
    Row *r = find(category);
    return r && r->item->isExpanded();
}

void PropertyInspector::setExpanded(const QString &category, bool expanded)
{
    if (Row *r = find(category))
        r->item->setExpanded(expanded);
}

int PropertyInspector::dividerPosition() const
{
    return m_tree->header()->sectionSize(0);
}

void PropertyInspector::setDividerPosition(int pixels)
{
    m_tree->header()->resizeSection(0, pixels);
    fitColumns();
}

void PropertyInspector::fitColumns()
{
    QHeaderView *header = m_tree->header();
    header->resizeSection(1, qMax(m_tree->viewport()->width() - header->sectionSize(0), header->minimumSectionSize()));
}

void PropertyInspector::setRowHeight(int pixels)
{
    m_rowHeight = pixels;
    m_delegate->height = pixels;
    for (const auto &r : m_rows) {
        if (r->button)
            r->button->setFixedHeight(pixels - 2);
    }
    m_tree->doItemsLayout();
}

QString PropertyInspector::currentRow() const
{
    return rowName(m_tree->currentItem());
}

void PropertyInspector::setCurrentRow(const QString &name)
{
    if (Row *r = find(name))
        m_tree->setCurrentItem(r->item);
}

QString PropertyInspector::editingRow() const
{
    return m_editRow ? m_editRow->name : QString();
}

QAbstractButton *PropertyInspector::rowButton(const QString &name) const
{
    Row *r = find(name);
    return r ? r->button : nullptr;
}

bool PropertyInspector::editable(const Row &row) const
{
    return (row.item->flags() & Qt::ItemIsEnabled) && !row.readOnly;
}

void PropertyInspector::showValue(Row &row)
{
    m_updating = true;
    switch (row.kind) {
    case RowKind::Category:
        break;
    case RowKind::Check: {
        Qt::ItemFlags flags = row.item->flags();
        row.item->setFlags(row.readOnly ? flags & ~Qt::ItemIsUserCheckable : flags | Qt::ItemIsUserCheckable);
        row.item->setCheckState(1, readsAsTrue(row.text) ? Qt::Checked : Qt::Unchecked);
        break;
    }
    case RowKind::Memo: {
        QString shown = row.showsText ? row.text : QString();
        row.item->setText(1, shown.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' '));
        break;
    }
    case RowKind::Button:
        break;
    case RowKind::MultiLine: {
        QString shown = row.text;
        row.item->setText(1, shown.replace(QLatin1String("\r\n"), QLatin1String("\n")));
        break;
    }
    default:
        row.item->setText(1, row.text);
    }
    if ((row.kind == RowKind::Memo || row.kind == RowKind::Button) && !row.button) {
        auto *cell = new QWidget;
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        // A memo's button follows its text; a button row's stands where a narrow grid shows it.
        if (row.kind == RowKind::Memo)
            layout->addStretch();
        auto *button = new QToolButton(cell);
        button->setText(QStringLiteral("…"));
        button->setObjectName(row.name + QLatin1String("Button"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedHeight(m_rowHeight - 2);
        layout->addWidget(button);
        if (row.kind == RowKind::Button)
            layout->addStretch();
        row.button = button;
        const QString name = row.name;
        connect(button, &QToolButton::clicked, this, [this, name] {
            if (Row *r = find(name))
                begin(*r, nullptr);
        });
        m_tree->setItemWidget(row.item, 1, cell);
    }
    if (row.button)
        row.button->setEnabled((row.item->flags() & Qt::ItemIsEnabled) &&
                               (row.kind == RowKind::Button || !row.readOnly));
    m_updating = false;
}

void PropertyInspector::setValue(Row &row, const QString &value)
{
    row.text = value;
    showValue(row);
}

bool PropertyInspector::startEdit(const QString &name)
{
    Row *r = find(name);
    return r && begin(*r, nullptr);
}

bool PropertyInspector::begin(Row &row, QKeyEvent *typed)
{
    if (row.kind == RowKind::Category || row.item->isHidden() || !(row.item->flags() & Qt::ItemIsEnabled))
        return false;
    if (row.kind != RowKind::Button && row.readOnly)
        return false;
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
    setValue(row, readsAsTrue(row.text) ? QStringLiteral("False") : QStringLiteral("True"));
    emit edited(name);
}

void PropertyInspector::openMemo(Row &row, const QString &typed)
{
    const QString name = row.name;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("memoDialog"));
    dialog.setWindowTitle(row.popupCaption.isEmpty() ? row.item->text(0) : row.popupCaption);
    dialog.setMinimumSize(400, 300);
    dialog.resize(dialog.minimumSize());
    auto *layout = new QVBoxLayout(&dialog);
    auto *memo = new QPlainTextEdit(&dialog);
    memo->setObjectName(QStringLiteral("memoTextEdit"));
    // Each change of the memo's width lays the whole text out again, and that is what makes a
    // long statement slow: the width is final before the text comes, and the scroll bar is
    // there from the start instead of narrowing the memo once the text runs below it. Lines are
    // wrapped, since a line kept whole is drawn whole at every repaint.
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(memo);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    layout->activate();
    const QString text = typed.isEmpty() ? row.text : typed;
    if (hasLongLine(text)) {
        // SQL needs no shaping; skipping it more than halves the layout of a huge line.
        QFont font = memo->font();
        font.setStyleStrategy(QFont::PreferNoShaping);
        memo->setFont(font);
    }
    memo->setPlainText(text);
    memo->moveCursor(QTextCursor::End);
    memo->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return;
    Row *r = find(name);
    if (!r)
        return;
    const QString value = withLineEnds(memo->toPlainText(), r->text);
    const bool changed = value != r->text;
    setValue(*r, value);
    emit closedUp(name);
    if (changed)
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
        lines->setMaximumHeight(row.item->data(1, kHeightRole).toInt());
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
        spin->setValue(number ? value : row.minimum);
        spin->selectAll();
        connect(spin, &QSpinBox::textChanged, this, [this] { m_touched = true; });
        editor = keyTarget = spin;
    } else {
        auto *box = new QComboBox;
        box->setEditable(!row.listOnly);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(row.items);
        if (row.listOnly) {
            const int i = row.items.indexOf(row.text);
            box->setCurrentIndex(i);
            // A value that is not in the list still shows while the list is open.
            if (i < 0)
                box->setPlaceholderText(row.text);
            keyTarget = box;
        } else {
            box->setCompleter(nullptr);
            box->setEditText(row.text);
            box->lineEdit()->selectAll();
            keyTarget = box->lineEdit();
        }
        connect(box, &QComboBox::currentIndexChanged, this, [this] { m_touched = true; });
        connect(box, &QComboBox::editTextChanged, this, [this] { m_touched = true; });
        connect(box, &QComboBox::activated, this, [this, box](int i) {
            if (m_editor == box)
                pick(box->itemText(i));
        });
        editor = box;
    }
    editor->setObjectName(row.name + QLatin1String("Editor"));
    m_editor = editor;
    m_editRow = &row;
    m_touched = false;
    m_tree->setItemWidget(row.item, 1, editor);
    editor->installEventFilter(this);
    for (QWidget *child : editor->findChildren<QWidget *>())
        child->installEventFilter(this);
    editor->setFocus();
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
    const bool typed = keep && m_touched;
    if (typed) {
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            value = line->text();
        } else if (auto *lines = qobject_cast<QPlainTextEdit *>(editor)) {
            value = withLineEnds(lines->toPlainText(), row->text);
        } else if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            spin->interpretText();
            value = spin->cleanText().isEmpty() ? QString() : QString::number(spin->value());
        } else if (auto *box = qobject_cast<QComboBox *>(editor)) {
            value = box->currentText();
        }
    }
    m_editor = nullptr;
    m_editRow = nullptr;
    m_touched = false;
    if (inside(editor, editor->window()->focusWidget()))
        m_tree->setFocus();
    m_tree->removeItemWidget(row->item, 1);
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
    Row *row = m_editRow;
    m_touched = false;
    finishEdit(false);
    const QString name = row->name;
    const bool changed = value != row->text;
    setValue(*row, value);
    emit closedUp(name);
    if (changed)
        emit edited(name);
}

bool PropertyInspector::moveCurrent(bool forward, bool valueRowsOnly)
{
    QTreeWidgetItem *item = m_tree->currentItem();
    auto step = [&](QTreeWidgetItem *from) -> QTreeWidgetItem * {
        if (!from)
            return forward ? m_tree->topLevelItem(0) : nullptr;
        return forward ? m_tree->itemBelow(from) : m_tree->itemAbove(from);
    };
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
    if (lines && isEnter(key))
        return false;
    if (k == Qt::Key_Escape) {
        finishEdit(false);
        return true;
    }
    if (plain && (k == Qt::Key_Tab || k == Qt::Key_Backtab)) {
        finishEdit(true);
        moveCurrent(k == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier), true);
        return true;
    }
    if (plain && (k == Qt::Key_Up || k == Qt::Key_Down) && m_editRow->kind != RowKind::Spin && !lines) {
        finishEdit(true);
        moveCurrent(k == Qt::Key_Down, false);
        return true;
    }
    if (box && !box->isEditable()) {
        if (k == Qt::Key_Delete || k == Qt::Key_Backspace) {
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
