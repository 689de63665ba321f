/*
 * Brings the tables already in the database in line with the module's design, in stages that share
 * one SyncPlan. planSync reads each named table's live columns and row count through
 * readLiveTable. compareTables then matches live and designed tables and columns by case-folded
 * name and turns every difference into a step: create table, add, widen, narrow, change type,
 * allow or require NULL, or drop. measureSteps fills each changed or dropped column's counts with
 * batched aggregate queries, so that lossless and reason can judge and explain the step. The
 * caller chooses steps (defaultChoice picks the lossless ones), syncStatements turns the choice
 * into SQL, and runSync executes it inside dm->runInTransaction and reports per step. plan.steps
 * and `chosen` are indexed in parallel, and plan.live is filled in the order of plan.design.
 */
#include "designer/model/TableSync.h"

#include "designer/model/DatabaseBuild.h"
#include "designer/model/TableScript.h"
#include "designer/model/WorkFlowModule.h"
#include "store/DM.h"
#include "store/SqlComponent.h"
#include "store/Statements.h"
#include "store/schema.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <climits>

namespace quorel {

namespace {

// Prefix of the table that SQLite's rebuild fills before the old table is dropped and the new one
// renamed over it.
const QLatin1String kTemporaryPrefix("quorel_sync_");

QString folded(const QString &name)
{
    // Trimmed and case-folded, so every lookup by name ignores case and surrounding blanks.
    return name.trimmed().toCaseFolded();
}

bool isTextual(const QString &type)
{
    // Types are compared in lower case; readLiveTable and parseType lower-case what they read.
    static const QSet<QString> textual{QStringLiteral("varchar"), QStringLiteral("char"), QStringLiteral("nvarchar"),
                                       QStringLiteral("nchar"),   QStringLiteral("text"), QStringLiteral("ntext")};
    return textual.contains(type);
}

bool isLongText(const QString &type)
{
    return type == QLatin1String("text") || type == QLatin1String("ntext");
}

// SQLite names an integer column INTEGER where the design says int.
QString baseType(const QString &type)
{
    return type == QLatin1String("integer") ? QStringLiteral("int") : type;
}

// No length (SQLite) and max hold any length.
int boundOf(const LiveColumn &c)
{
    // Example: a designed varchar(50) against a live varchar(max) (length -1) compares 50 with
    // INT_MAX, so it counts as a narrowing.
    return c.length > 0 ? c.length : INT_MAX;
}

QString typeText(const QString &type, int length, bool nullable)
{
    // A positive length gives "(n)", a negative one "(max)" and zero nothing. Example: ("varchar",
    // 20, false) gives "varchar(20) NOT NULL". The SQLite fallback in readLiveTable relies on a
    // nullable text ending in the five characters " NULL".
    QString t = type;
    if (length > 0)
        t += QStringLiteral("(%1)").arg(length);
    else if (length < 0)
        t += QStringLiteral("(max)");
    return t + (nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL"));
}

QString designedText(const DesignedColumn &c)
{
    // Only varchar carries its length in the design's text.
    return typeText(c.type, c.type == QLatin1String("varchar") ? c.length : 0, c.nullable);
}

QString liveText(const LiveColumn &c)
{
    // Live text shows a length only for sized text types; text and ntext show none.
    return typeText(c.type, isTextual(c.type) && !isLongText(c.type) ? c.length : 0, c.nullable);
}

// What an added NOT NULL column holds in the rows already there.
QString fillValue(const QString &type, Dialect dialect)
{
    if (isTextual(type))
        return QStringLiteral("''");
    if (type == QLatin1String("datetime"))
        return dialect == Dialect::SqlServer ? QStringLiteral("'19000101'") : QStringLiteral("'1900-01-01 00:00:00'");
    return QStringLiteral("0");
}

QString fillShown(const QString &type)
{
    // This is the fill as the reason text shows it to the user, not an SQL literal: empty text,
    // 1900-01-01 or 0, matching fillValue.
    if (isTextual(type))
        return QStringLiteral("空文本");
    if (type == QLatin1String("datetime"))
        return QStringLiteral("1900-01-01");
    return QStringLiteral("0");
}

QString countText(qlonglong n)
{
    return QString::number(n);
}

// The type and length of a declared type such as "varchar(20)".
void parseType(const QString &declared, LiveColumn *c)
{
    // Example: "VARCHAR(20)" gives type "varchar" and length 20, "decimal(10,2)" keeps only the
    // part before the comma, so 10, and "text" gives length 0.
    const QString t = declared.trimmed().toLower();
    const qsizetype open = t.indexOf(u'(');
    c->type = (open < 0 ? t : t.left(open)).trimmed();
    c->length = 0;
    if (open >= 0) {
        const QString inside = t.mid(open + 1, t.indexOf(u')', open) - open - 1).section(u',', 0, 0).trimmed();
        c->length = inside == QLatin1String("max") ? -1 : inside.toInt();
    }
}

// The column definitions of a CREATE TABLE text, by folded name: what stands between the
// top-level commas, table constraints left out.
QHash<QString, QString> sqliteDefinitions(const QString &create)
{
    // Quote state is tracked so that commas and parentheses inside quoted names or strings do not
    // count. The first '(' opens the column list and is not kept, commas at depth 1 split it, and
    // the matching ')' ends it. Example: `CREATE TABLE t ("a" varchar(20) NOT NULL, b int, PRIMARY
    // KEY (a))` gives three parts; the last is left out as a constraint, and the others are stored
    // under "a" and "b".
    QHash<QString, QString> out;
    QStringList parts;
    QString part;
    int depth = 0;
    QChar quote;
    bool started = false;
    for (qsizetype i = 0; i < create.size(); ++i) {
        const QChar c = create.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            quote = c;
        } else if (c == u'[') {
            quote = u']';
        } else if (c == u'(') {
            if (depth++ == 0 && !started) {
                started = true;
                continue;
            }
        } else if (c == u')') {
            if (--depth == 0 && started) {
                parts << part;
                break;
            }
        } else if (c == u',' && depth == 1) {
            parts << part;
            part.clear();
            continue;
        }
        if (started)
            part += c;
    }
    static const QStringList constraints{QStringLiteral("constraint"), QStringLiteral("primary"),
                                         QStringLiteral("unique"), QStringLiteral("check"), QStringLiteral("foreign")};
    for (const QString &p : std::as_const(parts)) {
        const QString d = p.trimmed();
        if (d.isEmpty())
            continue;
        QString name;
        const QChar first = d.at(0);
        // Inside "" or `` quotes a doubled closing character stands for one character of the name;
        // for [ ] the first ] ends the name.
        if (first == u'"' || first == u'`' || first == u'[') {
            const QChar close = first == u'[' ? u']' : first;
            for (qsizetype i = 1; i < d.size(); ++i) {
                if (d.at(i) == close) {
                    if (close != u']' && i + 1 < d.size() && d.at(i + 1) == close) {
                        name += close;
                        ++i;
                        continue;
                    }
                    break;
                }
                name += d.at(i);
            }
        } else {
            // An unquoted name is the first word. A first word that opens a table constraint means
            // the part is no column at all.
            name = d.section(u' ', 0, 0);
            if (constraints.contains(name.toLower()))
                continue;
        }
        out.insert(folded(name), d);
    }
    return out;
}

// The bracketed name a script line starts with, unescaped.
QString bracketedName(const QString &line, qsizetype from)
{
    QString name;
    // Empty when no '[' stands at `from`. A doubled `]]` reads as one `]`, undoing bracketed.
    if (from >= line.size() || line.at(from) != u'[')
        return name;
    for (qsizetype i = from + 1; i < line.size(); ++i) {
        if (line.at(i) == u']') {
            if (i + 1 < line.size() && line.at(i + 1) == u']') {
                name += u']';
                ++i;
                continue;
            }
            break;
        }
        name += line.at(i);
    }
    return name;
}

// The lines of the build's script from the table's CREATE TABLE to its last line.
QStringList createLines(const QString &script, const QString &table)
{
    // Only a line that starts exactly with "CREATE TABLE " and whose bracketed name folds equal to
    // `table` matches. The copy stops at the line starting ") ON [PRIMARY]"; the key's "\t)  ON
    // [PRIMARY]" starts with a TAB and does not stop it. With no closing line the rest of the
    // script is returned, and with no match an empty list.
    const QStringList lines = scriptLines(script);
    const QLatin1String create("CREATE TABLE ");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).startsWith(create) || folded(bracketedName(lines.at(i), create.size())) != folded(table))
            continue;
        QStringList out;
        for (qsizetype k = i; k < lines.size(); ++k) {
            out << lines.at(k);
            if (lines.at(k).startsWith(QLatin1String(") ON [PRIMARY]")))
                return out;
        }
        return out;
    }
    return {};
}

