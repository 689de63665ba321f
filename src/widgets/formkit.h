#pragma once

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace quorel {

// A push button named for tests and scripts; Enter in a field never presses it by default.
QPushButton *addButton(QWidget *owner, QBoxLayout *row, const char *objectName, const QString &caption);

} // namespace quorel
