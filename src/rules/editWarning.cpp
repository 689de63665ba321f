/*
 * An editor window for a module's warning section. It shows a grid of rules above a form holding
 * the subject pickers, the warning text, the event and grade pickers and a text-message check box.
 * Add and Modify share the checks in ruleInputAccepted and turn the widgets into stored values
 * through ruleValues. Add stores the warning text as typed, while Modify stores it trimmed. A grid
 * click reloads the subject from the entry element and the other fields from the row's grid texts.
 */
#include "rules/editWarning.h"

#include "store/ConfigDocument.h"
#include "widgets/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quorel {

TeditWarningFrm::TeditWarningFrm(TDMFrm *dm, QWidget *parent)
    : TRuleEditorFrm(dm, parent, QStringLiteral("配置提醒、报警信息"), {615, 412}, SectionKind::Warning,
                     QStringLiteral("提醒"))
{
    setObjectName(QStringLiteral("editWarningFrm"));
    // The window starts with row 0 recorded as the last clicked row.
    m_grid->setLastClickedRow(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    auto *panel = new QWidget(this);
    panel->setFixedHeight(177);
    auto *form = new QGridLayout(panel);
    form->setContentsMargins(4, 4, 4, 4);
    // The warning text fills row 3 from column 1 onward. The event and grade pickers sit in
    // columns 2 and 3 of rows 0 and 1, the text-message box in row 2, column 3, and the buttons in
    // row 4.
    placePickers(form, 0);
    m_context = new QLineEdit(panel);
    m_context->setObjectName(QStringLiteral("edtWarningContext"));
    form->addWidget(new QLabel(QStringLiteral("提醒内容"), panel), 3, 0);
    form->addWidget(m_context, 3, 1, 1, 3);
    auto picker = [panel](const char *name, const QStringList &items) {
        auto *c = new QComboBox(panel);
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        return c;
    };
    // The combo boxes are filled from the shared code lists, so an index plus one is the stored
    // code.
    m_warningType = picker("cmbWarningType", warningEvents());
    m_grade = picker("cmbGrade", warningGrades());
    form->addWidget(new QLabel(QStringLiteral("提醒类型"), panel), 0, 2);
    form->addWidget(m_warningType, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("等级"), panel), 1, 2);
    form->addWidget(m_grade, 1, 3);
    m_mobile = new QCheckBox(QStringLiteral("启用短信"), panel);
    m_mobile->setObjectName(QStringLiteral("chcMobileE"));
    form->addWidget(m_mobile, 2, 3);
    using T = TeditWarningFrm;
    auto *buttons = buttonRow(this, panel,
                              {{"bsSkinSpeedButton1", "增加", &T::bsSkinSpeedButton1Click},
                               {"bsSkinSpeedButton3", "删除", &T::bsSkinSpeedButton3Click},
                               {"bsSkinSpeedButton2", "修改", &T::bsSkinSpeedButton2Click},
                               {"bsSkinSpeedButton4", "关闭", &T::bsSkinSpeedButton4Click}});
    form->addLayout(buttons, 4, 0, 1, 4);
    layout->addWidget(panel);
    connect(m_grid, &SectionGrid::gridClickCell, this, &TeditWarningFrm::gridClickCell);

    // This window has the same shortcuts as the other rule editors but no tree, and so no Return
    // binding.
    installKeys(this, {{Qt::Key_A, Qt::ControlModifier, &T::bsSkinSpeedButton1Click},
                       {Qt::Key_C, Qt::ControlModifier, &T::bsSkinSpeedButton2Click},
                       {Qt::Key_W, Qt::ControlModifier, &T::bsSkinSpeedButton3Click},
                       {Qt::Key_Escape, Qt::NoModifier, &T::bsSkinSpeedButton4Click}});

    m_pickers->fillDepartments();
}

void TeditWarningFrm::edit(QWidget *parent, TDMFrm *dm, QDomElement element, const RuleOwner &owner)
{
    run<TeditWarningFrm>(parent, dm, element, owner);
}

