/*
 * Detects user inactivity by polling the cursor position on a timer and by watching key events
 * across the whole application. Either one resets the last-activity time. check emits sleep once
 * the quiet gap exceeds the interval, then stays silent until new activity clears the sleeping
 * flag. The clock and the cursor source can be replaced, and replacing either resets its baseline.
 */
#include "widgets/AwayTimer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>

namespace quorel {

namespace {
qint64 monotonicMs()
{
    // Started on first use and shared by every AwayTimer; the values are milliseconds since then,
    // not wall-clock time.
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}
} // namespace

AwayTimer::AwayTimer(QObject *parent, qint64 intervalMs, int pollMs)
    : QObject(parent)
    , m_interval(intervalMs)
    , m_clock(monotonicMs)
    , m_cursor([]() -> std::optional<QPoint> { return QCursor::pos(); })
{
    m_lastActivity = m_clock();
    // A baseline, so the first poll compares against the position at construction instead of
    // counting any position as movement.
    m_lastPos = m_cursor();
    m_poll.setInterval(pollMs);
    connect(&m_poll, &QTimer::timeout, this, &AwayTimer::check);
    m_poll.start();
    // Filters every object's events through the application, so a key press in any window counts.
    qApp->installEventFilter(this);
}

void AwayTimer::setClock(Clock clock)
{
    m_clock = std::move(clock);
    m_lastActivity = m_clock();
}

void AwayTimer::setCursorSource(CursorSource source)
{
    m_cursor = std::move(source);
    m_lastPos = m_cursor();
}

void AwayTimer::setPolling(bool on)
{
    if (on)
        m_poll.start();
    else
        m_poll.stop();
}

void AwayTimer::activity()
{
    m_lastActivity = m_clock();
    m_sleeping = false;
}

void AwayTimer::check()
{
    // A failed position query counts as no movement.
    const std::optional<QPoint> pos = m_cursor();
    if (pos) {
        if (m_lastPos && *pos != *m_lastPos)
            activity();
        m_lastPos = pos;
    }
    // Strictly greater: with a 300000 ms interval, 300000 ms of quiet does not fire yet, while
    // 300001 does.
    if (!m_sleeping && m_clock() - m_lastActivity > m_interval) {
        m_sleeping = true;
        emit sleep();
    }
}

bool AwayTimer::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        activity();
    // Returns false so key events still reach their targets.
    return false;
}

} // namespace quorel
