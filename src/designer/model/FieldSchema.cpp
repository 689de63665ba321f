/*
 * Builds the two static field schemas: one for a module's table fields and one for sub-table
 * columns. Each schema combines a shared list of property rows with its own extras, a kind-text
 * list cut to length, editor heights by kind code, layout rules and a creation counter. A schema
 * is built once, on first use, by a lambda inside a function-local static. The InspectorRow
 * factories fill in the separate kinds of inspector row, and FieldSchema's lookups map type text
 * to a kind code and row names to property rows.
 */
#include "designer/model/FieldSchema.h"

namespace quorel {

namespace {

// There is one counter per schema, so numbered defaults for fields and for sub-table columns
// advance independently.
int g_fieldCounter = 0;
int g_columnCounter = 0;

QList<PropertyRow> commonRows(const QString &comboTypeDefault)
{
    // Only the name and caption rows are numbered: their default is the text followed by the
    // schema's counter. The comboType default is the one value each schema passes in.
    return {
        {QStringLiteral("name"), QStringLiteral("rowName"), QStringLiteral("字段名称"), QStringLiteral("field"), true},
        {QStringLiteral("caption"), QStringLiteral("rowCaption"), QStringLiteral("标题"), QStringLiteral("name"), true},
        {QStringLiteral("canNull"), QStringLiteral("rowCanNull"), QStringLiteral("可为空"), QStringLiteral("false")},
        {QStringLiteral("isInListTable"), QStringLiteral("rowIsInListTable"), QStringLiteral("在列表中显示"),
         QStringLiteral("true")},
        {QStringLiteral("style"), QStringLiteral("RowStyle"), QStringLiteral("样式"), QString()},
        {QStringLiteral("OnBlur"), QStringLiteral("RowOnBlur"), QStringLiteral("失去焦点JS"), QString()},
        {QStringLiteral("readonly"), QStringLiteral("rowReadOnly"), QStringLiteral("只读字段"),
         QStringLiteral("false")},
        {QStringLiteral("length"), QStringLiteral("rowLength"), QStringLiteral("字段长度"), QStringLiteral("50")},
        {QStringLiteral("maxValue"), QStringLiteral("rowMaxValue"), QStringLiteral("最大值"), QString()},
        {QStringLiteral("minValue"), QStringLiteral("rowMinValue"), QStringLiteral("最小值"), QString()},
        {QStringLiteral("defaultValue"), QStringLiteral("rowDefaultValue"), QStringLiteral("默认值"), QString()},
        {QStringLiteral("comboType"), QStringLiteral("rowComboType"), QStringLiteral("下拉框类型"), comboTypeDefault},
        {QStringLiteral("items"), QStringLiteral("RowItems"), QStringLiteral("下拉框元素"), QString()},
        {QStringLiteral("comboSQL"), QStringLiteral("rowComboSQL"), QStringLiteral("SQL"), QString()},
        {QStringLiteral("comboValueField"), QStringLiteral("rowComboValueField"), QStringLiteral("取值字段"),
         QString()},
        {QStringLiteral("hasModelButton"), QStringLiteral("rowHasModelButton"), QStringLiteral("包含弹窗按钮"),
         QString()},
        {QStringLiteral("modelSelectSQL"), QStringLiteral("rowModelSelectSQL"), QStringLiteral("弹窗SQL"), QString()},
    };
}

QStringList kindTexts(int count)
{
    // The position of each text is its kind code, matching the FieldKind enumerators.
    static const char *const texts[] = {"TextBox",         "IntBox",     "FloatBox", "DropDownList", "DateSelectBox",
                                        "MutiLineTextBox", "AddOnFiles", "SubTable", "CheckBoxs"};
    QStringList list;
    // Only the first count texts are taken. Count must not exceed nine, the length of the table.
    for (int i = 0; i < count; ++i)
        list << QString::fromLatin1(texts[i]);
    return list;
}

} // namespace

InspectorRow InspectorRow::categoryRow(const QString &caption)
{
    InspectorRow r;
    r.editor = RowEditor::Category;
    // A category row uses its caption as its row name, so rows find their category by that
    // caption.
    r.row = caption;
    r.caption = caption;
    return r;
}

InspectorRow InspectorRow::buttonRow(const QString &row, const QString &caption, const QString &category)
{
    InspectorRow r;
    r.editor = RowEditor::Button;
    r.row = row;
    r.caption = caption;
    r.category = category;
    return r;
}

InspectorRow InspectorRow::valueRow(RowEditor editor, const QString &row, const QString &caption,
                                    const QString &category, const QString &element, const QString &defaultText)
{
    InspectorRow r;
    r.editor = editor;
    r.row = row;
    r.caption = caption;
    r.category = category;
    r.element = element;
    r.defaultText = defaultText;
    return r;
}

FieldKind FieldSchema::kindOfType(const QString &type) const
{
    // SubTable's own text is skipped in the comparison, but SubTable is still what falls out at
    // the end. So its text and any unknown text both map to SubTable.
    for (int i = 0; i < kindTexts.size(); ++i)
        if (i != int(FieldKind::SubTable) && kindTexts.at(i) == type)
            return FieldKind(i);
    return FieldKind::SubTable;
}

InspectorRow FieldSchema::valueRow(RowEditor editor, const char *row, const QString &category) const
{
    const PropertyRow *p = nullptr;
    // The loop does not stop at a match, so if two rows share a name the last one wins.
    for (const PropertyRow &r : properties)
        if (r.row == QLatin1String(row))
            p = &r;
    // In a build without assertions, an unknown row name dereferences null here. Callers must pass
    // a row name that appears in properties.
    Q_ASSERT(p);
    return InspectorRow::valueRow(editor, p->row, p->caption, category, p->element, p->defaultText);
}

int FieldSchema::indexOf(const QString &element) const
{
    // The first property whose element name matches gives the index. An unknown element gives -1.
    for (int i = 0; i < properties.size(); ++i)
        if (properties.at(i).element == element)
            return i;
    return -1;
}

const FieldSchema &mainFieldSchema()
{
    static const FieldSchema schema = [] {
        FieldSchema s;
        s.elementName = QStringLiteral("Data-Field");
        // Table fields default comboType to "static". Sub-table columns leave it empty.
        s.properties = commonRows(QStringLiteral("static"));
        // The extra rows come after the shared ones, which keeps their place in the order in which
        // properties are held and written.
        s.properties << PropertyRow{QStringLiteral("conStrType"), QStringLiteral("rowConStrType"),
                                    QStringLiteral("数据库连接"), QString()}
                     << PropertyRow{QStringLiteral("isDisplayF"), QStringLiteral("rowisDisplayF"),
                                    QStringLiteral("前台不显示"), QString()}
                     << PropertyRow{QStringLiteral("twidth"), QStringLiteral("RowTwidth"), QStringLiteral("表格宽度"),
                                    QString()};
        // All nine kinds are offered, CheckBoxs included.
        s.kindTexts = kindTexts(9);
        // The editor heights line up with kind codes. For example, code 5 gets 80 and code 7 gets
        // 120, which are two of the full-width steps in the designer rules. The height 22 matches
        // the half-width height.
        s.editorHeights = {22, 22, 22, 22, 22, 80, 22, 120, 40};
        s.layout = &designerLayoutRules();
        s.counter = &g_fieldCounter;
        return s;
    }();
    return schema;
}

const FieldSchema &subFieldSchema()
{
    static const FieldSchema schema = [] {
        FieldSchema s;
        s.elementName = QStringLiteral("Sub-Field");
        s.properties = commonRows(QString());
        s.properties << PropertyRow{QStringLiteral("subconStrType"), QStringLiteral("rowsubconStrType"),
                                    QStringLiteral("数据库连接"), QString()};
        // Eight texts leave CheckBoxs out of sub-tables, so addField refuses code 8 there.
        s.kindTexts = kindTexts(8);
        // All 20s match the sub-table rules' half-width height, and 80 and 120 match its two
        // full-width steps.
        s.editorHeights = {20, 20, 20, 20, 20, 80, 20, 120};
        s.layout = &subTableLayoutRules();
        s.counter = &g_columnCounter;
        return s;
    }();
    return schema;
}

} // namespace quorel
