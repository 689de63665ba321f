/*
 * Keeps marks of which program has which module open in a catalogue table. Every public call first
 * passes ensureOpenMarksTable, which creates the table at most once per catalogue and caches the
 * outcome. recordOpenMark replaces the program's mark with a delete followed by an insert,
 * renewOpenMarks refreshes all of an instance's marks in one update, and removeOpenMark deletes
 * one. openMarks lists the others' marks whose RenewedAt is within the timeout. Timestamps are SQL
 * expressions evaluated by the database, spliced into the statement text, and never values from
 * this machine's clock.
 */
#include "store/OpenMarks.h"

#include "store/DM.h"
#include "store/History.h"
#include "store/SqlComponent.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QTimeZone>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#endif

namespace quorel {

namespace {

// The SQL Server form guards creation with object_id. The primary key allows one mark per module
// per instance.
constexpr char createTable[] =
    "if object_id(N'quorel_OpenModules', N'U') is null create table quorel_OpenModules (ModuleName nvarchar(100) "
    "not null, InstanceId varchar(40) not null, UserName nvarchar(128) null, MachineName nvarchar(128) null, "
    "ProcessId bigint null, OpenedAt datetime2 not null, RenewedAt datetime2 not null, primary key (ModuleName, "
    "InstanceId))";
// The SQLite form stores times as text, so they are compared by string order.
constexpr char createTableSqlite[] =
    "create table if not exists quorel_OpenModules (ModuleName text not null, InstanceId text not null, UserName "
    "text, MachineName text, ProcessId integer, OpenedAt text not null, RenewedAt text not null, primary key "
    "(ModuleName, InstanceId))";
// Serves both to replace a program's own mark before inserting it again and to remove a mark on
// close.
constexpr char deleteMark[] = "delete from quorel_OpenModules where ModuleName = :name and InstanceId = :inst";
// %1: the database's current UTC time.
constexpr char insertMark[] =
    "insert into quorel_OpenModules(ModuleName,InstanceId,UserName,MachineName,ProcessId,OpenedAt,RenewedAt) "
    "values (:name,:inst,:user,:machine,:pid,%1,%1)";
// Matches on the instance only, so one timer renews every module the program has open without
// knowing which they are.
constexpr char renewMarks[] = "update quorel_OpenModules set RenewedAt = %1 where InstanceId = :inst";
// %1: the time the timeout before now; %2: the module's condition, if any.
constexpr char liveMarks[] = "select ModuleName,InstanceId,UserName,MachineName,ProcessId,OpenedAt from "
                             "quorel_OpenModules where RenewedAt > %1 and InstanceId <> :inst%2 order by OpenedAt";

// Returns SQL text, not a time. In SQLite both the stored RenewedAt and the bound it is compared
// against have the same fixed-width form, so text order equals time order.
QString now(Dialect d)
{
    // Milliseconds, so that a short timeout is not lost to rounding.
    return d == Dialect::Sqlite ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%f','now')")
                                : QStringLiteral("sysutcdatetime()");
}

// For example, 180 seconds gives strftime('%Y-%m-%d %H:%M:%f','now','-180 seconds') on SQLite and
// dateadd(second, -180, sysutcdatetime()) elsewhere.
QString before(Dialect d, int seconds)
{
    return d == Dialect::Sqlite ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%f','now','-%1 seconds')").arg(seconds)
                                : QStringLiteral("dateadd(second, -%1, sysutcdatetime())").arg(seconds);
}

QString isoTime(const QVariant &v)
{
    // SQL Server drivers return a QDateTime, and SQLite returns text. The first 19 characters of
    // the text drop the milliseconds that now() writes.
    QDateTime t = v.typeId() == QMetaType::QDateTime
                      ? v.toDateTime()
                      : QDateTime::fromString(v.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // setTimeZone relabels the time as UTC without shifting it, since the database wrote UTC.
    t.setTimeZone(QTimeZone::utc());
    return t.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString catalogueKey(TDMFrm *dm)
{
    const QSqlDatabase db = dm->database();
    // Connection name plus database name, so two catalogues open in one program each get their own
    // entry in the table cache.
    return db.connectionName() + u'\n' + db.databaseName();
}

// Whether a process of this machine has ended. Elsewhere only the timeout can tell.
bool processGone(qint64 pid)
{
#ifdef Q_OS_UNIX
    // Signal 0 only tests whether the pid exists. Only ESRCH counts as gone, so a process owned by
    // another user (EPERM) stays live, and a pid of 0 or less is never gone.
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
    Q_UNUSED(pid)
    return false;
#endif
}

bool run(TDMFrm *dm, const QString &statement, const QList<std::pair<QString, QVariant>> &params)
{
    // Each statement gets a new command component; parameter names bind to the `:name`
    // placeholders in the text.
    SqlComponent cmd(dm, QStringLiteral("openMarksCMD"));
    cmd.setCommandText(statement);
    for (const auto &[name, value] : params)
        cmd.setParam(name, value);
    return cmd.execute();
}

} // namespace

int openMarkTimeout()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("QUOREL_OPEN_MARK_TIMEOUT", &ok);
    // A missing, unreadable or non-positive value, such as "0" or "abc", falls back to 180.
    return ok && seconds > 0 ? seconds : 180;
}

int openMarkRenewal()
{
    // With the default of 180 seconds this gives 60000 ms, so a live mark is renewed about three
    // times before it could expire.
    return openMarkTimeout() * 1000 / 3;
}

QString newInstanceId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool ensureOpenMarksTable(TDMFrm *dm)
{
    if (!dm || !dm->connected())
        return false;
    // The cache is static and keeps failures too, so a catalogue where creation failed is not
    // tried again while the program runs.
    static QHash<QString, bool> made;
    const QString key = catalogueKey(dm);
    const auto known = made.constFind(key);
    if (known != made.constEnd())
        return *known;
    const bool ok = run(dm, QString::fromUtf8(dm->dialect() == Dialect::Sqlite ? createTableSqlite : createTable), {});
    made.insert(key, ok);
    return ok;
}

bool recordOpenMark(TDMFrm *dm, const QString &module, const QString &instance)
{
    // Without the table nothing is marked and the call reports false.
    if (!ensureOpenMarksTable(dm))
        return false;
    // A window closed and opened again replaces its own mark.
    run(dm, QString::fromUtf8(deleteMark), {{QStringLiteral("name"), module}, {QStringLiteral("inst"), instance}});
    // The process id is stored so that openMarks on the same machine can drop the mark once this
    // process has ended.
    return run(dm, QString::fromUtf8(insertMark).arg(now(dm->dialect())),
               {{QStringLiteral("name"), module},
                {QStringLiteral("inst"), instance},
                {QStringLiteral("user"), historyUser(dm)},
                {QStringLiteral("machine"), historyMachine()},
                {QStringLiteral("pid"), QCoreApplication::applicationPid()}});
}

bool renewOpenMarks(TDMFrm *dm, const QString &instance)
{
    if (!ensureOpenMarksTable(dm))
        return false;
    return run(dm, QString::fromUtf8(renewMarks).arg(now(dm->dialect())), {{QStringLiteral("inst"), instance}});
}

bool removeOpenMark(TDMFrm *dm, const QString &module, const QString &instance)
{
    if (!ensureOpenMarksTable(dm))
        return false;
    return run(dm, QString::fromUtf8(deleteMark),
               {{QStringLiteral("name"), module}, {QStringLiteral("inst"), instance}});
}

QVector<OpenMark> openMarks(TDMFrm *dm, const QString &module, const QString &exceptInstance, int timeoutSeconds)
{
    QVector<OpenMark> marks;
    // An empty list also results when the table is missing or the query fails, so callers cannot
    // tell those cases from no other program having the module open.
    if (!ensureOpenMarksTable(dm))
        return marks;
    SqlComponent ds(dm, QStringLiteral("openMarksDS"));
    // %2 is empty when marks of every module are asked for, so the `:name` parameter is then
    // neither written nor bound.
    ds.setCommandText(
        QString::fromUtf8(liveMarks).arg(before(dm->dialect(), timeoutSeconds),
                                         module.isEmpty() ? QString() : QStringLiteral(" and ModuleName = :name")));
    // A null text would bind NULL, and "<> NULL" holds for no row.
    ds.setParam(QStringLiteral("inst"), exceptInstance.isNull() ? QString(QLatin1String("")) : exceptInstance);
    if (!module.isEmpty())
        ds.setParam(QStringLiteral("name"), module);
    if (!ds.open())
        return marks;
    // The machine name is taken the same way recordOpenMark writes it, so this program's own
    // machine matches its marks.
    const QString here = historyMachine();
    for (const QVector<QVariant> &r : ds.rows()) {
        // Columns follow the select list of liveMarks: name, instance, user, machine, process id,
        // opened time.
        OpenMark m{r.at(0).toString(), r.at(1).toString(),   r.at(2).toString(),
                   r.at(3).toString(), r.at(4).toLongLong(), isoTime(r.at(5))};
        // A program of this machine that crashed is gone at once, not only after the timeout.
        if (m.machine == here && processGone(m.processId))
            continue;
        marks.append(m);
    }
    return marks;
}

QString openMarkText(const OpenMark &mark)
{
    return QStringLiteral("%1@%2（自%3起）").arg(mark.user, mark.machine, mark.since);
}

QString openElsewhereMessage(const QString &module, const QVector<OpenMark> &marks)
{
    QStringList lines;
    for (const OpenMark &m : marks)
        lines << QStringLiteral("模块%1已由%2@%3于%4打开。").arg(module, m.user, m.machine, m.since);
    return lines.join(u'\n');
}

} // namespace quorel