// The server's column definitions of a table, by folded name, as the build's script writes them.
QHash<QString, QString> serverDefinitions(const QString &script, const QString &table)
{
    QHash<QString, QString> out;
    const QStringList lines = createLines(script, table);
    // Index 0 is the CREATE TABLE line. Reading stops at the key's CONSTRAINT line so the key
    // lines are not taken for columns. Example: "\t[Title] [varchar] (20) ... NULL," is stored
    // under "title" without its TAB or comma.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("\tCONSTRAINT")))
            break;
        QString d = lines.at(i).trimmed();
        if (d.endsWith(u','))
            d.chop(1);
        d = d.trimmed();
        if (!d.isEmpty())
            out.insert(folded(bracketedName(d, 0)), d);
    }
    return out;
}

QString name(const QString &identifier, Dialect dialect)
{
    return quoteIdentifier(identifier, dialect);
}

// The character length of a value as the dialect measures it against a varchar's length: bytes on
// the server, characters in SQLite.
QString lengthOf(const QString &column, const LiveColumn &live, Dialect dialect)
{
    // SQLite measures the value cast to text. The server uses DATALENGTH, and a non-text value is
    // first cast to varchar(max) so the length of its text form is what is measured.
    if (dialect == Dialect::Sqlite)
        return QStringLiteral("length(CAST(%1 AS TEXT))").arg(column);
    if (isTextual(live.type))
        return QStringLiteral("DATALENGTH(%1)").arg(column);
    return QStringLiteral("DATALENGTH(CAST(%1 AS varchar(max)))").arg(column);
}

// The server's value of the column as something TRY_CONVERT and CAST take.
QString serverSource(const QString &column, const LiveColumn &live)
{
    return isLongText(live.type) ? QStringLiteral("CAST(%1 AS varchar(max))").arg(column) : column;
}

