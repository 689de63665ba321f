#pragma once

#include <QList>
#include <QObject>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>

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
    void close();

    bool isOpen() const { return m_open; }
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const QSqlRecord &fields() const { return m_fields; }
    const QVector<QVector<QVariant>> &rows() const { return m_rows; }

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    bool next();
    bool eof() const { return m_current < 0 || m_current >= recordCount(); }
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

    TDMFrm *m_dm;
    QString m_text;
    QList<QPair<QString, QVariant>> m_params;
    QSqlRecord m_fields;
    QVector<QVector<QVariant>> m_rows;
    int m_current = -1;
    bool m_open = false;
    int m_rowsAffected = 0;
    QString m_error;
};

} // namespace quorel
