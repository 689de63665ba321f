#pragma once

#include <QString>
#include <QStringList>

namespace quorel {

class TDMFrm;
class TWorkFlowModule;

// Whether a user table of that name (blanks trimmed) exists: on SQL Server the sysobjects query
// on the data module's shareQuery, on SQLite the catalogue's own list. A failed query sets
// `error` and gives false.
bool TableExists(TDMFrm *dm, const QString &name, QString *error = nullptr);

// What the tables of a build hold before it runs.
struct RecordsReport
{
    // One line per table, each ending in LF CR: "表" name "有记录" count "行 //", or "没有表" name "//".
    QString text;
    // No table holds a record.
    bool safe = true;
    // Set when the existence test or the count failed; the build then ends.
    QString error;
};
RecordsReport ReportRecords(TDMFrm *dm, const QStringList &tables);

struct BuildResult
{
    bool ok = false; // "数据库生成成功!" or "数据库生成失败!"
    QString error;   // why it failed
};

// Runs one T-SQL batch on createTableCMD with XACT_ABORT on, so that any error ends the batch and
// dooms its transaction; false with the server's reason unless the batch ran whole and left its
// transaction committable. The caller holds the transaction.
bool RunServerBatch(TDMFrm *dm, const QString &script, QString *error);

// Drops and creates the module's tables in one transaction: a failure leaves every table and
// its rows as they were. SQL Server runs the table script as one batch on createTableCMD; SQLite
// runs the same tables in its own DDL, statement by statement. A table named like one of the
// catalogue's own is never dropped, two tables of one name are never both created, and on SQL
// Server a varchar length that is not a plain word never runs: the build fails before anything
// runs.
BuildResult RunTableScript(TDMFrm *dm, TWorkFlowModule &module);

} // namespace quorel
