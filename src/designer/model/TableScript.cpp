/*
 * Writes the SQL Server script that drops and recreates one sub-table, line by line.
 * tableHeadLines gives the existence test, the drop and the CREATE TABLE head. Two fixed columns
 * follow (an identity id and parentNumber), then one line for each usable child of the subTable
 * element, then the clustered key on id and the closing line. Each child is read by readSubColumn
 * into a SubColumn, and columnShape maps its kind to a type word with length and collation flags,
 * from which columnFragment builds the line. Every line ends with kScriptLineEnd, and scriptLines
 * cuts a finished script back into those lines.
 */
#include "designer/model/TableScript.h"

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
    // The bracketed name goes through quoteLiteral so that a `'` inside it cannot close the
    // OBJECT_ID string. The test lets DROP TABLE run only when a user table of that name is there.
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

bool columnShape(FieldKind kind, ColumnShape *shape)
{
    switch (kind) {
    case FieldKind::TextBox:
    case FieldKind::DropDownList:
        *shape = {QStringLiteral("varchar"), true, true};
        return true;
    case FieldKind::CheckBoxs:
        *shape = {QStringLiteral("varchar"), true, false};
        return true;
    case FieldKind::IntBox:
        *shape = {QStringLiteral("int"), false, false};
        return true;
    case FieldKind::FloatBox:
        *shape = {QStringLiteral("float"), false, false};
        return true;
    case FieldKind::DateSelectBox:
        *shape = {QStringLiteral("datetime"), false, false};
        return true;
    case FieldKind::MutiLineTextBox:
        *shape = {QStringLiteral("text"), false, true};
        return true;
    // These kinds fall out of the switch to false; columnFragment then returns an empty string
    // instead of a column.
    case FieldKind::AddOnFiles:
    case FieldKind::SubTable:
        break;
    }
    return false;
}

QString columnFragment(FieldKind kind, const QString &name, const QString &length, const QString &canNull)
{
    ColumnShape shape;
    if (!columnShape(kind, &shape))
        return QString();
    const QString nullability = nullabilityWord(canNull);
    const QString column = bracketed(name);
    // Check boxes keep the line the design gives them: no TAB, nothing between name and type.
    if (kind == FieldKind::CheckBoxs)
        return QStringLiteral("  ") + column + QStringLiteral("[varchar] (") + length + QStringLiteral(") ") +
               nullability + u',';
    // Worked example: a TextBox named Title with length "20" and canNull "true" gives TAB, then
    // "[Title] [varchar] (20) COLLATE Chinese_PRC_CI_AS NULL,". The trailing comma is always
    // written because the key's CONSTRAINT line follows the last column.
    QString fragment = u'\t' + column + QStringLiteral(" [") + shape.type + QStringLiteral("] ");
    if (shape.sized)
        fragment += u'(' + length + QStringLiteral(") ");
    if (shape.collated)
        fragment += QStringLiteral("COLLATE Chinese_PRC_CI_AS ");
    return fragment + nullability + u',';
}

bool readSubColumn(const QDomElement &column, SubColumn &out)
{
    const QDomElement name = column.firstChildElement(QStringLiteral("name"));
    const QDomElement canNull = column.firstChildElement(QStringLiteral("canNull"));
    const QDomElement type = column.firstChildElement(QStringLiteral("type"));
    // name, canNull and type must all be present; length is optional.
    if (name.isNull() || canNull.isNull() || type.isNull())
        return false;
    out.name = name.text();
    out.canNull = canNull.text();
    // Columns offer no CheckBoxs: that type, like any unknown one, has no column.
    out.kind = subFieldSchema().kindOfType(type.text());
    out.length = column.firstChildElement(QStringLiteral("length")).text();
    // A missing length element reads as empty text and, like an empty one, becomes "50".
    if (out.length.isEmpty())
        out.length = QStringLiteral("50");
    return true;
}

namespace {

QString line(const QString &text)
{
    return text + kScriptLineEnd;
}

} // namespace

QString SubColumnDefinition(const QDomElement &column, bool *longText, bool *usable)
{
    SubColumn c;
    const bool ok = readSubColumn(column, c);
    // usable reports the read even when the fragment comes out empty, so a child of a type without
    // a column still counts as usable.
    if (usable)
        *usable = ok;
    if (!ok)
        return QString();
    // longText is only ever set to true, never reset, so a caller starts it at false and it
    // collects across all the columns of a table.
    if (longText && c.kind == FieldKind::MutiLineTextBox)
        *longText = true;
    return columnFragment(c.kind, c.name, c.length, c.canNull);
}

QString SubTableScript(const QString &name, const QDomElement &subTable)
{
    QString s;
    s += tableHeadLines(name);
    // The id and parentNumber lines come before every designed column and do not depend on the
    // design.
    s += line(QStringLiteral("\t[id] [int]  IDENTITY (1, 1)  NOT NULL,"));
    s += line(QStringLiteral("\t[parentNumber] [varchar] (50) COLLATE Chinese_PRC_CI_AS NOT NULL ,"));
    bool longText = false;
    // Every child element is read whatever its tag. A null subTable has no first child, so the
    // loop never runs.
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
    // TEXTIMAGE_ON is added only when at least one MutiLineTextBox column was seen.
    s += line(longText ? QStringLiteral(") ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]") : QStringLiteral(") ON [PRIMARY]"));
    return s;
}

QStringList scriptLines(const QString &script)
{
    // Example: "a\n\rb\n\r" splits into "a", "b" and "". split always returns at least one piece,
    // so removeLast always has something to remove; a script without a final pair loses its last
    // piece.
    QStringList lines = script.split(QString(kScriptLineEnd));
    // What follows the last pair is no line.
    lines.removeLast();
    return lines;
}

} // namespace quorel
