/*
 * Provides the small dialogs that maintain the group tree, all built on GroupDialogBase. The base
 * class places labelled rows one at a time into a grid, adds a main button and a close button, and
 * sends both the main button and Return in m_enterField to the subclass's mainAction through
 * runMain. The five subclasses add a root group, add a child group, rename a group, show or hide a
 * group and delete a group, each through the catalogue operations on m_dm. After a change,
 * reloadTree calls the caller's Reload function. The add dialogs stay open for the next entry,
 * while rename, show/hide and a successful delete close.
 */
#include "catalogue/groupDialogs.h"

#include "catalogue/newModule.h"
#include "store/DM.h"
#include "store/catalogueOps.h"
#include "widgets/KeyPreview.h"
#include "widgets/MessageBox.h"
#include "widgets/formkit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorel {

namespace {
// These captions are shared by the confirmation, error and notice boxes below.
const QString kConfirm = QStringLiteral("确认");
const QString kError = QStringLiteral("错误");
const QString kNotice = QStringLiteral("提示");
} // namespace

GroupDialogBase::GroupDialogBase(TDMFrm *dm, QWidget *parent, const QString &objectName, const QString &caption,
                                 Reload reload)
    : QDialog(parent)
    , m_dm(dm)
    , m_reload(std::move(reload))
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    m_grid = new QGridLayout;
    layout->addLayout(m_grid);
    // Return in the field held in m_enterField runs the main action and is consumed; every other
    // key passes on. m_enterField stays null until a subclass sets it, and the check covers that.
    new KeyPreview(
        this,
        [this](QWidget *w, QKeyEvent *k) {
            if (isEnter(k) && m_enterField && w == m_enterField) {
                runMain();
                return true;
            }
            return false;
        },
        nullptr);
}

// Each call takes the next grid row: the label goes in column 0 and the widget in column 1. A
// non-editable field is a disabled line edit that only shows a value.
QLineEdit *GroupDialogBase::addField(const QString &name, const QString &label, const QString &text, bool editable)
{
    auto *e = new QLineEdit(text, this);
    e->setObjectName(name);
    e->setEnabled(editable);
    e->setMinimumWidth(200);
    m_grid->addWidget(new QLabel(label, this), m_row, 0);
    m_grid->addWidget(e, m_row++, 1);
    return e;
}

QLabel *GroupDialogBase::addLabel(const QString &name, const QString &label, const QString &text)
{
    auto *l = new QLabel(text, this);
    l->setObjectName(name);
    m_grid->addWidget(new QLabel(label, this), m_row, 0);
    m_grid->addWidget(l, m_row++, 1);
    return l;
}

// Subclasses pass runMain as main, so the click reaches the virtual mainAction.
void GroupDialogBase::addButtons(const QString &mainCaption, void (GroupDialogBase::*main)())
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    QPushButton *ok = addButton(this, row, "btnMain", mainCaption);
    QPushButton *close = addButton(this, row, "btnClose", QStringLiteral("关闭"));
    connect(ok, &QPushButton::clicked, this, main);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // This relies on layout() being the QVBoxLayout made in the constructor.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void GroupDialogBase::addGroupFromField(const QString &emptyMessage, const QVariant &parent)
{
    // The empty check uses the raw text, so a name of only spaces passes here and reaches
    // fitsColumn as an empty trimmed string.
    if (m_enterField->text().isEmpty()) {
        showError(this, emptyMessage);
        m_enterField->setFocus();
        return;
    }
    // fitsColumn checks the trimmed name against kGroupTitleLimit, while addGroup receives the
    // text as typed.
    if (!fitsColumn(this, m_enterField->text().trimmed(), kGroupTitleLimit)) {
        m_enterField->setFocus();
        return;
    }
    if (!askYesNo(this, kConfirm, QStringLiteral("确定要添加该栏目吗?")))
        return;
    // On failure, the typed name stays in the field for another try.
    if (!addGroup(m_dm, parent, m_enterField->text())) {
        showError(this, QStringLiteral("添加失败"));
        return;
    }
    showNotice(this, QStringLiteral("添加成功"));
    reloadTree();
    // The dialog stays open for the next group.
    m_enterField->clear();
    m_enterField->setFocus();
}

void GroupDialogBase::reloadTree()
{
    // An empty Reload is skipped.
    if (m_reload)
        m_reload();
}

void GroupDialogBase::reloadAndClose()
{
    reloadTree();
    close();
}

// ---- add a top-level group

