/*
 * Routes every message box through one function. A responder set with setMessageResponder answers
 * in place of any box. Otherwise a QMessageBox is built from the request with only the buttons
 * present in its bit mask, and the Qt button pressed is mapped back to a MsgButton. The shorthand
 * helpers below fill in caption, icon and buttons and take the same path.
 */
#include "widgets/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace quorel {

namespace {
// A function-local static, so every call in the program shares one responder; it starts empty.
MessageResponder &responder()
{
    static MessageResponder r;
    return r;
}

// Information, Warning, Error and Question map to their Qt icons; None gives NoIcon.
QMessageBox::Icon toQt(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void setMessageResponder(MessageResponder r)
{
    responder() = std::move(r);
}

MsgButton showMessage(QWidget *parent, const QString &caption, const QString &text, MsgIcon icon, int buttons,
                      MsgButton defaultButton)
{
    return showMessage({parent, caption, text, icon, buttons, defaultButton, QString()});
}

MsgButton showMessage(const MessageRequest &request)
{
    // A non-empty responder answers instead, and no box is shown at all.
    if (responder())
        return responder()(request);

    const int buttons = request.buttons;
    // No standard buttons are passed here; they are added one by one below so each can carry its
    // own label.
    QMessageBox box(toQt(request.icon), request.caption, request.text, QMessageBox::NoButton, request.parent);
    box.setInformativeText(request.detail);
    struct Choice
    {
        MsgButton ours;
        QMessageBox::StandardButton qt;
        const char *label;
    };
    // The table order is the order the buttons are added. Each built-in label is used only when
    // request.labels has no text under that MsgButton.
    static const Choice choices[] = {{MsgYes, QMessageBox::Yes, "是(&Y)"},
                                     {MsgNo, QMessageBox::No, "否(&N)"},
                                     {MsgOk, QMessageBox::Ok, "确定"},
                                     {MsgCancel, QMessageBox::Cancel, "取消"}};
    for (const Choice &c : choices) {
        if (!(buttons & c.ours))
            continue;
        QPushButton *b = box.addButton(c.qt);
        b->setText(request.labels.value(c.ours, QString::fromUtf8(c.label)));
        // A default that names a button missing from the mask is never set here.
        if (c.ours == request.defaultButton)
            box.setDefaultButton(b);
    }
    const int answer = box.exec();
    for (const Choice &c : choices)
        if (answer == c.qt)
            return c.ours;
    // Reached when the answer matches no added button. No is preferred, then Cancel, then Ok; with
    // MsgYes|MsgNo this gives MsgNo.
    return (buttons & MsgNo) ? MsgNo : (buttons & MsgCancel) ? MsgCancel : MsgOk;
}

bool askYesNo(QWidget *parent, const QString &caption, const QString &text)
{
    // True only on Yes; any other answer, including one from a responder, reads as No.
    return showMessage(parent, caption, text, MsgIcon::Question, MsgYes | MsgNo, MsgNo) == MsgYes;
}

void showError(QWidget *parent, const QString &text)
{
    showMessage(parent, QStringLiteral("错误"), text, MsgIcon::Error);
}

void showError(QWidget *parent, const QString &text, const QString &detail)
{
    showMessage({parent, QStringLiteral("错误"), text, MsgIcon::Error, MsgOk, MsgOk, detail});
}

void showWarning(QWidget *parent, const QString &text)
{
    showMessage(parent, QStringLiteral("警告"), text, MsgIcon::Warning);
}

void showNotice(QWidget *parent, const QString &text)
{
    showMessage(parent, QStringLiteral("提示"), text, MsgIcon::Warning);
}

} // namespace quorel