// Whether a value converts to a type that holds no text.
QString converts(const QString &column, const SyncStep &step, Dialect dialect)
{
    const QString &type = step.target.type;
    if (dialect == Dialect::SqlServer)
        return QStringLiteral("TRY_CONVERT(%1, %2) IS NOT NULL").arg(type, serverSource(column, step.live));
    // In SQLite a value converts when casting it gives back an equal value. Any other target type,
    // here datetime, converts when datetime() reads the value.
    if (type == QLatin1String("int") || type == QLatin1String("smallint"))
        return QStringLiteral("CAST(%1 AS INTEGER) = %1").arg(column);
    if (type == QLatin1String("float"))
        return QStringLiteral("CAST(%1 AS REAL) = %1").arg(column);
    return QStringLiteral("datetime(%1) IS NOT NULL").arg(column);
}

// A varchar that is new or shorter than the column was: longer values are measured and cut.
bool cutsText(const SyncStep &step)
{
    // Example: live varchar(50) to designed varchar(20) cuts, because 20 < 50. A live varchar(max)
    // to 20 cuts too, since its bound is INT_MAX. Any type change to varchar cuts, since no
    // value's length is known.
    return step.target.type == QLatin1String("varchar") &&
           (step.typeChanges || (step.lengthChanges && step.target.length < boundOf(step.live)));
}

bool convertsType(const SyncStep &step)
{
    // Only a change to a non-text type needs each value tested; a change to text keeps every
    // value.
    return step.typeChanges && !isTextual(step.target.type);
}

bool isColumnChange(SyncStepKind kind)
{
    // True for widen, narrow, change type, allow NULL and require value: the kinds that change an
    // existing column.
    return kind != SyncStepKind::CreateTable && kind != SyncStepKind::AddColumn && kind != SyncStepKind::DropColumn;
}

bool exec(QSqlQuery &q, const QString &statement, QString *error)
{
    if (q.exec(statement))
        return true;
    *error = q.lastError().text();
    return false;
}

} // namespace

bool SyncStep::lossless() const
{
    // A drop is lossless only when no row holds data in the column. Created tables and added
    // columns always are. A column change is lossless when no value is too long, every value
    // converts, and no NULL meets a new NOT NULL. Example: RequireValue with nulls = 3 is not
    // lossless.
    if (kind == SyncStepKind::DropColumn)
        return holding == 0;
    if (!isColumnChange(kind))
        return true;
    return tooLong == 0 && unconvertible == 0 && !(nullChanges && !target.nullable && nulls > 0);
}

QString SyncStep::mark() const
{
    return lossless() ? QStringLiteral("无损") : QStringLiteral("可能丢失数据");
}

QString SyncStep::description() const
{
    // The before-and-after text is built for every kind, but only the column-change kinds show it.
    const QString change = liveText(live) + QStringLiteral(" → ") + designedText(target);
    switch (kind) {
    case SyncStepKind::CreateTable:
        return QStringLiteral("新建表%1").arg(table);
    case SyncStepKind::AddColumn:
        return QStringLiteral("表%1 增加字段%2：%3").arg(table, column, designedText(target));
    case SyncStepKind::WidenColumn:
        return QStringLiteral("表%1 加宽字段%2：%3").arg(table, column, change);
    case SyncStepKind::NarrowColumn:
        return QStringLiteral("表%1 缩短字段%2：%3").arg(table, column, change);
    case SyncStepKind::ChangeType:
        return QStringLiteral("表%1 改变字段%2的类型：%3").arg(table, column, change);
    case SyncStepKind::AllowNull:
        return QStringLiteral("表%1 字段%2改为可空：%3").arg(table, column, change);
    case SyncStepKind::RequireValue:
        return QStringLiteral("表%1 字段%2改为不可空：%3").arg(table, column, change);
    case SyncStepKind::DropColumn:
        return QStringLiteral("表%1 删除字段%2：%3").arg(table, column, liveText(live));
    }
    return QString();
}

QString SyncStep::reason() const
{
    QStringList parts;
    switch (kind) {
    case SyncStepKind::CreateTable:
        parts << QStringLiteral("数据库中没有此表");
        break;
    case SyncStepKind::AddColumn:
        // For an added column the text says what the existing rows get: NULL, the default for
        // fixed columns, or the fill that fillShown names.
        if (rows == 0)
            parts << QStringLiteral("表中没有记录");
        else if (target.nullable)
            parts << QStringLiteral("已有%1行，新字段为NULL").arg(countText(rows));
        else if (target.fixed)
            parts << QStringLiteral("已有%1行，新字段取默认值").arg(countText(rows));
        else
            parts << QStringLiteral("已有%1行，新字段取%2").arg(countText(rows), fillShown(target.type));
        // A column added beside a dropped one in the same table may be a rename; it is still
        // planned as an add and a drop.
        if (!droppedBeside.isEmpty())
            parts << QStringLiteral("可能由%1改名而来，不按改名处理").arg(droppedBeside.join(u'、'));
        break;
    case SyncStepKind::DropColumn:
        parts << (holding > 0 ? QStringLiteral("%1行在此字段存有数据，将随字段删除").arg(countText(holding))
                              : QStringLiteral("没有行在此字段存有数据"));
        if (!addedBeside.isEmpty())
            parts << QStringLiteral("可能改名为%1，不按改名处理，数据不会移过去").arg(addedBeside.join(u'、'));
        break;
    default:
        // Column changes report the first that applies of a cut, a conversion, a plain type change
        // or a widening, and then the NULL change on its own.
        if (cutsText(*this)) {
            // Values in text columns are cut to the new length; values in non-text columns that
            // are too long become NULL, as sqliteCopy and serverStatements do.
            const QString fate = isTextual(live.type) ? QStringLiteral("将被截断") : QStringLiteral("将变为NULL");
            parts << (tooLong > 0
                          ? QStringLiteral("最长的值长%1，超过新长度%2的有%3行，%4")
                                .arg(countText(longest), QString::number(target.length), countText(tooLong), fate)
                          : QStringLiteral("最长的值长%1，不超过新长度%2")
                                .arg(countText(longest), QString::number(target.length)));
        } else if (typeChanges && !isTextual(target.type)) {
            parts << (unconvertible > 0
                          ? QStringLiteral("%1个值不能转换为%2，将变为NULL").arg(countText(unconvertible), target.type)
                          : QStringLiteral("所有值都能转换为%1").arg(target.type));
        } else if (typeChanges) {
            parts << QStringLiteral("所有值都能转换为%1").arg(target.type);
        } else if (lengthChanges) {
            parts << QStringLiteral("加宽不改变任何值");
        }
        if (nullChanges && !target.nullable)
            parts << (nulls > 0 ? QStringLiteral("%1行为NULL，与NOT NULL不符").arg(countText(nulls))
                                : QStringLiteral("没有NULL值"));
        else if (nullChanges)
            parts << QStringLiteral("改为可空不改变任何值");
        break;
    }
    return parts.join(u'；');
}

