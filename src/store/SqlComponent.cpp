#include "store/SqlComponent.h"

#include "store/DM.h"
#include "store/sqldialect.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace quorel {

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
    for (const auto &p : m_params) {
        // Only parameters the text names: ":a" must not bind into ":auth".
        const QRegularExpression named(u':' + QRegularExpression::escape(p.first) + QStringLiteral("(?![A-Za-z0-9_])"));
        if (text.contains(named))
            q.bindValue(u':' + p.first, p.second);
    }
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
        while (q.next()) {
            QVector<QVariant> row(n);
            for (int i = 0; i < n; ++i)
                row[i] = q.value(i);
            m_rows.append(std::move(row));
        }
    }
    return true;
}

bool SqlComponent::openForward(const std::function<void()> &row)
{
    close();
    // Counted by the statement itself, so the count costs no fetching of the rows.
    QSqlQuery q;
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
    m_live = &q;
    while (q.next()) {
        ++fetched;
        row();
    }
    m_live = nullptr;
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
    m_rows.clear();
    m_fields = QSqlRecord();
    m_current = -1;
    emit closed();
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
    if (m_live)
        return index >= 0 && index < m_fields.count() ? m_live->value(index) : QVariant();
    if (eof() || index < 0 || index >= m_fields.count())
        return {};
    return m_rows.at(m_current).at(index);
}

} // namespace quorel
