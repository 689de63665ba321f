/*
 * Wraps one edited workflow module's XML document. It caches the module's property texts, reads
 * and writes the number-format parts, builds the field list from the Data section, and produces
 * the SQL Server script for the module table and its sub-tables. The constructor's order matters:
 * the NumberFormat element is fetched first because number-part reads go through it, then the
 * properties, number parts and fields are read, and sub-table columns are completed last. The
 * inspector methods work on the property cache, and ReadInspector writes every property and number
 * part back into the document.
 */
#include "designer/model/WorkFlowModule.h"

#include "designer/model/TableScript.h"
#include "designer/model/WorkFlowSubTableControls.h"
#include "store/codes.h"

#include <QSet>

namespace quorel {

namespace {

// Links a number-format child element to its inspector row and to the text used when the element
// is missing. The same table drives reading, writing and the inspector rows.
struct NumberPart
{
    const char *element;
    const char *row;
    const char *defaultText;
};
// Order matters: inspectorRows matches its captions, editors and item lists to these entries by
// position, so the arrays must stay aligned.
const NumberPart kNumberParts[] = {
    {"type", "rowType", "auto"},
    {"head", "rowHead", ""},
    {"dateFormat", "rowDateFormat", "yymm"},
    {"seqLength", "RowSeqLength", "6"},
};

QString rowOf(const QString &element)
{
    // Module property rows are named by prefixing the element name, e.g. "SP_OnAdd" becomes
    // "rowSP_OnAdd".
    return QStringLiteral("row") + element;
}

} // namespace

TWorkFlowModule::TWorkFlowModule(EditedModule module)
    : m_module(std::move(module))
{
    // Must run before any number part is read, since ReadNumberPart looks up parts through
    // m_numberFormat.
    m_numberFormat = NumberFormatElement();
    ReadModuleProperties();
    for (const NumberPart &p : kNumberParts)
        ReadNumberPart(QLatin1String(p.element), QLatin1String(p.defaultText));
    m_fields = std::make_unique<TWorkFlowControls>(DataElement());
    // Runs after m_fields is built, because it walks the field list.
    CompleteSubFields();
}

void TWorkFlowModule::CompleteSubFields()
{
    for (int i = 0; i < m_fields->count(); ++i) {
        const TWorkFlowControl *f = m_fields->at(i);
        if (f->kind() != FieldKind::SubTable)
            continue;
        // Reading the columns completes them, as opening the sub-table window would; a field
        // whose sub-table was never opened gains no subTable here.
        if (const QDomElement subTable = f->subTableElement(); !subTable.isNull())
            TWorkFlowSubTableControls columns(subTable);
    }
}

TWorkFlowModule::~TWorkFlowModule() = default;

std::unique_ptr<TWorkFlowModule> TWorkFlowModule::fromConfiguration(const QString &configuration, const QString &name,
                                                                    const QString &title, int authType, QString *error)
{
    // The text is parsed as a workflow module first. On failure the parser's error is passed out
    // and no module is created.
    ParsedDocument parsed = parseConfiguration(configuration, WorkflowModule);
    if (!parsed.ok()) {
        if (error)
            *error = parsed.error;
        return nullptr;
    }
    // The parsed document and root travel with the raw text, so the constructor and later
    // accessors all work on this one parsed tree.
    EditedModule m;
    m.name = name;
    m.title = title;
    m.authType = authType;
    m.moduleType = WorkflowModule;
    m.configuration = configuration;
    m.doc = parsed.doc;
    m.root = parsed.root;
    return std::make_unique<TWorkFlowModule>(std::move(m));
}

const QStringList &TWorkFlowModule::propertyElements()
{
    // Each element's position here is its index in m_properties. ReadModuleProperties,
    // WriteModuleProperties, moduleProperty and both inspector methods all rely on this alignment.
    static const QStringList elements{QStringLiteral("AddOnCssFile"),
                                      QStringLiteral("AddOnJsFile"),
                                      QStringLiteral("SP_OnAdd"),
                                      QStringLiteral("SP_OnDelete"),
                                      QStringLiteral("SP_OnModify"),
                                      QStringLiteral("SP_OnCheck"),
                                      QStringLiteral("JS_AfterAdd"),
                                      QStringLiteral("JS_AfterDelete"),
                                      QStringLiteral("JS_AfterModify"),
                                      QStringLiteral("Ridirect_AfterAdd"),
                                      QStringLiteral("Ridirect_AfterDelete"),
                                      QStringLiteral("Ridirect_AfterModify"),
                                      QStringLiteral("Spec_Name"),
                                      QStringLiteral("Spec_Url")};
    return elements;
}

const QList<InspectorRow> &TWorkFlowModule::inspectorRows()
{
    // category() appends a category row and also returns its caption for the rows that follow.
    // text() appends a text row named rowOf(element) that is bound to that property element.
    static const QList<InspectorRow> rows = [] {
        QList<InspectorRow> r;
        auto category = [&](const char *caption) {
            r << InspectorRow::categoryRow(QString::fromUtf8(caption));
            return QString::fromUtf8(caption);
        };
        auto text = [&](const QString &category, const char *element, const char *caption) {
            r << InspectorRow::valueRow(RowEditor::Text, rowOf(QLatin1String(element)), QString::fromUtf8(caption),
                                        category, QLatin1String(element));
        };
        QString c = category("附件文件");
        text(c, "AddOnCssFile", "样式表文件");
        text(c, "AddOnJsFile", "JS文件");
        c = category("存储过程");
        text(c, "SP_OnAdd", "增加信息后");
        text(c, "SP_OnModify", "修改信息后");
        text(c, "SP_OnDelete", "删除信息后");
        text(c, "SP_OnCheck", "审核完成后");
        c = category("Javascript");
        text(c, "JS_AfterAdd", "增加信息前");
        text(c, "JS_AfterDelete", "删除信息前");
        text(c, "JS_AfterModify", "修改信息前");
        c = category("跳转");
        text(c, "Ridirect_AfterAdd", "增加信息后");
        text(c, "Ridirect_AfterDelete", "删除信息后");
        text(c, "Ridirect_AfterModify", "修改信息后");
        c = category("单号生成规则");
        const char *const captions[] = {"类型", "标识", "日期格式", "顺序号长度"};
        const RowEditor editors[] = {RowEditor::PickList, RowEditor::Text, RowEditor::PickList, RowEditor::Spin};
        const QStringList items[] = {{QStringLiteral("auto"), QStringLiteral("manual")},
                                     {},
                                     {QStringLiteral("yymm"), QStringLiteral("yyyymm"), QStringLiteral("none")},
                                     {}};
        // The fixed count 4 matches the length of kNumberParts and of the three parallel arrays
        // above.
        for (int i = 0; i < 4; ++i) {
            const NumberPart &p = kNumberParts[i];
            InspectorRow row = InspectorRow::valueRow(editors[i], QLatin1String(p.row), QString::fromUtf8(captions[i]),
                                                      c, QLatin1String(p.element), QLatin1String(p.defaultText));
            row.items = items[i];
            r << row;
        }
        c = category("系统配置");
        r << InspectorRow::buttonRow(QStringLiteral("rowAuthentication"), QStringLiteral("权限"), c)
          << InspectorRow::buttonRow(QStringLiteral("rowWarning"), QStringLiteral("提醒、报警"), c)
          << InspectorRow::buttonRow(QStringLiteral("rowCheck"), QStringLiteral("审批"), c);
        // The returned caption is discarded, so the two special rows carry an empty category even
        // though they follow this category row.
        category("特殊处理");
        // These rows use lower-case names instead of rowOf, which is why propertyRow looks rows up
        // by element rather than deriving the name.
        r << InspectorRow::valueRow(RowEditor::Text, QStringLiteral("spec_name"), QStringLiteral("特殊操作名称"),
                                    QString(), QStringLiteral("Spec_Name"))
          << InspectorRow::valueRow(RowEditor::Text, QStringLiteral("spec_url"), QStringLiteral("特殊操作url"),
                                    QString(), QStringLiteral("Spec_Url"));
        return r;
    }();
    return rows;
}

namespace {

// The row showing a module property element.
QString propertyRow(const QString &element)
{
    // Skips rows in the number-format category so only module property rows can match. A property
    // that has no row gives an empty name.
    for (const InspectorRow &r : TWorkFlowModule::inspectorRows())
        if (r.element == element && r.category != QLatin1String("单号生成规则"))
            return r.row;
    return QString();
}

} // namespace

void TWorkFlowModule::ReadModuleProperties()
{
    // Cleared first so the cache ends with exactly one text per property element, in list order. A
    // missing element reads as empty text.
    m_properties.clear();
    for (const QString &e : propertyElements())
        m_properties << findSectionReadOnly(m_module.root, e).text();
}

QString TWorkFlowModule::moduleProperty(const QString &element) const
{
    const qsizetype i = propertyElements().indexOf(element);
    // An element not in the list gives an empty string rather than failing.
    return i < 0 ? QString() : m_properties.at(i);
}

bool TWorkFlowModule::WriteModuleProperties(const RowText &rowText)
{
    bool ok = true;
    for (int i = 0; i < propertyElements().size(); ++i)
        ok = WriteChildText(m_module.root, propertyElements().at(i), m_properties.at(i)) && ok;
    for (const NumberPart &p : kNumberParts)
        ok = WriteChildText(m_numberFormat, QLatin1String(p.element), rowText(QLatin1String(p.row))) && ok;
    return ok;
}

QList<RowValue> TWorkFlowModule::ShowInInspector()
{
    QList<RowValue> rows;
    for (int i = 0; i < propertyElements().size(); ++i)
        rows << RowValue{propertyRow(propertyElements().at(i)), m_properties.at(i)};
    for (const NumberPart &p : kNumberParts)
        rows << RowValue{QLatin1String(p.row), ReadNumberPart(QLatin1String(p.element), QLatin1String(p.defaultText))};
    return rows;
}

bool TWorkFlowModule::ReadInspector(const RowText &rowText)
{
    bool ok = true;
    for (int i = 0; i < propertyElements().size(); ++i) {
        const QString text = rowText(propertyRow(propertyElements().at(i)));
        // Text that fails isXmlSafeText leaves the cached value in place and makes the result
        // false. The remaining properties are still taken.
        if (isXmlSafeText(text))
            m_properties[i] = text;
        else
            ok = false;
    }
    // The write happens even when some text was rejected, so rejected properties are written with
    // their previous cached values.
    return WriteModuleProperties(rowText) && ok;
}

QString TWorkFlowModule::ReadNumberPart(const QString &element, const QString &def)
{
    return getPropertyDef(m_numberFormat, element, def);
}

bool TWorkFlowModule::numberingIsManual() const
{
    // Only the exact text "manual" counts. A missing type element reads as empty and is therefore
    // treated as automatic numbering.
    return m_numberFormat.firstChildElement(QStringLiteral("type")).text() == QLatin1String("manual");
}

QDomElement TWorkFlowModule::DataElement()
{
    return findSection(m_module.root, QStringLiteral("Data"));
}

QDomElement TWorkFlowModule::AuthenticationElement()
{
    return findSection(m_module.root, QStringLiteral("Authentication"));
}

QDomElement TWorkFlowModule::WarningElement()
{
    return findSection(m_module.root, QStringLiteral("Warning"));
}

QDomElement TWorkFlowModule::CheckElement()
{
    return findSection(m_module.root, QStringLiteral("Check"));
}

QDomElement TWorkFlowModule::NumberFormatElement()
{
    return findSection(m_module.root, QStringLiteral("NumberFormat"));
}

QString TWorkFlowModule::DocumentText() const
{
    return serializeDocument(m_module.doc);
}

bool TWorkFlowModule::Save(TDMFrm *dm, QString *error) const
{
    return saveModuleConfiguration(dm, m_module, error);
}

QString TWorkFlowModule::TableScript()
{
    const QString m = name();
    const QString end = QString(kScriptLineEnd);
    QString s;
    s += tableHeadLines(m);
    // Only automatic numbering adds the Number column line here, while the primary key below is
    // always on [Number].
    if (!numberingIsManual())
        s += QStringLiteral("\t[Number] [varchar] (50) COLLATE Chinese_PRC_CI_AS NOT NULL ,") + end;
    // Field columns come after Number and before the fixed workflow columns. SubTable fields are
    // left out here and their scripts are appended at the end.
    s += m_fields->ColumnsText();
    s += QStringLiteral("\t[NextChecker] [varchar] (50) COLLATE Chinese_PRC_CI_AS NULL ,") + end;
    s += QStringLiteral("\t[CheckState] [smallint] NOT NULL DEFAULT (0),") + end;
    s += QStringLiteral("\t[CreateUser] [varchar]  (50) NOT NULL DEFAULT (0),") + end;
    s += QStringLiteral("\t[CreateTime] [datetime]  NOT NULL DEFAULT (getdate()),") + end;
    s += QStringLiteral("\t[CheckLimitTime] [datetime]  NOT NULL DEFAULT (getdate()),") + end;
    s += primaryKeyLine(m);
    s += QStringLiteral("\t(") + end;
    s += QStringLiteral("\t\t[Number]") + end;
    s += QStringLiteral("\t)  ON [PRIMARY]") + end;
    s += QStringLiteral(") ON [PRIMARY]");
    // A MutiLineTextBox field adds TEXTIMAGE_ON [PRIMARY] to the table's closing line.
    if (m_fields->HasLongText())
        s += QStringLiteral(" TEXTIMAGE_ON [PRIMARY]");
    // Three line ends separate the module table's script from the sub-table scripts that follow.
    s += end + end + end;
    s += m_fields->SubTableScripts();
    return s;
}

QStringList TWorkFlowModule::TableNames()
{
    // Sub-table names come first and the module's own table comes last. The module name is trimmed
    // here, while sub-table names are kept as SubTableName gives them.
    QStringList names = m_fields->SubTableNames();
    names << name().trimmed();
    return names;
}

QString TWorkFlowModule::TableNamedTwice()
{
    QSet<QString> seen;
    for (const QString &table : TableNames()) {
        // The server compares names without regard to case.
        const QString key = table.trimmed().toCaseFolded();
        // Returns the later of two clashing names exactly as listed. E.g. with sub-tables "Items"
        // and "ITEMS", the result is "ITEMS"; the result is empty when all names differ.
        if (seen.contains(key))
            return table;
        seen.insert(key);
    }
    return QString();
}

} // namespace quorel
