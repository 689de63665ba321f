/*
 * Fills a tree with the departments whose name contains a search text, each holding its posts and
 * each post its employees, and turns the selected node into a permission subject. A search reads
 * departments through ShareDS and builds each subtree with departmentItem through ShareDS2 and
 * ShareDS3. Between departments the window gets its events in slices. m_searching keeps a second
 * search from starting inside the first, and a stop, from the button or from hiding the window, is
 * read only after each department.
 */
#include "rules/QuickSettingTree.h"

#include "store/DM.h"
#include "store/Statements.h"
#include "widgets/formkit.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quorel {

namespace {
// How long the search may keep the window from its input.
constexpr qint64 kSliceMs = 50;

// Closes the data set before changing its statement, so the new parameter takes effect on a fresh
// open; returns whether the open succeeded.
bool openWith(SqlComponent *ds, const char *statement, const QString &param, const QString &value)
{
    ds->close();
    ds->setCommandText(QString::fromUtf8(statement));
    ds->setParam(param, value);
    return ds->open();
}
} // namespace

QuickSettingTree::QuickSettingTree(TDMFrm *dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *box = new QGroupBox(QStringLiteral("权限快捷设置"), this);
    auto *boxLayout = new QVBoxLayout(box);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("第一层"), box));
    m_search = new QLineEdit(box);
    m_search->setObjectName(QStringLiteral("edtCheck"));
    row->addWidget(m_search);
    m_check = addButton(box, row, "btnCheck", QStringLiteral("查询"));
    connect(m_check, &QPushButton::clicked, this, &QuickSettingTree::btnCheckClick);
    connect(addButton(box, row, "btnZK", QStringLiteral("展开")), &QPushButton::clicked, this,
            &QuickSettingTree::btnZKClick);
    connect(addButton(box, row, "btnGB", QStringLiteral("刷新")), &QPushButton::clicked, this,
            &QuickSettingTree::btnGBClick);
    boxLayout->addLayout(row);
    auto *hint =
        new QLabel(QStringLiteral("右击节点添加，权限内容左侧有效。这里只加权限对象（部门、岗位、个人）"), box);
    hint->setWordWrap(true);
    boxLayout->addWidget(hint);
    layout->addWidget(box);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tv"));
    m_tree->setHeaderHidden(true);
    // With actions as the context menu, a right click on the tree offers the "添加" action, as the
    // hint label says.
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_add = new QAction(QStringLiteral("添加"), m_tree);
    m_add->setObjectName(QStringLiteral("N1"));
    m_tree->addAction(m_add);
    connect(m_add, &QAction::triggered, this, &QuickSettingTree::N1Click);
    layout->addWidget(m_tree, 1);

    auto *bottom = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pba"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    bottom->addWidget(m_progress, 1);
    m_stop = addButton(this, bottom, "btnStop", QStringLiteral("停止"));
    m_stop->setEnabled(false);
    connect(m_stop, &QPushButton::clicked, this, &QuickSettingTree::btnStopClick);
    layout->addLayout(bottom);
}

QTreeWidgetItem *QuickSettingTree::departmentItem(const QString &name)
{
    // Built whole before it joins the tree, so the view hears of it once.
    auto *dept = new QTreeWidgetItem(QStringList{name});
    // ShareDS2 and ShareDS3 are reopened for every department and every post, so each department
    // costs one post query plus one employee query per post.
    openWith(m_dm->ShareDS2, sql::postsOfDept, QStringLiteral("dept"), trimmedText(name));
    const auto posts = m_dm->ShareDS2->rows();
    for (const auto &postRow : posts) {
        auto *post = new QTreeWidgetItem(dept, QStringList{postRow.value(0).toString()});
        openWith(m_dm->ShareDS3, sql::employeesOfPost, QStringLiteral("gwmc"), trimmedText(post->text(0)));
        // An employee node reads first column, "-", second column; selectedSubject later takes the
        // part before the first "-" as the subject.
        for (const auto &emp : m_dm->ShareDS3->rows())
            new QTreeWidgetItem(post, QStringList{emp.value(0).toString() + u'-' + emp.value(1).toString()});
    }
    return dept;
}

