/*
 * A dialog for looking at permissions from two sides. The left pane holds a group tree built by
 * loadGroupTree and filtered by the display-mode combo; clicking a group fills the second tab's
 * module list from m_groupDS, and clicking a module there loads its permission entries into the
 * lower grid. The first tab runs searchPermissions for the department, post or employee chosen in
 * SubjectPickers, with a progress bar and counts in the status panels. A double-click in either
 * upper grid opens the module's editor through ModuleEditors and closes the dialog, and a
 * double-click on the splitter handle folds the tree pane away or brings it back.
 */
#include "viewer/ViewRole.h"

#include "editors/ModuleEditors.h"
#include "rules/SubjectPickers.h"
#include "store/DM.h"
#include "store/SqlComponent.h"
#include "store/Statements.h"
#include "store/SystemModules.h"
#include "store/catalogueOps.h"
#include "viewer/model/PermissionGridModel.h"
#include "widgets/DataSetModel.h"
#include "widgets/MessageBox.h"
#include "widgets/centre.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorel {

using namespace viewer;

namespace {

// Caption shared by the message boxes that have no caption of their own.
const QString kCaption = QStringLiteral("提示");

// Every grid is read-only with whole-row single selection; widths apply to the leading columns in
// order, and an empty list keeps the defaults. The actions context menu shows each QAction added
// to the view, which is how the export entries appear on right-click.
QTableView *makeGrid(QWidget *parent, const char *name, QAbstractItemModel *model, const QList<int> &widths)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < widths.size(); ++c)
        view->setColumnWidth(c, widths.at(c));
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    return view;
}

// The two lists have no fixed column; the last column takes what is left of the width.
void hideRowNumbers(QTableView *view)
{
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
}

// Depth-first: each node's children are added under it before its next sibling, and a null parent
// puts the node at the top of tree. The group id is stored in Qt::UserRole for TreeView1Click.
void addTreeNodes(QTreeWidgetItem *parent, QTreeWidget *tree, const QVector<GroupNode> &nodes)
{
    for (const GroupNode &n : nodes) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, n.title);
        item->setData(0, Qt::UserRole, n.id);
        addTreeNodes(item, tree, n.children);
    }
}

// Reads the model's display data, so a column shown through a text mapping gives the shown text.
QString cellText(const QTableView *view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

} // namespace

