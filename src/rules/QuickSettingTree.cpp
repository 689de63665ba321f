#include "QuickSettingTree.h"

#include "DM.h"
#include "formkit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorel {

namespace {
// The names reach the statements as bound values, so an apostrophe in them is just a character.
const char kDeptsLike[] = "select distinct DeptName from HR_Dept where DeptName like :pattern order by DeptName";
const char kPostsOfDept[] = "select JobName from HR_Jobs where Job_Dept=:dept";
const char kEmployeesOfPost[] = "select Number,Employee_Name from HR_Employees where GWMC=:gwmc";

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
    connect(addButton(box, row, "btnCheck", QStringLiteral("查询")), &QPushButton::clicked, this,
            &QuickSettingTree::btnCheckClick);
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
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_add = new QAction(QStringLiteral("添加"), m_tree);
    m_add->setObjectName(QStringLiteral("N1"));
    m_tree->addAction(m_add);
    connect(m_add, &QAction::triggered, this, &QuickSettingTree::N1Click);
    layout->addWidget(m_tree, 1);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pba"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
}

void QuickSettingTree::btnCheckClick()
{
    m_tree->clear();
    SqlComponent *depts = m_dm->ShareDS;
    openWith(depts, kDeptsLike, QStringLiteral("pattern"), u'%' + trimmedText(m_search->text()) + u'%');
    m_progress->setValue(0);
    if (depts->isEmpty())
        return;
    m_progress->setRange(0, depts->recordCount() - 1);
    for (const auto &deptRow : depts->rows()) {
        auto *dept = new QTreeWidgetItem(QStringList{deptRow.value(0).toString()});
        // Each department goes first, so the tree lists them in descending order.
        m_tree->insertTopLevelItem(0, dept);
        openWith(m_dm->ShareDS2, kPostsOfDept, QStringLiteral("dept"), trimmedText(dept->text(0)));
        const auto posts = m_dm->ShareDS2->rows();
        for (const auto &postRow : posts) {
            auto *post = new QTreeWidgetItem(dept, QStringList{postRow.value(0).toString()});
            openWith(m_dm->ShareDS3, kEmployeesOfPost, QStringLiteral("gwmc"), trimmedText(post->text(0)));
            for (const auto &emp : m_dm->ShareDS3->rows())
                new QTreeWidgetItem(post, QStringList{emp.value(0).toString() + u'-' + emp.value(1).toString()});
        }
        m_progress->setValue(m_progress->value() + 1);
    }
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    m_progress->setValue(0);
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