TaddModuleRootFrm::TaddModuleRootFrm(TDMFrm *dm, QWidget *parent, Reload reload)
    : GroupDialogBase(dm, parent, QStringLiteral("addModuleRootFrm"), QStringLiteral("添加根栏目"), std::move(reload))
{
    // A root group shows ID "0", which matches the parent value that mainAction passes.
    addLabel(QStringLiteral("lblID"), QStringLiteral("序  号ID："), QStringLiteral("0"));
    m_enterField = addField(QStringLiteral("edtName"), QStringLiteral("栏目名："), QString(), true);
    limitLength(m_enterField, kGroupTitleLimit);
    addButtons(QStringLiteral("添加"), &GroupDialogBase::runMain);
}

void TaddModuleRootFrm::mainAction()
{
    // The root's parent goes in as the string "0", while the child dialog passes an int; the
    // QVariant carries either.
    addGroupFromField(QStringLiteral("栏目名不能为空"), QStringLiteral("0"));
}

// ---- add a child group

TaddModulesBoxfrm::TaddModulesBoxfrm(TDMFrm *dm, QWidget *parent, const QString &parentTitle, const QString &parentId,
                                     Reload reload)
    : GroupDialogBase(dm, parent, QStringLiteral("addModulesBoxfrm"), QStringLiteral("添加子栏目"), std::move(reload))
    , m_parentId(parentId)
{
    addLabel(QStringLiteral("lblParent"), QStringLiteral("父栏目名："), parentTitle);
    addLabel(QStringLiteral("lblID"), QStringLiteral("序  号ID："), parentId);
    m_enterField = addField(QStringLiteral("edtName"), QStringLiteral("子栏目名："), QString(), true);
    limitLength(m_enterField, kGroupTitleLimit);
    addButtons(QStringLiteral("添加"), &GroupDialogBase::runMain);
}

void TaddModulesBoxfrm::mainAction()
{
    // The parent ID is trimmed and converted with toInt. Text that is not a number becomes 0, the
    // same parent a root group gets.
    addGroupFromField(QStringLiteral("子栏目名不能为空"), m_parentId.trimmed().toInt());
}

// ---- rename

TupdateModulenameFrm::TupdateModulenameFrm(TDMFrm *dm, QWidget *parent, const QString &title, const QString &id,
                                           Reload reload)
    : GroupDialogBase(dm, parent, QStringLiteral("updateModulenameFrm"), QStringLiteral("更改栏目名称"),
                      std::move(reload))
    , m_id(id)
{
    addField(QStringLiteral("edtCurrent"), QStringLiteral("当前名称："), title, false);
    // The new-name field is also the Return field, so Return there renames.
    m_name = m_enterField = addField(QStringLiteral("edtName"), QStringLiteral("新  名  称："), QString(), true);
    limitLength(m_name, kGroupTitleLimit);
    addField(QStringLiteral("edtID"), QStringLiteral("序 号 ID："), id, false);
    addButtons(QStringLiteral("更改"), &GroupDialogBase::runMain);
}

void TupdateModulenameFrm::mainAction()
{
    // The empty check uses the untrimmed text.
    if (m_name->text().isEmpty()) {
        showMessage(this, kError, QStringLiteral("新名称不能为空"), MsgIcon::Information);
        m_name->setFocus();
        return;
    }
    if (!fitsColumn(this, m_name->text().trimmed(), kGroupTitleLimit)) {
        m_name->setFocus();
        return;
    }
    if (!askYesNo(this, kConfirm, QStringLiteral("确定要更新名称吗?")))
        return;
    if (!renameGroup(m_dm, m_id, m_name->text())) {
        showError(this, QStringLiteral("更新失败"));
        return;
    }
    showMessage(this, QStringLiteral("成功"), QStringLiteral("更新成功,请刷新显示"), MsgIcon::Information);
    // Only a successful rename reloads and closes.
    reloadAndClose();
}

// ---- show or hide

ThideModuleFrm::ThideModuleFrm(TDMFrm *dm, QWidget *parent, const QString &title, const QString &id, Reload reload)
    : GroupDialogBase(dm, parent, QStringLiteral("hideModuleFrm"), QStringLiteral("显示/隐藏目录"), std::move(reload))
    , m_id(id)
{
    addField(QStringLiteral("edtCurrent"), QStringLiteral("当前名称："), title, false);
    addField(QStringLiteral("edtID"), QStringLiteral("序 号 ID："), id, false);
    m_state = addLabel(QStringLiteral("lblState"), QStringLiteral("当前状态："), QString());
    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("cmbState"));
    // The list holds three items, the last one empty. Index -1 starts with nothing chosen, so
    // currentText stays empty until the user picks.
    m_choice->addItems({QStringLiteral("隐藏"), QStringLiteral("显示"), QString()});
    m_choice->setCurrentIndex(-1);
    // New rows go after grid()->rowCount(): the three rows added above make it 3, so the chooser
    // goes in row 3 and the note in row 4, spanning both columns.
    const int row = grid()->rowCount();
    grid()->addWidget(new QLabel(QStringLiteral("更改状态："), this), row, 0);
    grid()->addWidget(m_choice, row, 1);
    grid()->addWidget(new QLabel(QStringLiteral("注：只支持更改当前一个节点"), this), row + 1, 0, 1, 2);
    addButtons(QStringLiteral("更改"), &GroupDialogBase::runMain);
}

