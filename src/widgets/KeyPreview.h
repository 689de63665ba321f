#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace quorel {

// Lets a window see the keys of its controls before they do. The handler gets the widget the
// key was sent to; returning true consumes the key. A key that is not consumed travels on to the
// parents and may be offered again, so handlers decide by key and by that widget only.
class KeyPreview : public QObject
{
public:
    using Handler = std::function<bool(QWidget *receiver, QKeyEvent *event)>;
    // Installed on the application; watches only the widgets inside `form`.
    KeyPreview(QWidget *form, Handler onPress, Handler onRelease);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_form;
    Handler m_onPress;
    Handler m_onRelease;
};

bool isEnter(const QKeyEvent *event);
// The press of Esc is held back so that the window acts on its release.
bool isEscape(const QKeyEvent *event);
// A release handler: Esc closes `form`; Ctrl+S runs `save` when one is given.
KeyPreview::Handler closeOnEscape(QWidget *form, std::function<void()> save = {});
bool isCtrlKey(const QKeyEvent *event, int key);

} // namespace quorel
