#pragma once

#include <QString>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quorel {

// A push button named for tests and scripts; Enter in a field never presses it by default.
QPushButton *addButton(QWidget *owner, QBoxLayout *row, const char *objectName, const QString &caption);

// A destructive step confirmed by typing: `button` is enabled only while `edit` holds exactly
// "OK" (capitals, nothing else), and Enter in `edit` then presses it.
void unlockWithOK(QLineEdit *edit, QPushButton *button);

} // namespace quorel