QString ThideModuleFrm::stateText() const
{
    return m_state->text();
}

void ThideModuleFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The state is read again on every show.
    FormShow();
}

void ThideModuleFrm::FormShow()
{
    QString state;
    // The state text is filled in only for Found. Duplicated clears it and warns; Missing clears
    // it without a message.
    switch (readGroupShow(m_dm, m_id, &state)) {
    case GroupShowState::Found:
        m_state->setText(state);
        break;
    case GroupShowState::Duplicated:
        m_state->clear();
        showMessage(this, kNotice, QStringLiteral("存在多个值，请检查目录树id有重复数值"), MsgIcon::Warning);
        break;
    case GroupShowState::Missing:
        m_state->clear();
        break;
    }
}

void ThideModuleFrm::mainAction()
{
    const QString choice = m_choice->currentText().trimmed();
    if (choice.isEmpty()) {
        showMessage(this, kNotice, QStringLiteral("【修改值不能为空】"), MsgIcon::Warning);
        return;
    }
    // A choice equal to the current state is refused, because there is nothing to update.
    if (choice == m_state->text().trimmed()) {
        showMessage(this, kNotice, QStringLiteral("【修改值】与【当前值】相等，没有必要更新"), MsgIcon::Warning);
        return;
    }
    if (!askYesNo(this, kConfirm, QStringLiteral("确定要更新【隐藏/显示】吗?")))
        return;
    // The flag is true only for "显示"; "隐藏" sends false.
    if (setGroupShow(m_dm, m_id, choice == QStringLiteral("显示")))
        showMessage(this, kNotice, QStringLiteral("更改成功"), MsgIcon::Warning);
    else
        showMessage(this, kNotice, QStringLiteral("更改失败"), MsgIcon::Error);
    // The tree is reloaded and the dialog closed whether or not the change succeeded.
    reloadAndClose();
}

// ---- delete

TdeleteModuleFrm::TdeleteModuleFrm(TDMFrm *dm, QWidget *parent, const QString &title, const QString &id, Reload reload)
    : GroupDialogBase(dm, parent, QStringLiteral("deleteModuleFrm"), QStringLiteral("删除栏目"), std::move(reload))
    , m_id(id)
{
    addField(QStringLiteral("edtID"), QStringLiteral("序 号 ID："), id, false);
    addField(QStringLiteral("edtCurrent"), QStringLiteral("当前名称："), title, false);
    // The confirmation field is also the Return field, so Return there tries the delete.
    m_confirm = m_enterField =
        addField(QStringLiteral("edtConfirm"), QStringLiteral("请输入\"OK\"以确认删除！"), QString(), true);
    addButtons(QStringLiteral("删除"), &GroupDialogBase::runMain);
}

void TdeleteModuleFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the confirmation field each time the dialog is shown.
    m_confirm->setFocus();
}

void TdeleteModuleFrm::mainAction()
{
    // Only the exact, case-sensitive "OK" goes on; anything else returns without a message.
    if (m_confirm->text() != QLatin1String("OK"))
        return;
    // Each refusal shows its reason and leaves the dialog open. Only Deleted goes on to reload and
    // close.
    switch (deleteGroup(m_dm, m_id)) {
    case GroupDeleteResult::HasChildren:
        showError(this, QStringLiteral("有子栏目不能删除数据"));
        return;
    case GroupDeleteResult::HasModules:
        showError(this, QStringLiteral("在子表system_Modules中有相应项目不能删除该栏目"));
        return;
    case GroupDeleteResult::DuplicateId:
        showError(this, QStringLiteral("有两个ID相同的栏目，不能删除数据"));
        return;
    case GroupDeleteResult::Failed:
        showError(this, QStringLiteral("删除失败"));
        return;
    case GroupDeleteResult::Deleted:
        break;
    }
    showNotice(this, QStringLiteral("删除成功"));
    reloadAndClose();
}

} // namespace quorel
