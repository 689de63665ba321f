/*
 * Binds a sub-table column to the Sub-Field schema and reads the number of constructed columns
 * from that schema's shared counter.
 */
#include "designer/model/WorkFlowSubTableControl.h"

namespace quorel {

TWorkFlowSubTableControl::TWorkFlowSubTableControl(QDomElement element)
    : TFieldControl(subFieldSchema(), element)
{}

int TWorkFlowSubTableControl::constructedCount()
{
    return *subFieldSchema().counter;
}

} // namespace quorel
