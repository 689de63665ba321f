/*
 * Checks the stored modules for faults that would break their use or the generation of their
 * tables, and produces findings of three severities. load reads every row of system_Modules into
 * m_modules, and setModule replaces or adds one module in memory. check parses each configuration
 * once, first gathering the sub-table names of every workflow module into a shared Context and
 * then running checkModule on each requested module. The checks cover field and sub-table names,
 * SQL statements, mapping targets, report and chart columns and authentication subjects; SQL
 * shapes and subject lookups are cached per instance, so later checks reuse earlier answers.
 */
#include "checks/model/CatalogueCheck.h"

#include "rules/model/RuleSection.h"
#include "rules/model/SubjectNames.h"
#include "store/ConfigDocument.h"
#include "store/DM.h"
#include "store/codes.h"
#include "store/schema.h"
#include "store/textcodec.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringDecoder>
#include <QStringEncoder>

#include <sqlite3.h>

namespace quorel {

namespace {

// The order of the columns matches the positional reads in load: name, title, auth type, module
// type, configuration.
const char kSelectModules[] = "select name,Title,AuthType,ModuleType,Configuration from system_Modules order by name";

// SQL Server takes at most 128 characters in an identifier.
constexpr int kMaxIdentifier = 128;

// The only type texts taken for plain fields; isSubTableField treats any other type text as a
// sub-table.
const QStringList kPlainKinds{QStringLiteral("TextBox"),       QStringLiteral("IntBox"),
                              QStringLiteral("FloatBox"),      QStringLiteral("DropDownList"),
                              QStringLiteral("DateSelectBox"), QStringLiteral("MutiLineTextBox"),
                              QStringLiteral("AddOnFiles"),    QStringLiteral("CheckBoxs")};

QString text(const QDomElement &e, const char *child)
{
    // A missing child gives an empty string.
    return childText(e, QString::fromLatin1(child), QString());
}

QList<QDomElement> children(const QDomElement &e, const QString &tag = QString())
{
    QList<QDomElement> out;
    for (QDomElement c = e.firstChildElement(tag); !c.isNull(); c = c.nextSiblingElement(tag))
        out << c;
    return out;
}

// The designer takes any type text it does not know for a sub-table.
bool isSubTableField(const QDomElement &field)
{
    const QDomElement type = field.firstChildElement(QStringLiteral("type"));
    // A field without a type element counts as a TextBox and so is never a sub-table.
    return !kPlainKinds.contains(type.isNull() ? QStringLiteral("TextBox") : type.text());
}

QString messageOf(const QSqlError &error)
{
    // The driver's own message is preferred, because Qt's text alone may not say what the server
    // rejected.
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.text().trimmed() : db;
}

// The names SQL Server compares without regard to case, as the catalogue's collation does.
QString key(const QString &name)
{
    // Lower-case keys make "Amount" and "amount" share one entry in each hash.
    return name.toLower();
}

bool hasColumn(const QStringList &columns, const QString &name)
{
    // Only the sought name is trimmed, and the comparison ignores case, so " amount" matches a
    // column "Amount".
    for (const QString &c : columns)
        if (c.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString severityText(Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return QStringLiteral("错误");
    case Severity::Warning:
        return QStringLiteral("警告");
    case Severity::Hint:
        return QStringLiteral("提示");
    }
    return {};
}

bool hasError(const QList<Finding> &findings)
{
    for (const Finding &f : findings)
        if (f.severity == Severity::Error)
            return true;
    return false;
}

std::optional<QString> firstNonGbkCharacter(const QString &text)
{
    // A round trip through GBK keeps the text unchanged only when every character can be encoded,
    // so text that survives as a whole gives no finding.
    if (fromGbk(toGbk(text)) == text)
        return std::nullopt;
    // Rare: the text is walked only once it failed as a whole.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by another unit is tested as one two-unit character, and i
        // then skips the low half.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, n);
        if (fromGbk(toGbk(c)) != c)
            return c;
        i += n - 1;
    }
    // When the whole text fails but no single character does, an empty string comes back, and
    // check still reports it.
    return QString();
}

// Gets the column names of a statement's first result set without running the statement. On SQL
// Server it runs kDescribeFirstResultSet with the SQL bound as its one parameter and keeps the
// name of each row that is not hidden; when the result has no is_hidden column, every row is kept.
StatementShape describeStatement(QSqlDatabase db, Dialect dialect, const QString &sql)
{
    StatementShape shape;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (dialect == Dialect::SqlServer) {
        if (!q.prepare(QString::fromLatin1(kDescribeFirstResultSet))) {
            shape.error = messageOf(q.lastError());
            return shape;
        }
        q.addBindValue(sql);
        if (!q.exec()) {
            shape.error = messageOf(q.lastError());
            return shape;
        }
        const int name = q.record().indexOf(QStringLiteral("name"));
        const int hidden = q.record().indexOf(QStringLiteral("is_hidden"));
        while (q.next())
            if (hidden < 0 || !q.value(hidden).toBool())
                shape.columns << q.value(name).toString();
        shape.ok = true;
        return shape;
    }
    // Qt's SQLite driver compiles the statement on prepare and runs it only on exec.
    if (!q.prepare(sql)) {
        shape.error = messageOf(q.lastError());
        return shape;
    }
    const QVariant handle = q.result()->handle();
    // The type name is checked before the cast so that the handle of another driver is never read
    // as a SQLite statement; when it does not match, the shape is still ok but has no columns.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0) {
        sqlite3_stmt *stmt = *static_cast<sqlite3_stmt *const *>(handle.constData());
        if (stmt) {
            const int n = sqlite3_column_count(stmt);
            for (int i = 0; i < n; ++i)
                shape.columns << QString::fromUtf8(sqlite3_column_name(stmt, i));
        }
    }
    shape.ok = true;
    return shape;
}

// Built anew on each call to check and passed read-only to the per-module checks.
struct CatalogueCheck::Context
{
    // Every sub-table by its name as the server compares it: the modules whose fields use it.
    QHash<QString, QStringList> subTables;
    // Maps each module's lower-case name to its stored name, so a sub-table named like a module is
    // found whatever its case.
    QHash<QString, QString> moduleNames;
};

CatalogueCheck::CatalogueCheck(TDMFrm *dm)
    : m_dm(dm)
    , m_owner(new QObject)
    , m_names(new SubjectNames(dm, m_owner.get()))
{}

CatalogueCheck::~CatalogueCheck() = default;

bool CatalogueCheck::load(QString *error)
{
    // The list is cleared first, so a failed load leaves it empty and not stale.
    m_modules.clear();
    QSqlQuery q(m_dm->database());
    q.setForwardOnly(true);
    if (!q.exec(QString::fromLatin1(kSelectModules))) {
        if (error)
            *error = messageOf(q.lastError());
        return false;
    }
    while (q.next())
        m_modules.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt(),
                          q.value(4).toString()});
    return true;
}

