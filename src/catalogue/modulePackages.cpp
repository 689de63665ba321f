/*
 * Exports modules to an XML package file and imports them back. The export dialog collects either
 * the selected modules or a group with all its subgroups' modules, then writes the result through
 * writePackage into a QSaveFile. The import dialog works in two steps. Preview reads and parses
 * the file, asks previewImport to compare it with the catalogue, and fills one grid row per module
 * with a choice box and a rename cell, plus a list of groups. Import copies m_preview with the
 * grid's choices applied (chosen) and hands it to runImport. Import is enabled only after a
 * preview that yields items, and is disabled again whenever the path text changes.
 */
#include "catalogue/modulePackages.h"

#include "store/catalogueOps.h"
#include "widgets/FileDialog.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorel {

namespace {

const QString kFilter = QStringLiteral("模块包 (*.xml)");

// With autoDefault off, focusing a button does not make it the dialog's default for Return.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Walks the tree depth first, keeping titles in first-seen order. A title that appears twice is
// listed once, so groups with the same title share one entry.
void addTitles(const QVector<GroupNode> &nodes, QStringList &titles)
{
    for (const GroupNode &n : nodes) {
        if (!titles.contains(n.title))
            titles << n.title;
        addTitles(n.children, titles);
    }
}

// These are the column positions of the preview grid, in the order of its header labels.
enum PreviewColumn { ColStatus, ColName, ColTitle, ColChoice, ColNewName };

// Indexed by choice value from Skip to Rename in the loop below, so the array must keep that
// order.
const char *const kChoiceTexts[] = {"跳过", "导入", "替换", "改名导入"};

} // namespace

