#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <functional>
#include <optional>

namespace quorel {

// Fires `sleep` once after the interval passes with neither a mouse move nor a key press.
class AwayTimer : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;
    using CursorSource = std::function<std::optional<QPoint>()>;

    explicit AwayTimer(QObject *parent = nullptr, qint64 intervalMs = 300000, int pollMs = 100);

    // Tests drive time and the cursor themselves.
    void setClock(Clock clock);
    void setCursorSource(CursorSource source);
    void setPolling(bool on);

    qint64 interval() const { return m_interval; }
    bool sleeping() const { return m_sleeping; }

public slots:
    // One 100 ms check: activity ends a sleep; a long enough quiet begins one.
    void check();
    void activity();

signals:
    void sleep();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_interval;
    Clock m_clock;
    CursorSource m_cursor;
    QTimer m_poll;
    std::optional<QPoint> m_lastPos;
    qint64 m_lastActivity;
    bool m_sleeping = false;
};

} // namespace quorel