bool SyncPlan::renameHint() const
{
    // True when any drop step has added columns beside it, which compareTables sets only when a
    // table both adds and drops.
    for (const SyncStep &s : steps)
        if (!s.addedBeside.isEmpty())
            return true;
    return false;
}

QList<bool> defaultChoice(const SyncPlan &plan)
{
    QList<bool> chosen;
    // One entry per step in step order, so that it can serve as `chosen`; lossless steps start
    // chosen.
    for (const SyncStep &s : plan.steps)
        chosen << s.lossless();
    return chosen;
}

bool readLiveTable(TDMFrm *dm, const QString &tableName, LiveTable *table, QString *error)
{
    const QString trimmed = tableName.trimmed();
    table->name = trimmed;
    table->columns.clear();
    table->rows = 0;
    bool ok = false;
    // `ok` tells a failed lookup apart from a table that is not there; only the former is an
    // error.
    table->exists = dm->tableExists(trimmed, &ok);
    if (!ok) {
        *error = QStringLiteral("cannot look up table %1").arg(trimmed);
        return false;
    }
    // A missing table is a success with exists false, no columns and zero rows; compareTables
    // turns it into a CreateTable step.
    if (!table->exists)
        return true;
    const Dialect dialect = dm->dialect();
    QSqlQuery q(dm->database());
    if (dialect == Dialect::Sqlite) {
        q.prepare(QStringLiteral("select name, type, \"notnull\" from pragma_table_info(?)"));
        q.addBindValue(trimmed);
    } else {
        // The server's columns come from the current schema in column order.
        // CHARACTER_MAXIMUM_LENGTH is NULL for non-text types, read as 0, and -1 for max.
        q.prepare(
            QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE "
                           "FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = SCHEMA_NAME() AND TABLE_NAME = ? "
                           "ORDER BY ORDINAL_POSITION"));
        q.addBindValue(trimmed);
    }
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        LiveColumn c;
        c.name = q.value(0).toString();
        if (dialect == Dialect::Sqlite) {
            parseType(q.value(1).toString(), &c);
            c.nullable = q.value(2).toInt() == 0;
        } else {
            c.type = q.value(1).toString().toLower();
            c.length = q.value(2).isNull() ? 0 : q.value(2).toInt();
            c.nullable = q.value(3).toString().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
        }
        table->columns << c;
    }
    if (dialect == Dialect::Sqlite) {
        // SQLite keeps each column's own definition from the stored CREATE TABLE, so that a
        // rebuild can copy unchanged columns as they were.
        QSqlQuery create(dm->database());
        create.prepare(
            QStringLiteral("select sql from sqlite_master where type = 'table' and name = ? collate nocase"));
        create.addBindValue(trimmed);
        if (!create.exec() || !create.next()) {
            *error = create.lastError().text();
            return false;
        }
        const QHash<QString, QString> definitions = sqliteDefinitions(create.value(0).toString());
        for (LiveColumn &c : table->columns) {
            c.sqlite = definitions.value(folded(c.name));
            // Fallback when a column's definition is not found: typeText with nullable true ends
            // in " NULL", which chopped(5) removes. Example: varchar and 20 give "varchar(20)",
            // with " NOT NULL" added back when the column requires a value.
            if (c.sqlite.isEmpty())
                c.sqlite = quoteIdentifier(c.name, dialect) + u' ' + typeText(c.type, c.length, true).chopped(5) +
                           (c.nullable ? QString() : QStringLiteral(" NOT NULL"));
        }
    }
    QSqlQuery count(dm->database());
    // The row count is recorded in every step of the table and reported in AddColumn's reason.
    if (!count.exec(QLatin1String(sql::countRowsPrefix) + quoteIdentifier(trimmed, dialect)) || !count.next()) {
        *error = count.lastError().text();
        return false;
    }
    table->rows = count.value(0).toLongLong();
    return true;
}

