#include "ShareMess.h"

#include "MessageBox.h"

namespace quorel {

void TShareMess::ShowMess(QWidget *parent, const QString &text)
{
    showMessage(parent, QStringLiteral("提示"), text, MsgIcon::Warning);
}

} // namespace quorel
