/*
 * Implements one main-table field of a workflow module on top of TFieldControl, using the shared
 * main field schema for its properties, counter and inspector rows. The Data page rows are built
 * once into a static list: category rows, then value rows whose row names come from the schema,
 * plus button rows and pick lists with fixed items. An ordinary field's column text comes from
 * columnFragment. A SubTable field gives its sub-table's whole creation script instead, built from
 * the name and subTable children of its element.
 */
#include "designer/model/WorkFlowControl.h"

#include "designer/model/TableScript.h"
#include "store/ConfigDocument.h"

namespace quorel {

TWorkFlowControl::TWorkFlowControl(QDomElement element)
    : TFieldControl(mainFieldSchema(), element)
{}

int TWorkFlowControl::constructedCount()
{
    // Dereferences the counter pointer held by the main schema, so the value is read at call time
    // rather than cached here.
    return *mainFieldSchema().counter;
}

const QList<InspectorRow> &TWorkFlowControl::dataPageRows()
{
    // Built once on first call by an immediately invoked lambda. The language initialises the
    // static only once, and the returned reference stays valid for the program's life.
    static const QList<InspectorRow> rows = [] {
        const QString basic = QStringLiteral("基本属性（重生成）");
        const QString extended = QStringLiteral("扩展属性");
        const QString data = QStringLiteral("数据");
        const QString combo = QStringLiteral("下拉框属性");
        const QString sub = QStringLiteral("子表（重生成）");
        auto category = [](const QString &caption) { return InspectorRow::categoryRow(caption); };
        auto value = [](RowEditor editor, const char *row, const QString &category) {
            return mainFieldSchema().valueRow(editor, row, category);
        };
        QList<InspectorRow> r;
        // Each category row is placed before the value rows that carry the same caption, which
        // groups those rows under it in the inspector.
        r << category(basic) << value(RowEditor::Text, "rowCaption", basic) << value(RowEditor::Text, "rowName", basic)
          << value(RowEditor::Check, "rowCanNull", basic) << value(RowEditor::Spin, "rowLength", basic);
        r << category(extended) << value(RowEditor::Check, "rowIsInListTable", extended)
          << value(RowEditor::Check, "rowReadOnly", extended) << value(RowEditor::Text, "RowStyle", extended)
          << value(RowEditor::Text, "RowOnBlur", extended) << value(RowEditor::Check, "rowHasModelButton", extended)
          << value(RowEditor::Text, "rowModelSelectSQL", extended)
          << InspectorRow::buttonRow(QStringLiteral("dataInspectRow24"), QStringLiteral("弹窗字段映射"), extended)
          << value(RowEditor::Check, "rowisDisplayF", extended);
        // The connection row is a pick list restricted to its single listed item. Because it is
        // clearable, the user can also leave it empty.
        InspectorRow connection = value(RowEditor::PickList, "rowConStrType", extended);
        connection.items = {QStringLiteral("TARNEX")};
        connection.listOnly = true;
        connection.clearable = true;
        r << connection;
        // The default value gets a multi-line memo editor with a fixed height of 60.
        InspectorRow defaultValue = value(RowEditor::Memo, "rowDefaultValue", data);
        defaultValue.height = 60;
        r << category(data) << value(RowEditor::Text, "rowMaxValue", data)
          << value(RowEditor::Text, "rowMinValue", data) << defaultValue;
        InspectorRow comboType = value(RowEditor::PickList, "rowComboType", combo);
        comboType.items = {QStringLiteral("static"), QStringLiteral("dynamic")};
        comboType.listOnly = true;
        r << category(combo) << comboType << value(RowEditor::Text, "RowItems", combo)
          << value(RowEditor::Text, "rowComboSQL", combo) << value(RowEditor::Text, "rowComboValueField", combo);
        r << category(sub) << InspectorRow::buttonRow(QStringLiteral("rowSubTable"), QStringLiteral("配置"), sub);
        // RowTwidth is given an empty category, so it sits outside the five groups above.
        r << value(RowEditor::Text, "RowTwidth", QString());
        return r;
    }();
    return rows;
}

QString TWorkFlowControl::ColumnDefinition() const
{
    // A SubTable field contributes a whole table script rather than one column line.
    // TWorkFlowControls::ColumnsText skips these fields, and SubTableScripts collects their
    // scripts separately.
    if (kind() == FieldKind::SubTable)
        return SubTableScript();
    // columnFragment receives the kind together with the raw length and canNull property texts.
    return columnFragment(kind(), name(), property(QStringLiteral("length")), property(QStringLiteral("canNull")));
}

QString TWorkFlowControl::SubTableName()
{
    // Falls back to the literal "error" when the name is absent, the same fallback SubTableScript
    // uses, so the listed names and the emitted scripts agree.
    return getPropertyDef(QStringLiteral("name"), QStringLiteral("error"));
}

QDomElement TWorkFlowControl::subTableElement() const
{
    return findSectionReadOnly(element(), QStringLiteral("subTable"));
}

QString TWorkFlowControl::SubTableScript() const
{
    // Uses the read-only lookup, which this const method can call, and keeps the same "error"
    // fallback as SubTableName.
    const QDomElement nameElement = findSectionReadOnly(element(), QStringLiteral("name"));
    return quorel::SubTableScript(nameElement.isNull() ? QStringLiteral("error") : nameElement.text(),
                                  subTableElement());
}

} // namespace quorel
