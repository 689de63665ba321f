#pragma once

#include <QString>

namespace quorel {

enum class Dialect { SqlServer, Sqlite };

// The text to execute for a statement written in SQL Server's form: SQLite needs "delete from"
// where T-SQL allows a bare "delete <table>".
QString adaptStatement(const QString &tsql, Dialect dialect);

// The SQL Server text of the user-table existence query for a (trimmed) name, with the name's
// quotes doubled. SQLite's form takes the name as the parameter :name.
QString tableExistsStatement(const QString &name, Dialect dialect);

// `drop table` with the name as a bracketed identifier, `]` doubled.
QString dropTableStatement(const QString &name);

QString quoteIdentifier(const QString &name);
QString quoteLiteral(const QString &text);

// Whether the text holds a UTF-16 surrogate without its partner. The drivers re-encode such a
// text in their own way (SQLite can pair it with the character after it, eating a closing quote
// or bracket), so no statement runs with one: statements and parameters holding one fail.
bool hasLoneSurrogate(QStringView text);

} // namespace quorel