void CatalogueCheck::setModule(const CheckedModule &module)
{
    // Names are matched exactly here, and not through key.
    for (CheckedModule &m : m_modules) {
        if (m.name == module.name) {
            m = module;
            return;
        }
    }
    m_modules.append(module);
}

StatementShape CatalogueCheck::shape(const QString &sql)
{
    // Results are cached by the exact SQL text, failures included, so a repeated statement is
    // prepared only once.
    auto it = m_shapes.constFind(sql);
    if (it != m_shapes.constEnd())
        return *it;
    const StatementShape s = describeStatement(m_dm->database(), m_dm->dialect(), sql);
    m_shapes.insert(sql, s);
    return s;
}

std::optional<QString> CatalogueCheck::subjectName(const QString &type, const QString &name)
{
    // The newline joins type and name into one key; a lookup that found nothing is cached as well.
    const QString k = type + QLatin1Char('\n') + name;
    auto it = m_subjects.constFind(k);
    if (it != m_subjects.constEnd())
        return *it;
    const std::optional<QString> found = m_names->find({type, name});
    m_subjects.insert(k, found);
    return found;
}

// An empty names list checks every module; otherwise names are matched exactly. Findings of all
// modules are returned in the order of m_modules.
QList<Finding> CatalogueCheck::check(const QStringList &names)
{
    Context context;
    for (const CheckedModule &m : std::as_const(m_modules))
        context.moduleNames.insert(key(m.name), m.name);

    // Each document parsed once: the sub-table names of every workflow module are needed first.
    QList<ParsedDocument> parsed;
    parsed.reserve(m_modules.size());
    for (const CheckedModule &m : std::as_const(m_modules)) {
        // A module of unknown type gets an empty ParsedDocument, so that parsed keeps exactly one
        // entry per module and parsed.at(i) belongs to m_modules.at(i).
        parsed.append(rootElementName(m.moduleType).isEmpty() ? ParsedDocument{}
                                                              : parseConfiguration(m.configuration, m.moduleType));
        if (m.moduleType != WorkflowModule || !parsed.last().ok())
            continue;
        for (const QDomElement &f : children(parsed.last().root.firstChildElement(QStringLiteral("Data")))) {
            if (!isSubTableField(f) || f.firstChildElement(QStringLiteral("name")).isNull())
                continue;
            // A module is added once for each of its fields with that sub-table name, so declaring
            // one table twice lists the module twice, which checkFields counts.
            QStringList &users = context.subTables[key(text(f, "name"))];
            users << m.name;
        }
    }

    QList<Finding> out;
    for (qsizetype i = 0; i < m_modules.size(); ++i) {
        const CheckedModule &m = m_modules.at(i);
        if (!names.isEmpty() && !names.contains(m.name))
            continue;
        QList<Finding> found;
        const auto add = [&](Severity s, const QString &place, const QString &message) {
            found.append({s, QString(), place, message});
        };
        // An unknown type and a failed parse are separate errors; the GBK check below runs in
        // either case.
        if (rootElementName(m.moduleType).isEmpty()) {
            add(Severity::Error, QStringLiteral("文档"), QStringLiteral("模块类型 %1 未知").arg(m.moduleType));
        } else if (!parsed.at(i).ok()) {
            add(Severity::Error, QStringLiteral("文档"), parsed.at(i).error);
        }
        if (const std::optional<QString> c = firstNonGbkCharacter(m.configuration))
            add(Severity::Error, QStringLiteral("文档"),
                QStringLiteral("含有GBK不能保存的字符“%1”，文档声明为gb2312").arg(*c));
        if (parsed.at(i).ok()) {
            checkModule(m, parsed.at(i).root, context, found);
        }
        // Findings are made without a module name, and it is filled in here for the whole batch.
        for (Finding &f : found)
            f.module = m.name;
        out += found;
    }
    return out;
}

