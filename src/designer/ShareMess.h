#pragma once

#include <QString>

class QWidget;

namespace quorel {

// Notices with caption "提示" and the warning icon.
class TShareMess
{
public:
    static void ShowMess(QWidget *parent, const QString &text);
};

} // namespace quorel
