#pragma once

#include <QList>
#include <QObject>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

class QSqlQuery;

namespace quorel {

class TDMFrm;

// A command or dataset on the shared connection: set the text (which forgets the previous
// parameters), set parameters, then execute or open. An opened dataset holds its rows, so it
// can be walked both ways like a static cursor.
class SqlComponent : public QObject
{
    Q_OBJECT
public:
    // Works on `dm`'s connection and closes with it; belongs to `owner` (whoever made it), not to
    // the data module.
    SqlComponent(TDMFrm *dm, const QString &name, const QString &fixedText = QString(), QObject *owner = nullptr);
    ~SqlComponent() override;
    // The data module went first: from now on every statement fails.
    void dataModuleGone() { m_dm = nullptr; }

    void setCommandText(const QString &text);
    QString commandText() const { return m_text; }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;

    bool execute();
    bool open();
    // For results too large to hold: the rows are counted first (recordCount() gives the count
    // meanwhile), then fetched forward only, each in turn the current row while `row` runs, and
    // none is kept. Afterwards the dataset is open with the count of rows fetched and no current
    // row; rows() is empty. Nothing bound to the dataset is told.
    bool openForward(const std::function<void()> &row);
    void close();

    bool isOpen() const { return m_open; }
    int recordCount() const { return m_forwardCount >= 0 ? m_forwardCount : static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return recordCount() == 0; }
    const QSqlRecord &fields() const { return m_fields; }
    const QVector<QVector<QVariant>> &rows() const { return m_rows; }

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    bool next();
    bool eof() const { return m_current < 0 || m_current >= static_cast<int>(m_rows.size()); }
    // The current row's value of a field (by name, case-insensitive), or of the n-th field.
    QVariant value(const QString &field) const;
    QVariant value(int index) const;

    int rowsAffected() const { return m_rowsAffected; }
    QString lastError() const { return m_error; }

signals:
    void opened();
    void closed();
    void currentRowChanged(int row);

private:
    bool run(bool keepRows);
    bool prepare(QSqlQuery &q, const QString &text);
    void releaseSpare();

    TDMFrm *m_dm;
    QString m_text;
    QList<QPair<QString, QVariant>> m_params;
    QSqlRecord m_fields;
    QVector<QVector<QVariant>> m_rows;
    // The rows of the last result closed: the next open refills them rather than freeing every
    // row and allocating it again; otherwise they go at the next turn of the event loop.
    QVector<QVector<QVariant>> m_spare;
    bool m_releasePosted = false;
    int m_current = -1;
    // The count of an openForward, -1 otherwise; the query being walked while it runs.
    int m_forwardCount = -1;
    const QSqlQuery *m_live = nullptr;
    bool m_open = false;
    int m_rowsAffected = 0;
    QString m_error;
};

} // namespace quorel
