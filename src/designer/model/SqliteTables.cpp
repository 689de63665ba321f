/*
 * Turns a workflow module's designed fields into table descriptions and SQLite DDL statements.
 * designedTables always builds the main table first: its fixed bookkeeping columns go around the
 * columns from the fields. One table follows for each sub-table field, each with its own id and
 * parentNumber columns. Each field's length and nullability are checked while its column text is
 * built, and the first refusal stops the whole build with an error message. sqliteTableStatements
 * emits a DROP and CREATE pair for each described table, and scriptLengthsArePlain separately
 * screens the lengths of varchar-length kinds.
 */
#include "designer/model/SqliteTables.h"

#include "designer/model/TableScript.h"
#include "designer/model/WorkFlowModule.h"
#include "store/ConfigDocument.h"
#include "store/codes.h"
#include "store/sqldialect.h"

namespace quorel {

namespace {

QString sqliteName(const QString &name)
{
    return quoteIdentifier(name, Dialect::Sqlite);
}

bool isSize(const QString &length)
{
    const QString t = length.trimmed();
    // Only one to four digits are accepted once blanks are trimmed. For example, " 0050 " gives
    // 50, "9000" is over 8000, and "12a" is refused.
    if (t.isEmpty() || t.size() > 4)
        return false;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    const int n = t.toInt();
    return n >= 1 && n <= 8000;
}

QString lengthRefused(const QString &name, const QString &length)
{
    return QStringLiteral("字段%1的长度“%2”不是有效的长度").arg(name, length);
}

bool hasVarcharLength(FieldKind kind)
{
    // These are the kinds whose lengths scriptLengthsArePlain screens.
    return kind == FieldKind::TextBox || kind == FieldKind::DropDownList || kind == FieldKind::CheckBoxs;
}

// Letters, digits and blanks: whatever the server makes of it, it stays inside the parentheses.
bool isPlainLength(const QString &length)
{
    for (const QChar c : length)
        if (!(c.isSpace() || (c.unicode() < 128 && c.isLetterOrNumber())))
            return false;
    return true;
}

// The column in SQLite's form; empty for kinds without a column.
bool sqliteColumn(FieldKind kind, const QString &name, const QString &length, const QString &canNull, QString *column,
                  QString *error)
{
    ColumnShape shape;
    // A kind with no column shape gives an empty column and success, so callers must tell that
    // case apart from a refusal.
    if (!columnShape(kind, &shape)) {
        column->clear();
        return true;
    }
    QString type = shape.type;
    if (shape.sized) {
        // The length is checked before the name, so a field with a bad length and an empty name
        // reports the length.
        if (!isSize(length)) {
            *error = lengthRefused(name, length);
            return false;
        }
        // The trimmed integer is used, not the text, so "0050" becomes (50).
        type += QStringLiteral("(%1)").arg(length.trimmed().toInt());
    }
    if (shape.collated)
        type += QStringLiteral(" COLLATE NOCASE");
    // The server drops trailing blanks from a name, so one of blanks alone is no name there.
    if (name.trimmed().isEmpty()) {
        *error = QStringLiteral("字段名为空");
        return false;
    }
    *column = sqliteName(name) + u' ' + type + u' ' + nullabilityWord(canNull);
    return true;
}

// A field's or a sub-table column's column; false when it has none (`ok` says whether it was refused).
bool designedColumn(FieldKind kind, const QString &name, const QString &length, const QString &canNull,
                    DesignedColumn *out, bool *ok, QString *error)
{
    QString sqlite;
    *ok = sqliteColumn(kind, name, length, canNull, &sqlite, error);
    // A refusal and an absent column both return false. ok tells them apart, and out is left
    // untouched in both cases.
    if (!*ok || sqlite.isEmpty())
        return false;
    ColumnShape shape;
    columnShape(kind, &shape);
    out->name = name;
    out->kind = kind;
    out->type = shape.type;
    // Only sized shapes keep a length. Other shapes store 0.
    out->length = shape.sized ? length.trimmed().toInt() : 0;
    out->nullable = readsAsTrue(canNull);
    out->sqlite = sqlite;
    return true;
}

DesignedColumn fixedColumn(const char *name, const char *type, int length, bool nullable, const char *sqlite)
{
    DesignedColumn c;
    c.name = QString::fromLatin1(name);
    c.fixed = true;
    c.type = QString::fromLatin1(type);
    c.length = length;
    c.nullable = nullable;
    c.sqlite = QString::fromLatin1(sqlite);
    return c;
}

bool tableName(const QString &name, QString *error)
{
    if (!name.trimmed().isEmpty())
        return true;
    *error = QStringLiteral("表名为空");
    return false;
}

} // namespace

bool scriptLengthsArePlain(TWorkFlowModule &module, QString *error)
{
    auto refuse = [&](const QString &name, const QString &length) {
        if (error)
            *error = lengthRefused(name, length);
        return false;
    };
    TWorkFlowControls &fields = module.fields();
    // The first refused length stops the scan. Other kinds are not checked, whatever their length
    // text says.
    for (int i = 0; i < fields.count(); ++i) {
        TWorkFlowControl *f = fields.at(i);
        if (f->kind() != FieldKind::SubTable) {
            const QString length = f->property(QStringLiteral("length"));
            if (hasVarcharLength(f->kind()) && !isPlainLength(length))
                return refuse(f->name(), length);
            continue;
        }
        const QDomElement subTable = f->subTableElement();
        // Every child of the sub-table element is tried. Children that readSubColumn does not
        // accept are skipped rather than refused.
        for (QDomElement c = subTable.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            SubColumn sc;
            if (readSubColumn(c, sc) && hasVarcharLength(sc.kind) && !isPlainLength(sc.length))
                return refuse(sc.name, sc.length);
        }
    }
    return true;
}

bool designedTables(TWorkFlowModule &module, QList<DesignedTable> *tables, QString *error)
{
    QString why;
    // The trimmed module name becomes the main table name, and the primary key constraint name is
    // built from it.
    const QString table = module.name().trimmed();
    if (!tableName(table, &why)) {
        if (error)
            *error = why;
        return false;
    }
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const bool manual = module.numberingIsManual();
    DesignedTable main;
    main.name = table;
    main.main = true;
    // With manual numbering no fixed Number column is added. The key below still names "Number",
    // so a field named Number has to supply that column.
    if (!manual)
        main.columns << fixedColumn("Number", "varchar", 50, false, "\"Number\" varchar(50) COLLATE NOCASE NOT NULL");
    TWorkFlowControls &fields = module.fields();
    QList<TWorkFlowControl *> subTables;
    for (int i = 0; i < fields.count(); ++i) {
        TWorkFlowControl *f = fields.at(i);
        // Sub-table fields give no column in the main table. They are kept aside so their tables
        // can come after the main one, in field order.
        if (f->kind() == FieldKind::SubTable) {
            subTables << f;
            continue;
        }
        DesignedColumn column;
        bool ok = false;
        const bool has = designedColumn(f->kind(), f->name(), f->property(QStringLiteral("length")),
                                        f->property(QStringLiteral("canNull")), &column, &ok, &why);
        // On failure, tables may already hold the main table and any sub-tables finished before
        // this one.
        if (!ok)
            return fail(why);
        // The server refuses a primary key on a column that may be NULL; SQLite would take it.
        if (manual && f->name().compare(QLatin1String("Number"), Qt::CaseInsensitive) == 0 &&
            nullabilityWord(f->property(QStringLiteral("canNull"))) == QLatin1String("NULL"))
            return fail(QStringLiteral("主键字段Number不能为空"));
        if (has)
            main.columns << column;
    }
    // The fixed columns always follow the designed ones, in this order.
    main.columns << fixedColumn("NextChecker", "varchar", 50, true, "\"NextChecker\" varchar(50) COLLATE NOCASE NULL")
                 << fixedColumn("CheckState", "smallint", 0, false, "\"CheckState\" smallint NOT NULL DEFAULT (0)")
                 << fixedColumn("CreateUser", "varchar", 50, false, "\"CreateUser\" varchar(50) NOT NULL DEFAULT (0)")
                 << fixedColumn("CreateTime", "datetime", 0, false,
                                "\"CreateTime\" datetime NOT NULL DEFAULT (CURRENT_TIMESTAMP)")
                 << fixedColumn("CheckLimitTime", "datetime", 0, false,
                                "\"CheckLimitTime\" datetime NOT NULL DEFAULT (CURRENT_TIMESTAMP)");
    main.sqliteKey =
        QStringLiteral("CONSTRAINT %1 PRIMARY KEY (\"Number\")").arg(sqliteName(QStringLiteral("PK_") + table));
    *tables << main;

    for (TWorkFlowControl *f : std::as_const(subTables)) {
        const QDomElement nameElement = f->element().firstChildElement(QStringLiteral("name"));
        // A sub-table field without a name child is named "error". A name of only blanks is
        // refused by tableName.
        const QString sub = (nameElement.isNull() ? QStringLiteral("error") : nameElement.text()).trimmed();
        if (!tableName(sub, &why))
            return fail(why);
        DesignedTable t;
        t.name = sub;
        // The id column carries its own primary key, so sub-tables set no sqliteKey.
        t.columns << fixedColumn("id", "int", 0, false, "\"id\" INTEGER PRIMARY KEY AUTOINCREMENT")
                  << fixedColumn("parentNumber", "varchar", 50, false,
                                 "\"parentNumber\" varchar(50) COLLATE NOCASE NOT NULL");
        const QDomElement subTable = f->subTableElement();
        for (QDomElement c = subTable.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            SubColumn sc;
            if (!readSubColumn(c, sc))
                continue;
            DesignedColumn column;
            bool ok = false;
            const bool has = designedColumn(sc.kind, sc.name, sc.length, sc.canNull, &column, &ok, &why);
            if (!ok)
                return fail(why);
            if (has)
                t.columns << column;
        }
        *tables << t;
    }
    return true;
}

QString sqliteCreateTable(const DesignedTable &table, const QString &as)
{
    QStringList columns;
    for (const DesignedColumn &c : table.columns)
        columns << c.sqlite;
    // Only the main table has a separate key clause, and it is appended after every column.
    if (!table.sqliteKey.isEmpty())
        columns << table.sqliteKey;
    // The table is created under the name given in as, which may differ from the table's own name.
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(sqliteName(as), columns.join(QStringLiteral(", ")));
}

bool sqliteTableStatements(TWorkFlowModule &module, QStringList *statements, QString *error)
{
    QList<DesignedTable> tables;
    // Statements are added only after every table has been described, so a refusal adds nothing to
    // the list.
    if (!designedTables(module, &tables, error))
        return false;
    for (const DesignedTable &t : std::as_const(tables))
        *statements << QStringLiteral("DROP TABLE IF EXISTS ") + sqliteName(t.name) << sqliteCreateTable(t, t.name);
    return true;
}

} // namespace quorel
