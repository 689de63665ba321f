#pragma once

#include "designer/model/FieldControlSet.h"
#include "designer/model/WorkFlowSubTableControl.h"

namespace quorel {

// The columns of a sub-table, in the order of the Sub-Field elements of its subTable element;
// laid out on the sub-table window's surface, which does not scroll the first row.
class TWorkFlowSubTableControls : public TFieldControlSet<TWorkFlowSubTableControl>
{
public:
    explicit TWorkFlowSubTableControls(QDomElement subTable)
        : TFieldControlSet<TWorkFlowSubTableControl>(subTable)
    {}
};

} // namespace quorel