namespace {
void addFinding(QList<Finding> &out, Severity s, const QString &place, const QString &message)
{
    out.append({s, QString(), place, message});
}

// Names a table or column must have on SQL Server.
std::optional<QString> identifierProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("名称为空或只有空格，SQL Server不能用作表名或列名");
    if (name.size() > kMaxIdentifier)
        return QStringLiteral("名称超过%1个字符，SQL Server不能用作表名或列名").arg(kMaxIdentifier);
    return std::nullopt;
}

// Two names of one table that the server takes for one column.
void checkNames(const QList<QDomElement> &fields, const QString &placePrefix, QList<Finding> &out)
{
    QHash<QString, QString> seen;
    for (const QDomElement &f : fields) {
        if (f.firstChildElement(QStringLiteral("name")).isNull())
            continue;
        const QString name = text(f, "name");
        const QString place = placePrefix + name;
        if (const std::optional<QString> problem = identifierProblem(name))
            addFinding(out, Severity::Error, place, *problem);
        const auto it = seen.constFind(key(name));
        if (it == seen.constEnd())
            seen.insert(key(name), name);
        else if (*it == name)
            addFinding(out, Severity::Error, place, QStringLiteral("字段名重复"));
        else
            addFinding(out, Severity::Error, place,
                       QStringLiteral("字段名与 %1 只有大小写不同，SQL Server视为同名").arg(*it));
    }
}

// A field without a name element gives an empty string, which matches no mapping target.
QStringList fieldNames(const QList<QDomElement> &fields)
{
    QStringList out;
    for (const QDomElement &f : fields)
        out << text(f, "name");
    return out;
}

// Mappings whose receiving field is not among `names`.
void checkMappings(const QDomElement &field, const QString &place, const QStringList &names, bool column,
                   QList<Finding> &out)
{
    // n counts every mapping, including those skipped, so the number in a finding is the mapping's
    // position in the document.
    int n = 0;
    for (const QDomElement &mapping : children(field.firstChildElement(QStringLiteral("ModelField-Mappings")))) {
        ++n;
        const QString local = text(mapping, "local");
        // An empty target is skipped; targets are compared with names ignoring case.
        if (local.trimmed().isEmpty() || hasColumn(names, local))
            continue;
        addFinding(out, Severity::Warning, QStringLiteral("%1 弹窗映射 第%2条").arg(place).arg(n),
                   column ? QStringLiteral("表格列 %1 不存在").arg(local)
                          : QStringLiteral("本模块字段 %1 不存在").arg(local));
    }
}
} // namespace

std::optional<QStringList> CatalogueCheck::checkSql(const QString &sql, const QString &place, bool needsResult,
                                                    QList<Finding> &out)
{
    // An empty statement returns nullopt without a finding, so callers skip any column checks; for
    // example, a report without selectSQL gets none.
    if (sql.trimmed().isEmpty())
        return std::nullopt;
    const StatementShape s = shape(sql);
    if (!s.ok) {
        addFinding(out, Severity::Error, place, QStringLiteral("数据库不能准备这条SQL：%1").arg(s.error));
        return std::nullopt;
    }
    // A statement that prepares but has no columns fails when a result set is needed; this also
    // happens when the SQLite handle could not be read.
    if (needsResult && s.columns.isEmpty()) {
        addFinding(out, Severity::Error, place, QStringLiteral("SQL没有返回结果集"));
        return std::nullopt;
    }
    return s.columns;
}

