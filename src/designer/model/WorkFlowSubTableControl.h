#pragma once

#include "designer/model/FieldControl.h"

namespace quorel {

// One column of a sub-table, bound to its Sub-Field element; the twin of TWorkFlowControl with
// eighteen properties and a counter of its own.
class TWorkFlowSubTableControl : public TFieldControl
{
public:
    explicit TWorkFlowSubTableControl(QDomElement element);

    static const FieldSchema &fieldSchema() { return subFieldSchema(); }
    // No CheckBoxs here: that text, like any unknown one, gives SubTable.
    static FieldKind KindOfType(const QString &type) { return subFieldSchema().kindOfType(type); }
    static const QList<PropertyRow> &propertyRows() { return subFieldSchema().properties; }
    // How many columns the program has constructed so far: the number the next one takes.
    static int constructedCount();
};

} // namespace quorel
