// The permission viewer's "保存为Excel": its two lists written as workbooks.
#include "viewer/ViewRole.h"

#include "store/SqlComponent.h"
#include "viewer/Workbook.h"
#include "viewer/model/PermissionGridModel.h"
#include "widgets/FileDialog.h"
#include "widgets/MessageBox.h"

#include <QDate>
#include <QFileInfo>
#include <QTableView>

namespace quorel {

namespace {
const QString kCaption = QStringLiteral("提示");
} // namespace

// Checks the dataset rather than the view's model, whose row count can include blank rows that
// hold nothing to export.
void TfmViewRole::exportGrid(QTableView *view, SqlComponent *ds, const QString &proposedName)
{
    if (!ds->isOpen()) {
        showMessage(this, kCaption, QStringLiteral("没有执行记录查询,不能导出数据"), MsgIcon::Warning);
        return;
    }
    if (ds->isEmpty()) {
        showMessage(this, kCaption, QStringLiteral("好像没有记录,不能导出数据"), MsgIcon::Warning);
        return;
    }
    QString path = getSaveFileName(this, QStringLiteral("保存为Excel"), proposedName.trimmed(),
                                   QStringLiteral("Excel文件(*.xlsx)"));
    // An empty or all-blank answer ends the export without a message.
    if (path.trimmed().isEmpty())
        return;
    // A name typed without a suffix gets .xlsx: report becomes report.xlsx, while report.csv keeps
    // its own suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    // The view's on-screen widths in pixels, one per model column, so the sheet keeps the grid's
    // proportions.
    QList<int> widths;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        widths.append(view->columnWidth(c));
    QString error;
    if (!writeWorkbook(path, view->model(), widths, &error))
        showMessage(this, kCaption, QStringLiteral("不能保存文件%1：%2").arg(path, error), MsgIcon::Warning);
}

void TfmViewRole::N5Click()
{
    exportGrid(m_grid, m_searchDS, QString());
}

void TfmViewRole::MenuItem1Click()
{
    // On an empty entry list, rowCells(0) is empty and value(1) gives an empty string, so only the
    // date is proposed.
    exportGrid(m_entryList, m_groupDS,
               m_entryModel->rowCells(0).value(1) + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace quorel
