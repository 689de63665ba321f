#pragma once

#include "designer/model/SqliteTables.h"
#include "store/sqldialect.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorel {

class TDMFrm;
class TWorkFlowModule;

// A column as the database holds it.
struct LiveColumn
{
    QString name;
    // The type word in lower case ("varchar", "int", ...), the length of a character type (-1 for
    // max, 0 when none is given) and whether it takes NULL.
    QString type;
    int length = 0;
    bool nullable = true;
    // SQLite: the column as the table's CREATE TABLE writes it, so a rebuilt table keeps it as it
    // was.
    QString sqlite;
};

struct LiveTable
{
    QString name;
    bool exists = false;
    QList<LiveColumn> columns;
    qlonglong rows = 0;
};

enum class SyncStepKind {
    CreateTable,
    AddColumn,
    WidenColumn,
    NarrowColumn,
    ChangeType,
    AllowNull,
    RequireValue,
    DropColumn
};

// One step that brings a table closer to its design. A changed column is one step, named after
// its weightiest change (type, length, then NULL).
struct SyncStep
{
    SyncStepKind kind = SyncStepKind::CreateTable;
    QString table;
    QString column;
    DesignedColumn target; // what an added or changed column becomes
    LiveColumn live;       // what a changed or dropped column is
    bool typeChanges = false;
    bool lengthChanges = false;
    bool nullChanges = false;

    // Measured on the live rows: the table's rows, the NULLs of the column, the values longer than
    // the new length and the longest one, the values that do not convert to the new type, the rows
    // holding data in the column.
    qlonglong rows = 0;
    qlonglong nulls = 0;
    qlonglong tooLong = 0;
    qlonglong longest = 0;
    qlonglong unconvertible = 0;
    qlonglong holding = 0;

    // Columns dropped and added in one table may be a rename; the design keeps no ids, so none is
    // guessed: these name the other side.
    QStringList addedBeside;
    QStringList droppedBeside;

    bool lossless() const;
    // "无损" or "可能丢失数据".
    QString mark() const;
    QString description() const;
    QString reason() const;
};

struct SyncPlan
{
    Dialect dialect = Dialect::SqlServer;
    QList<DesignedTable> design;
    QList<LiveTable> live; // in the order of `design`
    // The build's script, whose column lines and CREATE TABLE statements the server's steps use.
    QString tableScript;
    QList<SyncStep> steps;
    bool renameHint() const;
};

// Which steps run: every lossless one, a loss one only when ticked.
QList<bool> defaultChoice(const SyncPlan &plan);

// The live table: SQL Server from INFORMATION_SCHEMA, SQLite from PRAGMA table_info and the
// table's CREATE TABLE; its rows counted.
bool readLiveTable(TDMFrm *dm, const QString &name, LiveTable *table, QString *error);

// The steps that bring the live tables to the design, not yet measured. Refuses what the build
// refuses (a catalogue table, a table named twice, what designedTables refuses) and a module table
// without a Number column, which carries the key.
bool compareTables(TWorkFlowModule &module, const QList<LiveTable> &live, Dialect dialect, SyncPlan *plan,
                   QString *error);

// The query that measures a changed or dropped column's rows; empty for other steps. One row:
// rows, NULLs, values too long, longest, values not converting, rows holding data.
QString measureStatement(const SyncStep &step, Dialect dialect);
bool measureSteps(TDMFrm *dm, SyncPlan *plan, QString *error);

// Reads, compares and measures.
bool planSync(TDMFrm *dm, TWorkFlowModule &module, SyncPlan *plan, QString *error);

// The statements of the chosen steps. SQL Server: one script, every line ending in LF CR, between
// "SET XACT_ABORT ON;" "BEGIN TRANSACTION;" and "COMMIT TRANSACTION;". SQLite: one statement per
// entry, a table rebuilt where ADD COLUMN does not suffice. Empty when nothing is chosen.
QStringList syncStatements(const SyncPlan &plan, const QList<bool> &chosen);

struct SyncResult
{
    bool ok = false;
    QString error;
    QStringList lines; // what was done and what was left, one line per step
};

// Runs the chosen steps in one transaction: all of them or none.
SyncResult runSync(TDMFrm *dm, const SyncPlan &plan, const QList<bool> &chosen);

// The result list of a run: "已完成：" or "未执行：" and the step.
QStringList resultLines(const SyncPlan &plan, const QList<bool> &chosen);

} // namespace quorel