// The three datasets are children of the dialog and live as long as it does: searchDS serves the
// search, groupModulesDS the module list, and moduleDS the entry list of one module.
TfmViewRole::TfmViewRole(TDMFrm *dm, ModuleEditors *editors, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_editors(editors)
    , m_searchDS(new SqlComponent(dm, QStringLiteral("searchDS"), QString(), this))
    , m_groupDS(new SqlComponent(dm, QStringLiteral("groupModulesDS"), QString(), this))
    , m_moduleDS(new SqlComponent(dm, QStringLiteral("moduleDS"), QString(), this))
{
    setObjectName(QStringLiteral("fmViewRole"));
    setWindowTitle(QStringLiteral("查看权限"));
    resize(1196, 679);

    auto *outer = new QVBoxLayout(this);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("RzSizePanel1Splitter"));
    outer->addWidget(m_splitter, 1);

    // Left: the group tree.
    m_treePanel = new QWidget(m_splitter);
    m_treePanel->setObjectName(QStringLiteral("RzSizePanel1"));
    auto *left = new QVBoxLayout(m_treePanel);
    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(new QLabel(QStringLiteral("显示模式："), m_treePanel));
    m_cbbType = new QComboBox(m_treePanel);
    m_cbbType->setObjectName(QStringLiteral("cbbType"));
    m_cbbType->addItems({QStringLiteral("全部"), QStringLiteral("只有显示"), QStringLiteral("只有隐藏")});
    modeRow->addWidget(m_cbbType, 1);
    left->addLayout(modeRow);
    auto *buttons = new QHBoxLayout;
    // Captures by reference, so it is only used while the constructor's locals exist.
    auto button = [&](const char *name, const char *text, void (TfmViewRole::*slot)()) {
        auto *b = new QPushButton(QString::fromUtf8(text), m_treePanel);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        // The style's wide minimum for text buttons would make the panel wider than designed.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button("bsSkinSpeedButton4", "全部展开", &TfmViewRole::bsSkinSpeedButton4Click);
    button("bsSkinSpeedButton3", "刷新", &TfmViewRole::bsSkinSpeedButton3Click);
    button("bsSkinSpeedButton2", "关闭", &TfmViewRole::bsSkinSpeedButton2Click);
    left->addLayout(buttons);
    m_tree = new QTreeWidget(m_treePanel);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    left->addWidget(m_tree, 1);
    left->addWidget(new QLabel(
        QStringLiteral("注意：若父节点【显示】，子节点\n【隐藏】，则子节点在【只有隐藏】\n模式下是不能显示。"),
        m_treePanel));
    // Any change of display mode rebuilds the tree from scratch.
    connect(m_cbbType, &QComboBox::currentTextChanged, this, &TfmViewRole::cbbTypeChange);
    connect(m_tree, &QTreeWidget::itemClicked, this, &TfmViewRole::TreeView1Click);

    // Right: the query and the two tabs.
    auto *right = new QWidget(m_splitter);
    auto *rightLayout = new QVBoxLayout(right);
    // Without a margin of its own the result grid holds its ten designed columns whole.
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *query = new QGroupBox(QStringLiteral("权限对象查询"), right);
    auto *q = new QGridLayout(query);
    m_pickers = new SubjectPickers(dm, query);
    q->addWidget(new QLabel(QStringLiteral("部门名称"), query), 0, 0);
    q->addWidget(m_pickers->cmbDept(), 0, 1);
    q->addWidget(new QLabel(QStringLiteral("岗位名称"), query), 0, 2);
    q->addWidget(m_pickers->cmbRoleName(), 0, 3);
    q->addWidget(new QLabel(QStringLiteral("员工名称"), query), 0, 4);
    q->addWidget(m_pickers->cmbEmp(), 0, 5);
    q->addWidget(new QLabel(QStringLiteral("模块名称"), query), 1, 0);
    m_title = new QLineEdit(query);
    m_title->setObjectName(QStringLiteral("bsModulename"));
    q->addWidget(m_title, 1, 1);
    q->addWidget(new QLabel(QStringLiteral("检索类型"), query), 1, 2);
    m_checkTypes = new QComboBox(query);
    m_checkTypes->setObjectName(QStringLiteral("bsCheckTypes"));
    m_checkTypes->addItems({QStringLiteral("单个记录"), QStringLiteral("多个记录")});
    connect(m_checkTypes, &QComboBox::currentIndexChanged, this, &TfmViewRole::bsCheckTypesChange);
    q->addWidget(m_checkTypes, 1, 3);
    auto *view = new QPushButton(QStringLiteral("查询"), query);
    view->setObjectName(QStringLiteral("btnView"));
    view->setAutoDefault(false);
    connect(view, &QPushButton::clicked, this, &TfmViewRole::btnViewClick);
    q->addWidget(view, 1, 4);
    m_checkHide = new QCheckBox(QStringLiteral("隐藏没有分配的"), query);
    m_checkHide->setObjectName(QStringLiteral("bsCheckHide"));
    q->addWidget(m_checkHide, 1, 5);
    auto *note = new QLabel(QStringLiteral("注：1、当所有权限都为‘无’,则在隐藏之列\n"
                                           "    2、双击相应模块行记录打开【权限设置】窗口；右键有导出Excel功能。"),
                            query);
    note->setStyleSheet(QStringLiteral("color: red"));
    q->addWidget(note, 2, 0, 1, 6);
    rightLayout->addWidget(query);

    m_tabs = new QTabWidget(right);
    m_tabs->setObjectName(QStringLiteral("tabsTabWidget"));
    rightLayout->addWidget(m_tabs, 1);

    m_gridModel = new PermissionGridModel(PermissionGridModel::Grid::Subjects, this);
    // Ten widths for the ten columns of the search result grid.
    m_grid = makeGrid(m_tabs, "grid", m_gridModel, {150, 194, 64, 79, 154, 43, 45, 41, 64, 64});
    hideRowNumbers(m_grid);
    auto *n5 = new QAction(QStringLiteral("保存为Excel"), m_grid);
    n5->setObjectName(QStringLiteral("N5"));
    connect(n5, &QAction::triggered, this, &TfmViewRole::N5Click);
    m_grid->addAction(n5);
    connect(m_grid, &QTableView::doubleClicked, this, &TfmViewRole::gridDblClick);
    m_tabs->addTab(m_grid, QStringLiteral("查看权限对象"));

    auto *modulesTab = new QSplitter(Qt::Vertical, m_tabs);
    auto *listBox = new QGroupBox(QStringLiteral("模块列表"), modulesTab);
    auto *listLayout = new QVBoxLayout(listBox);
    m_moduleModel = new DataSetModel(m_groupDS, this);
    // Columns 2 and 3 of the module list are shown through text mappings; the dataset keeps the
    // raw values that DBAdvGrid1DblClick reads.
    m_moduleModel->setDisplayText([](int column, const QString &value) {
        if (column == 2)
            return moduleListAuthText(value);
        if (column == 3)
            return moduleListTypeText(value);
        return value;
    });
    m_moduleList = makeGrid(listBox, "DBAdvGrid1", m_moduleModel, {});
    // The module list gets no export action, so the default menu replaces the actions menu that
    // makeGrid set.
    m_moduleList->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_moduleList->verticalHeader()->setFixedWidth(20);
    connect(m_moduleList, &QTableView::clicked, this, &TfmViewRole::DBAdvGrid1Click);
    connect(m_moduleList, &QTableView::doubleClicked, this, &TfmViewRole::DBAdvGrid1DblClick);
    listLayout->addWidget(m_moduleList);
    auto *entriesBox = new QGroupBox(QStringLiteral("权限详情列表"), modulesTab);
    auto *entriesLayout = new QVBoxLayout(entriesBox);
    m_entryModel = new PermissionGridModel(PermissionGridModel::Grid::Entries, this);
    m_entryList = makeGrid(entriesBox, "GridRolesDis", m_entryModel, {158, 194, 115, 79, 41, 38, 35, 64, 64});
    hideRowNumbers(m_entryList);
    auto *menuItem1 = new QAction(QStringLiteral("保存为Excel"), m_entryList);
    menuItem1->setObjectName(QStringLiteral("MenuItem1"));
    connect(menuItem1, &QAction::triggered, this, &TfmViewRole::MenuItem1Click);
    m_entryList->addAction(menuItem1);
    entriesLayout->addWidget(m_entryList);
    m_tabs->addTab(modulesTab, QStringLiteral("查看模块权限"));

    // Only the right pane grows with the window; the tree starts at 255 pixels and the right pane
    // takes the rest of the designed 1196 width. The tree pane may be dragged shut, the right one
    // may not.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({255, 1196 - 255});
    m_splitter->setCollapsible(0, true);
    m_splitter->setCollapsible(1, false);
    // The size bar's handle is the hot spot: a double-click collapses or opens the tree panel.
    m_splitter->handle(1)->installEventFilter(this);
    // A width is remembered only while it is above zero, so dragging the tree shut keeps the last
    // open width for reopening.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        if (m_splitter->sizes().value(0) > 0)
            m_treePanelWidth = m_splitter->sizes().value(0);
    });

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setMaximumHeight(8);
    m_progress->setTextVisible(false);
    outer->addWidget(m_progress);
    auto *status = new QHBoxLayout;
    status->setObjectName(QStringLiteral("StatusBar1"));
    const int widths[] = {200, 150, 150, 150};
    // Panel 0 holds the fixed label, 1 the searched module count, 2 the shown row count and 3 the
    // module picked in the list.
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // The row count grows by " 无法读取:N" when documents do not parse.
        if (i == 2)
            m_panels[i]->setMinimumWidth(widths[i]);
        else
            m_panels[i]->setFixedWidth(widths[i]);
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        status->addWidget(m_panels[i]);
    }
    m_panels[0]->setText(QStringLiteral("记录行数统计："));
    status->addStretch(1);
    outer->addLayout(status);
}

