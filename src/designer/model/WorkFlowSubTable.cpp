/*
 * Keeps a SubTable field's own properties as a list of texts parallel to propertyRows() and owns
 * the column set built on the field's subTable child. The constructor reads the properties before
 * it builds the columns. The inspector round trip runs from ShowInInspector to the page, then
 * through ReadInspector back into both the list and the field element.
 */
#include "designer/model/WorkFlowSubTable.h"

#include "store/ConfigDocument.h"

namespace quorel {

TWorkFlowSubTable::TWorkFlowSubTable(QDomElement fieldElement)
    : m_element(fieldElement)
{
    ReadProperties();
    m_columns = std::make_unique<TWorkFlowSubTableControls>(SubTableElement());
}

TWorkFlowSubTable::~TWorkFlowSubTable() = default;

const QList<PropertyRow> &TWorkFlowSubTable::propertyRows()
{
    // Built once from the Sub-Field schema and shared by every sub-table. The copy keeps the
    // schema's order, which property() relies on when it looks up an index in the schema itself.
    static const QList<PropertyRow> rows = [] {
        QList<PropertyRow> r = subFieldSchema().properties;
        for (PropertyRow &p : r) {
            // Every row is marked as not numbered. The name and caption defaults are replaced and
            // the length default is emptied, so a sub-table read without these elements gets these
            // texts rather than the column defaults.
            p.numbered = false;
            if (p.element == QLatin1String("name") || p.element == QLatin1String("caption"))
                p.defaultText = QStringLiteral("nameundifinde");
            else if (p.element == QLatin1String("length"))
                p.defaultText.clear();
        }
        return r;
    }();
    return rows;
}

const QList<InspectorRow> &TWorkFlowSubTable::pageRows()
{
    static const QList<InspectorRow> rows = [] {
        const QString basic = QStringLiteral("基本属性");
        const QString extended = QStringLiteral("扩展属性");
        const QString data = QStringLiteral("数据");
        const QString combo = QStringLiteral("下拉框属性");
        auto category = [](const QString &caption) { return InspectorRow::categoryRow(caption); };
        auto value = [](RowEditor editor, const char *row, const QString &category) {
            return subFieldSchema().valueRow(editor, row, category);
        };
        QList<InspectorRow> r;
        r << category(basic) << value(RowEditor::Text, "rowCaption", basic) << value(RowEditor::Text, "rowName", basic)
          << value(RowEditor::Check, "rowCanNull", basic) << value(RowEditor::Spin, "rowLength", basic);
        // The connection type row offers a single entry, and listOnly restricts the combo type row
        // to its two entries.
        InspectorRow connection = value(RowEditor::PickList, "rowsubconStrType", extended);
        connection.items = {QStringLiteral("TARNEX")};
        r << category(extended) << value(RowEditor::Check, "rowIsInListTable", extended)
          << value(RowEditor::Check, "rowReadOnly", extended) << value(RowEditor::Text, "RowStyle", extended)
          << value(RowEditor::Text, "RowOnBlur", extended) << value(RowEditor::Check, "rowHasModelButton", extended)
          << value(RowEditor::Text, "rowModelSelectSQL", extended)
          << InspectorRow::buttonRow(QStringLiteral("dataInspectRow22"), QStringLiteral("弹窗字段映射"), extended)
          << connection;
        r << category(data) << value(RowEditor::Text, "rowMaxValue", data)
          << value(RowEditor::Text, "rowMinValue", data) << value(RowEditor::Text, "rowDefaultValue", data);
        InspectorRow comboType = value(RowEditor::PickList, "rowComboType", combo);
        comboType.items = {QStringLiteral("static"), QStringLiteral("dynamic")};
        comboType.listOnly = true;
        r << category(combo) << comboType << value(RowEditor::Text, "RowItems", combo)
          << value(RowEditor::Text, "rowComboSQL", combo) << value(RowEditor::Text, "rowComboValueField", combo);
        return r;
    }();
    return rows;
}

void TWorkFlowSubTable::ReadProperties()
{
    const QList<PropertyRow> &rows = propertyRows();
    // One text per property row, in row order, each read with its row's default text.
    m_values.resize(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        m_values[i] = getPropertyDef(m_element, rows.at(i).element, rows.at(i).defaultText);
}

QString TWorkFlowSubTable::property(const QString &element) const
{
    // The schema and propertyRows() list the properties in the same order, so the schema's index
    // picks the matching text. An element the schema does not know gives an empty text.
    const int i = subFieldSchema().indexOf(element);
    return i < 0 ? QString() : m_values.at(i);
}

QList<RowValue> TWorkFlowSubTable::ShowInInspector() const
{
    QList<RowValue> rows;
    for (int i = 0; i < m_values.size(); ++i)
        rows << RowValue{propertyRows().at(i).row, m_values.at(i)};
    return rows;
}

bool TWorkFlowSubTable::ReadInspector(const RowText &rowText)
{
    const QList<PropertyRow> &rows = propertyRows();
    bool ok = true;
    for (int i = 0; i < rows.size(); ++i) {
        // A text that fails the XML check keeps the earlier value and makes the result false, but
        // the loop goes on with the remaining rows.
        const QString text = rowText(rows.at(i).row);
        if (isXmlSafeText(text))
            m_values[i] = text;
        else
            ok = false;
        // The write comes before && ok, so it runs for every row even after a failure. The element
        // always receives the kept value, old or new.
        ok = WriteChildText(m_element, rows.at(i).element, m_values.at(i)) && ok;
    }
    return ok;
}

QDomElement TWorkFlowSubTable::SubTableElement()
{
    return findSection(m_element, QStringLiteral("subTable"));
}

} // namespace quorel
