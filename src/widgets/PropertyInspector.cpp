/*
 * Shows properties as a two-column QTreeWidget of caption and value, and keeps a Row record for
 * each, indexed by tree item and by lower-cased name. Every public call looks its row up by name
 * and does nothing, or returns a neutral value, for an unknown name. At most one row is edited at
 * a time (m_editor, m_editRow). Calls that hide, disable, lock or rewrite that row first commit or
 * cancel the edit. m_updating marks item changes made from code, so the itemChanged handler skips
 * them.
 */
#include "widgets/PropertyInspector.h"

#include "store/codes.h"
#include "widgets/InspectorRow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorel {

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
    // Qt's own editing is off; editors are opened through begin from the click handler below.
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
    // Starting caption-column width in pixels; dividerPosition reads this section back.
    m_tree->header()->resizeSection(0, 100);
    // Even a hidden scroll bar moves when the view brings an editor into view, and the captions
    // would slide out of sight; the grid always shows from its left edge.
    connect(m_tree->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Setting 0 fires this slot once more, and then it does nothing.
        if (value != 0)
            m_tree->horizontalScrollBar()->setValue(0);
    });
    // Both the tree and its viewport send their events through this widget's eventFilter first.
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    setFocusProxy(m_tree);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // When the current item moves off the edited row, the edit ends through finishEdit(true);
        // staying on that row keeps the editor open.
        if (m_editor && m_editRow->item != current)
            finishEdit(true);
    });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int column) {
        Row *row = rowOf(item);
        // Only a click in the value column of a Text, Spin, Pick or MultiLine row opens an editor,
        // and only when none is open.
        if (column == 1 && row && !m_editor &&
            (row->kind == RowKind::Text || row->kind == RowKind::Spin || row->kind == RowKind::Pick ||
             row->kind == RowKind::MultiLine))
            begin(*row, nullptr);
    });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        Row *row = rowOf(item);
        // Reacts only to toggles of Check rows in the value column; changes made while m_updating
        // is set come from code.
        if (m_updating || column != 1 || !row || row->kind != RowKind::Check)
            return;
        const bool now = item->checkState(1) == Qt::Checked;
        // For a read-only row, or a toggle that matches what row->text already reads as, showValue
        // redraws the stored value and puts the box back.
        if (row->readOnly || now == readsAsTrue(row->text)) {
            showValue(*row);
            return;
        }
        const QString name = row->name;
        // Check rows store their value as the text "True" or "False".
        setValue(*row, now ? QStringLiteral("True") : QStringLiteral("False"));
        emit edited(name);
    });
    connect(qApp, &QApplication::focusChanged, this, &PropertyInspector::focusChanged);
}

PropertyInspector::~PropertyInspector()
{
    // The tree goes first, while the rows it refers to still exist.
    disconnect(qApp, nullptr, this, nullptr);
    // With the qApp connection gone and m_editor null, tearing down the tree cannot reach
    // focusChanged or an editor handle.
    m_editor = nullptr;
    delete m_tree;
}

PropertyInspector::Row *PropertyInspector::find(const QString &name) const
{
    // Names match without regard to case, since m_byName is keyed by the lower-cased name:
    // "Caption" and "caption" find the same row.
    return m_byName.value(name.toLower());
}

PropertyInspector::Row *PropertyInspector::rowOf(const QTreeWidgetItem *item) const
{
    return m_byItem.value(item);
}

void PropertyInspector::clear()
{
    // The open edit is cancelled before its items go. The maps are emptied before m_rows, whose
    // entries their Row pointers refer to.
    cancelEdit();
    m_tree->clear();
    m_unspanned.clear();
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
    // An unknown name reports Text, the same as a real Text row.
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
    // Category rows carry no value and are refused. An edit open on the row is cancelled, not
    // committed, so the text set here wins over what was typed.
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
        // A maximum below the minimum is raised to it: a range of 5 to 2 is stored as 5 to 5.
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
        // Hiding the edited row commits the edit, whereas disabling it or making it read-only
        // cancels the edit.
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
    // setFlags raises itemChanged; m_updating makes the handler above ignore it.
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
    // The value column gets whatever width of the viewport the caption column leaves, never less
    // than the header minimum of 24. Example: with a 300-pixel viewport, captions at 100 leave
    // 200, and captions at 290 leave 24.
    header->resizeSection(1, qMax(m_tree->viewport()->width() - header->sectionSize(0), header->minimumSectionSize()));
}

void PropertyInspector::setRowHeight(int pixels)
{
    m_rowHeight = pixels;
    // The delegate sizes rows from this value; doItemsLayout below makes the tree ask for those
    // sizes again.
    m_delegate->height = pixels;
    for (const auto &r : m_rows) {
        // Rows without a button are skipped; each button is kept 2 pixels shorter than the row.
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
    // Empty while no edit is open.
    return m_editRow ? m_editRow->name : QString();
}

QAbstractButton *PropertyInspector::rowButton(const QString &name) const
{
    Row *r = find(name);
    return r ? r->button : nullptr;
}

} // namespace quorel
