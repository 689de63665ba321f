#pragma once

#include "designer/model/FieldSchema.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorel {

class TWorkFlowModule;

// Whether every varchar length of the module's script is a plain word (digits, "max"): a length
// holding anything else would be run as part of the script. The error names the first one that
// is not.
bool scriptLengthsArePlain(TWorkFlowModule &module, QString *error);

// One column of a table the design calls for.
struct DesignedColumn
{
    QString name;
    // The kind of a field's column; the columns every table has are `fixed`: the design never
    // changes them (automatic Number, NextChecker, CheckState, CreateUser, CreateTime,
    // CheckLimitTime; id and parentNumber of a sub-table).
    FieldKind kind = FieldKind::TextBox;
    bool fixed = false;
    // The type word both dialects use ("varchar", "int", "float", "datetime", "text", "smallint"),
    // the length of a varchar and whether the column takes NULL.
    QString type;
    int length = 0;
    bool nullable = true;
    // The column as SQLite's CREATE TABLE writes it.
    QString sqlite;
};

// A table the design calls for: the module's, then one per SubTable field, in field order.
struct DesignedTable
{
    QString name; // trimmed
    bool main = false;
    QList<DesignedColumn> columns;
    // The key's constraint clause of SQLite's CREATE TABLE; empty where a column carries the key.
    QString sqliteKey;
};

// The module's tables as the build creates them, with the same refusals as
// sqliteTableStatements.
bool designedTables(TWorkFlowModule &module, QList<DesignedTable> *tables, QString *error);

// SQLite's CREATE TABLE of a designed table under the name `as`.
QString sqliteCreateTable(const DesignedTable &table, const QString &as);

// The same tables in SQLite's DDL, one statement per entry: the module's table and then each
// sub-table, dropped when present and created again. Refuses what SQL Server would refuse in the
// script (a length that is no size, a primary key on a column that may be NULL) and a table or
// column without a name or named by blanks alone; the error says why and `statements` is then
// incomplete.
bool sqliteTableStatements(TWorkFlowModule &module, QStringList *statements, QString *error);

} // namespace quorel
