// The inspector's rows: adding them and showing their values, with the buttons of memo and
// button rows.
#include "widgets/PropertyInspector.h"

#include "store/codes.h"
#include "widgets/InspectorRow.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QTreeWidget>

namespace quorel {

QTreeWidgetItem *PropertyInspector::addRow(const QString &category, const QString &name, const QString &caption,
                                           RowKind kind)
{
    Row *parent = category.isEmpty() ? nullptr : find(category);
    // Refuses an empty name, a name already used, or a category that is missing or not a category
    // row. m_byName is keyed by the lowercased name.
    if (name.isEmpty() || find(name) || (!category.isEmpty() && (!parent || parent->kind != RowKind::Category)))
        return nullptr;
    auto *item = parent ? new QTreeWidgetItem(parent->item) : new QTreeWidgetItem(m_tree);
    // m_rows owns each row; both maps hold raw pointers to it.
    auto row = std::make_unique<Row>();
    row->name = name;
    row->kind = kind;
    row->item = item;
    m_byName.insert(name.toLower(), row.get());
    m_byItem.insert(item, row.get());
    m_rows.push_back(std::move(row));

    // m_updating is lowered before showValue, which raises and lowers it itself.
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
        // Spanning lays the whole tree out again.
        if (m_addingRows)
            m_unspanned.append(item);
        else
            item->setFirstColumnSpanned(true);
        item->setExpanded(true);
    }
    m_updating = false;
    // The row starts with empty text. For memo and button rows, this also builds the cell with its
    // button.
    showValue(*m_byItem.value(item));
    return item;
}

void PropertyInspector::beginRows()
{
    // Until endRows, categories are kept in m_unspanned and spanned all together there. The two
    // calls must pair.
    m_addingRows = true;
}

void PropertyInspector::endRows()
{
    m_addingRows = false;
    for (QTreeWidgetItem *item : std::as_const(m_unspanned))
        item->setFirstColumnSpanned(true);
    m_unspanned.clear();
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
    // The range is applied only when the row was created.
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
        // Read by InspectorDelegate for the row height and by openEditor as the text edit's
        // maximum height.
        item->setData(1, kInspectorHeightRole, height);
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

bool PropertyInspector::editable(const Row &row) const
{
    // Unlike begin, this refuses read-only button rows too.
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
        // Read-only check rows lose the checkable flag, so a click does not flip the box.
        row.item->setFlags(row.readOnly ? flags & ~Qt::ItemIsUserCheckable : flags | Qt::ItemIsUserCheckable);
        row.item->setCheckState(1, readsAsTrue(row.text) ? Qt::Checked : Qt::Unchecked);
        break;
    }
    case RowKind::Memo: {
        QString shown = row.showsText ? row.text : QString();
        // A memo shows one line: "a\r\nb" appears as "a b". With showsText false, the cell stays
        // empty.
        row.item->setText(1, shown.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' '));
        break;
    }
    case RowKind::Button:
        break;
    case RowKind::MultiLine: {
        QString shown = row.text;
        // The cell shows LF only; the stored text keeps its CR LF.
        row.item->setText(1, shown.replace(QLatin1String("\r\n"), QLatin1String("\n")));
        break;
    }
    default:
        row.item->setText(1, row.text);
    }
    // The cell is built once per row; later calls only update the button's enabled state.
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
        // The lambda keeps the name, not the Row, and looks it up on each click, so a click after
        // the rows are rebuilt reaches the current row or nothing.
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

} // namespace quorel
