#pragma once

#include "store/sqldialect.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

struct sqlite3;

namespace quorel {

class TDMFrm;

// What opening a connection of one's own to the catalogue's database takes, in any thread.
struct ConnectionSpec
{
    QString driver;
    QString databaseName;
    QString userName;
    QString password;
    QString hostName;
    int port = -1;
    QString options;
    Dialect dialect = Dialect::Sqlite;
};
ConnectionSpec connectionSpec(TDMFrm *dm);

// A run's stop button: the flag is read between rows, and a SQLite statement still working on its
// first row is interrupted.
class RunControl
{
public:
    void attach(sqlite3 *db);
    void detach();
    void requestStop();
    bool stopRequested() const { return m_stop; }

private:
    std::mutex m_mutex;
    sqlite3 *m_db = nullptr;
    std::atomic<bool> m_stop{false};
};

struct QueryRows
{
    bool ok = false;
    bool stopped = false;
    bool more = false; // rows beyond the limit were left unread
    QString error;
    QStringList columns;
    QList<QVariantList> rows;
};

// Runs `sql` on a connection of its own that never keeps a change: SQLite opens the file
// read-only, and both dialects run it in a transaction that is rolled back. At most `maxRows`
// rows are read.
QueryRows runReadOnly(const ConnectionSpec &spec, const QString &sql, int maxRows, RunControl *control = nullptr);

// The SQL Server statements around a read-only run, in order: before the statement, and after.
QStringList sqlServerTrialOpening();
inline constexpr char kSqlServerTrialClosing[] = "ROLLBACK";

// "试运行": a report's statement run on a worker thread, its first rows shown with the report's
// columns first, report columns the result lacks marked.
class TReportTrialRunFrm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kRowLimit = 100;
    static constexpr int kDefaultTimeLimitMs = 30000;

    TReportTrialRunFrm(const ConnectionSpec &spec, const QString &sql, const QStringList &reportColumns,
                       QWidget *parent = nullptr);
    ~TReportTrialRunFrm() override;

    void setTimeLimit(int ms) { m_timeLimitMs = ms; }
    void start();
    bool isRunning() const { return m_running; }

    QTableWidget *grid() const { return m_grid; }
    QString statusText() const;
    // The report columns the result does not have.
    const QStringList &missingColumns() const { return m_missing; }

public slots:
    void stopButtonClick();

signals:
    void finished();

private:
    void showResult(const QueryRows &result);

    ConnectionSpec m_spec;
    QString m_sql;
    QStringList m_reportColumns;
    QStringList m_missing;
    int m_timeLimitMs = kDefaultTimeLimitMs;
    bool m_running = false;
    bool m_timedOut = false;
    std::shared_ptr<RunControl> m_control;
    QTableWidget *m_grid;
    QLabel *m_status;
    QPushButton *m_stop;
    QTimer *m_limit;
};

} // namespace quorel
