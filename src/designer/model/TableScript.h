#pragma once

#include "designer/model/FieldSchema.h"

#include <QDomElement>
#include <QString>
#include <QStringList>

namespace quorel {

// Every line of a table script ends with LF then CR.
inline constexpr QLatin1String kScriptLineEnd("\n\r");

// "NULL" when the lower-cased text is "true", otherwise "NOT NULL".
QString nullabilityWord(const QString &canNull);

// A name as the script writes it: between brackets with `]` doubled, so that no name can end
// the brackets early. Ordinary names come out as before.
QString bracketed(const QString &name);
// The first three lines of a table's script: the existence test (the bracketed name inside a
// string literal, `'` doubled), the drop and the start of the creation.
QString tableHeadLines(const QString &table);
// The primary key's constraint line, named PK_ and the table.
QString primaryKeyLine(const QString &table);

// The type a field kind gives its column, whichever dialect writes it: the type word, whether a
// length follows it and whether its texts sort by the text collation.
struct ColumnShape
{
    QString type;
    bool sized = false;
    bool collated = false;
};
// False for kinds without a column (AddOnFiles, SubTable).
bool columnShape(FieldKind kind, ColumnShape *shape);

// A column of the module table or of a sub-table, its name bracketed (see bracketed) and its
// length inserted as stored; empty for kinds without a column (AddOnFiles, SubTable).
QString columnFragment(FieldKind kind, const QString &name, const QString &length, const QString &canNull);

// The column of one child of a subTable element: empty for a type without a column. `longText`
// is set for a MutiLineTextBox. A child lacking name, canNull or type cannot be a column and has
// no line at all: `usable` is then set false.
QString SubColumnDefinition(const QDomElement &column, bool *longText = nullptr, bool *usable = nullptr);

// The drop and creation script of the sub-table `name`; a null `subTable` gives a table of id and
// parentNumber alone.
QString SubTableScript(const QString &name, const QDomElement &subTable);

// A sub-table column as its element gives it; false for a child that cannot be a column.
struct SubColumn
{
    QString name;
    QString canNull;
    FieldKind kind = FieldKind::SubTable;
    QString length;
};

bool readSubColumn(const QDomElement &column, SubColumn &out);

// The script cut into the lines the SQL view shows: every piece before an LF CR pair.
QStringList scriptLines(const QString &script);

} // namespace quorel
