#include "widgets/KeyPreview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QWidget>

namespace quorel {

namespace {

// Enter on a focused push or tool button presses it, in every window, unless the window's own
// key table took the key first (those filters are installed later and so run earlier).
class ButtonEnter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isEnter(key) || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button) ||
            !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        button->click();
        return true;
    }
};

void installButtonEnter()
{
    static ButtonEnter *filter = nullptr;
    if (filter)
        return;
    filter = new ButtonEnter;
    // Lives as long as the application.
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

bool matches(const KeyBinding &b, QWidget *receiver, const QKeyEvent *k)
{
    const bool keyOk = b.key == Qt::Key_Return ? isEnter(k) : k->key() == b.key;
    return keyOk && (k->modifiers() & b.modifiers) == b.modifiers && (!b.field || b.field == receiver);
}

// Whether some row of the table takes the key: then no shortcut of another window (a menu's
// Alt+letter) may fire for it.
KeyPreview::Handler mapOverrides(std::shared_ptr<KeyMap> map)
{
    return [map](QWidget *receiver, QKeyEvent *k) {
        for (const KeyBinding &b : *map)
            if (matches(b, receiver, k))
                return true;
        return false;
    };
}

KeyPreview::Handler mapHandler(std::shared_ptr<KeyMap> map, KeyBinding::Phase phase)
{
    return [map, phase](QWidget *receiver, QKeyEvent *k) {
        for (const KeyBinding &b : *map) {
            if (!matches(b, receiver, k))
                continue;
            // A press whose row acts on release is held back here.
            if (b.phase == phase && b.action)
                b.action();
            return true;
        }
        return false;
    };
}

} // namespace

KeyPreview::KeyPreview(QWidget *form, Handler onPress, Handler onRelease, Scope scope)
    : QObject(form)
    , m_form(form)
    , m_onPress(std::move(onPress))
    , m_onRelease(std::move(onRelease))
    , m_scope(scope)
{
    installButtonEnter();
    qApp->installEventFilter(this);
}

KeyPreview::KeyPreview(QWidget *form, KeyMap map, Scope scope)
    : KeyPreview(form, Handler(), Handler(), scope)
{
    auto shared = std::make_shared<KeyMap>(std::move(map));
    m_onPress = mapHandler(shared, KeyBinding::Press);
    m_onRelease = mapHandler(shared, KeyBinding::Release);
    m_overrides = mapOverrides(shared);
}

bool KeyPreview::watches(const QWidget *w) const
{
    if (m_scope == Scope::Application)
        return true;
    return w == m_form || m_form->isAncestorOf(w);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (t == QEvent::ShortcutOverride) {
        if (!m_overrides || !watches(w) || !m_overrides(w, key))
            return false;
        event->accept();
        return true;
    }
    if (t == QEvent::KeyPress) {
        if (!watches(w)) {
            // Pressed in a popup or another window: its release is not ours.
            m_pressed.remove(key->key());
            return false;
        }
        m_pressed.insert(key->key());
        m_release = nullptr;
        return m_onPress && m_onPress(w, key);
    }
    if (!watches(w))
        return false;
    // Qt offers a release that was not consumed to the receiver's parents one after another.
    const bool offeredAgain = event == m_release && m_releaseReceiver && w->isAncestorOf(m_releaseReceiver);
    if (!offeredAgain && !m_pressed.remove(key->key()))
        return false;
    m_release = event;
    m_releaseReceiver = w;
    return m_onRelease && m_onRelease(w, key);
}

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool isEscape(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Escape;
}

KeyPreview::Handler closeOnEscape(QWidget *form, std::function<void()> save)
{
    return [form, save](QWidget *, QKeyEvent *k) {
        if (isEscape(k)) {
            form->close();
            return true;
        }
        if (save && isCtrlKey(k, Qt::Key_S)) {
            save();
            return true;
        }
        return false;
    };
}

bool isCtrlKey(const QKeyEvent *event, int key)
{
    return (event->modifiers() & Qt::ControlModifier) && event->key() == key;
}

KeyMap escapeClosesMap(QWidget *form, std::function<void()> save)
{
    KeyMap map;
    if (save)
        map.push_back({Qt::Key_S, Qt::ControlModifier, KeyBinding::Release, nullptr, save});
    map.push_back({Qt::Key_Escape, Qt::NoModifier, KeyBinding::Release, nullptr, [form] { form->close(); }});
    return map;
}

} // namespace quorel
