#pragma once

#include "rules/RuleEditorFrm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace quorel {

// Who is reminded or alarmed of a module's record events: its Warning section.
class TeditWarningFrm : public TRuleEditorFrm
{
    Q_OBJECT
public:
    TeditWarningFrm(TDMFrm *dm, QWidget *parent = nullptr);
    static void edit(QWidget *parent, TDMFrm *dm, QDomElement element, const RuleOwner &owner = {});

public slots:
    void bsSkinSpeedButton1Click();
    void bsSkinSpeedButton2Click();
    void bsSkinSpeedButton3Click();
    void bsSkinSpeedButton4Click();
    void gridClickCell(int row);

private:
    // The checks adding and modifying share after their first; false once one refused.
    bool ruleInputAccepted();
    // What the pickers and the text-message box show, with the warning text given.
    EntryValues ruleValues(const QString &context) const;

    QLineEdit *m_context;
    QComboBox *m_warningType;
    QComboBox *m_grade;
    QCheckBox *m_mobile;
};

} // namespace quorel
