/*
 * An editor for approval steps in the Check section: a grid of steps above the shared subject
 * pickers, an approval type, a time limit and a text-message flag. Adding stores the resolved
 * subject followed by the step values. Modifying passes picked(), so a loaded subject the user did
 * not touch stays as stored. Clicking a row loads that step back into the controls.
 */
#include "rules/editCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace quorel {

TeditCheckFrm::TeditCheckFrm(TDMFrm *dm, QWidget *parent)
    : TRuleEditorFrm(dm, parent, QStringLiteral("设置审批信息"), {675, 529}, SectionKind::Check, QStringLiteral("审批"))
{
    setObjectName(QStringLiteral("editCheckFrm"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    auto *panel = new QWidget(this);
    panel->setFixedHeight(115);
    auto *form = new QGridLayout(panel);
    form->setContentsMargins(4, 4, 4, 4);
    form->setVerticalSpacing(2);
    // The type, limit and flag go into columns 2 and 3 of rows 0 to 2.
    placePickers(form, 0);
    m_checkType = new QComboBox(panel);
    m_checkType->setObjectName(QStringLiteral("cmbCheckType"));
    // An item's index plus one is the stored checkType; gridClickCell maps it back.
    m_checkType->addItems(checkTypes());
    form->addWidget(new QLabel(QStringLiteral("审批类型"), panel), 0, 2);
    form->addWidget(m_checkType, 0, 3);
    m_limit = new QSpinBox(panel);
    m_limit->setObjectName(QStringLiteral("bsSkinSpinEdit1"));
    // The full int range, so any stored limit loads as it is; 60 matches the default gridClickCell
    // reads.
    m_limit->setRange(INT_MIN, INT_MAX);
    m_limit->setValue(60);
    form->addWidget(new QLabel(QStringLiteral("限时(分)"), panel), 1, 2);
    form->addWidget(m_limit, 1, 3);
    m_mobile = new QCheckBox(QStringLiteral("启用短信"), panel);
    m_mobile->setObjectName(QStringLiteral("chcMobile"));
    form->addWidget(m_mobile, 2, 3);
    using T = TeditCheckFrm;
    auto *buttons = buttonRow(this, panel,
                              {{"btnAdd", "增加", &T::btnAddClick},
                               {"btnModiy", "修改", &T::btnModiyClick},
                               {"btnDel", "删除", &T::btnDelClick},
                               {"btnClose", "关闭", &T::btnCloseClick}});
    // The buttons take row 3 across all four columns.
    form->addLayout(buttons, 3, 0, 1, 4);
    layout->addWidget(panel);
    connect(m_grid, &SectionGrid::gridClickCell, this, &TeditCheckFrm::gridClickCell);

    // Here Ctrl+D closes and Ctrl+M deletes; modifying has no key.
    installKeys(this, {{Qt::Key_A, Qt::ControlModifier, &T::btnAddClick},
                       {Qt::Key_D, Qt::ControlModifier, &T::btnCloseClick},
                       {Qt::Key_M, Qt::ControlModifier, &T::btnDelClick},
                       {Qt::Key_Escape, Qt::NoModifier, &T::btnCloseClick}});

    m_pickers->fillDepartments();
    // After filling, the type starts on the first item, the one btnAddClick checks for.
    m_checkType->setCurrentIndex(0);
}

void TeditCheckFrm::edit(QWidget *parent, TDMFrm *dm, QDomElement element, const RuleOwner &owner)
{
    run<TeditCheckFrm>(parent, dm, element, owner);
}

EntryValues TeditCheckFrm::stepValues(bool modifying) const
{
    EntryValues values;
    if (!modifying || m_checkType->currentIndex() >= 0)
        values.append({QStringLiteral("checkType"), QString::number(m_checkType->currentIndex() + 1)});
    values.append({QStringLiteral("limitTime"), QString::number(m_limit->value())});
    values.append({QStringLiteral("cMobileEnable"), m_mobile->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
    return values;
}

void TeditCheckFrm::btnAddClick()
{
    const QString dept = m_pickers->cmbDept()->currentText();
    // Only a fixed post needs a subject; the other approvers are found from the record.
    if ((dept.isEmpty() || dept == QStringLiteral("无")) && m_checkType->currentIndex() == 0) {
        notice(QStringLiteral("必须选择岗位"), m_pickers->cmbRoleName());
        return;
    }
    // The subject's values come first, then type, limit and flag. Refresh rebuilds the grid before
    // the step goes on the owner's stack.
    const QDomElement step = m_model.add(RuleSection::subjectValues(m_pickers->resolve()) + stepValues(false));
    Refresh();
    recordStep(QStringLiteral("增加"), step);
}

void TeditCheckFrm::btnModiyClick()
{
    // 0 means no row is selected.
    if (m_grid->currentEntry() == 0)
        return;
    if (m_pickers->cmbRoleName()->currentText().isEmpty()) {
        notice(QStringLiteral("必须选择岗位"), m_pickers->cmbRoleName());
        return;
    }
    const int n = m_grid->currentEntry();
    // A null step means nothing was modified, and then nothing is refreshed or recorded.
    const QDomElement step = m_model.modify(n, m_pickers->picked(m_model.entryAt(n)), stepValues(true));
    if (step.isNull())
        return;
    Refresh();
    recordStep(QStringLiteral("修改"), step);
}

void TeditCheckFrm::btnDelClick()
{
    deleteCurrentEntry();
}

void TeditCheckFrm::btnCloseClick()
{
    close();
}

void TeditCheckFrm::gridClickCell(int row)
{
    // The header row, blank rows in column 5 and rows past the last entry load nothing.
    if (row <= 0 || m_grid->isBlank(row, 5) || row > m_grid->entryCount())
        return;
    const QDomElement step = m_grid->currentElement();
    // Column 2 shows the subject by name.
    m_pickers->loadSubject(step, m_grid->cell(row, 2));
    // A type that is no number leaves the approval type picker as it was; the rest still loads.
    bool ok = false;
    const int type = childText(step, QStringLiteral("checkType"), QStringLiteral("1")).trimmed().toInt(&ok);
    if (ok)
        m_checkType->setCurrentIndex(type >= 1 && type <= m_checkType->count() ? type - 1 : -1);
    bool limitOk = false;
    const int limit = childText(step, QStringLiteral("limitTime"), QStringLiteral("60")).trimmed().toInt(&limitOk);
    if (limitOk)
        m_limit->setValue(limit);
    // Column 4 holds the flag as display text.
    m_mobile->setChecked(m_grid->cell(row, 4) == QStringLiteral("启用"));
}

} // namespace quorel
