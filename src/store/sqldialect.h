#pragma once

#include <QString>

namespace quorel {

enum class Dialect { SqlServer, Sqlite };

// The text to execute for a statement written in SQL Server's form: SQLite needs "delete from"
// where T-SQL allows a bare "delete <table>".
QString adaptStatement(const QString &tsql, Dialect dialect);

// The SQL Server text of the user-table existence query for a (trimmed) name, with the name's
// quotes doubled. SQLite's form takes the name as the parameter :name and, like SQL Server,
// compares it without regard to case.
QString tableExistsStatement(const QString &name, Dialect dialect);

// `drop table` with the name quoted as an identifier of the dialect.
QString dropTableStatement(const QString &name, Dialect dialect = Dialect::SqlServer);

// SQL Server: between brackets, `]` doubled. SQLite: between double quotes, `"` doubled (SQLite
// reads brackets without any escape, so a `]` in the name would end them).
QString quoteIdentifier(const QString &name, Dialect dialect = Dialect::SqlServer);
QString quoteLiteral(const QString &text);

// Whether the text holds a UTF-16 surrogate without its partner. The drivers re-encode such a
// text in their own way (SQLite can pair it with the character after it, eating a closing quote
// or bracket), so no statement runs with one: statements and parameters holding one fail.
bool hasLoneSurrogate(QStringView text);

} // namespace quorel
