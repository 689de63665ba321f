#pragma once

#include "store/SqlComponent.h"
#include "store/sqldialect.h"

#include <QObject>
#include <QSet>
#include <QSqlDatabase>

#include <functional>

namespace quorel {

// The shared data module: the one connection and the commands and datasets every window reuses.
class TDMFrm : public QObject
{
    Q_OBJECT
public:
    explicit TDMFrm(QObject *parent = nullptr);
    ~TDMFrm() override;

    // Conn
    void setConnectionString(const QString &connectionString) { m_connectionString = connectionString; }
    QString connectionString() const { return m_connectionString; }
    // Opens the connection the connection string names; an error text never holds the password.
    bool open(QString *error = nullptr);
    void close();
    bool connected() const;
    QSqlDatabase database() const;
    Dialect dialect() const { return m_dialect; }

    bool BeginTrans();
    bool CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return m_inTransaction; }
    // Runs `work` between BeginTrans and CommitTrans and rolls back when it returns false or the
    // commit fails. While a transaction is already open it is refused (false, `work` not run):
    // a change of several rows never mixes with one already under way.
    bool runInTransaction(const std::function<bool()> &work);

    // Whether a user table of that name (blanks trimmed) exists.
    bool tableExists(const QString &name, bool *ok = nullptr);

    // In declaration order.
    SqlComponent *CmdCreateModule;
    SqlComponent *ModulesDS;
    SqlComponent *updateConfigurationDS;
    SqlComponent *createTableCMD;
    SqlComponent *deleteModuleCMD;
    SqlComponent *DeptDS;
    SqlComponent *RoleByDeptDS;
    SqlComponent *EmpByJobDS;
    SqlComponent *UpdateModulecmd;
    SqlComponent *EmpByNameDS;
    SqlComponent *ShareDS;
    SqlComponent *ShareCMD;
    SqlComponent *shareQuery;
    SqlComponent *ShareDS2;
    SqlComponent *ShareDS3;

    // Every component on the connection, whoever owns it: closing the connection closes them.
    void attach(SqlComponent *c) { m_components.insert(c); }
    void detach(SqlComponent *c) { m_components.remove(c); }

private:
    QSet<SqlComponent *> m_components;
    QString m_connectionName;
    QString m_connectionString;
    Dialect m_dialect = Dialect::SqlServer;
    bool m_inTransaction = false;
};

// The trimmed database name of the latest login attempt.
QString currentDatabaseName();
void setCurrentDatabaseName(const QString &name);

} // namespace quorel
