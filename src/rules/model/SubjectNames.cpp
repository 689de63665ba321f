/*
 * Resolves a rule subject to the name it is shown by, or to nothing when the catalogue has no such
 * subject. Type "1" (post) and "2" (department) are checked for existence by name and keep their
 * own name. Type "3" maps an employee number to the name in the first column. Any other type
 * passes through unchanged.
 */
#include "rules/model/SubjectNames.h"

#include "store/SqlComponent.h"
#include "store/Statements.h"

namespace quorel {

SubjectNames::SubjectNames(TDMFrm *dm, QObject *owner)
    : m_empName(new SqlComponent(dm, QStringLiteral("EmpNameByNumberDS"), QString::fromUtf8(sql::employeeName), owner))
    , m_deptName(new SqlComponent(dm, QStringLiteral("deptByNameDS"), QString::fromUtf8(sql::deptExists), owner))
    , m_postName(new SqlComponent(dm, QStringLiteral("postByNameDS"), QString::fromUtf8(sql::postExists), owner))
{}

SubjectLookup SubjectNames::lookup() const
{
    return [this](const Subject &subject) { return find(subject); };
}

std::optional<QString> SubjectNames::find(const Subject &subject) const
{
    const bool post = subject.type == QLatin1String("1");
    if (post || subject.type == QLatin1String("2")) {
        SqlComponent *ds = post ? m_postName : m_deptName;
        // Closed first so the next open runs the query again with this call's name rather than
        // leaving the previous subject's result.
        ds->close();
        ds->setParam(QStringLiteral("name"), subject.name);
        // A failed look-up marks nothing.
        if (ds->open() && ds->eof())
            return std::nullopt;
        return subject.name;
    }
    if (subject.type != QLatin1String("3"))
        return subject.name;
    // Closed again before rebinding, for the same reason as the post and department queries.
    m_empName->close();
    m_empName->setParam(QStringLiteral("Number"), subject.name);
    // Unlike the post and department branch, a query that fails to open also yields nothing here.
    if (!m_empName->open() || m_empName->eof())
        return std::nullopt;
    return m_empName->value(0).toString();
}

} // namespace quorel
