#pragma once

#include "rules/editModelFields.h"

namespace quorel {

// The same mapping editor for a field of a sub-table: only its caption and height differ.
class TeditModelChildFieldsFrm : public TeditModelFieldsFrm
{
    Q_OBJECT
public:
    explicit TeditModelChildFieldsFrm(QWidget *parent = nullptr);

    // Creates a window for the occasion, as the main-table editor does; an instance made at
    // start-up is never shown.
    static void edit(QWidget *parent, TDMFrm *dm, QDomElement element, const RuleOwner &owner = {});
};

} // namespace quorel
