/*
 * Adapts statements and names written in SQL Server's form to the dialect that runs them. Bare
 * deletes gain "from" on SQLite, and the existence and drop statements are built from quoted
 * names. A scan rejects text holding unpaired surrogates. quoteLiteral only doubles single quotes
 * and adds no enclosing quotes, so the surrounding text must supply them.
 */
#include "store/sqldialect.h"

#include "store/Statements.h"

#include <QRegularExpression>

namespace quorel {

QString adaptStatement(const QString &tsql, Dialect dialect)
{
    if (dialect == Dialect::SqlServer)
        return tsql;
    // The lookahead leaves "delete from" as it is, and the ^ anchor means only a leading delete is
    // rewritten: "delete T where x = 1" becomes "delete from T where x = 1".
    static const QRegularExpression bareDelete(QStringLiteral("^\\s*delete\\s+(?!from\\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString s = tsql;
    s.replace(bareDelete, QStringLiteral("delete from "));
    return s;
}

QString tableExistsStatement(const QString &name, Dialect dialect)
{
    // The name is bound as a parameter here rather than spliced in, so it is neither quoted nor
    // trimmed in this branch.
    if (dialect == Dialect::Sqlite)
        return QStringLiteral("select name from sqlite_master where type = 'table' and lower(name) = lower(:name)");
    return QLatin1String(sql::tableExistsHead) + quoteLiteral(name.trimmed()) + QLatin1String(sql::tableExistsTail);
}

QString dropTableStatement(const QString &name, Dialect dialect)
{
    return QLatin1String(sql::dropTablePrefix) + quoteIdentifier(name, dialect);
}

QString quoteIdentifier(const QString &name, Dialect dialect)
{
    QString n = name;
    if (dialect == Dialect::Sqlite) {
        n.replace(QLatin1String("\""), QLatin1String("\"\""));
        return u'"' + n + u'"';
    }
    n.replace(QLatin1String("]"), QLatin1String("]]"));
    return u'[' + n + u']';
}

QString quoteLiteral(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("'"), QLatin1String("''"));
    return t;
}

bool hasLoneSurrogate(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace quorel
