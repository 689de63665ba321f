#pragma once

#include "rules/model/RuleSection.h"

class QObject;

namespace quorel {

class SqlComponent;
class TDMFrm;

// Looks subjects up in the organisation tables on the data module's connection: a post by name,
// a department by name, a person's name by employee number. Its queries belong to `owner`.
class SubjectNames
{
public:
    SubjectNames(TDMFrm *dm, QObject *owner);
    // The lookup a RuleSection marks missing subjects with; valid while the owner lives.
    SubjectLookup lookup() const;
    std::optional<QString> find(const Subject &subject) const;

private:
    SqlComponent *m_empName;
    SqlComponent *m_deptName;
    SqlComponent *m_postName;
};

} // namespace quorel