bool TeditWarningFrm::ruleInputAccepted()
{
    // The checks run in a fixed order: text, event, grade, then XML safety. The first one that
    // fails shows its message and stops the rest.
    if (m_context->text().isEmpty()) {
        notice(QStringLiteral("必须填写提醒内容"), m_context);
        return false;
    }
    if (m_warningType->currentText().isEmpty()) {
        notice(QStringLiteral("必须提醒类型"), m_warningType);
        return false;
    }
    if (m_grade->currentText().isEmpty()) {
        notice(QStringLiteral("必须选择等级"), m_grade);
        return false;
    }
    // Safety is checked on the untrimmed text. Blanks at either end are ignored here because
    // Modify trims them later.
    if (!isXmlSafeText(m_context->text())) {
        showWarning(this, QString::fromUtf8(kUnsafeTextMessage));
        m_context->setFocus();
        return false;
    }
    return true;
}

EntryValues TeditWarningFrm::ruleValues(const QString &context) const
{
    // For example, "信息删除" at index 2 is stored as "3". The text-message flag is stored as "1" or
    // "0", which smsText later shows as "启用" or "不启用".
    return {{QStringLiteral("warningType"), QString::number(m_warningType->currentIndex() + 1)},
            {QStringLiteral("grade"), QString::number(m_grade->currentIndex() + 1)},
            {QStringLiteral("warningContext"), context},
            {QStringLiteral("sMobileEnable"), m_mobile->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}};
}

void TeditWarningFrm::bsSkinSpeedButton1Click()
{
    // The department picker is tested, while the notice is given the role-name picker.
    if (m_pickers->cmbDept()->currentText().isEmpty()) {
        notice(QStringLiteral("必须选择部门"), m_pickers->cmbRoleName());
        return;
    }
    if (!ruleInputAccepted())
        return;
    // Added as typed; a modify stores the text trimmed.
    const QDomElement rule =
        m_model.add(RuleSection::subjectValues(m_pickers->resolve()) + ruleValues(m_context->text()));
    Refresh();
    recordStep(QStringLiteral("增加"), rule);
}

void TeditWarningFrm::bsSkinSpeedButton2Click()
{
    if (m_pickers->cmbRoleName()->currentText().isEmpty()) {
        notice(QStringLiteral("必须选择岗位"), m_pickers->cmbRoleName());
        return;
    }
    if (!ruleInputAccepted() || m_grid->isBlank(1, 3))
        return;
    const int n = m_grid->currentEntry();
    // The blank row highlighted, by a click or the keys, holds no rule to change.
    if (m_grid->isBlank(m_grid->lastClickedRow(), 4) || !m_model.holdsEntry(n)) {
        notice(QStringLiteral("空行不能修改，只能添加"), nullptr);
        return;
    }
    const QDomElement rule =
        m_model.modify(n, m_pickers->picked(m_model.entryAt(n)), ruleValues(trimmedText(m_context->text())));
    Refresh();
    recordStep(QStringLiteral("修改"), rule);
}

void TeditWarningFrm::bsSkinSpeedButton3Click()
{
    // Unlike the role editor, this window does not re-highlight the clicked row after a deletion.
    deleteCurrentEntry();
}

void TeditWarningFrm::bsSkinSpeedButton4Click()
{
    close();
}

void TeditWarningFrm::gridClickCell(int row)
{
    if (row <= 0 || m_grid->isBlank(1, 3) || row > m_grid->entryCount())
        return;
    const QDomElement rule = m_grid->currentElement();
    // Here column 0 is the name column; columns 1 to 4 show the text, event, grade and
    // text-message state.
    m_pickers->loadSubject(rule, m_grid->cell(row, 0));
    m_context->setText(m_grid->cell(row, 1));
    // The grid shows "启用" only for a stored flag of 1, so comparing the cell text recovers the
    // flag.
    m_mobile->setChecked(m_grid->cell(row, 4) == QStringLiteral("启用"));
    // A code outside the list is shown in the grid as stored, for example "7". findText then
    // returns -1, the picker is left with no selection, and ruleInputAccepted refuses a modify
    // until an event is chosen.
    m_warningType->setCurrentIndex(m_warningType->findText(m_grid->cell(row, 2)));
    m_grade->setCurrentIndex(m_grade->findText(m_grid->cell(row, 3)));
}

} // namespace quorel
