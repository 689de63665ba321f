/*
 * A sub-table variant of the field mapping dialog that differs only in caption, height and object
 * name.
 */
#include "rules/editModelChildFields.h"

namespace quorel {

TeditModelChildFieldsFrm::TeditModelChildFieldsFrm(QWidget *parent)
    : TeditModelFieldsFrm(QStringLiteral("单身弹窗字段映射"), 562, "TeditModelChildFieldsFrm", parent)
{}

// Like the main-table editor, it ignores parent and dm and opens a parentless window that frees
// itself.
void TeditModelChildFieldsFrm::edit(QWidget *, TDMFrm *, QDomElement element, const RuleOwner &owner)
{
    auto *w = new TeditModelChildFieldsFrm;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setOwner(owner);
    w->SetNode(element);
    w->Refresh();
    w->exec();
}

} // namespace quorel
