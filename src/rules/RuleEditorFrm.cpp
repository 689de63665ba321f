/*
 * Gives the rule editors their shared base: the constructor builds the grid and the pickers,
 * SetNode points grid and model at one section, and Refresh redraws the grid from the model.
 * Changes become named steps on the RuleOwner's stack, and after an undo or redo there the section
 * is found again and redrawn.
 */
#include "rules/RuleEditorFrm.h"

#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace quorel {

TRuleEditorFrm::TRuleEditorFrm(TDMFrm *dm, QWidget *parent, const QString &caption, QSize clientSize, SectionKind kind,
                               const QString &rules)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_dm(dm)
    , m_rules(rules)
    , m_names(dm, this)
    , m_model(kind, {}, m_names.lookup())
{
    setWindowTitle(caption);
    resize(clientSize);
    m_grid = new SectionGrid(describe(kind).headers, describe(kind).widths, this);
    m_pickers = new SubjectPickers(dm, this);
}

void TRuleEditorFrm::Refresh()
{
    m_grid->showRows(m_model.read());
}

void TRuleEditorFrm::notice(const QString &text, QWidget *focus)
{
    showMessage(this, QStringLiteral("提示"), text, MsgIcon::Information);
    if (focus)
        focus->setFocus();
}

bool TRuleEditorFrm::deleteCurrentEntry()
{
    if (m_grid->currentEntry() <= 0)
        return false;
    // The caption is read before removal, while the element still exists, and only when a step
    // will be recorded.
    const QString subject = m_owner.editor ? m_model.entryCaption(m_grid->currentElement()) : QString();
    m_model.remove(m_grid->currentEntry());
    Refresh();
    recordStep(QStringLiteral("删除"), subject);
    return true;
}

void TRuleEditorFrm::recordStep(const QString &action, const QDomElement &entry)
{
    if (m_owner.editor)
        recordStep(action, m_model.entryCaption(entry));
}

void TRuleEditorFrm::recordStep(const QString &action, const QString &subject)
{
    if (m_owner.editor)
        m_owner.record(QStringLiteral("%1：%2 %3").arg(m_rules, action, subject));
}

void TRuleEditorFrm::undoInOwner()
{
    if (m_owner.undo())
        followOwner();
}

void TRuleEditorFrm::redoInOwner()
{
    if (m_owner.redo())
        followOwner();
}

void TRuleEditorFrm::followOwner()
{
    // Looked up anew because an undo or redo replaces the owner's document; a null result means
    // the section no longer exists.
    const QDomElement section = m_owner.find();
    if (section.isNull()) {
        close();
        return;
    }
    // Saved before Refresh, which makes the first entry current; for example, row 3 is highlighted
    // again only if at least three entries remain.
    const int row = m_grid->currentEntry();
    SetNode(section);
    Refresh();
    if (row >= 1 && row <= m_grid->entryCount())
        m_grid->highlight(row);
}

void TRuleEditorFrm::placePickers(QGridLayout *layout, int row)
{
    const QList<QPair<QString, QComboBox *>> pickers{{QStringLiteral("部门名称"), m_pickers->cmbDept()},
                                                     {QStringLiteral("岗位名称"), m_pickers->cmbRoleName()},
                                                     {QStringLiteral("员工名称"), m_pickers->cmbEmp()}};
    for (const auto &[label, picker] : pickers) {
        layout->addWidget(new QLabel(label, this), row, 0);
        // Each label sits in column 0 and its picker in column 1; starting from row 2 they fill
        // rows 2, 3 and 4.
        layout->addWidget(picker, row++, 1);
    }
}

} // namespace quorel
