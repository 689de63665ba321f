#pragma once

#include <QMap>
#include <QString>

#include <functional>

class QWidget;

namespace quorel {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum MsgButton { MsgOk = 0x1, MsgYes = 0x2, MsgNo = 0x4, MsgCancel = 0x8 };

struct MessageRequest
{
    QWidget *parent = nullptr;
    QString caption;
    QString text;
    MsgIcon icon = MsgIcon::None;
    int buttons = MsgOk;
    MsgButton defaultButton = MsgOk;
    QString detail; // shown below the text; mostly empty
    // A button's own text in place of its usual one, by MsgButton ("覆盖" on Yes).
    QMap<int, QString> labels;
};

// Every message box of the program goes through here, so tests can see and answer them.
MsgButton showMessage(QWidget *parent, const QString &caption, const QString &text, MsgIcon icon, int buttons = MsgOk,
                      MsgButton defaultButton = MsgOk);

MsgButton showMessage(const MessageRequest &request);

// A Yes/No question with No as the default; true on Yes.
bool askYesNo(QWidget *parent, const QString &caption, const QString &text);

// The two kinds whose caption and icon always go together: a failed operation ("错误") and
// refused input ("警告").
void showError(QWidget *parent, const QString &text);
// The same with the reason below the text.
void showError(QWidget *parent, const QString &text, const QString &detail);
void showWarning(QWidget *parent, const QString &text);
// A notice: caption "提示" with the warning icon.
void showNotice(QWidget *parent, const QString &text);

using MessageResponder = std::function<MsgButton(const MessageRequest &)>;
// Replaces the real boxes (tests); an empty responder restores them.
void setMessageResponder(MessageResponder responder);

} // namespace quorel