TexportPackageFrm::TexportPackageFrm(TDMFrm *dm, const QStringList &selectedModules, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_modules(selectedModules)
{
    setObjectName(QStringLiteral("exportPackageFrm"));
    setWindowTitle(QStringLiteral("导出模块包"));
    auto *layout = new QGridLayout(this);
    m_selected = new QRadioButton(QStringLiteral("所选模块（%1 个）：%2")
                                      .arg(selectedModules.size())
                                      .arg(selectedModules.join(QStringLiteral("，"))),
                                  this);
    m_selected->setObjectName(QStringLiteral("rbSelected"));
    m_group = new QRadioButton(QStringLiteral("栏目及其下级栏目的全部模块："), this);
    m_group->setObjectName(QStringLiteral("rbGroup"));
    m_groups = new QComboBox(this);
    m_groups->setObjectName(QStringLiteral("cmbGroup"));
    QStringList titles;
    addTitles(loadGroupTree(dm, QStringLiteral("全部")), titles);
    m_groups->addItems(titles);
    // Without a selection, the selected-modules option is disabled and the group option starts
    // checked.
    m_selected->setEnabled(!selectedModules.isEmpty());
    (selectedModules.isEmpty() ? m_group : m_selected)->setChecked(true);
    layout->addWidget(m_selected, 0, 0, 1, 2);
    layout->addWidget(m_group, 1, 0);
    layout->addWidget(m_groups, 1, 1);
    auto *buttons = new QHBoxLayout;
    QPushButton *exportButton = makeButton(this, "btnExport", QStringLiteral("导出…"));
    QPushButton *close = makeButton(this, "btnClose", QStringLiteral("关闭"));
    buttons->addStretch(1);
    buttons->addWidget(exportButton);
    buttons->addWidget(close);
    layout->addLayout(buttons, 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    connect(exportButton, &QPushButton::clicked, this, &TexportPackageFrm::btnExportClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TexportPackageFrm::btnExportClick()
{
    const bool byGroup = m_group->isChecked();
    // By group with no group title, nothing happens.
    if (byGroup && m_groups->currentText().isEmpty())
        return;
    QVector<PackageModule> modules;
    QString error;
    const bool collected = byGroup ? collectGroup(m_dm, m_groups->currentText(), modules, &error)
                                   : collectModules(m_dm, m_modules, modules, &error);
    if (!collected) {
        showError(this, QStringLiteral("读取模块失败"), error);
        return;
    }
    // The proposed file name is the group title, or the first selected module's name, followed by
    // ".xml". Title T gives "T.xml".
    const QString proposed = (byGroup ? m_groups->currentText() : m_modules.value(0)) + QStringLiteral(".xml");
    const QString path = getSaveFileName(this, QStringLiteral("导出模块包"), proposed, kFilter);
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so an open, write or commit failure leaves any
    // existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(writePackage(modules)) < 0 || !file.commit()) {
        showError(this, QStringLiteral("不能写入文件%1").arg(path));
        return;
    }
    showMessage(this, QStringLiteral("提醒"), QStringLiteral("已导出 %1 个模块").arg(modules.size()),
                MsgIcon::Information);
    // The dialog closes only after a successful export.
    accept();
}

TimportPackageFrm::TimportPackageFrm(TDMFrm *dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("importPackageFrm"));
    setWindowTitle(QStringLiteral("导入模块包"));
    resize(820, 560);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("edtFile"));
    QPushButton *browse = makeButton(this, "btnBrowse", QStringLiteral("浏览…"));
    QPushButton *preview = makeButton(this, "btnPreview", QStringLiteral("预览"));
    top->addWidget(new QLabel(QStringLiteral("模块包："), this));
    top->addWidget(m_file, 1);
    top->addWidget(browse);
    top->addWidget(preview);
    layout->addLayout(top);

    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("grdPreview"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("状态"), QStringLiteral("模块名称"), QStringLiteral("中文名称"),
                                       QStringLiteral("处理"), QStringLiteral("导入后的名称")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_changes = new QListWidget(this);
    m_changes->setObjectName(QStringLiteral("lstChanges"));
    m_groupList = new QListWidget(this);
    m_groupList->setObjectName(QStringLiteral("lstGroups"));
    auto *lower = new QSplitter(Qt::Horizontal, this);
    lower->addWidget(m_changes);
    lower->addWidget(m_groupList);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_grid);
    split->addWidget(lower);
    layout->addWidget(split, 1);

    auto *buttons = new QHBoxLayout;
    m_import = makeButton(this, "btnImport", QStringLiteral("导入"));
    m_import->setEnabled(false);
    QPushButton *close = makeButton(this, "btnClose", QStringLiteral("关闭"));
    buttons->addWidget(new QLabel(QStringLiteral("先预览，再为每个模块选择处理方式"), this), 1);
    buttons->addWidget(m_import);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &TimportPackageFrm::btnBrowseClick);
    connect(preview, &QPushButton::clicked, this, &TimportPackageFrm::btnPreviewClick);
    connect(m_import, &QPushButton::clicked, this, &TimportPackageFrm::btnImportClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Changing the current row refreshes the change list for that row.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { showChanges(); });
    // A path typed anew needs its own preview before anything is written.
    connect(m_file, &QLineEdit::textChanged, this, [this] { m_import->setEnabled(false); });
}

QComboBox *TimportPackageFrm::choiceAt(int row) const
{
    return qobject_cast<QComboBox *>(m_grid->cellWidget(row, ColChoice));
}

void TimportPackageFrm::btnBrowseClick()
{
    const QString path = getOpenFileName(this, QStringLiteral("导入模块包"), kFilter);
    if (!path.isEmpty())
        m_file->setText(path);
}