void QuickSettingTree::btnCheckClick()
{
    // Enter in the search edit while a search runs.
    if (m_searching)
        return;
    m_tree->clear();
    SqlComponent *depts = m_dm->ShareDS;
    // The search text is trimmed and wrapped as "%text%" for the department query's pattern
    // parameter.
    openWith(depts, sql::deptsLike, QStringLiteral("pattern"), u'%' + trimmedText(m_search->text()) + u'%');
    // The bar is reset before the empty check, so a search that finds nothing leaves it at 0.
    m_progress->setValue(0);
    if (depts->isEmpty())
        return;
    // Maximum and minimum both 0 would show a busy bar; a single department gets a bar that stands.
    m_progress->setRange(0, std::max(1, depts->recordCount() - 1));
    // A copy: the window handles input between departments, and nothing may pull the rows away.
    const QVector<QVector<QVariant>> rows = depts->rows();

    // processEvents may let this widget be deleted; the guard is then null, and the loop returns
    // without touching any member.
    const QPointer<QuickSettingTree> alive(this);
    // m_stopRequested is cleared so that a stop left over from an earlier search cannot end this
    // one.
    m_searching = true;
    m_stopRequested = false;
    m_check->setEnabled(false);
    m_stop->setEnabled(true);
    // The first department shows at once; after that the window takes its events in slices.
    QElapsedTimer slice;
    slice.start();
    bool first = true;
    for (const auto &deptRow : rows) {
        // Each department goes first, so the tree lists them in descending order.
        m_tree->insertTopLevelItem(0, departmentItem(deptRow.value(0).toString()));
        m_progress->setValue(m_progress->value() + 1);
        // The first department always hands over events. After that it happens only once 50 ms
        // have passed, checked after each whole department, so one slow department still blocks
        // until it is built.
        if (first || slice.hasExpired(kSliceMs)) {
            first = false;
            QCoreApplication::processEvents();
            if (!alive)
                return;
            slice.restart();
        }
        // Checked after the department is inserted, so the one being built when stop was pressed
        // stays in the tree.
        if (m_stopRequested)
            break;
    }
    m_searching = false;
    m_check->setEnabled(true);
    m_stop->setEnabled(false);
    // Top-level row 0 is the department inserted last.
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    m_progress->setValue(0);
}

void QuickSettingTree::btnStopClick()
{
    // Outside a search the flag stays false, so a stray click changes nothing.
    m_stopRequested = m_searching;
}

void QuickSettingTree::hideEvent(QHideEvent *event)
{
    // Hiding asks for a stop; the loop sees it at its next check, after the department being
    // built.
    btnStopClick();
    QWidget::hideEvent(event);
}

void QuickSettingTree::btnZKClick()
{
    if (m_tree->topLevelItemCount() > 0)
        m_tree->expandAll();
}

void QuickSettingTree::btnGBClick()
{
    if (m_tree->topLevelItemCount() > 0)
        m_tree->collapseAll();
}

// Depth is counted by walking up the parents. A department (depth 0) gives kind "2" with its name
// and a post (1) kind "1". An employee (2) gives kind "3" with the text before the first "-", so
// "E7-name" gives "E7".
std::optional<Subject> QuickSettingTree::selectedSubject() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (m_tree->topLevelItemCount() == 0 || !item)
        return std::nullopt;
    int level = 0;
    for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        ++level;
    const QString text = trimmedText(item->text(0));
    if (level == 0)
        return Subject{QStringLiteral("2"), text};
    if (level == 1)
        return Subject{QStringLiteral("1"), text};
    return Subject{QStringLiteral("3"), text.section(u'-', 0, 0)};
}

void QuickSettingTree::N1Click()
{
    if (const auto subject = selectedSubject())
        emit subjectChosen(*subject);
}

} // namespace quorel
