#include "formkit.h"

#include <QBoxLayout>
#include <QPushButton>

namespace quorel {

QPushButton *addButton(QWidget *owner, QBoxLayout *row, const char *objectName, const QString &caption)
{
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(QLatin1String(objectName));
    b->setAutoDefault(false);
    if (row)
        row->addWidget(b);
    return b;
}

} // namespace quorel