void CatalogueCheck::checkFields(const CheckedModule &module, const QDomElement &root, const Context &context,
                                 QList<Finding> &out)
{
    const QList<QDomElement> fields = children(root.firstChildElement(QStringLiteral("Data")));
    checkNames(fields, QStringLiteral("字段 "), out);
    const QStringList names = fieldNames(fields);

    const QDomElement numbering = root.firstChildElement(QStringLiteral("NumberFormat"));
    // Only manual numbering needs the Number field. The loop does not stop at a match, so when
    // several fields qualify, the last one is the one checked.
    if (text(numbering, "type") == QLatin1String("manual")) {
        // It points into fields, which lives until the end of the function.
        const QDomElement *number = nullptr;
        for (const QDomElement &f : fields)
            if (text(f, "name").compare(QLatin1String("Number"), Qt::CaseInsensitive) == 0 &&
                childText(f, QStringLiteral("type"), QStringLiteral("TextBox")) == QLatin1String("TextBox"))
                number = &f;
        if (!number)
            addFinding(out, Severity::Error, QStringLiteral("单号生成规则"),
                       QStringLiteral("手工编号需要名为Number的文本框字段，生成表会失败"));
        else if (readsAsTrue(text(*number, "canNull")))
            addFinding(out, Severity::Error, QStringLiteral("字段 ") + text(*number, "name"),
                       QStringLiteral("手工编号的Number字段可为空，不能作主键，生成表会失败"));
    }

    // Fields name their connection in conStrType and sub-table columns in subconStrType;
    // statements that name a connection are not checked.
    const auto checkFieldSql = [&](const QDomElement &f, const QString &place, const char *connection) {
        // A statement for another database cannot be prepared on the catalogue's.
        if (!text(f, connection).trimmed().isEmpty())
            return;
        // The combo statement counts only for a dynamic combo; the popup statement is always
        // passed, and an empty one is skipped by checkSql.
        if (text(f, "comboType") == QLatin1String("dynamic"))
            checkSql(text(f, "comboSQL"), place + QStringLiteral(" 下拉框SQL"), true, out);
        checkSql(text(f, "modelSelectSQL"), place + QStringLiteral(" 弹窗SQL"), true, out);
    };

    for (const QDomElement &f : fields) {
        const QString name = text(f, "name");
        const QString place = QStringLiteral("字段 ") + name;
        checkMappings(f, place, names, false, out);
        checkFieldSql(f, place, "conStrType");
        if (!isSubTableField(f))
            continue;
        const QString tablePlace = QStringLiteral("表格 ") + name;
        // Clashes between table names are looked for only for sub-tables that have a name element.
        if (!f.firstChildElement(QStringLiteral("name")).isNull()) {
            // One error for each time another module declares a sub-table of the same name.
            for (const QString &other : context.subTables.value(key(name))) {
                if (other == module.name)
                    continue;
                addFinding(out, Severity::Error, tablePlace,
                           QStringLiteral("表格名与模块 %1 的表格相同，生成一个会替换另一个的表").arg(other));
            }
            // More than one entry for this module means that it declares two sub-tables of this
            // name.
            if (context.subTables.value(key(name)).count(module.name) > 1)
                addFinding(out, Severity::Error, tablePlace,
                           QStringLiteral("本模块另有同名表格，生成一个会替换另一个的表"));
            // Every module's name, this module's own included, is compared with the sub-table's
            // name.
            if (const QString owner = context.moduleNames.value(key(name)); !owner.isEmpty())
                addFinding(out, Severity::Error, tablePlace,
                           QStringLiteral("表格名与模块 %1 的数据表同名，生成一个会替换另一个的表").arg(owner));
            if (isCatalogueTableName(name))
                addFinding(out, Severity::Error, tablePlace,
                           QStringLiteral("表格名与目录表同名，生成表格会替换目录表"));
        }
        const QList<QDomElement> columns = children(f.firstChildElement(QStringLiteral("subTable")));
        checkNames(columns, tablePlace + QStringLiteral(" 字段 "), out);
        const QStringList columnNames = fieldNames(columns);
        for (const QDomElement &c : columns) {
            const QString columnPlace = tablePlace + QStringLiteral(" 字段 ") + text(c, "name");
            checkMappings(c, columnPlace, columnNames, true, out);
            checkFieldSql(c, columnPlace, "subconStrType");
        }
    }
}

