/*
 * Runs SQL text on a data module's connection in one of three ways: as a command, as a dataset
 * whose rows are copied into memory, or as a forward-only walk that keeps no rows. Every statement
 * goes through prepare, which checks the connection and the text, adapts the statement to the
 * dialect and binds only the parameters the text names. open and close pair up around m_rows:
 * close parks the rows in m_spare so that a following open can refill them, and a queued
 * releaseSpare frees them if nothing does first. While openForward walks, m_live lets value() read
 * straight from the query.
 */
#include "store/SqlComponent.h"

#include "store/DM.h"
#include "store/sqldialect.h"

#include <QMetaObject>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace quorel {

namespace {

// Whether `text` names the parameter: ":a" must not bind into ":auth".
bool namesParam(const QString &text, const QString &name)
{
    // Example: in "x=:auth or y=:a" with name "a", the first hit is followed by "u" and is
    // skipped; the search resumes one past it and finds the final ":a", which ends the text.
    const QString token = u':' + name;
    for (qsizetype at = text.indexOf(token); at >= 0; at = text.indexOf(token, at + 1)) {
        const qsizetype end = at + token.size();
        if (end == text.size())
            return true;
        const char16_t c = text.at(end).unicode();
        const bool word = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
        if (!word)
            return true;
    }
    return false;
}

} // namespace

SqlComponent::SqlComponent(TDMFrm *dm, const QString &name, const QString &fixedText, QObject *owner)
    : QObject(owner)
    , m_dm(dm)
    , m_text(fixedText)
{
    setObjectName(name);
    if (m_dm)
        m_dm->attach(this);
}

SqlComponent::~SqlComponent()
{
    if (m_dm)
        m_dm->detach(this);
}

void SqlComponent::setCommandText(const QString &text)
{
    m_text = text;
    m_params.clear();
}

// An existing name keeps its place and takes the new value; a new name goes last.
void SqlComponent::setParam(const QString &name, const QVariant &value)
{
    for (auto &p : m_params) {
        if (p.first == name) {
            p.second = value;
            return;
        }
    }
    m_params.append({name, value});
}

QVariant SqlComponent::param(const QString &name) const
{
    for (const auto &p : m_params)
        if (p.first == name)
            return p.second;
    return {};
}

bool SqlComponent::prepare(QSqlQuery &q, const QString &text)
{
    m_error.clear();
    m_rowsAffected = 0;
    if (!m_dm || !m_dm->connected()) {
        m_error = QStringLiteral("not connected");
        return false;
    }
    bool lone = hasLoneSurrogate(text);
    for (const auto &p : m_params)
        lone = lone || (p.second.typeId() == QMetaType::QString && hasLoneSurrogate(p.second.toString()));
    if (lone) {
        m_error = QStringLiteral("text with an unpaired surrogate");
        return false;
    }
    q = QSqlQuery(m_dm->database());
    q.setForwardOnly(true);
    if (!q.prepare(adaptStatement(text, m_dm->dialect()))) {
        m_error = q.lastError().text();
        return false;
    }
    // The check runs on the text before adaptation; parameters the text does not name stay unbound
    // rather than failing prepare.
    for (const auto &p : m_params)
        if (namesParam(text, p.first))
            q.bindValue(u':' + p.first, p.second);
    return true;
}

bool SqlComponent::run(bool keepRows)
{
    QSqlQuery q;
    if (!prepare(q, m_text))
        return false;
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    m_rowsAffected = q.numRowsAffected();
    if (keepRows) {
        m_fields = q.record();
        m_rows.clear();
        const int n = m_fields.count();
        // A spare still shared with a copy of an earlier rows() would only be copied on write.
        QVector<QVector<QVariant>> rows = std::exchange(m_spare, {});
        if (!rows.isDetached())
            rows = {};
        qsizetype count = 0;
        while (q.next()) {
            // Row vectors left over from the spare are reused in place, and only rows beyond them
            // are added; resize(count) then drops the surplus.
            if (count == rows.size())
                rows.emplaceBack();
            QVector<QVariant> &row = rows[count++];
            row.resize(n);
            QVariant *cell = row.data();
            for (int i = 0; i < n; ++i)
                cell[i] = q.value(i);
        }
        rows.resize(count);
        m_rows = std::move(rows);
    }
    return true;
}

bool SqlComponent::openForward(const std::function<void()> &row)
{
    close();
    // Nothing here is kept, so nothing would refill the spare rows.
    m_spare = {};
    // Counted by the statement itself, so the count costs no fetching of the rows.
    QSqlQuery q;
    // If the count query fails or yields no row, the call ends before the real statement runs; q
    // is then prepared afresh for the second statement.
    if (!prepare(q, QStringLiteral("select count(*) from (") + m_text + QStringLiteral(") counted")))
        return false;
    if (!q.exec() || !q.next()) {
        m_error = q.lastError().text();
        return false;
    }
    const int counted = q.value(0).toInt();
    if (!prepare(q, m_text))
        return false;
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    m_fields = q.record();
    m_forwardCount = counted;
    int fetched = 0;
    // While this is set, value() reads the callback's current row from q, which lives only for
    // this call.
    m_live = &q;
    while (q.next()) {
        ++fetched;
        row();
    }
    m_live = nullptr;
    // The number of rows actually fetched replaces the earlier count, in case the two differ.
    m_forwardCount = fetched;
    m_open = true;
    return true;
}

bool SqlComponent::execute()
{
    return run(false);
}

bool SqlComponent::open()
{
    close();
    if (!run(true))
        return false;
    m_open = true;
    m_current = m_rows.isEmpty() ? -1 : 0;
    emit opened();
    emit currentRowChanged(m_current);
    return true;
}

void SqlComponent::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_forwardCount = -1;
    // Only one set of rows is parked; if a spare is already held, these rows are dropped.
    if (m_spare.isEmpty())
        m_spare.swap(m_rows);
    m_rows.clear();
    // m_releasePosted keeps at most one queued release pending, and that release frees whatever
    // spare is held when it runs.
    if (!m_spare.isEmpty() && !m_releasePosted) {
        m_releasePosted = true;
        QMetaObject::invokeMethod(this, &SqlComponent::releaseSpare, Qt::QueuedConnection);
    }
    m_fields = QSqlRecord();
    m_current = -1;
    emit closed();
}

void SqlComponent::releaseSpare()
{
    m_releasePosted = false;
    m_spare = {};
}

void SqlComponent::setCurrentRow(int row)
{
    if (row < 0 || row >= int(m_rows.size()) || row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(row);
}

bool SqlComponent::next()
{
    // Stepping past the last row leaves m_current equal to the row count, so eof() turns true; no
    // signal is emitted.
    if (m_current + 1 >= int(m_rows.size())) {
        m_current = int(m_rows.size());
        return false;
    }
    setCurrentRow(m_current + 1);
    return true;
}

QVariant SqlComponent::value(const QString &field) const
{
    return value(m_fields.indexOf(field));
}

QVariant SqlComponent::value(int index) const
{
    // During openForward only the field index is checked, and the live query answers.
    if (m_live)
        return index >= 0 && index < m_fields.count() ? m_live->value(index) : QVariant();
    if (eof() || index < 0 || index >= m_fields.count())
        return {};
    return m_rows.at(m_current).at(index);
}

} // namespace quorel
