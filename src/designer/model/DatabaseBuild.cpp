/*
 * Checks and builds a workflow module's tables in the data module's database. TableExists chooses
 * between SQLite's own catalogue lookup and a SQL Server query on the shared `shareQuery`.
 * ReportRecords calls TableExists for each table and then has the server count its rows.
 * RunTableScript first checks the module's table names, then runs every statement inside
 * `dm->runInTransaction`: for SQLite through runSqlite, one statement at a time, and for SQL
 * Server through RunServerBatch as a single batch. Both of these execute on `createTableCMD`.
 */
#include "designer/model/DatabaseBuild.h"

#include "designer/model/SqliteTables.h"
#include "designer/model/TableScript.h"
#include "designer/model/WorkFlowModule.h"
#include "store/DM.h"
#include "store/Statements.h"
#include "store/schema.h"
#include "store/sqldialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace quorel {

bool TableExists(TDMFrm *dm, const QString &name, QString *error)
{
    if (dm->dialect() == Dialect::Sqlite) {
        bool ok = false;
        const bool exists = dm->tableExists(name, &ok);
        // When `ok` is false the lookup failed, but `exists` is still returned; the error is set
        // only if the caller passed somewhere to put it.
        if (!ok && error)
            *error = QStringLiteral("cannot look up table %1").arg(name.trimmed());
        return exists;
    }
    SqlComponent *q = dm->shareQuery;
    // `shareQuery` is a shared query, so it is closed before its text is replaced and closed again
    // after the read.
    q->close();
    q->setCommandText(tableExistsStatement(name, Dialect::SqlServer));
    if (!q->open()) {
        if (error)
            *error = q->lastError();
        return false;
    }
    // The table exists only if the query returns a row whose first column is not NULL; an empty
    // result gives false.
    const bool exists = !q->isEmpty() && !q->value(0).isNull();
    q->close();
    return exists;
}

RecordsReport ReportRecords(TDMFrm *dm, const QStringList &tables)
{
    RecordsReport report;
    const QString end(kScriptLineEnd);
    for (const QString &name : tables) {
        QString error;
        const bool exists = TableExists(dm, name, &error);
        // The first lookup error ends the report; `text` keeps the lines already written for
        // earlier tables.
        if (!error.isEmpty()) {
            report.error = error;
            return report;
        }
        if (!exists) {
            report.text += QStringLiteral("没有表") + name + QStringLiteral("//") + end;
            continue;
        }
        // Counted by the server: only the number is reported.
        QSqlQuery q(dm->database());
        if (!q.exec(QLatin1String(sql::countRowsPrefix) + quoteIdentifier(name.trimmed(), dm->dialect())) ||
            !q.next()) {
            report.error = q.lastError().text();
            return report;
        }
        const qlonglong c = q.value(0).toLongLong();
        // A single table with rows is enough to make the build unsafe; for example, counts of 0
        // and 3 give `safe` false.
        if (c > 0)
            report.safe = false;
        report.text += QStringLiteral("表") + name + QStringLiteral("有记录") + QString::number(qMax(c, 0LL)) +
                       QStringLiteral("行 //") + end;
    }
    return report;
}

namespace {

// Runs the statements in order and stops at the first one that fails, so later statements never
// run. The caller's transaction holds what ran before the failure.
bool runSqlite(TDMFrm *dm, const QStringList &statements, QString *error)
{
    SqlComponent *cmd = dm->createTableCMD;
    for (const QString &s : statements) {
        cmd->setCommandText(s);
        if (!cmd->execute()) {
            *error = cmd->lastError();
            return false;
        }
    }
    return true;
}

} // namespace

bool RunServerBatch(TDMFrm *dm, const QString &script, QString *error)
{
    QSqlQuery session(dm->database());
    // Any error then ends the batch and dooms the transaction, so nothing the batch did before
    // it survives, even where the driver reports only the batch's first result.
    session.exec(QLatin1String(sql::xactAbortOn));
    SqlComponent *cmd = dm->createTableCMD;
    cmd->setCommandText(script);
    bool ok = cmd->execute();
    if (!ok)
        *error = cmd->lastError();
    // XACT_STATE must be 1 (an active, committable transaction); 0 or a doomed -1 counts as
    // failure even when `execute` reported success.
    if (ok && (!session.exec(QLatin1String(sql::xactState)) || !session.next() || session.value(0).toInt() != 1)) {
        *error = QStringLiteral("脚本未能全部执行");
        ok = false;
    }
    // XACT_ABORT is switched off again after both success and failure, so later work on the
    // connection runs without it.
    session.exec(QLatin1String(sql::xactAbortOff));
    return ok;
}

BuildResult RunTableScript(TDMFrm *dm, TWorkFlowModule &module)
{
    BuildResult result;
    // These name checks happen before any statement runs, so a rejected module leaves the database
    // untouched.
    for (const QString &name : module.TableNames()) {
        if (isCatalogueTableName(name)) {
            result.error = QStringLiteral("%1是目录表，不能重建").arg(name.trimmed());
            return result;
        }
    }
    if (const QString twice = module.TableNamedTwice(); !twice.isEmpty()) {
        result.error = QStringLiteral("表%1重复").arg(twice.trimmed());
        return result;
    }
    QString error;
    if (dm->dialect() == Dialect::Sqlite) {
        QStringList statements;
        if (!sqliteTableStatements(module, &statements, &error)) {
            result.error = error;
            return result;
        }
        result.ok = dm->runInTransaction([&] { return runSqlite(dm, statements, &error); });
    } else {
        if (!scriptLengthsArePlain(module, &error)) {
            result.error = error;
            return result;
        }
        const QString script = module.TableScript();
        result.ok = dm->runInTransaction([&] { return RunServerBatch(dm, script, &error); });
    }
    // A failure that left no error text is reported as the transaction failing to start.
    if (!result.ok)
        result.error = error.isEmpty() ? QStringLiteral("无法开始事务") : error;
    return result;
}

} // namespace quorel
