#pragma once

#include "designer/model/FieldControl.h"

namespace quorel {

// One field of a workflow module's main table, bound to its Data-Field element.
class TWorkFlowControl : public TFieldControl
{
public:
    // Completes the element with the defaults (see ReadProperties) and takes the counter's number.
    explicit TWorkFlowControl(QDomElement element);

    static const FieldSchema &fieldSchema() { return mainFieldSchema(); }
    static FieldKind KindOfType(const QString &type) { return mainFieldSchema().kindOfType(type); }
    // The twenty properties in the order they are held and written.
    static const QList<PropertyRow> &propertyRows() { return mainFieldSchema().properties; }
    // The Data page of the designer's inspector, in display order.
    static const QList<InspectorRow> &dataPageRows();
    // How many fields the program has constructed so far: the number the next one takes.
    static int constructedCount();

    // The field's column in the module table's script; SubTable fields give their sub-table's
    // script and AddOnFiles fields nothing.
    QString ColumnDefinition() const;
    // The name of the sub-table of a SubTable field ("error" when the element lacks it).
    QString SubTableName();
    // The creation script of the sub-table of a SubTable field; a field that never had its
    // sub-table opened gives a table of id and parentNumber alone.
    QString SubTableScript() const;
    // The subTable child, or null when missing (it is never appended here).
    QDomElement subTableElement() const;
};

} // namespace quorel