bool compareTables(TWorkFlowModule &module, const QList<LiveTable> &live, Dialect dialect, SyncPlan *plan,
                   QString *error)
{
    // Catalogue tables and table names given twice are refused before the plan is touched.
    for (const QString &table : module.TableNames()) {
        if (isCatalogueTableName(table)) {
            *error = QStringLiteral("%1是目录表，不能同步").arg(table.trimmed());
            return false;
        }
    }
    if (const QString twice = module.TableNamedTwice(); !twice.isEmpty()) {
        *error = QStringLiteral("表%1重复").arg(twice.trimmed());
        return false;
    }
    // The plan is reset, and plan->live is appended in design order so that plan.live.at(t)
    // belongs to plan.design.at(t), which sqliteStatements relies on.
    plan->dialect = dialect;
    plan->design.clear();
    plan->steps.clear();
    if (!designedTables(module, &plan->design, error))
        return false;
    plan->tableScript = module.TableScript();
    plan->live.clear();
    for (qsizetype t = 0; t < plan->design.size(); ++t) {
        const DesignedTable &design = plan->design.at(t);
        QSet<QString> designed;
        for (const DesignedColumn &c : design.columns) {
            // Column names that fold equal would map to one live column, so a table that has two
            // is refused.
            if (designed.contains(folded(c.name))) {
                *error = QStringLiteral("表%1的字段%2重复").arg(design.name, c.name);
                return false;
            }
            designed.insert(folded(c.name));
        }
        // The key of the module's table is on Number: without it no table can be built.
        if (design.main && !designed.contains(QStringLiteral("number"))) {
            *error = QStringLiteral("表%1没有Number字段").arg(design.name);
            return false;
        }
        // Every designed table must have been read; planSync reads one live table for each name in
        // TableNames().
        const auto found = std::find_if(live.cbegin(), live.cend(),
                                        [&](const LiveTable &l) { return folded(l.name) == folded(design.name); });
        if (found == live.cend()) {
            *error = QStringLiteral("没有读到表%1").arg(design.name);
            return false;
        }
        const LiveTable &current = *found;
        plan->live << current;
        // A missing table gets one CreateTable step and no column steps.
        if (!current.exists) {
            SyncStep s;
            s.kind = SyncStepKind::CreateTable;
            s.table = design.name;
            plan->steps << s;
            continue;
        }
        QHash<QString, const LiveColumn *> liveColumns;
        for (const LiveColumn &c : current.columns)
            liveColumns.insert(folded(c.name), &c);
        // The index of this table's first step; the rename hints below are set only from here on.
        const qsizetype first = plan->steps.size();
        QStringList added, dropped;
        for (const DesignedColumn &c : design.columns) {
            SyncStep s;
            s.table = design.name;
            s.column = c.name;
            s.target = c;
            s.rows = current.rows;
            const LiveColumn *l = liveColumns.value(folded(c.name));
            // Fixed columns missing from the live table are added too, but are never counted as
            // possible renames.
            if (!l) {
                s.kind = SyncStepKind::AddColumn;
                plan->steps << s;
                if (!c.fixed)
                    added << c.name;
                continue;
            }
            // The columns every table has are the build's, not the design's.
            if (c.fixed)
                continue;
            s.live = *l;
            // Example: live varchar(50) NULL against designed varchar(20) NOT NULL gives
            // typeChanges false, lengthChanges true and nullChanges true. The kind is
            // NarrowColumn, and the one step still carries the NULL change in its flags.
            s.typeChanges = baseType(l->type) != c.type;
            s.lengthChanges = !s.typeChanges && c.type == QLatin1String("varchar") && boundOf(*l) != c.length;
            s.nullChanges = l->nullable != c.nullable;
            if (s.typeChanges)
                s.kind = SyncStepKind::ChangeType;
            else if (s.lengthChanges)
                s.kind = c.length > boundOf(*l) ? SyncStepKind::WidenColumn : SyncStepKind::NarrowColumn;
            else if (s.nullChanges)
                s.kind = c.nullable ? SyncStepKind::AllowNull : SyncStepKind::RequireValue;
            else
                continue;
            plan->steps << s;
        }
        // `designed` holds the fixed columns too, so no live column the design names, fixed or
        // not, is dropped.
        for (const LiveColumn &l : current.columns) {
            if (designed.contains(folded(l.name)))
                continue;
            SyncStep s;
            s.kind = SyncStepKind::DropColumn;
            s.table = design.name;
            s.column = l.name;
            s.live = l;
            s.rows = current.rows;
            plan->steps << s;
            dropped << l.name;
        }
        // Rename hints are set only on tables that both add and drop non-fixed columns.
        if (added.isEmpty() || dropped.isEmpty())
            continue;
        for (qsizetype i = first; i < plan->steps.size(); ++i) {
            SyncStep &s = plan->steps[i];
            if (s.kind == SyncStepKind::DropColumn)
                s.addedBeside = added;
            else if (s.kind == SyncStepKind::AddColumn && !s.target.fixed)
                s.droppedBeside = dropped;
        }
    }
    return true;
}

