/*
 * Builds the open-module dialog: the search boxes feed searchModules on a dataset the window owns,
 * which is shown through DataSetModel, wrapped by OpenByColumn, in the grid. The dataset's current
 * row and the grid's current row follow each other, and copyRow copies the row back into the
 * search boxes and the current-module label. The buttons below act on the module in that label.
 * Each one first asks listedStillSame to compare the listed row with the history, using the mark
 * taken at the last search, and on success runs the search again. The history, deleted-modules and
 * package dialogs run modally, and the grid is refreshed after them.
 */
#include "catalogue/openModule.h"

#include "catalogue/ListingGuard.h"
#include "catalogue/modulePackages.h"
#include "catalogue/newModule.h"
#include "catalogue/selectModuleGroup.h"
#include "editors/ModuleEditors.h"
#include "editors/moduleHistory.h"
#include "store/DM.h"
#include "store/History.h"
#include "store/ModuleGuard.h"
#include "store/Pinyin.h"
#include "store/catalogueOps.h"
#include "store/codes.h"
#include "store/schema.h"
#include "widgets/DataSetModel.h"
#include "widgets/KeyPreview.h"
#include "widgets/MessageBox.h"
#include "widgets/formkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace quorel {

namespace {
const QString kConfirm = QStringLiteral("确认");
const QString kSuccess = QStringLiteral("成功");
const QString kAbsolutenessInsertFailed = QStringLiteral(
    "奇怪啊!absolutenessModule表中创建\"不验证模块\"不成功，请确定在system_Modules表中该模块的\"验证性质\"");

// Column order of the dataset rows; selectedModules reads ColName by index and the display mapping
// reads ColAuth and ColType.
enum Column { ColName, ColTitle, ColAuth, ColType, ColGroup, ColGroupId };
} // namespace

