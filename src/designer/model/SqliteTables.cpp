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