namespace {

// A changed or dropped column's NULLs, values too long, longest, values not converting and rows
// holding data, as five aggregates over its table.
QStringList measures(const SyncStep &step, Dialect dialect)
{
    // Five expressions per step in a fixed order (NULLs, too long, longest, not converting,
    // holding data); measureSteps reads them back at the same offsets.
    const QString column = name(step.live.name, dialect);
    const QString length = lengthOf(column, step.live, dialect);
    // A row holds data when the server sees a non-zero DATALENGTH, or when SQLite sees a value
    // that is neither NULL nor empty text.
    const QString holding = dialect == Dialect::SqlServer
                                ? QStringLiteral("DATALENGTH(%1) > 0").arg(column)
                                : QStringLiteral("%1 IS NOT NULL AND CAST(%1 AS TEXT) <> ''").arg(column);
    // The too-long and not-converting counts are the literal 0 for steps that neither cut nor
    // convert.
    const QString tooLong =
        cutsText(step) ? QStringLiteral("SUM(CASE WHEN %1 > %2 THEN 1 ELSE 0 END)").arg(length).arg(step.target.length)
                       : QStringLiteral("0");
    const QString unconvertible = convertsType(step)
                                      ? QStringLiteral("SUM(CASE WHEN %1 IS NOT NULL AND NOT (%2) THEN 1 ELSE 0 END)")
                                            .arg(column, converts(column, step, dialect))
                                      : QStringLiteral("0");
    return {QStringLiteral("SUM(CASE WHEN %1 IS NULL THEN 1 ELSE 0 END)").arg(column), tooLong,
            QStringLiteral("MAX(%1)").arg(length), unconvertible,
            QStringLiteral("SUM(CASE WHEN %1 THEN 1 ELSE 0 END)").arg(holding)};
}

bool measured(const SyncStep &step)
{
    return isColumnChange(step.kind) || step.kind == SyncStepKind::DropColumn;
}

} // namespace

QString measureStatement(const SyncStep &step, Dialect dialect)
{
    // Creations and additions have no measure; the others get the same SELECT shape that
    // measureSteps runs for them.
    if (!measured(step))
        return QString();
    return QStringLiteral("SELECT COUNT(*), %1 FROM %2")
        .arg(measures(step, dialect).join(QStringLiteral(", ")), name(step.table, dialect));
}

bool measureSteps(TDMFrm *dm, SyncPlan *plan, QString *error)
{
    // One pass over a table measures many of its columns; a few hundred at a time keep the
    // result row within what either dialect returns.
    const int perQuery = 300;
    // Steps are grouped by folded table in order of first appearance. Example: 650 measured steps
    // on one table run as three queries of 300, 300 and 50.
    QHash<QString, QList<qsizetype>> byTable;
    QStringList order;
    for (qsizetype i = 0; i < plan->steps.size(); ++i) {
        const SyncStep &s = plan->steps.at(i);
        if (!measured(s))
            continue;
        if (!byTable.contains(folded(s.table)))
            order << folded(s.table);
        byTable[folded(s.table)] << i;
    }
    for (const QString &key : std::as_const(order)) {
        const QList<qsizetype> steps = byTable.value(key);
        for (qsizetype from = 0; from < steps.size(); from += perQuery) {
            const QList<qsizetype> part = steps.mid(from, perQuery);
            QStringList aggregates;
            for (const qsizetype i : part)
                aggregates << measures(plan->steps.at(i), plan->dialect);
            QSqlQuery q(dm->database());
            if (!exec(q,
                      QStringLiteral("SELECT COUNT(*), %1 FROM %2")
                          .arg(aggregates.join(QStringLiteral(", ")),
                               name(plan->steps.at(part.first()).table, plan->dialect)),
                      error))
                return false;
            if (!q.next()) {
                *error = q.lastError().text();
                return false;
            }
            for (qsizetype k = 0; k < part.size(); ++k) {
                SyncStep &s = plan->steps[part.at(k)];
                // Value 0 is COUNT(*), then five values per step. Example: the step at k = 2 reads
                // values 11 to 15.
                const int at = 1 + int(k) * 5;
                // The row count is taken again here, so rows reflects the same pass as the other
                // counts.
                s.rows = q.value(0).toLongLong();
                s.nulls = q.value(at).toLongLong();
                s.tooLong = q.value(at + 1).toLongLong();
                s.longest = q.value(at + 2).toLongLong();
                s.unconvertible = q.value(at + 3).toLongLong();
                s.holding = q.value(at + 4).toLongLong();
            }
        }
    }
    return true;
}

bool planSync(TDMFrm *dm, TWorkFlowModule &module, SyncPlan *plan, QString *error)
{
    QList<LiveTable> live;
    // Every table is read, including missing ones, before comparing and measuring; the first
    // failure ends the plan.
    for (const QString &name : module.TableNames()) {
        LiveTable table;
        if (!readLiveTable(dm, name, &table, error))
            return false;
        live << table;
    }
    return compareTables(module, live, dm->dialect(), plan, error) && measureSteps(dm, plan, error);
}

