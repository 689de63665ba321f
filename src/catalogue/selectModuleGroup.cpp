/*
 * Builds the group chooser: a filter combo, a tree of groups loaded through the data module, a
 * context menu that opens the dialogs for adding, renaming, showing or hiding and deleting groups,
 * and buttons to confirm or close. Each showing resets the answer and reloads the tree, and every
 * maintenance dialog gets reload as its callback so the tree follows its changes. Confirming with
 * a selected group stores that group's id and title and accepts; every other way out passes
 * through reject, which sets the answer to "cancelinfo" unless a group was confirmed.
 */
#include "catalogue/selectModuleGroup.h"

#include "catalogue/groupDialogs.h"
#include "store/DM.h"
#include "store/catalogueOps.h"
#include "widgets/MessageBox.h"
#include "widgets/formkit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorel {

TselectModuleGroupFrm::TselectModuleGroupFrm(TDMFrm *dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("selectModuleGroupFrm"));
    setWindowTitle(QStringLiteral("选择栏目"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    // Every button is made on this dialog through addButton, with its caption read as UTF-8.
    auto button = [this](QBoxLayout *row, const char *name, const char *caption) {
        return addButton(this, row, name, QString::fromUtf8(caption));
    };
    connect(button(top, "btnExpand", "全部展开"), &QPushButton::clicked, this, &TselectModuleGroupFrm::btnExpandClick);
    connect(button(top, "btnRefresh", "刷新"), &QPushButton::clicked, this, &TselectModuleGroupFrm::reload);
    top->addWidget(new QLabel(QStringLiteral("显示模式："), this));
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("cbbType"));
    // reload passes the trimmed text of the current item to loadGroupTree, so these texts are the
    // values that function receives.
    m_filter->addItems({QStringLiteral("全部"), QStringLiteral("只有显示"), QStringLiteral("只有隐藏")});
    top->addWidget(m_filter);
    top->addStretch();
    layout->addLayout(top);
    auto *note = new QLabel(
        QStringLiteral("注意：若父节点【显示】，子节点【隐藏】，则\n子节点在【只有隐藏】模式下是不能显示。"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    layout->addWidget(note);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    // With a custom policy the tree only emits customContextMenuRequested; the connection below
    // pops up m_menu in answer.
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_tree, 1);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const char *name, const char *caption, void (TselectModuleGroupFrm::*slot)()) {
        QAction *a = m_menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
    };
    item("N1", "添加根栏目", &TselectModuleGroupFrm::N1Click);
    item("N2", "添加子栏目", &TselectModuleGroupFrm::N2Click);
    item("N3", "更改栏目名", &TselectModuleGroupFrm::N3Click);
    item("N4", "显示/隐藏目录", &TselectModuleGroupFrm::N4Click);
    m_menu->addSeparator();
    item("N6", "删除栏目", &TselectModuleGroupFrm::N6Click);
    // The position arrives in viewport coordinates, so it is mapped to global through the viewport
    // and not through the tree.
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_tree->viewport()->mapToGlobal(pos)); });

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    connect(button(bottom, "btnOK", "更改所属"), &QPushButton::clicked, this, &TselectModuleGroupFrm::btnOKClick);
    connect(button(bottom, "btnClose", "关闭"), &QPushButton::clicked, this, &TselectModuleGroupFrm::btnCloseClick);
    layout->addLayout(bottom);

    connect(m_filter, &QComboBox::currentIndexChanged, this, &TselectModuleGroupFrm::reload);
    resize(420, 520);
}

void TselectModuleGroupFrm::showEvent(QShowEvent *event)
{
    // The answer is cleared on each showing so that a group confirmed at an earlier opening is not
    // returned again; the tree is filled before the base showEvent so it is complete when it
    // appears.
    m_confirmed = false;
    m_answerId.clear();
    m_answerTitle.clear();
    reload();
    QDialog::showEvent(event);
}

void TselectModuleGroupFrm::reload()
{
    m_tree->clear();
    if (m_dm)
        addNodes(loadGroupTree(m_dm, m_filter->currentText().trimmed()), nullptr);
}

// Builds the tree in the same nesting as the GroupNode list, top-level items when parent is null,
// with each group's id kept in Qt::UserRole for findGroup and selectedGroup.
void TselectModuleGroupFrm::addNodes(const QVector<GroupNode> &nodes, QTreeWidgetItem *parent)
{
    for (const GroupNode &n : nodes) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, n.title);
        item->setData(0, Qt::UserRole, n.id);
        addNodes(n.children, item);
    }
}

QTreeWidgetItem *TselectModuleGroupFrm::findGroup(int id) const
{
    // Walks every item at every depth and returns the first whose stored id converts to id.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == id)
            return *it;
    return nullptr;
}

bool TselectModuleGroupFrm::selectedGroup(QString *id, QString *title)
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // A current item that is no longer selected counts as no selection.
    if (!item || !item->isSelected())
        return false;
    *id = QString::number(item->data(0, Qt::UserRole).toInt());
    *title = item->text(0);
    return true;
}

void TselectModuleGroupFrm::btnExpandClick()
{
    m_tree->expandAll();
}

void TselectModuleGroupFrm::btnOKClick()
{
    QString id, title;
    // Without a selection the OK button does nothing, and the dialog stays open.
    if (!selectedGroup(&id, &title))
        return;
    m_confirmed = true;
    m_answerId = id;
    m_answerTitle = title;
    accept();
}

void TselectModuleGroupFrm::btnCloseClick()
{
    // QDialog closes a visible dialog through reject, so the Close button also leaves "cancelinfo"
    // as the answer.
    close();
}

void TselectModuleGroupFrm::reject()
{
    // After a confirmed choice the stored answer is kept; otherwise Escape, the window's close
    // button and Close all mark the answer as cancelled.
    if (!m_confirmed) {
        m_answerId = QStringLiteral("cancelinfo");
        m_answerTitle.clear();
    }
    QDialog::reject();
}

void TselectModuleGroupFrm::N1Click()
{
    // Adding a top-level group needs no selection, so this dialog is opened directly.
    TaddModuleRootFrm dlg(m_dm, this, [this] { reload(); });
    dlg.exec();
}

// Shared by the child, rename, show/hide and delete entries: each of these dialogs is made with
// the selected group's title and id, and nothing is opened when no group is selected.
template<class Dialog> void TselectModuleGroupFrm::openForSelected()
{
    QString id, title;
    if (!selectedGroup(&id, &title)) {
        showMessage(this, QStringLiteral("提示"), QStringLiteral("请选择相应节点操作"), MsgIcon::Warning);
        return;
    }
    Dialog dlg(m_dm, this, title, id, [this] { reload(); });
    dlg.exec();
}

void TselectModuleGroupFrm::N2Click()
{
    openForSelected<TaddModulesBoxfrm>();
}
void TselectModuleGroupFrm::N3Click()
{
    openForSelected<TupdateModulenameFrm>();
}
void TselectModuleGroupFrm::N4Click()
{
    openForSelected<ThideModuleFrm>();
}
void TselectModuleGroupFrm::N6Click()
{
    openForSelected<TdeleteModuleFrm>();
}

} // namespace quorel
