#pragma once

#include <QString>
#include <QStringList>

namespace quorel {

class TWorkFlowModule;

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
