#include "designer/model/TableScript.h"

#include "designer/model/WorkFlowModule.h"
#include "store/ConfigDocument.h"
#include "store/codes.h"
#include "store/sqldialect.h"

namespace quorel {

QString nullabilityWord(const QString &canNull)
{
    return readsAsTrue(canNull) ? QStringLiteral("NULL") : QStringLiteral("NOT NULL");
}

QString bracketed(const QString &name)
{
    return quoteIdentifier(name, Dialect::SqlServer);
}

QString tableHeadLines(const QString &table)
{
    const QString name = bracketed(table);
    return QStringLiteral("if exists (select * from sysobjects where id = OBJECT_ID('") + quoteLiteral(name) +
           QStringLiteral("') and OBJECTPROPERTY(id, 'IsUserTable') = 1)") + kScriptLineEnd +
           QStringLiteral("DROP TABLE ") + name + u';' + kScriptLineEnd + QStringLiteral("CREATE TABLE ") + name +
           QStringLiteral(" (") + kScriptLineEnd;
}

QString primaryKeyLine(const QString &table)
{
    return QStringLiteral("\tCONSTRAINT ") + bracketed(QStringLiteral("PK_") + table) +
           QStringLiteral(" PRIMARY KEY  CLUSTERED") + kScriptLineEnd;
}

QString columnFragment(FieldKind kind, const QString &name, const QString &length, const QString &canNull)
{
    const QString nullability = nullabilityWord(canNull);
    const QString column = bracketed(name);
    switch (kind) {
    case FieldKind::TextBox:
    case FieldKind::DropDownList:
        return u'\t' + column + QStringLiteral(" [varchar] (") + length +
               QStringLiteral(") COLLATE Chinese_PRC_CI_AS ") + nullability + u',';
    case FieldKind::IntBox:
        return u'\t' + column + QStringLiteral(" [int] ") + nullability + u',';
    case FieldKind::FloatBox:
        return u'\t' + column + QStringLiteral(" [float] ") + nullability + u',';
    case FieldKind::DateSelectBox:
        return u'\t' + column + QStringLiteral(" [datetime] ") + nullability + u',';
    case FieldKind::MutiLineTextBox:
        return u'\t' + column + QStringLiteral(" [text] COLLATE Chinese_PRC_CI_AS ") + nullability + u',';
    case FieldKind::CheckBoxs:
        return QStringLiteral("  ") + column + QStringLiteral("[varchar] (") + length + QStringLiteral(") ") +
               nullability + u',';
    case FieldKind::AddOnFiles:
    case FieldKind::SubTable:
        break;
    }
    return QString();
}

namespace {

// A sub-table column as its element gives it; false for a child that cannot be a column.
struct SubColumn
{
    QString name;
    QString canNull;
    FieldKind kind = FieldKind::SubTable;
    QString length;
};

bool readSubColumn(const QDomElement &column, SubColumn &out)
{
    const QDomElement name = column.firstChildElement(QStringLiteral("name"));
    const QDomElement canNull = column.firstChildElement(QStringLiteral("canNull"));
    const QDomElement type = column.firstChildElement(QStringLiteral("type"));
    if (name.isNull() || canNull.isNull() || type.isNull())
        return false;
    out.name = name.text();
    out.canNull = canNull.text();
    // Columns offer no CheckBoxs: that type, like any unknown one, has no column.
    out.kind = subFieldSchema().kindOfType(type.text());
    out.length = column.firstChildElement(QStringLiteral("length")).text();
    if (out.length.isEmpty())
        out.length = QStringLiteral("50");
    return true;
}

QString line(const QString &text)
{
    return text + kScriptLineEnd;
}

} // namespace

QString SubColumnDefinition(const QDomElement &column, bool *longText, bool *usable)
{
    SubColumn c;
    const bool ok = readSubColumn(column, c);
    if (usable)
        *usable = ok;
    if (!ok)
        return QString();
    if (longText && c.kind == FieldKind::MutiLineTextBox)
        *longText = true;
    return columnFragment(c.kind, c.name, c.length, c.canNull);
}

QString SubTableScript(const QString &name, const QDomElement &subTable)
{
    QString s;
    s += tableHeadLines(name);
    s += line(QStringLiteral("\t[id] [int]  IDENTITY (1, 1)  NOT NULL,"));
    s += line(QStringLiteral("\t[parentNumber] [varchar] (50) COLLATE Chinese_PRC_CI_AS NOT NULL ,"));
    bool longText = false;
    for (QDomElement c = subTable.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        bool usable = false;
        const QString fragment = SubColumnDefinition(c, &longText, &usable);
        if (usable)
            s += line(fragment);
    }
    s += primaryKeyLine(name);
    s += line(QStringLiteral("\t("));
    s += line(QStringLiteral("\t\t[id]"));
    s += line(QStringLiteral("\t)  ON [PRIMARY]"));
    s += line(longText ? QStringLiteral(") ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]") : QStringLiteral(") ON [PRIMARY]"));
    return s;
}

QStringList scriptLines(const QString &script)
{
    QStringList lines = script.split(QString(kScriptLineEnd));
    // What follows the last pair is no line.
    lines.removeLast();
    return lines;
}

namespace {

QString sqliteName(const QString &name)
{
    return quoteIdentifier(name, Dialect::Sqlite);
}

bool isSize(const QString &length)
{
    const QString t = length.trimmed();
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
    QString type;
    switch (kind) {
    case FieldKind::TextBox:
    case FieldKind::DropDownList:
    case FieldKind::CheckBoxs:
        if (!isSize(length)) {
            *error = lengthRefused(name, length);
            return false;
        }
        type = QStringLiteral("varchar(%1)").arg(length.trimmed().toInt());
        if (kind != FieldKind::CheckBoxs)
            type += QStringLiteral(" COLLATE NOCASE");
        break;
    case FieldKind::IntBox:
        type = QStringLiteral("int");
        break;
    case FieldKind::FloatBox:
        type = QStringLiteral("float");
        break;
    case FieldKind::DateSelectBox:
        type = QStringLiteral("datetime");
        break;
    case FieldKind::MutiLineTextBox:
        type = QStringLiteral("text COLLATE NOCASE");
        break;
    case FieldKind::AddOnFiles:
    case FieldKind::SubTable:
        column->clear();
        return true;
    }
    // The server drops trailing blanks from a name, so one of blanks alone is no name there.
    if (name.trimmed().isEmpty()) {
        *error = QStringLiteral("字段名为空");
        return false;
    }
    *column = sqliteName(name) + u' ' + type + u' ' + nullabilityWord(canNull);
    return true;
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
    for (int i = 0; i < fields.count(); ++i) {
        TWorkFlowControl *f = fields.at(i);
        if (f->kind() != FieldKind::SubTable) {
            const QString length = f->property(QStringLiteral("length"));
            if (hasVarcharLength(f->kind()) && !isPlainLength(length))
                return refuse(f->name(), length);
            continue;
        }
        const QDomElement subTable = f->subTableElement();
        for (QDomElement c = subTable.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            SubColumn sc;
            if (readSubColumn(c, sc) && hasVarcharLength(sc.kind) && !isPlainLength(sc.length))
                return refuse(sc.name, sc.length);
        }
    }
    return true;
}

bool sqliteTableStatements(TWorkFlowModule &module, QStringList *statements, QString *error)
{
    QString why;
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
    QStringList columns;
    if (!manual)
        columns << QStringLiteral("\"Number\" varchar(50) COLLATE NOCASE NOT NULL");
    TWorkFlowControls &fields = module.fields();
    QList<TWorkFlowControl *> subTables;
    for (int i = 0; i < fields.count(); ++i) {
        TWorkFlowControl *f = fields.at(i);
        if (f->kind() == FieldKind::SubTable) {
            subTables << f;
            continue;
        }
        QString column;
        if (!sqliteColumn(f->kind(), f->name(), f->property(QStringLiteral("length")),
                          f->property(QStringLiteral("canNull")), &column, &why))
            return fail(why);
        // The server refuses a primary key on a column that may be NULL; SQLite would take it.
        if (manual && f->name().compare(QLatin1String("Number"), Qt::CaseInsensitive) == 0 &&
            nullabilityWord(f->property(QStringLiteral("canNull"))) == QLatin1String("NULL"))
            return fail(QStringLiteral("主键字段Number不能为空"));
        if (!column.isEmpty())
            columns << column;
    }
    columns << QStringLiteral("\"NextChecker\" varchar(50) COLLATE NOCASE NULL")
            << QStringLiteral("\"CheckState\" smallint NOT NULL DEFAULT (0)")
            << QStringLiteral("\"CreateUser\" varchar(50) NOT NULL DEFAULT (0)")
            << QStringLiteral("\"CreateTime\" datetime NOT NULL DEFAULT (CURRENT_TIMESTAMP)")
            << QStringLiteral("\"CheckLimitTime\" datetime NOT NULL DEFAULT (CURRENT_TIMESTAMP)")
            << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (\"Number\")").arg(sqliteName(QStringLiteral("PK_") + table));
    *statements << QStringLiteral("DROP TABLE IF EXISTS ") + sqliteName(table)
                << QStringLiteral("CREATE TABLE %1 (%2)").arg(sqliteName(table), columns.join(QStringLiteral(", ")));

    for (TWorkFlowControl *f : std::as_const(subTables)) {
        const QDomElement nameElement = f->element().firstChildElement(QStringLiteral("name"));
        const QString sub = (nameElement.isNull() ? QStringLiteral("error") : nameElement.text()).trimmed();
        if (!tableName(sub, &why))
            return fail(why);
        QStringList subColumns{QStringLiteral("\"id\" INTEGER PRIMARY KEY AUTOINCREMENT"),
                               QStringLiteral("\"parentNumber\" varchar(50) COLLATE NOCASE NOT NULL")};
        const QDomElement subTable = f->subTableElement();
        for (QDomElement c = subTable.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            SubColumn sc;
            if (!readSubColumn(c, sc))
                continue;
            QString column;
            if (!sqliteColumn(sc.kind, sc.name, sc.length, sc.canNull, &column, &why))
                return fail(why);
            if (!column.isEmpty())
                subColumns << column;
        }
        *statements
            << QStringLiteral("DROP TABLE IF EXISTS ") + sqliteName(sub)
            << QStringLiteral("CREATE TABLE %1 (%2)").arg(sqliteName(sub), subColumns.join(QStringLiteral(", ")));
    }
    return true;
}

} // namespace quorel
