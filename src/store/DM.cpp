/*
 * Holds the one Qt SQL connection a TDMFrm owns, the datasets and commands built on it, and the
 * transaction bookkeeping around it. Each instance registers its connection under its own name, so
 * several can coexist. open always closes first and then rebuilds the registration from the
 * connection string. close shuts every attached component before the database itself. The
 * transaction methods track state in m_inTransaction, which BeginTrans sets and which a successful
 * commit, a rollback or close clears. A process-wide string records the catalogue of the latest
 * login.
 */
#include "store/DM.h"

#include "store/Statements.h"
#include "store/connection.h"
#include "store/paths.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace quorel {

namespace {
QString g_currentDatabaseName;
// Incremented once per construction, so the first data module's connection is named "Conn1", the
// second "Conn2", and so on.
int g_connectionSerial = 0;
} // namespace

QString currentDatabaseName()
{
    return g_currentDatabaseName;
}
void setCurrentDatabaseName(const QString &name)
{
    g_currentDatabaseName = name;
}

TDMFrm::TDMFrm(QObject *parent)
    : QObject(parent)
    , m_connectionName(QStringLiteral("Conn%1").arg(++g_connectionSerial))
{
    setObjectName(QStringLiteral("DMFrm"));
    // Each component is built with this as its data module and as its QObject parent, so they are
    // deleted with it.
    CmdCreateModule = new SqlComponent(this, QStringLiteral("CmdCreateModule"), QString(), this);
    ModulesDS = new SqlComponent(this, QStringLiteral("ModulesDS"), QString(), this);
    updateConfigurationDS = new SqlComponent(this, QStringLiteral("updateConfigurationDS"),
                                             QString::fromUtf8(sql::updateConfiguration), this);
    createTableCMD = new SqlComponent(this, QStringLiteral("createTableCMD"), QString(), this);
    deleteModuleCMD =
        new SqlComponent(this, QStringLiteral("deleteModuleCMD"), QString::fromUtf8(sql::deleteModule), this);
    DeptDS = new SqlComponent(this, QStringLiteral("DeptDS"), QString::fromUtf8(sql::selectDepts), this);
    RoleByDeptDS = new SqlComponent(this, QStringLiteral("RoleByDeptDS"), QString::fromUtf8(sql::postsByDept), this);
    EmpByJobDS = new SqlComponent(this, QStringLiteral("EmpByJobDS"), QString::fromUtf8(sql::employeesByPost), this);
    UpdateModulecmd = new SqlComponent(this, QStringLiteral("UpdateModulecmd"), QString(), this);
    EmpByNameDS = new SqlComponent(this, QStringLiteral("EmpByNameDS"), QString(), this);
    ShareDS = new SqlComponent(this, QStringLiteral("ShareDS"), QString(), this);
    ShareCMD = new SqlComponent(this, QStringLiteral("ShareCMD"), QString(), this);
    shareQuery = new SqlComponent(this, QStringLiteral("shareQuery"), QString(), this);
    ShareDS2 = new SqlComponent(this, QStringLiteral("ShareDS2"), QString(), this);
    ShareDS3 = new SqlComponent(this, QStringLiteral("ShareDS3"), QString(), this);
}

TDMFrm::~TDMFrm()
{
    // Components are closed and then told the module is gone before the registration is removed,
    // while the connection they refer to still exists.
    close();
    for (SqlComponent *c : std::as_const(m_components))
        c->dataModuleGone();
    m_components.clear();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool TDMFrm::open(QString *error)
{
    // Closes every attached component and the old database handle before the connection is
    // replaced.
    close();
    const ConnectionFields fields = parseConnectionString(m_connectionString);
    const DriverConnection dc = translateConnection(fields, catalogueDir());
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Qt's addDatabase under a name already in use replaces it with a warning, so the old entry is
    // removed first.
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(dc.driver, m_connectionName);
    // Invalid when Qt has no driver of that name.
    if (!db.isValid())
        return fail(QStringLiteral("driver %1 is not available").arg(dc.driver));
    if (dc.isSqlite()) {
        // Opening must never create a catalogue: a missing file is a failed login.
        if (dc.databaseName.isEmpty() || !QFileInfo(dc.databaseName).isFile())
            return fail(QStringLiteral("no catalogue file %1").arg(dc.databaseName));
        m_dialect = Dialect::Sqlite;
    } else {
        m_dialect = Dialect::SqlServer;
    }
    db.setDatabaseName(dc.databaseName);
    db.setConnectOptions(dc.options);
    if (!db.open()) {
        // The driver's own text may quote the connection string, password included.
        return fail(db.lastError().nativeErrorCode().isEmpty()
                        ? QStringLiteral("connection refused")
                        : QStringLiteral("connection refused (%1)").arg(db.lastError().nativeErrorCode()));
    }
    if (dc.isSqlite()) {
        QSqlQuery q(db);
        // The statement's result is not checked; a failure leaves the driver's setting as it was.
        q.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    }
    return true;
}

void TDMFrm::close()
{
    for (SqlComponent *c : std::as_const(m_components))
        c->close();
    if (QSqlDatabase::contains(m_connectionName)) {
        // The false argument only looks up the handle and never opens a closed connection.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    // Closing ends the transaction without a commit or rollback call, so the flag is cleared here.
    m_inTransaction = false;
}

bool TDMFrm::connected() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase TDMFrm::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool TDMFrm::BeginTrans()
{
    if (!connected() || !database().transaction())
        return false;
    m_inTransaction = true;
    return true;
}

bool TDMFrm::CommitTrans()
{
    if (!m_inTransaction)
        return false;
    // A failed commit leaves the flag set so that RollbackTrans still rolls back, as
    // runInTransaction does.
    const bool ok = database().commit();
    if (ok)
        m_inTransaction = false;
    return ok;
}

void TDMFrm::RollbackTrans()
{
    if (!m_inTransaction)
        return;
    database().rollback();
    m_inTransaction = false;
}

bool TDMFrm::runInTransaction(const std::function<bool()> &work)
{
    // BeginTrans alone would let the driver decide about a nested transaction; the flag refuses it
    // first.
    if (m_inTransaction || !BeginTrans())
        return false;
    if (!work() || !CommitTrans()) {
        RollbackTrans();
        return false;
    }
    return true;
}

bool TDMFrm::tableExists(const QString &name, bool *ok)
{
    // A name with an unpaired surrogate is not sent to the driver: the check reports failure
    // through ok and no table.
    if (hasLoneSurrogate(name)) {
        if (ok)
            *ok = false;
        return false;
    }
    QSqlQuery q(database());
    const bool prepared = q.prepare(tableExistsStatement(name, m_dialect));
    // Only the SQLite statement takes the name as the :name parameter.
    if (m_dialect == Dialect::Sqlite)
        q.bindValue(QStringLiteral(":name"), name.trimmed());
    const bool ran = prepared && q.exec();
    if (ok)
        *ok = ran;
    // True only when the statement ran and its first row's first column is not null; no row means
    // no table.
    return ran && q.next() && !q.value(0).isNull();
}

} // namespace quorel