void TimportPackageFrm::btnPreviewClick()
{
    // Everything is reset first, including m_preview, so a failed preview leaves an empty grid and
    // import disabled.
    m_grid->setRowCount(0);
    m_changes->clear();
    m_groupList->clear();
    m_import->setEnabled(false);
    m_preview = ImportPreview();
    QFile in(m_file->text().trimmed());
    if (!in.open(QIODevice::ReadOnly)) {
        showError(this, QStringLiteral("不能读取文件%1").arg(m_file->text().trimmed()));
        return;
    }
    const ReadPackage package = readPackage(in.readAll());
    if (!package.ok) {
        showError(this, package.error);
        return;
    }
    QString error;
    if (!previewImport(m_dm, package.modules, m_preview, &error)) {
        showError(this, QStringLiteral("读取目录失败"), error);
        return;
    }
    m_grid->setRowCount(m_preview.items.size());
    for (int row = 0; row < m_preview.items.size(); ++row) {
        const ImportItem &item = m_preview.items.at(row);
        const QStringList cells{statusText(item.status), item.module.name, item.module.title};
        for (int c = 0; c < cells.size(); ++c) {
            auto *cell = new QTableWidgetItem(cells.at(c));
            // The status, name and title cells are read-only, while the new-name cell made below
            // can be edited.
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(row, c, cell);
        }
        auto *choice = new QComboBox(m_grid);
        choice->setObjectName(QStringLiteral("cmbChoice"));
        // Only a module the catalogue lacks is imported under its own name; only one it holds is replaced.
        for (int c = ImportItem::Skip; c <= ImportItem::Rename; ++c) {
            if ((c == ImportItem::Add && item.status != ImportItem::New) ||
                (c == ImportItem::Replace && item.status == ImportItem::New))
                continue;
            // The item's data is the choice value, which chosen() reads back.
            choice->addItem(QString::fromUtf8(kChoiceTexts[c]), c);
        }
        // The suggestion from previewImport is preselected. If that choice is not offered,
        // findData gives -1 and nothing is selected.
        choice->setCurrentIndex(choice->findData(int(item.choice)));
        m_grid->setCellWidget(row, ColChoice, choice);
        // The suggested rename is the module name with "_导入" appended.
        m_grid->setItem(row, ColNewName, new QTableWidgetItem(item.module.name + QStringLiteral("_导入")));
    }
    m_grid->resizeColumnsToContents();
    for (const ImportGroup &g : m_preview.groups)
        m_groupList->addItem(g.path.join(u'/') + (g.exists ? QStringLiteral("（已有）") : QStringLiteral("（新建）")));
    if (!m_preview.items.isEmpty())
        m_grid->setCurrentCell(0, ColName);
    showChanges();
    m_import->setEnabled(!m_preview.items.isEmpty());
}

void TimportPackageFrm::showChanges()
{
    m_changes->clear();
    const int row = m_grid->currentRow();
    // With no current row, the change list stays empty.
    if (row < 0 || row >= m_preview.items.size())
        return;
    const ImportItem &item = m_preview.items.at(row);
    if (item.status == ImportItem::New)
        m_changes->addItem(QStringLiteral("目录中没有模块%1，导入后新增").arg(item.module.name));
    else if (item.status == ImportItem::Same)
        m_changes->addItem(QStringLiteral("与目录中的模块%1相同").arg(item.module.name));
    for (const ModuleChange &c : item.changes)
        m_changes->addItem(c.line());
}

ImportPreview TimportPackageFrm::chosen() const
{
    // The work is done on a copy, so m_preview keeps previewImport's suggestions and each import
    // reads the grid afresh.
    ImportPreview preview = m_preview;
    for (int row = 0; row < preview.items.size(); ++row) {
        ImportItem &item = preview.items[row];
        // A row without a choice box keeps the choice from the preview.
        if (const QComboBox *choice = choiceAt(row))
            item.choice = static_cast<ImportItem::Choice>(choice->currentData().toInt());
        // newName is set, trimmed, only for Rename, and cleared for every other choice.
        item.newName = item.choice == ImportItem::Rename ? m_grid->item(row, ColNewName)->text().trimmed() : QString();
    }
    return preview;
}

void TimportPackageFrm::btnImportClick()
{
    // This returns early when the slot is called while import is disabled.
    if (!m_import->isEnabled())
        return;
    const ImportPreview preview = chosen();
    int replaced = 0;
    for (const ImportItem &item : preview.items)
        replaced += item.choice == ImportItem::Replace;
    // Confirmation is asked only when at least one module would be replaced.
    if (replaced &&
        !askYesNo(this, QStringLiteral("确认"), QStringLiteral("将替换目录中的 %1 个模块，确定导入吗?").arg(replaced)))
        return;
    int written = 0;
    QString error;
    // On failure, the dialog stays open with its choices for another try.
    if (!runImport(m_dm, preview, &written, &error)) {
        showError(this, QStringLiteral("导入失败，目录未作改动"), error);
        return;
    }
    showMessage(this, QStringLiteral("提醒"), QStringLiteral("已导入 %1 个模块").arg(written), MsgIcon::Information);
    accept();
}

} // namespace quorel
