#pragma once

#include "rules/RuleEditorFrm.h"

namespace quorel {

// Who may open a report or chart: its Authentication section, where being listed is the right.
class TeditReportAuthFrm : public TRuleEditorFrm
{
    Q_OBJECT
public:
    TeditReportAuthFrm(TDMFrm *dm, QWidget *parent = nullptr);
    static void edit(QWidget *parent, TDMFrm *dm, QDomElement element, const RuleOwner &owner = {});

public slots:
    void bsSkinSpeedButton1Click();
    void bsSkinSpeedButton3Click();
    void bsSkinSpeedButton4Click();
};

} // namespace quorel
