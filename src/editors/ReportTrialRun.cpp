/*
 * Runs a report's SQL as a trial on a worker thread and shows its first rows in a dialog without
 * keeping any change. connectionSpec copies the main connection's settings so runReadOnly can open
 * a uniquely named connection of its own in the worker, wrap the statement in a transaction and
 * roll it back before closing. A RunControl is shared between the dialog and the worker: the
 * dialog sets its stop flag, and for SQLite it also interrupts the attached handle.
 * TReportTrialRunFrm::start launches the run, and showResult, posted back to the main thread, lays
 * out the report's columns first and writes the status.
 */
#include "editors/ReportTrialRun.h"

#include "store/DM.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <sqlite3.h>

namespace quorel {

namespace {
// Prefers the driver's own message and falls back to the full text Qt composed when the driver
// gave none.
QString messageOf(const QSqlError &error)
{
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.text().trimmed() : db;
}
} // namespace

// Copies the settings as plain values, because a QSqlDatabase connection may be used only in the
// thread that made it; the worker opens a new one from these. A null dm yields the defaults: an
// empty driver and the Sqlite dialect.
ConnectionSpec connectionSpec(TDMFrm *dm)
{
    ConnectionSpec spec;
    if (!dm)
        return spec;
    const QSqlDatabase db = dm->database();
    spec.driver = db.driverName();
    spec.databaseName = db.databaseName();
    spec.userName = db.userName();
    spec.password = db.password();
    spec.hostName = db.hostName();
    spec.port = db.port();
    spec.options = db.connectOptions();
    spec.dialect = dm->dialect();
    return spec;
}

// The mutex pairs with requestStop, so an interrupt goes either to the handle still open or
// nowhere, never to one that detach has dropped.
void RunControl::attach(sqlite3 *db)
{
    std::lock_guard lock(m_mutex);
    m_db = db;
}

void RunControl::detach()
{
    std::lock_guard lock(m_mutex);
    m_db = nullptr;
}

// The flag is set first, outside the lock, so the row loops see the stop even while attach or
// detach holds the mutex; then an attached SQLite handle is interrupted, making its running step
// fail at once.
void RunControl::requestStop()
{
    m_stop = true;
    std::lock_guard lock(m_mutex);
    // Safe from another thread while the connection is open; detach comes before it closes.
    if (m_db)
        sqlite3_interrupt(m_db);
}

// Run in this order before the trial statement on non-SQLite dialects; runReadOnly ends every
// opened run with kSqlServerTrialClosing.
QStringList sqlServerTrialOpening()
{
    return {QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"), QStringLiteral("BEGIN TRAN")};
}

QueryRows runReadOnly(const ConnectionSpec &spec, const QString &sql, int maxRows, RunControl *control)
{
    QueryRows out;
    // A blank statement fails before any connection is made.
    if (sql.trimmed().isEmpty()) {
        out.error = QStringLiteral("没有SQL");
        return out;
    }
    // A fresh name per call, so overlapping runs in different threads never share a connection
    // entry.
    const QString name = QStringLiteral("trial-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The enclosing block ends db's life before removeDatabase, which Qt expects of a
        // connection no longer referenced.
        QSqlDatabase db = QSqlDatabase::addDatabase(spec.driver, name);
        db.setDatabaseName(spec.databaseName);
        db.setUserName(spec.userName);
        db.setPassword(spec.password);
        db.setHostName(spec.hostName);
        db.setPort(spec.port);
        const bool sqlite = spec.dialect == Dialect::Sqlite;
        // The file itself refuses every write, whatever the statement is.
        db.setConnectOptions(sqlite ? QStringLiteral("QSQLITE_OPEN_READONLY") : spec.options);
        // On a failed open only the error is returned; nothing was attached, so nothing needs
        // detaching.
        if (!db.open()) {
            out.error = messageOf(db.lastError());
        } else {
            // The QSQLITE driver exposes its sqlite3 pointer in a QVariant; the type name check
            // keeps the cast from touching any other driver's handle.
            const QVariant handle = db.driver()->handle();
            if (sqlite && control && qstrcmp(handle.typeName(), "sqlite3*") == 0)
                control->attach(*static_cast<sqlite3 *const *>(handle.constData()));
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // begun stays true only while every opening statement succeeds; the && skips the rest
            // after the first failure, and q keeps that failure's error.
            bool begun = true;
            for (const QString &s : sqlite ? QStringList{QStringLiteral("BEGIN")} : sqlServerTrialOpening())
                begun = begun && q.exec(s);
            if (!begun) {
                out.error = messageOf(q.lastError());
            } else if (control && control->stopRequested()) {
                out.stopped = true;
            } else if (!q.exec(sql)) {
                // An interrupted SQLite statement fails here, so the stop flag decides whether the
                // failure is reported as a stop as well as an error.
                out.stopped = control && control->stopRequested();
                out.error = messageOf(q.lastError());
            } else {
                // Column names come from the record before the first row, so a result with no rows
                // still has its columns.
                const QSqlRecord record = q.record();
                for (int i = 0; i < record.count(); ++i)
                    out.columns << record.fieldName(i);
                // With maxRows 100 and 250 rows, 100 rows are stored and the 101st next() sets
                // more and is not kept; with exactly 100 rows next() returns false and more stays
                // false.
                while (q.next()) {
                    // The flag is read once per row, so a server slow to deliver the next row is
                    // not cut short here.
                    if (control && control->stopRequested()) {
                        out.stopped = true;
                        break;
                    }
                    if (out.rows.size() >= maxRows) {
                        out.more = true;
                        break;
                    }
                    QVariantList row;
                    for (int i = 0; i < record.count(); ++i)
                        row << q.value(i);
                    out.rows << row;
                }
                // An error raised while fetching ends the loop as the last row would; it is
                // reported unless the loop already stopped.
                if (!out.stopped && q.lastError().isValid()) {
                    out.stopped = control && control->stopRequested();
                    out.error = messageOf(q.lastError());
                }
                // ok needs both no error and no stop; a stopped run keeps the rows it read but is
                // not ok.
                out.ok = out.error.isEmpty() && !out.stopped;
            }
            // The query is finished before the rollback so the statement no longer holds its open
            // result set.
            q.finish();
            QSqlQuery rollback(db);
            // The same ROLLBACK text ends both the SQLite BEGIN and the BEGIN TRAN opening; its
            // result is not checked.
            rollback.exec(QString::fromLatin1(kSqlServerTrialClosing));
            // Detach comes before close, so requestStop never interrupts a closed handle.
            if (control)
                control->detach();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// Builds a read-only grid, a status line, a stop button enabled only during a run and a
// single-shot time-limit timer; nothing runs until start().
TReportTrialRunFrm::TReportTrialRunFrm(const ConnectionSpec &spec, const QString &sql, const QStringList &reportColumns,
                                       QWidget *parent)
    : QDialog(parent)
    , m_spec(spec)
    , m_sql(sql)
    , m_reportColumns(reportColumns)
    , m_grid(new QTableWidget(this))
    , m_status(new QLabel(this))
    , m_stop(new QPushButton(QStringLiteral("停止"), this))
    , m_limit(new QTimer(this))
{
    setObjectName(QStringLiteral("reportTrialRunFrm"));
    setWindowTitle(QStringLiteral("试运行"));
    auto *layout = new QVBoxLayout(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->setDefaultSectionSize(21);
    layout->addWidget(m_grid, 1);
    auto *bottom = new QHBoxLayout;
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setWordWrap(true);
    bottom->addWidget(m_status, 1);
    m_stop->setObjectName(QStringLiteral("stopButton"));
    m_stop->setEnabled(false);
    connect(m_stop, &QPushButton::clicked, this, &TReportTrialRunFrm::stopButtonClick);
    bottom->addWidget(m_stop);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    m_limit->setSingleShot(true);
    // The timer marks the run as timed out before stopping it, which makes showResult report the
    // limit rather than a plain stop.
    connect(m_limit, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        stopButtonClick();
    });
    resize(720, 420);
}

TReportTrialRunFrm::~TReportTrialRunFrm()
{
    // A run still going is told to stop; its thread ends on its own and its result goes nowhere.
    if (m_control)
        m_control->requestStop();
}

// Each run gets a new RunControl; a result is shown only while its control is still the one in
// m_control, so a stopped or replaced run's late result is dropped.
void TReportTrialRunFrm::start()
{
    // A second start during a run does nothing.
    if (m_running)
        return;
    m_running = true;
    m_timedOut = false;
    m_control = std::make_shared<RunControl>();
    m_stop->setEnabled(true);
    m_status->setText(QStringLiteral("正在运行…"));
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(0);

    // The worker takes copies of the spec and SQL and a QPointer to the dialog, so it reads no
    // dialog state and can tell when the dialog is gone.
    QPointer<TReportTrialRunFrm> self(this);
    const ConnectionSpec spec = m_spec;
    const QString sql = m_sql;
    const std::shared_ptr<RunControl> control = m_control;
    QThread *worker = QThread::create([self, spec, sql, control] {
        const QueryRows result = runReadOnly(spec, sql, kRowLimit, control.get());
        // Posting to qApp runs the lambda on the main thread, where the widgets live; it checks
        // that the dialog still exists and still waits for this same run.
        QMetaObject::invokeMethod(qApp, [self, result, control] {
            if (self && self->m_control == control)
                self->showResult(result);
        });
    });
    // The thread object deletes itself once the run returns, whether or not anyone still shows the
    // result.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    // A negative limit leaves the timer off; with the default 30000 the run is stopped after 30
    // seconds.
    if (m_timeLimitMs >= 0)
        m_limit->start(m_timeLimitMs);
}

void TReportTrialRunFrm::stopButtonClick()
{
    // Ignored when no run is waiting, including after a non-SQLite stop has already reset
    // m_control.
    if (!m_running || !m_control)
        return;
    m_control->requestStop();
    // SQLite's statement is interrupted and reports back at once; the server's may be waiting
    // for rows, so the window stops waiting and leaves the run to end on its own.
    if (m_spec.dialect != Dialect::Sqlite) {
        // Dropping m_control makes the worker's late result fail the check in start, so only this
        // empty stopped result is shown.
        m_control.reset();
        QueryRows stopped;
        stopped.stopped = true;
        showResult(stopped);
    }
}

QString TReportTrialRunFrm::statusText() const
{
    return m_status->text();
}

// Called once per run on the main thread, from the worker's posted result or from a stop; it ends
// the running state and rebuilds the grid from nothing.
void TReportTrialRunFrm::showResult(const QueryRows &result)
{
    m_limit->stop();
    m_running = false;
    m_stop->setEnabled(false);
    m_missing.clear();

    // The report's columns first, in the report's order; the others of the result after them.
    QList<int> order;
    QStringList headers;
    QList<bool> missing;
    // order holds, per grid column, the result column to show or -1 for a report column the result
    // lacks; used lets each result column match at most one report column.
    QList<bool> used(result.columns.size(), false);
    // Not ok and without columns (a failed open, opening or statement) gives a grid with no
    // columns and no missing report columns listed.
    if (result.ok || !result.columns.isEmpty()) {
        for (const QString &c : std::as_const(m_reportColumns)) {
            int found = -1;
            // The report name is trimmed and compared ignoring case, taking the first unused
            // result column; for report columns [Name, Qty] and result columns [id, name], order
            // is [1, -1, 0] and the headers are Name, Qty marked missing, then id.
            for (int i = 0; i < result.columns.size() && found < 0; ++i)
                if (!used.at(i) && result.columns.at(i).compare(c.trimmed(), Qt::CaseInsensitive) == 0)
                    found = i;
            if (found >= 0)
                used[found] = true;
            else
                m_missing << c;
            order << found;
            headers << c;
            missing << (found < 0);
        }
        // Result columns no report column claimed follow under their own names.
        for (int i = 0; i < result.columns.size(); ++i) {
            if (used.at(i))
                continue;
            order << i;
            headers << result.columns.at(i);
            missing << false;
        }
    }
    m_grid->setColumnCount(int(headers.size()));
    for (int c = 0; c < headers.size(); ++c) {
        auto *header =
            new QTableWidgetItem(missing.at(c) ? headers.at(c) + QStringLiteral(" (无此列)") : headers.at(c));
        if (missing.at(c)) {
            header->setForeground(QColor(200, 0, 0));
            header->setToolTip(QStringLiteral("SQL的结果中没有这个字段"));
        }
        m_grid->setHorizontalHeaderItem(c, header);
    }
    m_grid->setRowCount(int(result.rows.size()));
    for (int r = 0; r < result.rows.size(); ++r) {
        for (int c = 0; c < order.size(); ++c) {
            auto *item =
                new QTableWidgetItem(order.at(c) < 0 ? QString() : result.rows.at(r).at(order.at(c)).toString());
            if (order.at(c) < 0)
                item->setBackground(QColor(255, 205, 205));
            m_grid->setItem(r, c, item);
        }
    }

    QString status;
    // The first case that holds sets the message: a timeout before a stop, a stop before an error,
    // an error before the row-limit note; 30000 ms shows as 30.
    if (m_timedOut)
        status = QStringLiteral("超过时限（%1秒），已停止").arg(m_timeLimitMs / 1000.0);
    else if (result.stopped)
        status = QStringLiteral("已停止");
    else if (!result.ok)
        status = QStringLiteral("SQL错误：") + result.error;
    else if (result.more)
        status = QStringLiteral("只显示前%1行").arg(kRowLimit);
    else
        status = QStringLiteral("共%1行").arg(result.rows.size());
    if (!m_missing.isEmpty())
        status += QStringLiteral("；结果中没有报表列：") + m_missing.join(QStringLiteral("、"));
    // The rollback note ends every status, whatever the outcome.
    status += QStringLiteral("（已回滚，未改动数据）");
    m_status->setText(status);
    // Emitted only once the grid and status are in place.
    emit finished();
}

} // namespace quorel
