/*
 * Holds the main-table fields of a workflow module, taken from the Data element, and assembles
 * their pieces of the module's table script. Ordinary fields give column lines, SubTable fields
 * give sub-table names and scripts, and the presence of a MutiLineTextBox field tells
 * TWorkFlowModule::TableScript to add TEXTIMAGE_ON to the table.
 */
#include "designer/model/WorkFlowControls.h"

#include "designer/model/TableScript.h"

namespace quorel {

TWorkFlowControls::TWorkFlowControls(QDomElement data)
    : TFieldControlSet<TWorkFlowControl>(data)
{}

QString TWorkFlowControls::ColumnsText() const
{
    QString text;
    for (int i = 0; i < count(); ++i)
        if (at(i)->kind() != FieldKind::SubTable)
            text += at(i)->ColumnDefinition() + kScriptLineEnd;
    return text;
}

QStringList TWorkFlowControls::SubTableNames() const
{
    QStringList names;
    for (int i = 0; i < count(); ++i)
        if (at(i)->kind() == FieldKind::SubTable)
            names << at(i)->SubTableName();
    return names;
}

QString TWorkFlowControls::SubTableScripts() const
{
    QString text;
    for (int i = 0; i < count(); ++i)
        if (at(i)->kind() == FieldKind::SubTable)
            text += at(i)->SubTableScript() + kScriptLineEnd;
    return text;
}

bool TWorkFlowControls::HasLongText() const
{
    for (int i = 0; i < count(); ++i)
        if (at(i)->kind() == FieldKind::MutiLineTextBox)
            return true;
    return false;
}

} // namespace quorel
