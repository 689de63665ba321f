/*
 * An editor for access permissions in the ReportAuth section: a grid of subjects above the shared
 * pickers, with add and delete only. Each entry holds just the resolved subject's values, and
 * clicking a row loads nothing.
 */
#include "rules/editReportAuth.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorel {

TeditReportAuthFrm::TeditReportAuthFrm(TDMFrm *dm, QWidget *parent)
    : TRuleEditorFrm(dm, parent, QStringLiteral("设置访问权限"), {463, 288}, SectionKind::ReportAuth,
                     QStringLiteral("访问权限"))
{
    setObjectName(QStringLiteral("editReportAuthFrm"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    auto *panel = new QWidget(this);
    panel->setFixedHeight(108);
    auto *form = new QGridLayout(panel);
    form->setContentsMargins(4, 4, 4, 4);
    form->setVerticalSpacing(2);
    placePickers(form, 0);
    using T = TeditReportAuthFrm;
    auto *buttons = buttonRow(this, panel,
                              {{"bsSkinSpeedButton1", "增加", &T::bsSkinSpeedButton1Click},
                               {"bsSkinSpeedButton3", "删除", &T::bsSkinSpeedButton3Click},
                               {"bsSkinSpeedButton4", "关闭", &T::bsSkinSpeedButton4Click}});
    // The buttons take row 3 across the two picker columns.
    form->addLayout(buttons, 3, 0, 1, 2);
    layout->addWidget(panel);

    installKeys(this, {{Qt::Key_A, Qt::ControlModifier, &T::bsSkinSpeedButton1Click},
                       {Qt::Key_D, Qt::ControlModifier, &T::bsSkinSpeedButton3Click},
                       {Qt::Key_Escape, Qt::NoModifier, &T::bsSkinSpeedButton4Click}});

    m_pickers->fillDepartments();
}

void TeditReportAuthFrm::edit(QWidget *parent, TDMFrm *dm, QDomElement element, const RuleOwner &owner)
{
    run<TeditReportAuthFrm>(parent, dm, element, owner);
}

void TeditReportAuthFrm::bsSkinSpeedButton1Click()
{
    // Only an empty department is refused; the focus goes to the post picker.
    if (m_pickers->cmbDept()->currentText().isEmpty()) {
        notice(QStringLiteral("必须选择部门"), m_pickers->cmbRoleName());
        return;
    }
    // With no post or employee chosen, resolve gives the department as the subject.
    const QDomElement entry = m_model.add(RuleSection::subjectValues(m_pickers->resolve()));
    Refresh();
    recordStep(QStringLiteral("增加"), entry);
}

void TeditReportAuthFrm::bsSkinSpeedButton3Click()
{
    // The base class removes the selected entry.
    deleteCurrentEntry();
}

void TeditReportAuthFrm::bsSkinSpeedButton4Click()
{
    close();
}

} // namespace quorel