// Any index outside 0 to 3 gives an empty string.
QString TfmViewRole::statusText(int panel) const
{
    return panel >= 0 && panel < 4 ? m_panels[panel]->text() : QString();
}

void TfmViewRole::showEvent(QShowEvent *event)
{
    // The base showEvent runs first, then the window is centred over its parent and refilled; this
    // happens on every show, not only the first.
    QDialog::showEvent(event);
    centreWindow(this, parentWidget());
    FormShow();
}

bool TfmViewRole::eventFilter(QObject *watched, QEvent *event)
{
    // The double-click is consumed so the splitter itself does not react to it.
    if (watched == m_splitter->handle(1) && event->type() == QEvent::MouseButtonDblClick) {
        RzSizePanel1HotSpotClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfmViewRole::FormShow()
{
    // Departments are filled only while the combo is empty, so showing the dialog again keeps what
    // was chosen; the tree is reloaded every time.
    if (m_pickers->cmbDept()->count() == 0)
        m_pickers->fillDepartments();
    buildTree();
    if (m_splitter->sizes().value(0) > 0)
        m_treePanelWidth = m_splitter->sizes().value(0);
}

void TfmViewRole::buildTree()
{
    // Cleared first so a rebuild does not add a second copy of the groups.
    m_tree->clear();
    addTreeNodes(nullptr, m_tree, loadGroupTree(m_dm, m_cbbType->currentText().trimmed(), 0));
}

void TfmViewRole::cbbTypeChange()
{
    buildTree();
}

void TfmViewRole::bsSkinSpeedButton4Click()
{
    m_tree->expandAll();
}

void TfmViewRole::bsSkinSpeedButton3Click()
{
    buildTree();
}

void TfmViewRole::bsSkinSpeedButton2Click()
{
    close();
}

void TfmViewRole::RzSizePanel1HotSpotClick()
{
    // The right width is read before anything changes, so reopening can give it back.
    const int right = m_splitter->sizes().value(1);
    // Folding happens only when the pane is visible and wider than zero; a pane dragged shut takes
    // the reopen branch. For example, at width 1196 with a 255-pixel tree, folding leaves 941, and
    // reopening restores 1196 with sizes 255 and the old right width.
    if (!m_treePanel->isHidden() && m_splitter->sizes().value(0) > 0) {
        // The window may have been resized since it was shown; reopening gives back what is seen.
        m_treePanelWidth = m_splitter->sizes().value(0);
        // Hidden, the panel no longer counts towards the window's minimum width.
        m_treePanel->hide();
        m_splitter->updateGeometry();
        // Activating the layout puts the smaller minimum in place before the window shrinks.
        layout()->activate();
        resize(width() - m_treePanelWidth, height());
    } else {
        m_treePanel->show();
        resize(width() + m_treePanelWidth, height());
        m_splitter->setSizes({m_treePanelWidth, right});
    }
}

void TfmViewRole::btnViewClick()
{
    QComboBox *dept = m_pickers->cmbDept();
    // The department is the one required field; without it the search does not start.
    if (dept->currentText().isEmpty()) {
        showMessage(this, kCaption, QStringLiteral("必须选择岗位"), MsgIcon::Information);
        dept->setFocus();
        return;
    }
    // The pickers decide which of department, post or employee the search is about.
    const Subject subject = m_pickers->resolve();
    PermissionQuery query;
    query.subjectType = subject.type;
    query.subjectName = subject.name;
    query.dept = dept->currentText();
    query.post = m_pickers->cmbRoleName()->currentText();
    query.titleText = m_title->text();
    query.multiple = m_checkTypes->currentText() == QStringLiteral("多个记录");
    query.hideUnassigned = m_checkHide->isChecked();

    bool started = false;
    // The callback gets done and total from searchPermissions; its first call switches to the
    // result tab and sets the bar's range.
    const PermissionSearch result = searchPermissions(m_searchDS, query, [&](int done, int total) {
        if (!started) {
            started = true;
            m_tabs->setCurrentIndex(0);
            m_progress->setRange(0, total);
            m_progress->setValue(0);
        }
        m_progress->setValue(done);
        // Let the bar move on long searches without taking user input meanwhile.
        if (done % 200 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // On failure or an empty result, the grid and the status panels keep the previous search.
    if (!result.ok) {
        showError(this, result.error);
        return;
    }
    if (result.modules == 0) {
        showMessage(this, kCaption, QStringLiteral("没有您要的记录"), MsgIcon::Warning);
        return;
    }
    m_gridModel->showSearch(result);
    m_panels[1]->setText(QStringLiteral("检索模块数是:%1").arg(result.modules));
    QString shown = QStringLiteral("显示有效数量:%1").arg(result.rows.size());
    // A document that does not parse is listed with no rights; say how many there were.
    if (result.unreadable > 0)
        shown += QStringLiteral(" 无法读取:%1").arg(result.unreadable);
    m_panels[2]->setText(shown);
    m_progress->setValue(0);
}

void TfmViewRole::openEditor(const QString &name, int moduleType)
{
    // Types 1 to 4 open an editor, and only when ModuleEditors was given; the dialog closes in
    // every case.
    if (m_editors && moduleType >= 1 && moduleType <= 4)
        m_editors->open(name, moduleType);
    close();
}

void TfmViewRole::gridDblClick()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0)
        return;
    const QString name = cellText(m_grid, row, 0).trimmed();
    if (name.isEmpty())
        return;
    // Column 3 holds the module type as text; its position in this list plus one is the type
    // number, so the second name gives 2 and an unknown text gives 0, which opens nothing.
    const QString type = cellText(m_grid, row, 3).trimmed();
    const QStringList types{QStringLiteral("工作流"), QStringLiteral("报表"), QStringLiteral("图表"),
                            QStringLiteral("自定义模块")};
    openEditor(name, int(types.indexOf(type)) + 1);
}

void TfmViewRole::clearEntryList()
{
    m_entryModel->clear();
}

void TfmViewRole::TreeView1Click()
{
    // The module tab is shown and the old entries cleared even when loading the group fails.
    m_tabs->setCurrentIndex(1);
    clearEntryList();
    QTreeWidgetItem *item = m_tree->currentItem();
    bool ok = item != nullptr;
    if (ok) {
        // The dataset is closed and re-queried with the clicked group's id as parameter a.
        m_groupDS->close();
        m_groupDS->setCommandText(QString::fromUtf8(sql::permissionGroupModules));
        m_groupDS->setParam(QStringLiteral("a"), item->data(0, Qt::UserRole).toString());
        ok = m_groupDS->open();
    }
    if (!ok) {
        showMessage(this, kCaption, QStringLiteral("数据有问题,请查看数据库信息"), MsgIcon::Warning);
        return;
    }
    // Five widths for the module list, set again after each successful load.
    const int widths[] = {164, 200, 90, 95, 200};
    for (int c = 0; c < 5; ++c)
        m_moduleList->setColumnWidth(c, widths[c]);
}

void TfmViewRole::DBAdvGrid1Click()
{
    // Nothing happens until a group has been loaded from the tree.
    if (!m_groupDS->isOpen())
        return;
    const QString caption = QStringLiteral("查看模块权限");
    if (m_groupDS->isEmpty()) {
        showMessage(this, QStringLiteral("模块权限"), QStringLiteral("没有模块记录不能选择"), MsgIcon::Warning);
        return;
    }
    clearEntryList();
    // With no current index, the first row is used.
    const int row = qMax(0, m_moduleList->currentIndex().row());
    // Name and title come from the dataset's first two columns, not from the shown text.
    const QString name = m_groupDS->rows().at(row).value(0).toString();
    const QString title = m_groupDS->rows().at(row).value(1).toString();
    m_panels[3]->setText(name + QLatin1Char('-') + title);
    const EntryList list = loadEntryList(m_moduleDS, name);
    if (list.status == EntryList::BadDocument) {
        showMessage(this, caption, QStringLiteral("查询XML记录有问题"), MsgIcon::Warning);
        return;
    }
    // Any status other than Listed, a failed query included, ends with the same not-found message.
    if (list.status != EntryList::Listed) {
        showMessage(this, caption, QStringLiteral("没有查询模块记录"), MsgIcon::Warning);
        return;
    }
    m_entryModel->showEntries(name, title, list.entries);
}

void TfmViewRole::DBAdvGrid1DblClick()
{
    // The current row is checked against the dataset's record count before it is read.
    const int row = m_moduleList->currentIndex().row();
    if (!m_groupDS->isOpen() || row < 0 || row >= m_groupDS->recordCount())
        return;
    const QString name = m_groupDS->rows().at(row).value(0).toString().trimmed();
    if (name.isEmpty())
        return;
    // Column 3 is read raw from the dataset, so the number converts directly; openEditor ignores
    // values outside 1 to 4.
    openEditor(name, m_groupDS->rows().at(row).value(3).toString().trimmed().toInt());
}

} // namespace quorel
