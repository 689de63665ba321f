#pragma once

#include "rules/RuleEditorFrm.h"

class QCheckBox;
class QComboBox;

namespace quorel {

class QuickSettingTree;

// Who may add, view and modify a workflow or add-on module's records: its Authentication section.
class TeditRoleAuthFrm : public TRuleEditorFrm
{
    Q_OBJECT
public:
    TeditRoleAuthFrm(TDMFrm *dm, QWidget *parent = nullptr);
    static void edit(QWidget *parent, TDMFrm *dm, QDomElement element, const RuleOwner &owner = {});

    QuickSettingTree *quickSetting() const { return m_tree; }

public slots:
    void bsSkinSpeedButton1Click();
    void bsSkinSpeedButton2Click();
    void bsSkinSpeedButton3Click();
    void bsSkinSpeedButton4Click();
    void gridClickCell(int row);
    void N1Click();

private:
    QDomElement appendEntry(const Subject &subject);
    // A subject picked from the quick-setting tree becomes a new entry.
    void addChosen(const Subject &subject);
    // The rights the check boxes and range pickers show.
    EntryValues rights() const;
    // After a modify or delete the row clicked last stays highlighted, when it still holds an entry.
    void keepClickedRow();

    QCheckBox *m_canAdd;
    QCheckBox *m_canView;
    QCheckBox *m_canModify;
    QComboBox *m_viewType;
    QComboBox *m_modifyType;
    QuickSettingTree *m_tree;
};

} // namespace quorel
