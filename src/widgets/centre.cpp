/*
 * Keeps windows inside the screen and centres them. fitToScreen shrinks a window to its screen's
 * free area and then pulls it back inside that area. centreWindow fits first, so the centring uses
 * the final size. It fits again afterwards, for when the centre of `over` puts part of the window
 * off the screen.
 */
#include "widgets/centre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quorel {

namespace {
// Room for the caption bar and borders of a window that has not been on screen yet.
constexpr int kFrameTop = 32;
// Used only while frameGeometry still equals geometry, before the window system has added a frame.
constexpr int kFrameSide = 4;

QScreen *screenOf(const QWidget *window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}
} // namespace

void fitToScreen(QWidget *window)
{
    QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // Frame sizes come from the real frame once it exists, otherwise from the constants: 8 pixels
    // wider and 36 higher in all.
    const bool decorated = frame != inner;
    const int extraW = decorated ? frame.width() - inner.width() : 2 * kFrameSide;
    const int extraH = decorated ? frame.height() - inner.height() : kFrameTop + kFrameSide;
    const QSize room(area.width() - extraW, area.height() - extraH);
    // The design's size is kept where it fits; otherwise the window shrinks to the screen.
    const QSize fitted = inner.size().boundedTo(room).expandedTo(window->minimumSize().boundedTo(room));
    if (fitted != inner.size())
        window->resize(fitted);
    frame = QRect(window->frameGeometry().topLeft(), QSize(fitted.width() + extraW, fitted.height() + extraH));
    QPoint topLeft = frame.topLeft();
    // The upper bound puts the frame's right edge on the area's right edge; qMax keeps it from
    // falling left of the area, and the y line does the same vertically.
    topLeft.setX(qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() + 1 - frame.width())));
    topLeft.setY(qBound(area.top(), topLeft.y(), qMax(area.top(), area.bottom() + 1 - frame.height())));
    if (topLeft != frame.topLeft())
        window->move(topLeft);
}

void centreWindow(QWidget *window, const QWidget *over)
{
    QRect area;
    if (over && over->isVisible())
        area = over->frameGeometry();
    else if (QScreen *screen = screenOf(window))
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    fitToScreen(window);
    QRect frame = window->frameGeometry();
    // An undecorated window is padded by the assumed frame, so the centred rectangle is the one
    // that will appear.
    if (frame == window->geometry())
        frame.adjust(-kFrameSide, -kFrameTop, kFrameSide, kFrameSide);
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
    fitToScreen(window);
}

} // namespace quorel
