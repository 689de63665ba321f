/*
 * Builds and parses the connection string the login stores, and turns its four fields into what Qt
 * SQL needs: a SQLite file path, or a FreeTDS ODBC string with login timeouts.
 * parseConnectionString expects exactly the layout buildConnectionString writes and returns empty
 * fields for any other text.
 */
#include "store/connection.h"

#include <QDir>

namespace quorel {

namespace {
const QLatin1String kPrefix("Provider=SQLOLEDB.1;Password=");
const QLatin1String kUser(";Persist Security Info=True;User ID=");
const QLatin1String kCatalog(";Initial Catalog=");
const QLatin1String kSource(";Data Source=");

// ODBC attribute values with separators or braces go between braces, a closing brace doubled.
QString odbcValue(const QString &v)
{
    // A value with no separator, brace or '=' and no surrounding spaces passes unchanged.
    // Otherwise, for example, "a;b}" becomes "{a;b}}}".
    if (!v.contains(u';') && !v.contains(u'{') && !v.contains(u'}') && !v.contains(u'=') && v.trimmed() == v)
        return v;
    QString e = v;
    e.replace(QLatin1String("}"), QLatin1String("}}"));
    return u'{' + e + u'}';
}
} // namespace

QString buildConnectionString(const QString &password, const QString &userName, const QString &dataBase,
                              const QString &server)
{
    return kPrefix + password + kUser + userName + kCatalog + dataBase + kSource + server;
}

ConnectionFields parseConnectionString(const QString &s)
{
    ConnectionFields f;
    if (!s.startsWith(kPrefix))
        return f;
    // The markers are searched from the right so that a password holding ';' stays whole.
    const qsizetype src = s.lastIndexOf(kSource);
    const qsizetype cat = src < 0 ? -1 : s.lastIndexOf(kCatalog, src);
    const qsizetype usr = cat < 0 ? -1 : s.lastIndexOf(kUser, cat);
    if (usr < 0)
        return f;
    f.password = s.mid(kPrefix.size(), usr - kPrefix.size());
    f.userName = s.mid(usr + kUser.size(), cat - usr - kUser.size());
    f.dataBase = s.mid(cat + kCatalog.size(), src - cat - kCatalog.size());
    f.server = s.mid(src + kSource.size());
    return f;
}

DriverConnection translateConnection(const ConnectionFields &fields, const QString &programDir)
{
    DriverConnection c;
    if (fields.server.trimmed().compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0) {
        c.driver = QStringLiteral("QSQLITE");
        const QString name = fields.dataBase.trimmed();
        // An empty name stays empty instead of becoming the folder itself. A relative name is
        // resolved against programDir, and an absolute one is kept.
        c.databaseName = name.isEmpty() ? QString() : QDir(programDir).absoluteFilePath(name);
        return c;
    }
    c.driver = QStringLiteral("QODBC");
    QString host = fields.server.trimmed();
    QString port;
    // "host,port" names a port; "host\instance" is passed on as it is.
    const qsizetype comma = host.indexOf(u',');
    // For example, "db.local, 1500" gives host "db.local" and port "1500".
    if (comma >= 0) {
        port = host.mid(comma + 1).trimmed();
        host = host.left(comma).trimmed();
    }
    // A port is added when one was given, or as 1433 when the host names no backslash instance.
    QString s = QStringLiteral("DRIVER={FreeTDS};SERVER=") + odbcValue(host);
    if (!port.isEmpty())
        s += QStringLiteral(";PORT=") + odbcValue(port);
    else if (!host.contains(u'\\'))
        s += QStringLiteral(";PORT=1433");
    s += QStringLiteral(";DATABASE=") + odbcValue(fields.dataBase.trimmed());
    // The user and password are not trimmed, unlike host and database, so their spaces survive
    // inside braces.
    s += QStringLiteral(";UID=") + odbcValue(fields.userName);
    s += QStringLiteral(";PWD=") + odbcValue(fields.password);
    s += QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8");
    c.databaseName = s;
    c.options = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(kLoginTimeoutSeconds);
    return c;
}

} // namespace quorel
