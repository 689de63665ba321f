#pragma once

#include "designer/model/FieldSchema.h"

#include <QDomElement>
#include <QString>
#include <QStringList>

namespace quorel {

class TWorkFlowModule;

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

// The script cut into the lines the SQL view shows: every piece before an LF CR pair.
QStringList scriptLines(const QString &script);

// Whether every varchar length of the module's script is a plain word (digits, "max"): a length
// holding anything else would be run as part of the script. The error names the first one that
// is not.
bool scriptLengthsArePlain(TWorkFlowModule &module, QString *error);

// The same tables in SQLite's DDL, one statement per entry: the module's table and then each
// sub-table, dropped when present and created again. Refuses what SQL Server would refuse in the
// script (a length that is no size, a primary key on a column that may be NULL) and a table or
// column without a name or named by blanks alone; the error says why and `statements` is then
// incomplete.
bool sqliteTableStatements(TWorkFlowModule &module, QStringList *statements, QString *error);

} // namespace quorel
