#include "KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quorel {

KeyPreview::KeyPreview(QWidget *form, Handler onPress, Handler onRelease)
    : QObject(form)
    , m_form(form)
    , m_onPress(std::move(onPress))
    , m_onRelease(std::move(onRelease))
{
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || (w != m_form && !m_form->isAncestorOf(w)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const Handler &h = t == QEvent::KeyPress ? m_onPress : m_onRelease;
    return h && h(w, key);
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

} // namespace quorel