TopenModuleFrm::TopenModuleFrm(TDMFrm *dm, ModuleEditors *editors, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_editors(editors)
{
    setObjectName(QStringLiteral("openModuleFrm"));
    setWindowTitle(QStringLiteral("打开模块"));
    // The grid shows a dataset of the window's own, never one shared through the data module.
    m_ds = new SqlComponent(dm, QStringLiteral("ModulesDS"), QString(), this);

    auto *layout = new QVBoxLayout(this);
    auto *search = new QGridLayout;
    // Each search box sends its events to this dialog, so a double-click clears it (see
    // eventFilter).
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->installEventFilter(this);
        return e;
    };
    m_groupModule = edit("groupModule");
    m_title = edit("edtTitle");
    limitLength(m_title, kModuleTitleLimit);
    m_auth = new QComboBox(this);
    m_auth->setObjectName(QStringLiteral("authType"));
    // copyRow and btnUpdateAuthClick compare against these exact texts.
    m_auth->addItems({QStringLiteral("所有方式"), QStringLiteral("不验证"), QStringLiteral("验证")});
    m_groupId = edit("bSEgroupID");
    m_name = edit("edtEname");
    search->addWidget(new QLabel(QStringLiteral("栏目名称"), this), 0, 0);
    search->addWidget(m_groupModule, 0, 1);
    search->addWidget(new QLabel(QStringLiteral("模块中文名称"), this), 0, 2);
    search->addWidget(m_title, 0, 3);
    search->addWidget(new QLabel(QStringLiteral("验证方式："), this), 0, 4);
    search->addWidget(m_auth, 0, 5);
    search->addWidget(new QLabel(QStringLiteral("栏    目ID："), this), 1, 0);
    search->addWidget(m_groupId, 1, 1);
    search->addWidget(new QLabel(QStringLiteral("模块名称"), this), 1, 2);
    search->addWidget(m_name, 1, 3);
    // No layout is passed; each button is placed by hand below.
    auto button = [this](const char *name, const char *caption) {
        return addButton(this, nullptr, name, QString::fromUtf8(caption));
    };
    QPushButton *find = button("btnFind", "查找");
    QPushButton *clear = button("btnClear", "清空所有");
    search->addWidget(find, 1, 4);
    search->addWidget(clear, 1, 5);
    layout->addLayout(search);
    setTabOrder(m_groupModule, m_title);
    setTabOrder(m_title, m_auth);
    setTabOrder(m_auth, m_groupId);
    setTabOrder(m_groupId, m_name);

    m_model = new DataSetModel(m_ds, this);
    // Only what is shown is mapped; the dataset keeps the raw codes, so rowValue("验证方式") returns
    // "0" or "1".
    m_model->setDisplayText([](int column, const QString &value) {
        if (column == ColAuth)
            return authTypeDisplay(value);
        if (column == ColType)
            return moduleTypeDisplay(value);
        return value;
    });
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBAdvGrid1"));
    // "打开者" after the search's own columns.
    m_openBy = new OpenByColumn(m_model, this);
    m_grid->setModel(m_openBy);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows for a package; the current row is the module every other button acts on.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->verticalHeader()->setMinimumWidth(12);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The grid's events reach eventFilter too, but only the line edits are acted on; a
    // double-click on the grid opens the module through doubleClicked.
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("当前选择模块："), this));
    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("lblModuleName"));
    m_current->setMinimumWidth(120);
    bottom->addWidget(m_current);
    bottom->addStretch();
    QPushButton *group = button("btnUpdateGroup", "更改所属栏目");
    QPushButton *auth = button("btnUpdateAuth", "更改验证方式");
    QPushButton *title = button("btnUpdateTitle", "更改【中文名称】");
    m_renameToo = new QCheckBox(QStringLiteral("同时更改\"模块名称\""), this);
    m_renameToo->setObjectName(QStringLiteral("bscrupdate"));
    QPushButton *del = button("btnDelete", "删除");
    QPushButton *open = button("btnOpen", "打开");
    QPushButton *closeButton = button("btnClose", "关闭");
    for (QWidget *w : std::initializer_list<QWidget *>{group, auth, title, m_renameToo, del, open, closeButton})
        bottom->addWidget(w);
    layout->addLayout(bottom);
    auto *kept = new QHBoxLayout;
    QPushButton *versions = button("btnVersions", "历史版本");
    QPushButton *deleted = button("btnShowDeleted", "显示已删除的模块");
    QPushButton *exportPackage = button("btnExportPackage", "导出模块包");
    QPushButton *importPackage = button("btnImportPackage", "导入模块包");
    kept->addStretch();
    for (QPushButton *b : {versions, deleted, exportPackage, importPackage})
        kept->addWidget(b);
    layout->addLayout(kept);
    auto *st = new QStatusBar(this);
    m_status = st;
    st->setObjectName(QStringLiteral("st"));
    st->setSizeGripEnabled(false);
    st->addWidget(new QLabel(QStringLiteral("Quorel 开发组"), st), 1);
    m_count = new QLabel(st);
    m_count->setObjectName(QStringLiteral("stCount"));
    st->addWidget(m_count, 1);
    layout->addWidget(st);

    connect(find, &QPushButton::clicked, this, &TopenModuleFrm::btnFindClick);
    connect(clear, &QPushButton::clicked, this, &TopenModuleFrm::btnClearClick);
    connect(group, &QPushButton::clicked, this, &TopenModuleFrm::btnUpdateGroupClick);
    connect(auth, &QPushButton::clicked, this, &TopenModuleFrm::btnUpdateAuthClick);
    connect(title, &QPushButton::clicked, this, &TopenModuleFrm::btnUpdateTitleClick);
    connect(m_renameToo, &QCheckBox::clicked, this, &TopenModuleFrm::bscrupdateClick);
    connect(del, &QPushButton::clicked, this, &TopenModuleFrm::btnDeleteClick);
    connect(open, &QPushButton::clicked, this, &TopenModuleFrm::openSelectModule);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(versions, &QPushButton::clicked, this, &TopenModuleFrm::btnVersionsClick);
    connect(deleted, &QPushButton::clicked, this, &TopenModuleFrm::btnShowDeletedClick);
    connect(exportPackage, &QPushButton::clicked, this, &TopenModuleFrm::btnExportPackageClick);
    connect(importPackage, &QPushButton::clicked, this, &TopenModuleFrm::btnImportPackageClick);
    connect(m_grid, &QTableView::doubleClicked, this, &TopenModuleFrm::openSelectModule);
    // A click copies only the title, the current module and the auth type, leaving the other
    // search terms as typed.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &) { copyRow(false); });
    // A dataset row change copies every field and moves the grid, and a grid row change moves the
    // dataset, so the two stay on the same row.
    connect(m_ds, &SqlComponent::currentRowChanged, this, &TopenModuleFrm::followRow);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_ds->setCurrentRow(current.row());
            });
    // The selection model is replaced with the rows on every reset; keep the grid on the current row.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // Does nothing while there is no current row.
        if (m_ds->currentRow() >= 0)
            m_grid->selectRow(m_ds->currentRow());
    });

    new KeyPreview(
        this,
        [this](QWidget *w, QKeyEvent *k) {
            if (isEscape(k))
                return true;
            if (!isEnter(k))
                return false;
            // Enter in the title or name box searches; in either group box it moves to the title;
            // on the grid it opens the module.
            if (w == m_title || w == m_name)
                btnFindClick();
            else if (w == m_groupModule || w == m_groupId)
                m_title->setFocus();
            else if (w == m_grid)
                openSelectModule();
            else
                return false;
            return true;
        },
        closeOnEscape(this));
    resize(1000, 600);
}

