/*
 * Small helpers for building forms: push buttons named for tests and scripts, and a typed
 * confirmation that unlocks a destructive button.
 */
#include "widgets/formkit.h"

#include "widgets/KeyPreview.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace quorel {

QPushButton *addButton(QWidget *owner, QBoxLayout *row, const char *objectName, const QString &caption)
{
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(QLatin1String(objectName));
    // Keeps Enter in a field of the same dialog from pressing this button.
    b->setAutoDefault(false);
    if (row)
        row->addWidget(b);
    return b;
}

void unlockWithOK(QLineEdit *edit, QPushButton *button)
{
    // textChanged fires only on later changes, so the state is set once for the text already
    // there.
    button->setEnabled(edit->text() == QLatin1String("OK"));
    QObject::connect(edit, &QLineEdit::textChanged, button,
                     [button](const QString &text) { button->setEnabled(text == QLatin1String("OK")); });
    // Return is caught on the edit's window through KeyPreview and clicks only while the button is
    // enabled, so Return on any other text does nothing.
    new KeyPreview(edit->window(), KeyMap{{Qt::Key_Return, Qt::NoModifier, KeyBinding::Press, edit, [button] {
                                               if (button->isEnabled())
                                                   button->click();
                                           }}});
}

} // namespace quorel
