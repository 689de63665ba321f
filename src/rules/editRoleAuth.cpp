/*
 * An editor window for a module's authentication section. It shows a grid of entries on the left,
 * with subject pickers, check boxes for the add, view and modify rights, and a range picker for
 * viewing and modifying. A quick-setting tree sits on the right. New entries come either from the
 * Add button, which uses the pickers, or from the tree's subjectChosen signal. Both paths go
 * through appendEntry, then Refresh and recordStep. Clicking a grid row loads that entry back into
 * the widgets, and Modify writes the widgets into the current entry.
 */
#include "rules/editRoleAuth.h"

#include "rules/QuickSettingTree.h"
#include "store/codes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quorel {

TeditRoleAuthFrm::TeditRoleAuthFrm(TDMFrm *dm, QWidget *parent)
    : TRuleEditorFrm(dm, parent, QStringLiteral("设置操作权限"), {1054, 662}, SectionKind::RoleAuth,
                     QStringLiteral("权限"))
{
    setObjectName(QStringLiteral("editRoleAuthFrm"));
    auto *layout = new QHBoxLayout(this);
    auto *left = new QWidget(this);
    left->setFixedWidth(577);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // The grid comes from the base editor and is moved into the left column, above the form panel.
    m_grid->setParent(left);
    leftLayout->addWidget(m_grid, 1);

    auto *panel = new QWidget(left);
    panel->setFixedHeight(113);
    auto *form = new QGridLayout(panel);
    form->setContentsMargins(4, 4, 4, 4);
    form->setVerticalSpacing(2);
    // The rights widgets take columns 2 and 3 of rows 0 to 2, and the button row spans all four
    // columns of row 3.
    placePickers(form, 0);
    auto check = [panel](const char *name, const QString &caption) {
        auto *c = new QCheckBox(caption, panel);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    auto range = [panel](const char *name) {
        auto *c = new QComboBox(panel);
        c->setObjectName(QLatin1String(name));
        c->addItems(rangeTexts());
        // Each range picker starts disabled to match its unchecked box. The toggled connection
        // below enables it only when the box actually changes state.
        c->setEnabled(false);
        return c;
    };
    m_canAdd = check("chkCanAdd", QStringLiteral("增加"));
    m_canView = check("chkCanView", QStringLiteral("查看"));
    m_canModify = check("chkCanModify", QStringLiteral("修改"));
    m_viewType = range("cmbViewType");
    m_modifyType = range("cmbModifyType");
    // Toggling covers both the click and the key on a check box.
    connect(m_canView, &QCheckBox::toggled, m_viewType, &QWidget::setEnabled);
    connect(m_canModify, &QCheckBox::toggled, m_modifyType, &QWidget::setEnabled);
    form->addWidget(m_canAdd, 0, 2);
    form->addWidget(m_canView, 1, 2);
    form->addWidget(m_viewType, 1, 3);
    form->addWidget(m_canModify, 2, 2);
    form->addWidget(m_modifyType, 2, 3);
    using T = TeditRoleAuthFrm;
    // Buttons appear in the order add, delete, modify, close, while their names keep the 1, 3, 2,
    // 4 numbering the slots use.
    auto *buttons = buttonRow(this, panel,
                              {{"bsSkinSpeedButton1", "增加", &T::bsSkinSpeedButton1Click},
                               {"bsSkinSpeedButton3", "删除", &T::bsSkinSpeedButton3Click},
                               {"bsSkinSpeedButton2", "修改", &T::bsSkinSpeedButton2Click},
                               {"bsSkinSpeedButton4", "关闭", &T::bsSkinSpeedButton4Click}});
    form->addLayout(buttons, 3, 0, 1, 4);
    leftLayout->addWidget(panel);
    layout->addWidget(left);

    m_tree = new QuickSettingTree(dm, this);
    layout->addWidget(m_tree, 1);
    // A subject chosen in the tree is added at once, without the department check that the Add
    // button makes.
    connect(m_tree, &QuickSettingTree::subjectChosen, this, &TeditRoleAuthFrm::addChosen);
    connect(m_grid, &SectionGrid::gridClickCell, this, &TeditRoleAuthFrm::gridClickCell);

    // Ctrl+A adds, Ctrl+C modifies, Ctrl+W deletes and Escape closes. Return pressed on the tree's
    // check box runs the tree's btnCheckClick.
    installKeys(
        this,
        {{Qt::Key_A, Qt::ControlModifier, &T::bsSkinSpeedButton1Click},
         {Qt::Key_C, Qt::ControlModifier, &T::bsSkinSpeedButton2Click},
         {Qt::Key_W, Qt::ControlModifier, &T::bsSkinSpeedButton3Click},
         {Qt::Key_Escape, Qt::NoModifier, &T::bsSkinSpeedButton4Click}},
        {{Qt::Key_Return, Qt::NoModifier, KeyBinding::Press, m_tree->edtCheck(), [this] { m_tree->btnCheckClick(); }}});

    m_pickers->fillDepartments();
}

void TeditRoleAuthFrm::edit(QWidget *parent, TDMFrm *dm, QDomElement element, const RuleOwner &owner)
{
    run<TeditRoleAuthFrm>(parent, dm, element, owner);
}

EntryValues TeditRoleAuthFrm::rights() const
{
    // Both ranges are stored even while their picker is disabled. A range is stored as its index
    // plus one, so "全公司" at index 2 is stored as "3".
    return {{QStringLiteral("canAdd"), boolToString(m_canAdd->isChecked())},
            {QStringLiteral("canView"), boolToString(m_canView->isChecked())},
            {QStringLiteral("canModify"), boolToString(m_canModify->isChecked())},
            {QStringLiteral("viewType"), QString::number(m_viewType->currentIndex() + 1)},
            {QStringLiteral("modifyType"), QString::number(m_modifyType->currentIndex() + 1)}};
}

QDomElement TeditRoleAuthFrm::appendEntry(const Subject &subject)
{
    // The subject comes first here, but write lays children out in the kind's order, so the order
    // of concatenation does not matter.
    return m_model.add(RuleSection::subjectValues(subject) + rights());
}

void TeditRoleAuthFrm::addChosen(const Subject &subject)
{
    const QDomElement entry = appendEntry(subject);
    Refresh();
    recordStep(QStringLiteral("增加"), entry);
}

void TeditRoleAuthFrm::bsSkinSpeedButton1Click()
{
    if (m_pickers->cmbDept()->currentText().isEmpty()) {
        notice(QStringLiteral("必须选择岗位"), m_pickers->cmbDept());
        return;
    }
    const QDomElement entry = appendEntry(m_pickers->resolve());
    Refresh();
    // The new entry is the last one, so the entry count is also its grid row.
    m_grid->highlight(m_grid->entryCount());
    recordStep(QStringLiteral("增加"), entry);
}

void TeditRoleAuthFrm::bsSkinSpeedButton2Click()
{
    if (m_pickers->cmbRoleName()->currentText().isEmpty()) {
        notice(QStringLiteral("必须选择岗位"), m_pickers->cmbRoleName());
        return;
    }
    if (m_grid->isBlank(1, 6))
        return;
    const int n = m_grid->currentEntry();
    // picked() is given the stored entry, and a nullopt result makes modify keep the stored
    // subject. A null result means n held no entry, so nothing is refreshed or recorded.
    const QDomElement entry = m_model.modify(n, m_pickers->picked(m_model.entryAt(n)), rights());
    if (entry.isNull())
        return;
    Refresh();
    keepClickedRow();
    recordStep(QStringLiteral("修改"), entry);
}

void TeditRoleAuthFrm::bsSkinSpeedButton3Click()
{
    // The clicked row is re-highlighted only when an entry was actually removed.
    if (deleteCurrentEntry())
        keepClickedRow();
}

void TeditRoleAuthFrm::bsSkinSpeedButton4Click()
{
    close();
}

void TeditRoleAuthFrm::keepClickedRow()
{
    const int row = m_grid->lastClickedRow();
    // After a deletion the clicked row may have become the blank row, whose name column is empty,
    // so it is not highlighted.
    if (row >= 1 && !m_grid->cell(row, 1).isEmpty())
        m_grid->highlight(row);
}

void TeditRoleAuthFrm::gridClickCell(int row)
{
    // The trailing blank row holds no entry and loads nothing.
    if (row <= 0 || m_grid->isBlank(1, 3) || row > m_grid->entryCount())
        return;
    const QDomElement entry = m_grid->currentElement();
    // Column 1 is the name column; column 0 shows the subject type.
    m_pickers->loadSubject(entry, m_grid->cell(row, 1));
    // childText never adds a missing child, so a click leaves the entry unchanged. Its defaults
    // match the kind's defaults. Checking canView or canModify also enables the matching range
    // picker.
    m_canAdd->setChecked(readsAsTrue(childText(entry, QStringLiteral("canAdd"), QStringLiteral("false"))));
    m_canView->setChecked(readsAsTrue(childText(entry, QStringLiteral("canView"), QStringLiteral("false"))));
    // rangeIndex maps "1" to "4" onto indexes 0 to 3, and anything else onto 0. For example, "04"
    // gives 0, because its canonical form "4" differs.
    m_viewType->setCurrentIndex(rangeIndex(childText(entry, QStringLiteral("viewType"), QStringLiteral("1"))));
    m_canModify->setChecked(readsAsTrue(childText(entry, QStringLiteral("canModify"), QStringLiteral("false"))));
    m_modifyType->setCurrentIndex(rangeIndex(childText(entry, QStringLiteral("modifyType"), QStringLiteral("1"))));
}

void TeditRoleAuthFrm::N1Click()
{
    // The tree does the work itself; this window only forwards the call.
    m_tree->N1Click();
}

} // namespace quorel
