#pragma once

#include "designer/model/FieldSchema.h"
#include "designer/model/WorkFlowSubTableControls.h"

#include <QDomElement>
#include <QStringList>

#include <memory>

namespace quorel {

// A SubTable field as the sub-table window edits it: the field's own eighteen properties and the
// column set on its subTable element.
class TWorkFlowSubTable
{
public:
    // Reads the field's properties, appending missing ones (in practice subconStrType), then
    // appends an empty subTable when there is none and builds the columns on it.
    explicit TWorkFlowSubTable(QDomElement fieldElement);
    ~TWorkFlowSubTable();

    // The eighteen properties with the defaults a sub-table reads them with.
    static const QList<PropertyRow> &propertyRows();
    // The sub-table window's inspector, in display order; the same rows show a column or the
    // sub-table's own properties.
    static const QList<InspectorRow> &pageRows();

    QDomElement element() const { return m_element; }
    void ReadProperties();
    QString property(const QString &element) const;
    const QStringList &properties() const { return m_values; }
    QString name() const { return m_values.at(0); }

    // The own properties, by row.
    QList<RowValue> ShowInInspector() const;
    // Takes the eighteen rows and writes them into the field element in property order. A text
    // XML cannot hold is not taken and the result is false.
    bool ReadInspector(const RowText &rowText);

    // The subTable child, appended when missing.
    QDomElement SubTableElement();
    TWorkFlowSubTableControls &columns() { return *m_columns; }

    // The check of a name typed for a column or for the sub-table itself: a sub-table may not
    // take the name of one of its columns.
    NameCheck CheckName(const QString &name) const { return m_columns->CheckNewName(name); }

private:
    QDomElement m_element;
    QStringList m_values;
    std::unique_ptr<TWorkFlowSubTableControls> m_columns;
};

} // namespace quorel
