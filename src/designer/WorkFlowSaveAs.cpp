/*
 * Save As form built on the new-module form with a Copy payload, whose configuration carries the
 * designer's document text in and out.
 */
#include "designer/WorkFlowSaveAs.h"

namespace quorel {

TWorkFlowSaveAsFrm::TWorkFlowSaveAsFrm(TDMFrm *dm, ModuleEditors *editors, QWidget *parent)
    : TnewModuleFrm(dm, editors, parent, std::make_unique<Copy>())
{
    resize(478, 173);
}

void TWorkFlowSaveAsFrm::setDocumentText(const QString &text)
{
    copy()->configuration = text;
}

QString TWorkFlowSaveAsFrm::documentText() const
{
    return copy()->configuration;
}

} // namespace quorel