void TopenModuleFrm::showEvent(QShowEvent *event)
{
    // Focus goes to the title box on every show, not only the first.
    QDialog::showEvent(event);
    m_title->setFocus();
}

bool TopenModuleFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QLineEdit *e : {m_groupModule, m_title, m_groupId, m_name}) {
            // Returning true consumes the double-click, so the box is only emptied and does not
            // also select a word.
            if (watched == e) {
                e->clear();
                e->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString TopenModuleFrm::currentModule() const
{
    // The module that every bottom button acts on, as set by the last copyRow.
    return m_current->text();
}
QString TopenModuleFrm::resultCountText() const
{
    return m_count->text();
}

bool TopenModuleFrm::hasRows() const
{
    return m_ds->isOpen() && !m_ds->isEmpty();
}

QString TopenModuleFrm::rowValue(const char *column) const
{
    const QVariant v = m_ds->value(QString::fromUtf8(column));
    // A null value becomes an empty string, so null columns compare equal to "".
    return v.isNull() ? QString() : v.toString();
}

void TopenModuleFrm::followRow(int row)
{
    // Row changes are ignored while the dataset is closed or has no current row.
    if (row < 0 || !m_ds->isOpen())
        return;
    copyRow(true);
    const QModelIndex index = m_grid->model()->index(row, 0);
    // The grid is moved only when it is on another row, so that no further round trip starts.
    if (m_grid->currentIndex().row() != row)
        m_grid->setCurrentIndex(index);
}

void TopenModuleFrm::copyRow(bool allFields)
{
    // At eof there is no current row to copy.
    if (m_ds->eof())
        return;
    m_title->setText(rowValue("中文名称"));
    m_current->setText(rowValue("模块名称"));
    const QString auth = rowValue("验证方式");
    // "1" gives 验证 and "0" gives 不验证; any other value resets the filter to 所有方式, so the next
    // search filters by this row's auth type.
    m_auth->setCurrentText(auth == QLatin1String("1")   ? QStringLiteral("验证")
                           : auth == QLatin1String("0") ? QStringLiteral("不验证")
                                                        : QStringLiteral("所有方式"));
    if (!allFields)
        return;
    m_name->setText(rowValue("模块名称"));
    m_groupModule->setText(rowValue("所属栏目"));
    m_groupId->setText(rowValue("栏目ID"));
}

void TopenModuleFrm::DoSearch()
{
    SearchFields f;
    // The auth text goes as shown, 所有方式 included.
    f.authType = m_auth->currentText();
    f.title = m_title->text();
    f.groupTitle = m_groupModule->text();
    f.groupId = m_groupId->text();
    f.name = m_name->text();
    if (!searchModules(m_ds, f)) {
        showError(this, QStringLiteral("查找模块失败"));
        return;
    }
    m_count->setText(QStringLiteral("检索行数为：") + QString::number(m_ds->recordCount()));
    // The mark is taken after each successful search; listedStillSame later tests the listing
    // against it.
    m_listMark = historyMark(m_dm);
    // With no editors, an empty instance id is passed.
    m_openBy->refresh(m_dm, m_editors ? m_editors->instanceId() : QString());
}

void TopenModuleFrm::btnFindClick()
{
    DoSearch();
    // Only the first five columns are sized, and never more than the model has; any column after
    // them keeps its default width.
    static const int widths[] = {164, 285, 90, 95, 200};
    for (int c = 0; c < 5 && c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, widths[c]);
}

void TopenModuleFrm::btnClearClick()
{
    // The current module stays: the highlighted row is still the one the buttons act on.
    for (QLineEdit *e : {m_groupModule, m_title, m_groupId, m_name})
        e->clear();
    m_auth->setCurrentText(QStringLiteral("所有方式"));
    m_title->setFocus();
}

void TopenModuleFrm::openSelectModule()
{
    if (!m_ds->isOpen() || m_ds->eof())
        return;
    const int type = rowValue("模块类型").toInt();
    // Only types 1 to 4 open an editor; any other value does nothing.
    if (type < 1 || type > 4)
        return;
    const QString name = rowValue("模块名称");
    // The dialog closes before the editor opens.
    close();
    if (m_editors)
        m_editors->open(name, type);
}

void TopenModuleFrm::btnDeleteClick()
{
    if (!hasRows() || m_ds->eof())
        return;
    // Name and auth are read before the delete, because the dataset is reopened and the row is
    // gone afterwards.
    const QString name = rowValue("模块名称");
    const QString auth = rowValue("验证方式");
    // Both the confirmation and the check against the listing must pass.
    if (!askYesNo(this, kConfirm, QStringLiteral("确定要删除所选模块吗?")) || !listedStillSame(name))
        return;
    TDMFrm *dm = m_dm;
    if (!deleteModuleRow(dm, name)) {
        showError(this, QStringLiteral("删除模块记录失败"));
        return;
    }
    // Reopening runs the dataset again before btnFindClick searches once more.
    m_ds->close();
    m_ds->open();
    showHistoryState();
    showMessage(this, kSuccess, QStringLiteral("删除模块记录成功"), MsgIcon::Information);
    btnFindClick();
    // The auth row is removed only for modules listed as unauthenticated ("0").
    if (auth == QLatin1String("0")) {
        if (!deleteAbsoluteness(dm, name)) {
            showError(this, QStringLiteral("删除\"不验证\"数据失败"));
            return;
        }
        showMessage(this, kSuccess, QStringLiteral("删除\"不验证\"数据成功"), MsgIcon::Information);
    }
    if (!askYesNo(this, kConfirm, QStringLiteral("确定要同时删除主数据表吗?")))
        return;
    if (!dm->tableExists(name)) {
        showMessage(this, QStringLiteral("提示"), QStringLiteral("没有表可删除"), MsgIcon::Information);
        return;
    }
    if (dropTable(dm, name))
        showMessage(this, kSuccess, QStringLiteral("删除主数据表【成功】，暂不支持删除子表，若存在请手动删除"),
                    MsgIcon::Information);
    else
        showError(this, QStringLiteral("删除主数据表【失败】,暂不支持删除子表，若存在请手动删除"));
}

void TopenModuleFrm::showHistoryState()
{
    // The status bar speaks only when history was not kept.
    if (lastHistoryState(m_dm) == HistoryState::NotKept)
        m_status->showMessage(QString::fromUtf8(kNoHistoryMessage));
}

QStringList TopenModuleFrm::selectedModules() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        rows << index.row();
    // selectedRows comes in the order of selection; sorting puts the names in grid order, so rows
    // 5 and 2 give row 2's name first.
    std::sort(rows.begin(), rows.end());
    QStringList names;
    for (int row : rows)
        if (row < m_ds->rows().size())
            names << m_ds->rows().at(row).at(ColName).toString();
    return names;
}

void TopenModuleFrm::btnVersionsClick()
{
    if (!hasRows() || m_ds->eof())
        return;
    TmoduleHistoryFrm versions(m_dm, m_editors, rowValue("模块名称"), this);
    versions.exec();
    // The search runs again whatever happened in the history dialog.
    btnFindClick();
}

void TopenModuleFrm::btnShowDeletedClick()
{
    TdeletedModulesFrm deleted(m_dm, this);
    // Each module brought back runs the search again.
    connect(&deleted, &TdeletedModulesFrm::broughtBack, this, &TopenModuleFrm::btnFindClick);
    deleted.exec();
}

void TopenModuleFrm::btnExportPackageClick()
{
    // With no rows the exporter gets an empty list.
    TexportPackageFrm exporter(m_dm, hasRows() ? selectedModules() : QStringList(), this);
    exporter.exec();
}

void TopenModuleFrm::btnImportPackageClick()
{
    TimportPackageFrm importer(m_dm, this);
    // The list is refreshed only if the import dialog is accepted.
    if (importer.exec() == QDialog::Accepted)
        btnFindClick();
}

bool TopenModuleFrm::listedStillSame(const QString &name)
{
    // The row as listed, when it is the current one; otherwise only the history can tell.
    ListedModule listed{name, QString(), QString(), QString()};
    if (m_ds->isOpen() && !m_ds->eof() && rowValue("模块名称") == name)
        listed = {name, rowValue("中文名称"), rowValue("验证方式"), rowValue("栏目ID")};
    return confirmListedModule(this, m_dm, listed, m_listMark);
}

bool TopenModuleFrm::finishUpdate(bool updated)
{
    // The history state is shown even when the update failed.
    showHistoryState();
    if (!updated) {
        showError(this, QStringLiteral("更新失败"));
        return false;
    }
    // On success the search reruns before the message is shown.
    btnFindClick();
    showMessage(this, kSuccess, QStringLiteral("更新成功"), MsgIcon::Information);
    return true;
}

void TopenModuleFrm::btnUpdateTitleClick()
{
    if (m_current->text().isEmpty())
        return;
    const QString oldName = m_current->text().trimmed();
    if (m_title->text().isEmpty()) {
        showMessage(this, QStringLiteral("警告"), QStringLiteral("模块中文名称修改时不能为空"), MsgIcon::Question);
        return;
    }
    const QString title = m_title->text().trimmed();
    const bool rename = m_renameToo->isChecked();
    // The new name comes from the title, whether or not it is used; it counts only when the box is
    // checked.
    const QString newName = proposedIdentifier(title);
    // The title is always checked against its limit, the new name only when renaming.
    if (!fitsColumn(this, title, kModuleTitleLimit) || (rename && !fitsColumn(this, newName, kModuleNameLimit)))
        return;
    if (rename && isCatalogueTableName(newName)) {
        showWarning(this, catalogueTableNameMessage(newName));
        return;
    }
    if (hasRows() &&
        !askYesNo(this, kConfirm, QStringLiteral("确定要更新当前模块名为\"") + title + QStringLiteral("\"吗?")))
        return;
    if (!listedStillSame(oldName))
        return;
    TDMFrm *dm = m_dm;
    // A null pointer means the module name stays as it is.
    const ModuleChangeResult changed = changeModuleTitle(dm, oldName, title, rename ? &newName : nullptr);
    if (changed == ModuleChangeResult::CatalogueTableName) {
        showWarning(this, catalogueTableNameMessage(newName));
        return;
    }
    if (!finishUpdate(changed == ModuleChangeResult::Done))
        return;
    // Only after a successful rename is the old name's table offered for dropping.
    if (!rename || !askYesNo(this, kConfirm, QStringLiteral("确定要删除所选模块的数据表吗?")))
        return;
    if (!dm->tableExists(oldName)) {
        showMessage(this, QStringLiteral("提示"), QStringLiteral("没有表可删除"), MsgIcon::Information);
        return;
    }
    // The drop runs inside a transaction of the data module.
    if (dm->runInTransaction([&] { return dropTable(dm, oldName); })) {
        showMessage(this, kSuccess, QStringLiteral("删除原数据表") + oldName + QStringLiteral("成功"),
                    MsgIcon::Information);
        return;
    }
    showError(this, QStringLiteral("删除失败，原数据表删除不成功，请手动删除"));
}

void TopenModuleFrm::bscrupdateClick(bool checked)
{
    // The warning appears only when the box is being checked, not when it is cleared.
    if (checked)
        showMessage(this, QStringLiteral("提示"),
                    QStringLiteral("请慎重使用此功能，使用 [更改中文名称]功能，若[选中它]有可能会导致您原来的设计的连"
                                   "接失效!"),
                    MsgIcon::Warning);
}

void TopenModuleFrm::btnUpdateGroupClick()
{
    if (m_current->text().isEmpty() || !hasRows())
        return;
    TselectModuleGroupFrm *chooser = m_chooser;
    if (!chooser)
        return;
    // The chooser is shared, so ChangeModule mode is set on every call.
    chooser->setMode(TselectModuleGroupFrm::Mode::ChangeModule);
    chooser->exec();
    // An empty id counts as a cancel.
    if (chooser->cancelled() || chooser->answerId().isEmpty())
        return;
    const QString id = chooser->answerId();
    if (!askYesNo(this, QStringLiteral("确认  ID:") + id,
                  QStringLiteral("确定要更新为\"") + chooser->answerTitle() + QStringLiteral("\"组吗?")) ||
        !listedStillSame(m_current->text()))
        return;
    finishUpdate(updateModuleGroup(m_dm, m_current->text(), id));
}

void TopenModuleFrm::btnUpdateAuthClick()
{
    const QString choice = m_auth->currentText().trimmed();
    // 所有方式 is no choice at all, so nothing happens and no message is shown.
    if (m_current->text().isEmpty() || choice == QStringLiteral("所有方式"))
        return;
    if (choice.isEmpty()) {
        showMessage(this, QStringLiteral("提示"), QStringLiteral("验证方式不能为空"), MsgIcon::Information);
        return;
    }
    if (!hasRows())
        return;
    if (!askYesNo(this, kConfirm,
                  QStringLiteral("确定要更新当前模块验证方式为\"") + choice + QStringLiteral("\"吗?")) ||
        !listedStillSame(m_current->text()))
        return;
    // Only 验证 turns authentication on; 不验证 turns it off.
    switch (changeAuthentication(m_dm, m_current->text(), choice == QStringLiteral("验证"))) {
    case AuthChangeResult::UpdateFailed:
        showError(this, QStringLiteral("更新失败"));
        return;
    case AuthChangeResult::DeleteFailed:
        return;
    case AuthChangeResult::InsertFailed:
        showError(this, kAbsolutenessInsertFailed);
        return;
    case AuthChangeResult::Changed:
        break;
    }
    // On success: the history state, then the message, then a fresh search.
    showHistoryState();
    showMessage(this, kSuccess, QStringLiteral("更新成功"), MsgIcon::Information);
    btnFindClick();
}

} // namespace quorel