namespace {

QStringList serverStatements(const SyncPlan &plan, const QList<bool> &chosen)
{
    QStringList out;
    QHash<QString, QHash<QString, QString>> definitions;
    // The build script is parsed once per table name, and each column's definition is looked up by
    // folded name.
    auto definition = [&](const SyncStep &s) {
        if (!definitions.contains(s.table))
            definitions.insert(s.table, serverDefinitions(plan.tableScript, s.table));
        return definitions.value(s.table).value(folded(s.column));
    };
    const Dialect d = Dialect::SqlServer;
    for (qsizetype i = 0; i < plan.steps.size(); ++i) {
        // value() gives false past the end, so a `chosen` list that is too short leaves the
        // remaining steps out.
        if (!chosen.value(i))
            continue;
        const SyncStep &s = plan.steps.at(i);
        const QString table = name(s.table, d);
        const QString alter = QStringLiteral("ALTER TABLE ") + table;
        const QString column = name(s.column, d);
        switch (s.kind) {
        case SyncStepKind::CreateTable: {
            // A new table is the build script's own CREATE TABLE lines, with a semicolon added
            // after the last one.
            QStringList lines = createLines(plan.tableScript, s.table);
            if (!lines.isEmpty())
                lines.last() += u';';
            out << lines;
            break;
        }
        case SyncStepKind::AddColumn:
            if (!s.target.fixed && !s.target.nullable) {
                // The rows already there need a value; the default is the build's no longer.
                const QString constraint = name(QStringLiteral("DF_quorel_") + s.table + u'_' + s.column, d);
                // The DEFAULT constraint, named DF_quorel_ followed by table and column, fills the
                // existing rows with fillValue's value and is dropped straight after, so the
                // column keeps no default.
                out << alter + QStringLiteral(" ADD ") + definition(s) + QStringLiteral(" CONSTRAINT ") + constraint +
                           QStringLiteral(" DEFAULT (") + fillValue(s.target.type, d) + QStringLiteral(");")
                    << alter + QStringLiteral(" DROP CONSTRAINT ") + constraint + u';';
            } else {
                out << alter + QStringLiteral(" ADD ") + definition(s) + u';';
            }
            break;
        case SyncStepKind::DropColumn:
            out << alter + QStringLiteral(" DROP COLUMN ") + column + u';';
            break;
        default: {
            const QString length = lengthOf(column, s.live, d);
            // Values are fixed before the column is altered. Text values that are too long are cut
            // by a cast to varchar(n), non-text ones become NULL, and values that do not convert
            // to the new type become NULL.
            if (cutsText(s)) {
                const QString n = QString::number(s.target.length);
                if (isTextual(s.live.type))
                    out << QStringLiteral("UPDATE %1 SET %2 = CAST(%3 AS varchar(%4)) WHERE %5 > %4;")
                               .arg(table, column, serverSource(column, s.live), n, length);
                else
                    out << QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3 > %4;").arg(table, column, length, n);
            } else if (convertsType(s)) {
                out << QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %2 IS NOT NULL AND TRY_CONVERT(%3, %4) IS NULL;")
                           .arg(table, column, s.target.type, serverSource(column, s.live));
            }
            // The server turns text into no other type but varchar(max).
            if (s.typeChanges && isLongText(s.live.type) && s.target.type != QLatin1String("varchar"))
                out << alter + QStringLiteral(" ALTER COLUMN ") + column + QStringLiteral(" [varchar] (max) NULL;");
            // The column is altered to the build script's definition, which includes its NULL or
            // NOT NULL word. Under XACT_ABORT ON, a run-time error here rolls the whole
            // transaction back.
            out << alter + QStringLiteral(" ALTER COLUMN ") + definition(s) + u';';
            break;
        }
        }
    }
    if (out.isEmpty())
        return out;
    // XACT_ABORT is set first, then the transaction opens. Everything is returned as one entry of
    // LF CR separated lines, which runSync runs as a single batch.
    out.prepend(QStringLiteral("BEGIN TRANSACTION;"));
    out.prepend(QStringLiteral("SET XACT_ABORT ON;"));
    out << QStringLiteral("COMMIT TRANSACTION;");
    QString script;
    for (const QString &line : std::as_const(out))
        script += line + kScriptLineEnd;
    return {script};
}

// SQLite's copy of a changed column's value into the rebuilt table.
QString sqliteCopy(const SyncStep &s, const QString &column)
{
    // Too-long text is cut with substr. A non-text value that is too long becomes NULL, since the
    // CASE has no ELSE branch.
    if (cutsText(s)) {
        const QString n = QString::number(s.target.length);
        if (isTextual(s.live.type))
            return QStringLiteral("substr(CAST(%1 AS TEXT), 1, %2)").arg(column, n);
        return QStringLiteral("CASE WHEN length(CAST(%1 AS TEXT)) <= %2 THEN CAST(%1 AS TEXT) END").arg(column, n);
    }
    if (convertsType(s)) {
        const QString &type = s.target.type;
        const QString value = type == QLatin1String("float")      ? QStringLiteral("CAST(%1 AS REAL)").arg(column)
                              : type == QLatin1String("datetime") ? column
                                                                  : QStringLiteral("CAST(%1 AS INTEGER)").arg(column);
        // A value that does not convert becomes NULL, and the others are cast: float to REAL, int
        // and smallint to INTEGER, datetime left as it is.
        return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(converts(column, s, Dialect::Sqlite), value);
    }
    // A type change to text copies the value cast to text.
    if (s.typeChanges)
        return QStringLiteral("CAST(%1 AS TEXT)").arg(column);
    return column;
}

QStringList sqliteStatements(const SyncPlan &plan, const QList<bool> &chosen)
{
    QStringList out;
    const Dialect d = Dialect::Sqlite;
    // Tables are walked in design order, with plan.live.at(t) as the matching live table.
    for (qsizetype t = 0; t < plan.design.size(); ++t) {
        const DesignedTable &design = plan.design.at(t);
        const LiveTable &live = plan.live.at(t);
        QHash<QString, qsizetype> stepOf;
        bool rebuild = false;
        bool any = false;
        for (qsizetype i = 0; i < plan.steps.size(); ++i) {
            const SyncStep &s = plan.steps.at(i);
            if (folded(s.table) != folded(design.name))
                continue;
            // stepOf maps each column to its step, chosen or not, so the rebuild can tell an
            // unchosen step from a column with no step.
            stepOf.insert(folded(s.column), i);
            if (!chosen.value(i))
                continue;
            any = true;
            if (s.kind == SyncStepKind::CreateTable) {
                out << sqliteCreateTable(design, design.name);
            } else if (s.kind != SyncStepKind::AddColumn || !s.target.nullable) {
                // SQLite adds no NOT NULL column without a default and changes or drops none.
                rebuild = true;
            }
        }
        // Tables with nothing chosen are skipped, and so are tables that did not exist, whose
        // CREATE TABLE was already written above.
        if (!any || !live.exists)
            continue;
        if (!rebuild) {
            // When only nullable columns are added, plain ADD COLUMN statements with the design's
            // SQLite column text are enough.
            for (qsizetype i = 0; i < plan.steps.size(); ++i)
                if (chosen.value(i) && folded(plan.steps.at(i).table) == folded(design.name))
                    out << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                               .arg(name(design.name, d), plan.steps.at(i).target.sqlite);
            continue;
        }
        // SQLite's own way: a new table, the rows copied, the old one dropped, the new one renamed.
        DesignedTable rebuilt = design;
        rebuilt.columns.clear();
        QStringList into, values;
        QHash<QString, const LiveColumn *> liveColumns;
        for (const LiveColumn &c : live.columns)
            liveColumns.insert(folded(c.name), &c);
        for (const DesignedColumn &c : design.columns) {
            DesignedColumn column = c;
            const QString key = folded(c.name);
            const LiveColumn *l = liveColumns.value(key);
            const qsizetype i = stepOf.value(key, -1);
            const bool ran = i >= 0 && chosen.value(i);
            // Columns the live table lacks get their designed definition. Only NOT NULL non-fixed
            // ones are filled in the copy, with fillValue; the others are left out of the INSERT.
            if (!l) {
                rebuilt.columns << column;
                if (!c.fixed && !c.nullable) {
                    into << name(c.name, d);
                    values << fillValue(c.type, d);
                }
                continue;
            }
            const QString source = name(l->name, d);
            // A step that is not chosen keeps the live definition and copies the values unchanged.
            // A chosen step copies through sqliteCopy, and a column with no step takes the
            // design's definition with its values unchanged.
            if (i >= 0 && !ran) {
                column.sqlite = l->sqlite;
                values << source;
            } else {
                values << (ran ? sqliteCopy(plan.steps.at(i), source) : source);
            }
            rebuilt.columns << column;
            into << name(c.name, d);
        }
        // A live column whose drop is not chosen is kept after the designed columns, with its live
        // definition and values.
        for (const LiveColumn &l : live.columns) {
            const qsizetype i = stepOf.value(folded(l.name), -1);
            if (i < 0 || plan.steps.at(i).kind != SyncStepKind::DropColumn || chosen.value(i))
                continue;
            DesignedColumn kept;
            kept.name = l.name;
            kept.sqlite = l.sqlite;
            rebuilt.columns << kept;
            into << name(l.name, d);
            values << name(l.name, d);
        }
        const QString temporary = kTemporaryPrefix + design.name;
        out << sqliteCreateTable(rebuilt, temporary);
        // Without any column to copy, no INSERT is written; the new table starts empty.
        if (!into.isEmpty())
            out << QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                       .arg(name(temporary, d), into.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                            name(live.name, d));
        out << QStringLiteral("DROP TABLE ") + name(live.name, d)
            << QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(name(temporary, d), name(design.name, d));
    }
    return out;
}

} // namespace