// Reports and charts have only their authentication list; workflow modules also have warnings and
// approvals. Entries without child elements are skipped but still counted, so the number in a
// finding is the entry's position. Types 1, 2 and 3 are looked up through the cached subjectName,
// and any other type is reported as unknown.
void CatalogueCheck::checkSubjects(const QDomElement &root, bool report, QList<Finding> &out)
{
    struct Section
    {
        const char *element;
        const char *place;
    };
    static const Section workflow[] = {{"Authentication", "权限"}, {"Warning", "提醒"}, {"Check", "审批"}};
    static const Section reports[] = {{"Authentication", "报表权限"}};
    const QList<Section> sections = report ? QList<Section>(std::begin(reports), std::end(reports))
                                           : QList<Section>(std::begin(workflow), std::end(workflow));
    for (const Section &section : sections) {
        int n = 0;
        for (const QDomElement &entry : children(root.firstChildElement(QString::fromLatin1(section.element)))) {
            ++n;
            if (entry.firstChildElement().isNull())
                continue;
            const Subject subject = storedSubject(entry);
            const QString place = QStringLiteral("%1 第%2条").arg(QString::fromUtf8(section.place)).arg(n);
            QString what;
            if (subject.type == QLatin1String("1"))
                what = QStringLiteral("岗位 %1 不在组织表中");
            else if (subject.type == QLatin1String("2"))
                what = QStringLiteral("部门 %1 不在组织表中");
            else if (subject.type == QLatin1String("3"))
                what = QStringLiteral("员工编号 %1 不在组织表中");
            else {
                addFinding(out, Severity::Warning, place, QStringLiteral("权限类型 %1 未知").arg(subject.type));
                continue;
            }
            if (!subjectName(subject.type, subject.name))
                addFinding(out, Severity::Warning, place, what.arg(subject.name));
        }
    }
}

void CatalogueCheck::checkModule(const CheckedModule &module, const QDomElement &root, const Context &context,
                                 QList<Finding> &out)
{
    // Chart modules count as reports here, so they get the report's place names and subject
    // sections.
    const bool report = module.moduleType == ReportModule || module.moduleType == ChartModule;
    if (module.moduleType == WorkflowModule)
        checkFields(module, root, context, out);

    checkSubjects(root, report, out);
    // When authentication is off, one hint is given if there is any non-empty authentication
    // entry, however many there are.
    if (module.authType == 0) {
        for (const QDomElement &entry : children(root.firstChildElement(QStringLiteral("Authentication")))) {
            if (entry.firstChildElement().isNull())
                continue;
            addFinding(out, Severity::Hint, report ? QStringLiteral("报表权限") : QStringLiteral("权限"),
                       QStringLiteral("模块不验证，这些权限不起作用"));
            break;
        }
    }

    if (module.moduleType == ReportModule) {
        const std::optional<QStringList> columns =
            checkSql(text(root, "selectSQL"), QStringLiteral("报表SQL"), true, out);
        if (!columns)
            return;
        for (const QDomElement &c : children(root.firstChildElement(QStringLiteral("Data")))) {
            // A report column without fieldName is checked under "#".
            const QString field = childText(c, QStringLiteral("fieldName"), QStringLiteral("#"));
            if (!hasColumn(*columns, field))
                addFinding(out, Severity::Error, QStringLiteral("报表列 ") + field,
                           QStringLiteral("SQL的结果中没有字段 %1").arg(field));
        }
    } else if (module.moduleType == ChartModule) {
        const std::optional<QStringList> columns =
            checkSql(text(root, "selectSQL"), QStringLiteral("图表SQL"), true, out);
        if (!columns)
            return;
        // The series and group fields come first, then each data field numbered from 1; missing
        // elements give an empty field name and are skipped.
        QList<std::pair<QString, QDomElement>> lines{
            {QStringLiteral("序列字段"), root.firstChildElement(QStringLiteral("Seria-Field"))},
            {QStringLiteral("分组字段"), root.firstChildElement(QStringLiteral("Group-Field"))}};
        int k = 0;
        for (const QDomElement &d : children(root.firstChildElement(QStringLiteral("Data-Fields"))))
            lines.append({QStringLiteral("数据字段%1").arg(++k), d});
        for (const auto &[place, line] : lines) {
            const QString field = text(line, "fieldName");
            if (!field.trimmed().isEmpty() && !hasColumn(*columns, field))
                addFinding(out, Severity::Error, place, QStringLiteral("SQL的结果中没有字段 %1").arg(field));
        }
    }
}

} // namespace quorel
