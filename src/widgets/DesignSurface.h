#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <functional>

class QDrag;
class QMimeData;

namespace quorel {

// Runs a drag to its end and returns what the target did with it: Qt::IgnoreAction when no
// widget accepted the drop. Every drag of the palette and of the design surface goes through
// here, so a test can deliver the drop itself where no real pointer exists.
using DragRunner = std::function<Qt::DropAction(QDrag *drag, Qt::DropActions actions)>;
Qt::DropAction runDrag(QDrag *drag, Qt::DropActions actions);
// An empty runner restores QDrag::exec.
void setDragRunner(DragRunner runner);

// A scrollable design surface. The window puts its widgets on canvas() and places them; the
// canvas is as wide as the visible area (there is no horizontal scrolling) and at least as tall
// as its lowest child, so the vertical scroll bar appears once widgets run below the view.
//
// Coordinates. Points reported for clicks and drops are in client coordinates: pixels of the
// visible area, (0, 0) at its top left whatever the scroll position. A widget at client y
// sits at canvas y + scrollY(); toCanvas()/toClient() and place()/clientGeometry() convert, so a
// layout can work in client coordinates throughout.
//
// The widgets on the canvas are samples: the surface takes their mouse input. A click on one is
// reported with childClicked; a press and move on one marked draggable starts a drag of it, whose
// drop on the surface is reported with childDropped (a press and release without moving is a
// click). The surface accepts every drag that passes over it.
//
// The current selection is framed: setMarked() draws a thin frame, "markFrame", around the
// children given, which follows them and is no target for clicks.
class DesignSurface : public QScrollArea
{
    Q_OBJECT
public:
    // The type under which a drag of a canvas child carries the child's objectName.
    static const QString ChildMimeType;

    explicit DesignSurface(QWidget *parent = nullptr);

    QWidget *canvas() const { return m_canvas; }
    // The parent for a new sample: one of the canvas's groups, which lie over the whole canvas so
    // that their children's coordinates are the canvas's. Thousands of siblings under one parent
    // make every paint walk all of them; groups keep each parent's list short.
    QWidget *host();
    // A widget on the canvas itself or in one of its groups.
    bool onCanvas(const QWidget *w) const;
    int scrollY() const;
    void setScrollY(int y);
    // Width of the visible area.
    int surfaceWidth() const;

    QPoint toCanvas(const QPoint &client) const;
    QPoint toClient(const QPoint &canvas) const;
    void place(QWidget *child, const QRect &clientRect);
    QRect clientGeometry(const QWidget *child) const;

    static void setDraggable(QWidget *child, bool draggable);
    static bool isDraggable(const QWidget *child);

    // The canvas never gets shorter than this (0: only the children decide).
    void setContentHeight(int height);
    int contentHeight() const { return m_contentHeight; }
    // Frames these children together (a field's label and editor); an empty list removes the frame.
    void setMarked(const QList<QWidget *> &children);
    QList<QWidget *> marked() const;
    QWidget *markFrame() const { return m_mark; }

    // Fits the canvas to its children now; otherwise that happens once the event loop runs, so
    // a layout moving many widgets pays for it once.
    void updateExtent();

signals:
    // A drop of anything but one of the surface's own children. `data` lives as long as the call.
    void dropped(const QMimeData *data, const QPoint &clientPos);
    // A child marked draggable was dragged and dropped on the surface.
    void childDropped(QWidget *child, const QPoint &clientPos);
    void clicked(const QPoint &clientPos);
    void childClicked(QWidget *child);
    // The visible area changed size.
    void surfaceResized(int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QWidget *childAt(const QPoint &canvasPos) const;
    bool isGroup(const QObject *o) const;
    // A new child of the canvas or of a group: the surface takes its mouse input and watches it.
    void adopt(QWidget *w);
    void scheduleExtent();
    void updateMark();
    void dragChild(QWidget *child);
    void drop(QDropEvent *event, const QPoint &clientPos);

    QWidget *m_canvas;
    QWidget *m_mark;
    // The group new samples go into while it has room.
    QPointer<QWidget> m_host;
    QList<QPointer<QWidget>> m_marked;
    int m_contentHeight = 0;
    bool m_extentPending = false;
    // The press that may become a click or a drag.
    QPointer<QWidget> m_pressed;
    QPoint m_pressPos;
    bool m_pressActive = false;
    QPointer<QWidget> m_dragged;
};

} // namespace quorel
