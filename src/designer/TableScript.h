#pragma once

#include "FieldSchema.h"

#include <QDomElement>
#include <QString>
#include <QStringList>

namespace quorel {

class TWorkFlowModule;

// Every line of a table script ends with LF then CR.
inline constexpr QLatin1String kScriptLineEnd("\n\r");

// "NULL" when the lower-cased text is "true", otherwise "NOT NULL".
QString nullabilityWord(const QString &canNull);

// A column of the module table or of a sub-table, inserted as stored; empty for kinds without a
// column (AddOnFiles, SubTable).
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

// The same tables in SQLite's DDL, one statement per entry: the module's table and then each
// sub-table, dropped when present and created again. Refuses what SQL Server would refuse in the
// script (a length that is no size, a primary key on a column that may be NULL) and a table or
// column without a name; the error says why and `statements` is then incomplete.
bool sqliteTableStatements(TWorkFlowModule &module, QStringList *statements, QString *error);

} // namespace quorel
