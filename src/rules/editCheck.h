#pragma once

#include "rules/RuleEditorFrm.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace quorel {

// A module's approval steps: its Check section.
class TeditCheckFrm : public TRuleEditorFrm
{
    Q_OBJECT
public:
    TeditCheckFrm(TDMFrm *dm, QWidget *parent = nullptr);
    static void edit(QWidget *parent, TDMFrm *dm, QDomElement element, const RuleOwner &owner = {});

public slots:
    void btnAddClick();
    void btnModiyClick();
    void btnDelClick();
    void btnCloseClick();
    void gridClickCell(int row);

private:
    // The approval type, limit and text-message flag; a modify leaves the type alone while none is
    // picked.
    EntryValues stepValues(bool modifying) const;

    QComboBox *m_checkType;
    QSpinBox *m_limit;
    QCheckBox *m_mobile;
};

} // namespace quorel
