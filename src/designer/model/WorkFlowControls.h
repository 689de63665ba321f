#pragma once

#include "designer/model/FieldControlSet.h"
#include "designer/model/WorkFlowControl.h"

#include <QStringList>

namespace quorel {

// The fields of a workflow module's main table, in the order of their Data-Field elements.
class TWorkFlowControls : public TFieldControlSet<TWorkFlowControl>
{
public:
    explicit TWorkFlowControls(QDomElement data);

    // ColumnDefinition of every field but SubTable ones, each followed by LF CR.
    QString ColumnsText() const;
    // SubTableName of every SubTable field, in order.
    QStringList SubTableNames() const;
    // SubTableScript of every SubTable field, each followed by LF CR.
    QString SubTableScripts() const;
    // Whether some field is a MutiLineTextBox.
    bool HasLongText() const;
};

} // namespace quorel
