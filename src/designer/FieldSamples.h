#pragma once

#include "designer/model/FieldSchema.h"

class QWidget;
class QLabel;

namespace quorel {

class PropertyInspector;

// The read-only sample editor that shows on the design surface what input a field's kind will
// carry: `height` from the kind table; `column` for a sub-table column, whose combo box starts
// with nothing selected.
QWidget *makeSample(FieldKind kind, const QString &name, int height, bool column, QWidget *parent);
// After a rename: the samples that show the field's name show the new one.
void refreshSample(QWidget *sample, FieldKind kind, const QString &name);
QLabel *makeFieldLabel(const QString &caption, QWidget *parent);

// Builds an inspector page from its row description, in display order.
void buildInspector(PropertyInspector *inspector, const QList<InspectorRow> &rows);
// Shows row values; rows the page does not have are skipped.
void showRows(PropertyInspector *inspector, const QList<RowValue> &values);

} // namespace quorel