QStringList syncStatements(const SyncPlan &plan, const QList<bool> &chosen)
{
    return plan.dialect == Dialect::SqlServer ? serverStatements(plan, chosen) : sqliteStatements(plan, chosen);
}

QStringList resultLines(const SyncPlan &plan, const QList<bool> &chosen)
{
    // Without steps there is one line saying that the structure already matches the design.
    if (plan.steps.isEmpty())
        return {QStringLiteral("表结构已与设计一致")};
    QStringList lines;
    for (qsizetype i = 0; i < plan.steps.size(); ++i)
        lines << (chosen.value(i) ? QStringLiteral("已完成：") : QStringLiteral("未执行：")) +
                     plan.steps.at(i).description();
    return lines;
}

SyncResult runSync(TDMFrm *dm, const SyncPlan &plan, const QList<bool> &chosen)
{
    SyncResult result;
    const QStringList statements = syncStatements(plan, chosen);
    // Nothing chosen means no statements, so the result is success without touching the database.
    if (statements.isEmpty()) {
        result.ok = true;
        result.lines = resultLines(plan, chosen);
        return result;
    }
    QString error;
    result.ok = dm->runInTransaction([&] {
        if (plan.dialect == Dialect::SqlServer)
            return RunServerBatch(dm, statements.first(), &error);
        QSqlQuery q(dm->database());
        for (const QString &s : statements)
            if (!exec(q, s, &error))
                return false;
        return true;
    });
    if (!result.ok) {
        // A failure that recorded no statement error is reported as the transaction failing to
        // begin.
        result.error = error.isEmpty() ? QStringLiteral("无法开始事务") : error;
        return result;
    }
    result.lines = resultLines(plan, chosen);
    return result;
}

} // namespace quorel
