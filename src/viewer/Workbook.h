#pragma once

#include <QString>

class QAbstractItemModel;

namespace quorel {

// Writes the model's cells as shown (display texts and background colours), the horizontal
// header as the first row, and the given column widths in pixels, as an .xlsx workbook. Rows
// that are wholly empty are left out. The file is written beside the target and renamed over
// it, so a failure never leaves a half-written file under that name.
bool writeWorkbook(const QString &path, const QAbstractItemModel *model, const QList<int> &columnWidths,
                   QString *error);

} // namespace quorel
