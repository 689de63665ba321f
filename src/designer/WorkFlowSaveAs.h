#pragma once

#include "catalogue/newModule.h"

namespace quorel {

// Save As of the designer: a new workflow module holding the designer's document as it stands,
// unsaved edits included. Created once at start-up; keeps what was typed between uses.
class TWorkFlowSaveAsFrm : public TnewModuleFrm
{
    Q_OBJECT
public:
    TWorkFlowSaveAsFrm(TDMFrm *dm, ModuleEditors *editors, QWidget *parent = nullptr);
    // The document the copy starts with; handed over before each use.
    void setDocumentText(const QString &text);
    QString documentText() const;
};

} // namespace quorel
