#pragma once

#include <QString>

namespace quorel {

// The login's connection string, word for word: fields as typed, not trimmed, not quoted.
QString buildConnectionString(const QString &password, const QString &userName, const QString &dataBase,
                              const QString &server);

struct ConnectionFields
{
    QString password;
    QString userName;
    QString dataBase;
    QString server;
};
ConnectionFields parseConnectionString(const QString &connectionString);

// What Qt SQL needs to open the connection the string describes.
struct DriverConnection
{
    QString driver;       // "QSQLITE" or "QODBC"
    QString databaseName; // file path, or the ODBC connection string
    QString options;      // driver connect options
    bool isSqlite() const { return driver == QLatin1String("QSQLITE"); }
};

// Server address "sqlite" (any case) means the embedded catalogue: the database name is a file
// path, relative to the program's folder. Anything else is SQL Server through FreeTDS.
DriverConnection translateConnection(const ConnectionFields &fields, const QString &programDir);

// Seconds a SQL Server login may take before it is given up.
inline constexpr int kLoginTimeoutSeconds = 5;

} // namespace quorel
