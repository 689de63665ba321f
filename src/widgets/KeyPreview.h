#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace quorel {

// One row of a window's key table. `key` Qt::Key_Return stands for both Enter keys. A row with
// modifiers needs at least those held (Shift or Alt beside Ctrl do not stop it); the first row
// that matches wins, so rows with modifiers go before the plain ones of the same key.
struct KeyBinding
{
    enum Phase { Press, Release };
    int key = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    Phase phase = Release;
    // Only when this widget receives the key; none: anywhere in the window.
    QWidget *field = nullptr;
    std::function<void()> action;
};
using KeyMap = std::vector<KeyBinding>;

// Lets a window see the keys of its controls before they do. The handler gets the widget the
// key was sent to; returning true consumes the key. A key that is not consumed travels on to the
// parents and may be offered again, so handlers decide by key and by that widget only.
//
// A release reaches the handler only when this window saw the press of that key too: the Esc
// that closed a drop-down list, a message box or another window never closes this one as well.
class KeyPreview : public QObject
{
public:
    using Handler = std::function<bool(QWidget *receiver, QKeyEvent *event)>;
    // Window: the keys of the widgets inside `form`. Application: the keys of every window.
    enum class Scope { Window, Application };

    KeyPreview(QWidget *form, Handler onPress, Handler onRelease, Scope scope = Scope::Window);
    // A key table: release rows act on release and hold their press back, so Qt's own handling
    // of the press (a dialog closing on Esc) never runs.
    KeyPreview(QWidget *form, KeyMap map, Scope scope = Scope::Window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool watches(const QWidget *w) const;

    QWidget *m_form;
    Handler m_onPress;
    Handler m_onRelease;
    Handler m_overrides;
    Scope m_scope;
    QSet<int> m_pressed;
    // The release being offered along the parent chain: it passed the press check once.
    const QEvent *m_release = nullptr;
    QPointer<QWidget> m_releaseReceiver;
};

bool isEnter(const QKeyEvent *event);
// The press of Esc is held back so that the window acts on its release.
bool isEscape(const QKeyEvent *event);
// A release handler: Esc closes `form`; Ctrl+S runs `save` when one is given.
KeyPreview::Handler closeOnEscape(QWidget *form, std::function<void()> save = {});
bool isCtrlKey(const QKeyEvent *event, int key);

// The rows of the usual dialog: Esc closes `form`, Ctrl+S runs `save` when one is given.
KeyMap escapeClosesMap(QWidget *form, std::function<void()> save = {});

} // namespace quorel
