/*
 * Two dialogs over a module's stored versions. The history dialog lists versions newest first and
 * shows either what one version changed or the difference between two. It restores a single
 * selected version after a confirmation and a check for saves made since the list was read. The
 * deleted-modules dialog lists removed modules, brings one back and emits broughtBack. Both
 * dialogs rebuild their grids through Refresh after each successful action.
 */
#include "editors/moduleHistory.h"

#include "editors/ModuleEditors.h"
#include "editors/SaveConflict.h"
#include "store/ModuleDiff.h"
#include "store/codes.h"
#include "widgets/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorel {

namespace {

QTableWidget *makeGrid(QWidget *parent, const char *name, const QStringList &headers)
{
    // A read-only grid that selects whole rows, with the given headers and the last column
    // stretched to fill the width.
    auto *grid = new QTableWidget(0, headers.size(), parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void fillRow(QTableWidget *grid, int row, const QStringList &cells)
{
    // Each cell gets a new item, which setItem hands to the grid, replacing any item already in
    // that cell.
    for (int c = 0; c < cells.size(); ++c)
        grid->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

QPushButton *makeButton(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    // With autoDefault off, focusing a button does not make it the dialog's default, so Enter does
    // not press it.
    b->setAutoDefault(false);
    return b;
}

QPlainTextEdit *makeText(QWidget *parent, const char *name)
{
    auto *t = new QPlainTextEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setReadOnly(true);
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    return t;
}

} // namespace

TmoduleHistoryFrm::TmoduleHistoryFrm(TDMFrm *dm, ModuleEditors *editors, const QString &moduleName, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_editors(editors)
    , m_module(moduleName)
{
    setObjectName(QStringLiteral("moduleHistoryFrm"));
    setWindowTitle(QStringLiteral("历史版本 - ") + moduleName);
    resize(900, 620);
    auto *layout = new QVBoxLayout(this);
    m_versions = makeGrid(this, "grdVersions",
                          {QStringLiteral("版本"), QStringLiteral("时间"), QStringLiteral("用户"),
                           QStringLiteral("机器"), QStringLiteral("操作"), QStringLiteral("改动")});
    // Extended selection lets the user pick two versions to compare.
    m_versions->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_compared = new QLabel(this);
    m_compared->setObjectName(QStringLiteral("lblCompared"));
    m_changes = new QListWidget(this);
    m_changes->setObjectName(QStringLiteral("lstChanges"));
    m_before = makeText(this, "memBefore");
    m_after = makeText(this, "memAfter");

    auto *texts = new QSplitter(Qt::Horizontal, this);
    texts->addWidget(m_before);
    texts->addWidget(m_after);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_versions);
    split->addWidget(m_changes);
    split->addWidget(texts);
    split->setSizes({220, 150, 250});
    layout->addWidget(split, 1);
    layout->addWidget(m_compared);

    auto *buttons = new QHBoxLayout;
    QPushButton *compare = makeButton(this, "btnCompare", "比较所选版本");
    m_restore = makeButton(this, "btnRestore", "恢复此版本");
    QPushButton *close = makeButton(this, "btnClose", "关闭");
    buttons->addWidget(new QLabel(QStringLiteral("选一个版本看它改了什么，选两个版本比较它们"), this), 1);
    for (QPushButton *b : {compare, m_restore, close})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(compare, &QPushButton::clicked, this, &TmoduleHistoryFrm::btnCompareClick);
    connect(m_restore, &QPushButton::clicked, this, &TmoduleHistoryFrm::btnRestoreClick);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Each selection change reruns the comparison, so the compare button only repeats what
    // selecting already shows.
    connect(m_versions, &QTableWidget::itemSelectionChanged, this, &TmoduleHistoryFrm::btnCompareClick);
    Refresh();
}

int TmoduleHistoryFrm::versionAt(int row) const
{
    const QTableWidgetItem *item = m_versions->item(row, 0);
    // The version number is read back from the text of the first column; a missing item gives 0.
    return item ? item->text().toInt() : 0;
}

void TmoduleHistoryFrm::Refresh()
{
    bool ok = false;
    // The mark is taken together with the list. btnRestoreClick later hands it to changedSinceMark
    // to learn of saves made since the list was read.
    m_mark = historyMark(m_dm);
    const QVector<VersionInfo> versions = listVersions(m_dm, m_module, &ok);
    // Signals are blocked while the rows are rebuilt and row 0 is selected, so the comparison runs
    // once at the end rather than once per change.
    const QSignalBlocker quiet(m_versions);
    m_versions->setRowCount(versions.size());
    for (int i = 0; i < versions.size(); ++i) {
        const VersionInfo &v = versions.at(i);
        fillRow(m_versions, i, {QString::number(v.version), v.time, v.user, v.machine, v.action, v.summary});
    }
    m_versions->resizeColumnsToContents();
    if (!versions.isEmpty())
        m_versions->selectRow(0);
    // A failed read takes precedence over an empty list. When versions exist, the label is cleared
    // here and then set by btnCompareClick.
    m_compared->setText(!ok                  ? QStringLiteral("读取历史版本失败")
                        : versions.isEmpty() ? QStringLiteral("模块%1还没有历史版本").arg(m_module)
                                             : QString());
    btnCompareClick();
}

void TmoduleHistoryFrm::btnCompareClick()
{
    QList<int> rows;
    for (const QModelIndex &index : m_versions->selectionModel()->selectedRows())
        rows << index.row();
    // After sorting, first() is the upper, newer row and last() is the lower, older one.
    std::sort(rows.begin(), rows.end());
    m_changes->clear();
    m_before->clear();
    m_after->clear();
    // Restore is offered only when exactly one version is selected.
    m_restore->setEnabled(rows.size() == 1);
    // With nothing selected, the panes stay empty and the label keeps its text. Three or more rows
    // selected asks for just two.
    if (rows.isEmpty() || rows.size() > 2) {
        if (rows.size() > 2)
            m_compared->setText(QStringLiteral("请只选两个版本比较"));
        return;
    }
    // Newest first: the lower row is the older version.
    const std::optional<Version> newer = loadVersion(m_dm, m_module, versionAt(rows.first()));
    const std::optional<Version> older =
        rows.size() == 2 ? loadVersion(m_dm, m_module, versionAt(rows.last())) : std::nullopt;
    // If either selected version fails to load, the comparison stops with the panes left empty.
    if (!newer || (rows.size() == 2 && !older)) {
        m_compared->setText(QStringLiteral("读取历史版本失败"));
        return;
    }
    ModuleState from;
    if (older) {
        from = older->module;
        m_compared->setText(QStringLiteral("第%1版 → 第%2版").arg(older->info.version).arg(newer->info.version));
    } else {
        // With one version, its own earlier configuration is compared with its module. The other
        // fields are copied from the version itself, so what shows is that version's change to the
        // definition.
        from = newer->module;
        from.configuration = newer->before;
        m_compared->setText(QStringLiteral("第%1版改动（%2）").arg(newer->info.version).arg(newer->info.action));
    }
    const QVector<ModuleChange> changes = compareStates(from, newer->module);
    for (const ModuleChange &c : changes)
        m_changes->addItem(c.line());
    // A placeholder line, so an empty list is not mistaken for a failed comparison.
    if (changes.isEmpty())
        m_changes->addItem(QStringLiteral("定义没有改动"));
    m_before->setPlainText(from.configuration);
    m_after->setPlainText(newer->module.configuration);
}

void TmoduleHistoryFrm::btnRestoreClick()
{
    const QModelIndexList selected = m_versions->selectionModel()->selectedRows();
    // Re-checked here because the selection can change between enabling the button and the click.
    if (selected.size() != 1)
        return;
    const int version = versionAt(selected.first().row());
    if (!askYesNo(this, QStringLiteral("确认"),
                  QStringLiteral("确定要把模块%1恢复为第%2版吗?").arg(m_module).arg(version)))
        return;
    // Someone may have saved the module since the list was read: the restore would replace it.
    if (const std::optional<ModuleChangedBy> change = changedSinceMark(m_dm, m_module, m_mark);
        change && !askOverwriteRow(this, *change))
        return;
    // The restore runs only after both the confirmation and any overwrite question have been
    // answered yes.
    switch (restoreVersion(m_dm, m_module, version)) {
    case RestoreResult::Restored:
        break;
    case RestoreResult::NoSuchVersion:
    // These three outcomes share one message naming the module and the version.
    case RestoreResult::NoSuchModule:
    case RestoreResult::NameTaken:
        showError(this, QStringLiteral("数据库中找不到模块%1或它的第%2版").arg(m_module).arg(version));
        return;
    case RestoreResult::Failed:
        showError(this, QStringLiteral("恢复失败"));
        return;
    }
    QString text = QStringLiteral("模块%1已恢复为第%2版").arg(m_module).arg(version);
    // The open window still holds the definition it loaded; its next save would replace this one.
    if (m_editors && m_editors->openEditor(m_module))
        text += QStringLiteral("\n模块的编辑窗口仍是恢复前的定义，请关闭后重新打开；在其中保存会替换恢复的定义。");
    showMessage(this, QStringLiteral("提醒"), text, MsgIcon::Information);
    // Rereads the list and takes a new mark, so a later restore checks for saves made after this
    // one.
    Refresh();
}

TdeletedModulesFrm::TdeletedModulesFrm(TDMFrm *dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("deletedModulesFrm"));
    setWindowTitle(QStringLiteral("已删除的模块"));
    resize(720, 400);
    auto *layout = new QVBoxLayout(this);
    m_grid = makeGrid(this, "grdDeleted",
                      {QStringLiteral("模块名称"), QStringLiteral("中文名称"), QStringLiteral("模块类型"),
                       QStringLiteral("验证方式"), QStringLiteral("删除时间"), QStringLiteral("删除人")});
    // Single selection, because only one module is brought back at a time.
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    QPushButton *bringBack = makeButton(this, "btnBringBack", "找回");
    QPushButton *close = makeButton(this, "btnClose", "关闭");
    buttons->addStretch(1);
    buttons->addWidget(bringBack);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(bringBack, &QPushButton::clicked, this, &TdeletedModulesFrm::btnBringBackClick);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    Refresh();
}

void TdeletedModulesFrm::Refresh()
{
    // The Versions are kept so that a grid row indexes straight into m_deleted in
    // btnBringBackClick.
    m_deleted = listDeletedModules(m_dm);
    m_grid->setRowCount(m_deleted.size());
    for (int i = 0; i < m_deleted.size(); ++i) {
        const Version &v = m_deleted.at(i);
        fillRow(m_grid, i,
                {v.module.name, v.module.title, moduleTypeDisplay(QString::number(v.module.moduleType)),
                 authTypeDisplay(QString::number(v.module.authType)), v.info.time, v.info.user});
    }
    m_grid->resizeColumnsToContents();
    if (!m_deleted.isEmpty())
        m_grid->selectRow(0);
}

void TdeletedModulesFrm::btnBringBackClick()
{
    // currentRow is -1 when no row is current; the upper bound also guards a grid longer than
    // m_deleted.
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_deleted.size())
        return;
    const QString name = m_deleted.at(row).module.name;
    if (!askYesNo(this, QStringLiteral("确认"), QStringLiteral("确定要找回模块%1吗?").arg(name)))
        return;
    switch (bringBackModule(m_dm, name)) {
    case RestoreResult::Restored:
        showMessage(this, QStringLiteral("提醒"), QStringLiteral("模块%1已找回").arg(name), MsgIcon::Information);
        // The list is reread before broughtBack is emitted.
        Refresh();
        emit broughtBack(name);
        return;
    case RestoreResult::NameTaken:
        showError(this, QStringLiteral("模块名称%1已被占用，不能找回").arg(name));
        return;
    // Every other result, including a failed or missing module, gets the general failure message.
    default:
        showError(this, QStringLiteral("找回失败"));
        return;
    }
}

} // namespace quorel
