/*
 * Provides a scrollable design canvas on which sample widgets are placed, marked, clicked and
 * dragged. Children sit directly on the canvas or, through host(), inside transparent canvas-sized
 * SampleGroup layers of up to 64 children each. The surface filters events of the canvas, its
 * groups and every adopted child, keeping the canvas height, the selection outline and the group
 * sizes current. Mouse input on the canvas is taken over by the filter, which hit-tests children
 * itself and emits click and drag signals. Drops become dropped or childDropped, and positions are
 * given in viewport (client) coordinates.
 */
#include "widgets/DesignSurface.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace quorel {

namespace {

// Empty until setDragRunner installs one; while it is empty, runDrag uses QDrag::exec.
DragRunner &dragRunner()
{
    static DragRunner runner;
    return runner;
}

// Dynamic property on each child saying whether it may be dragged; an unset property reads as
// false.
const char *const kDraggable = "quorelDraggable";

// A thin outline in the highlight colour, behind the widgets it surrounds.
class MarkFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1));
        // Shrunk by one pixel so the pen's right and bottom edges fall inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// Room between the framed widgets and the frame.
constexpr int kMarkMargin = 3;

// Samples per group: short enough that a paint's walk over a group's children stays cheap.
constexpr int kGroupSize = 64;

// A group of samples, as large as the canvas; it draws nothing, so groups over one another and
// over the frames show all that lies below them.
class SampleGroup : public QWidget
{
public:
    explicit SampleGroup(QWidget *canvas)
        : QWidget(canvas)
    {
        setObjectName(QStringLiteral("sampleGroup"));
        // No system background fill, so the group stays see-through.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    bool event(QEvent *event) override
    {
        const bool done = QWidget::event(event);
        // A skin's style sheet must not give the group a background that hides the groups below.
        if (event->type() == QEvent::Polish)
            setAttribute(Qt::WA_StyledBackground, false);
        return done;
    }
};

} // namespace

Qt::DropAction runDrag(QDrag *drag, Qt::DropActions actions)
{
    // With no runner installed a real drag loop runs; otherwise the runner receives the drag and
    // actions, and its result is returned.
    if (!dragRunner())
        return drag->exec(actions);
    const Qt::DropAction result = dragRunner()(drag, actions);
    // QDrag::exec disposes of the drag the same way.
    drag->deleteLater();
    return result;
}

void setDragRunner(DragRunner runner)
{
    dragRunner() = std::move(runner);
}

const QString DesignSurface::ChildMimeType = QStringLiteral("application/x-quorel-surface-child");

DesignSurface::DesignSurface(QWidget *parent)
    : QScrollArea(parent)
    , m_canvas(new QWidget)
    , m_mark(new MarkFrame(m_canvas))
{
    m_mark->setObjectName(QStringLiteral("markFrame"));
    m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_mark->hide();
    m_canvas->setObjectName(QStringLiteral("canvasWidget"));
    m_canvas->setBackgroundRole(QPalette::Base);
    setBackgroundRole(QPalette::Base);
    // Horizontal scrolling is off because updateExtent keeps the canvas exactly as wide as the
    // viewport.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not widget-resizable: the canvas's size comes only from updateExtent.
    setWidgetResizable(false);
    setWidget(m_canvas);
    // Canvas events pass through eventFilter, which handles mouse input, new children and resizes.
    m_canvas->installEventFilter(this);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    updateExtent();
}

int DesignSurface::scrollY() const
{
    return verticalScrollBar()->value();
}

void DesignSurface::setScrollY(int y)
{
    verticalScrollBar()->setValue(y);
}

int DesignSurface::surfaceWidth() const
{
    return viewport()->width();
}

QPoint DesignSurface::toCanvas(const QPoint &client) const
{
    // Client points are viewport points, and the canvas is shifted by the scroll offset. With
    // scrollY 100, client point (10, 20) is canvas point (10, 120).
    return m_canvas->mapFrom(viewport(), client);
}

QPoint DesignSurface::toClient(const QPoint &canvas) const
{
    return m_canvas->mapTo(viewport(), canvas);
}

void DesignSurface::place(QWidget *child, const QRect &clientRect)
{
    // Takes a rectangle in client coordinates, so callers need not know the scroll position. It
    // also works for children of a group, since each group sits at the canvas origin.
    child->setGeometry(QRect(toCanvas(clientRect.topLeft()), clientRect.size()));
}

QRect DesignSurface::clientGeometry(const QWidget *child) const
{
    return {toClient(child->pos()), child->size()};
}

QWidget *DesignSurface::host()
{
    // A new group starts when there is none yet or the current one holds 64 child objects, so the
    // 65th sample opens a second group.
    if (!m_host || m_host->children().size() >= kGroupSize) {
        m_host = new SampleGroup(m_canvas);
        // Each group spans the whole canvas, so a child's position inside a group equals its
        // canvas position.
        m_host->setGeometry(m_canvas->rect());
        m_host->show();
    }
    return m_host;
}

bool DesignSurface::isGroup(const QObject *o) const
{
    // Only a SampleGroup directly under the canvas counts.
    return o && o->parent() == m_canvas && dynamic_cast<const SampleGroup *>(o);
}

bool DesignSurface::onCanvas(const QWidget *w) const
{
    // True for a widget on the canvas or in one of its groups; setMarked ignores any other widget.
    return w && (w->parentWidget() == m_canvas || isGroup(w->parentWidget()));
}

void DesignSurface::setDraggable(QWidget *child, bool draggable)
{
    child->setProperty(kDraggable, draggable);
}

bool DesignSurface::isDraggable(const QWidget *child)
{
    return child->property(kDraggable).toBool();
}

void DesignSurface::setMarked(const QList<QWidget *> &children)
{
    m_marked.clear();
    for (QWidget *w : children) {
        if (onCanvas(w))
            m_marked << w;
    }
    updateMark();
}

QList<QWidget *> DesignSurface::marked() const
{
    QList<QWidget *> list;
    // QPointer entries become null when their widget is deleted, and such entries are skipped.
    for (const QPointer<QWidget> &w : m_marked) {
        if (w)
            list << w.data();
    }
    return list;
}

void DesignSurface::updateMark()
{
    QRect around;
    for (const QPointer<QWidget> &w : m_marked) {
        // Hidden widgets don't widen the outline; if none is visible, around stays empty and the
        // frame is hidden.
        if (w && w->isVisibleTo(m_canvas))
            around |= w->geometry();
    }
    if (around.isEmpty()) {
        m_mark->hide();
        return;
    }
    // Marked widgets covering (10, 10, 50×20) give a frame at (7, 7, 56×26).
    m_mark->setGeometry(around.adjusted(-kMarkMargin, -kMarkMargin, kMarkMargin, kMarkMargin));
    // Lowered below the samples and groups so the frame is drawn behind them.
    m_mark->lower();
    m_mark->show();
}

void DesignSurface::setContentHeight(int height)
{
    m_contentHeight = height;
    updateExtent();
}

void DesignSurface::updateExtent()
{
    // The flag is cleared first, so a queued call that was scheduled earlier finds the work done
    // and skips it.
    m_extentPending = false;
    int bottom = 0;
    QList<QWidget *> emptyGroups;
    // geometry().bottom() is the last pixel row, hence the +1 for the height the widget needs.
    const auto lowest = [&](const QObjectList &children) {
        for (QObject *o : children) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && w != m_mark && !w->isWindow() && w->isVisibleTo(m_canvas))
                bottom = qMax(bottom, w->geometry().bottom() + 1);
        }
    };
    for (QObject *o : m_canvas->children()) {
        if (!isGroup(o)) {
            lowest({o});
            continue;
        }
        // A group spans the canvas; its samples decide.
        lowest(o->children());
        // Empty groups other than the current host are deleted. The host stays to receive the next
        // sample.
        if (o->children().isEmpty() && o != m_host)
            emptyGroups << static_cast<QWidget *>(o);
    }
    qDeleteAll(emptyGroups);
    // The width always equals the viewport's. The height is the largest of the viewport height,
    // the lowest child's bottom and the content height: a viewport 400 high, a child ending at 650
    // and content 500 give 650.
    const QSize size(viewport()->width(), qMax(qMax(viewport()->height(), bottom), m_contentHeight));
    // Resizing only on a change avoids a needless Resize event, which the filter would answer by
    // resizing every group.
    if (m_canvas->size() != size)
        m_canvas->resize(size);
}

void DesignSurface::scheduleExtent()
{
    // Many geometry events in one pass collapse into a single queued recount.
    if (m_extentPending)
        return;
    m_extentPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // If updateExtent ran directly in the meantime, the flag is already clear and this
            // call does nothing.
            if (m_extentPending)
                updateExtent();
        },
        Qt::QueuedConnection);
}

QWidget *DesignSurface::childAt(const QPoint &canvasPos) const
{
    const auto hit = [&](QObject *o) {
        auto *w = qobject_cast<QWidget *>(o);
        // The mark frame, separate windows and hidden widgets are not hits.
        return w && w != m_mark && !w->isWindow() && w->isVisible() && w->geometry().contains(canvasPos) ? w : nullptr;
    };
    const QObjectList &children = m_canvas->children();
    // Later children lie on top.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (!isGroup(*it)) {
            if (QWidget *w = hit(*it))
                return w;
            continue;
        }
        // A hidden group's samples are passed over.
        if (!static_cast<QWidget *>(*it)->isVisible())
            continue;
        const QObjectList &inGroup = (*it)->children();
        // Within a group, too, later children are tested first.
        for (auto at = inGroup.crbegin(); at != inGroup.crend(); ++at)
            if (QWidget *w = hit(*at))
                return w;
    }
    return nullptr;
}

// runDrag blocks until the drag ends, so a drop back on this surface arrives while m_dragged is
// still set.
void DesignSurface::dragChild(QWidget *child)
{
    auto *drag = new QDrag(child);
    auto *data = new QMimeData;
    data->setData(ChildMimeType, child->objectName().toUtf8());
    drag->setMimeData(data);
    // The drag image is a snapshot of the child, held at the point where the press landed relative
    // to the child's top-left corner.
    drag->setPixmap(child->grab());
    drag->setHotSpot(m_pressPos - child->pos());
    m_dragged = child;
    runDrag(drag, Qt::MoveAction);
    m_dragged = nullptr;
}

void DesignSurface::drop(QDropEvent *event, const QPoint &clientPos)
{
    // The proposed action is accepted whatever the data holds.
    event->acceptProposedAction();
    const QMimeData *data = event->mimeData();
    // Only this surface's own drag in progress names a child of it.
    if (m_dragged && data->hasFormat(ChildMimeType) && data->data(ChildMimeType) == m_dragged->objectName().toUtf8())
        emit childDropped(m_dragged, clientPos);
    else
        emit dropped(data, clientPos);
}

bool DesignSurface::eventFilter(QObject *watched, QEvent *event)
{
    // Group events: new children are adopted, and removed ones trigger a recount and an outline
    // refresh.
    if (isGroup(watched)) {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                adopt(w);
            break;
        case QEvent::ChildRemoved:
            scheduleExtent();
            if (!m_marked.isEmpty())
                updateMark();
            break;
        default:
            break;
        }
        return QScrollArea::eventFilter(watched, event);
    }
    // Any other watched object is an adopted child. Its moves, resizes and visibility changes
    // shift the canvas extent and, if it is marked, the outline.
    if (watched != m_canvas) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            scheduleExtent();
            if (watched != m_mark && m_marked.contains(qobject_cast<QWidget *>(watched)))
                updateMark();
            break;
        default:
            break;
        }
        return QScrollArea::eventFilter(watched, event);
    }
    // The scroll area watches its widget's size through this same filter.
    const bool base = QScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            adopt(w);
        return base;
    case QEvent::Resize:
        // Groups follow the canvas size so they keep covering it.
        for (QObject *o : m_canvas->children())
            if (isGroup(o))
                static_cast<QWidget *>(o)->setGeometry(m_canvas->rect());
        return base;
    case QEvent::ChildRemoved:
        scheduleExtent();
        if (!m_marked.isEmpty())
            updateMark();
        return base;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return base;
        // The press comes to the canvas, because samples ignore the mouse, so its position is
        // already in canvas coordinates for childAt and dragChild.
        m_pressPos = mouse->position().toPoint();
        m_pressed = childAt(m_pressPos);
        m_pressActive = true;
        // Consumed even on empty space. A double-click is treated as one more press.
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a left-button move after a press on a draggable child can start a drag.
        if (!m_pressActive || !m_pressed || !isDraggable(m_pressed) || !(mouse->buttons() & Qt::LeftButton))
            return base;
        // Moves shorter than the platform's start distance are eaten: a move of (2, 3) has length
        // 5, which is under a distance of 10, so no drag starts yet.
        if ((mouse->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return true;
        // Cleared before the drag, so the release that follows it is not also counted as a click.
        m_pressActive = false;
        dragChild(m_pressed);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_pressActive)
            return base;
        m_pressActive = false;
        const QPoint pos = mouse->position().toPoint();
        QWidget *over = childAt(pos);
        // Releasing over a different child than the one pressed, or on empty canvas after pressing
        // a child, is no click.
        if (over != m_pressed)
            return true;
        if (over)
            emit childClicked(over);
        else
            emit clicked(toClient(pos));
        return true;
    }
    default:
        return base;
    }
}

// Runs for each widget added to the canvas or to a group, groups included, so the groups are also
// transparent to the mouse and watched.
void DesignSurface::adopt(QWidget *w)
{
    // Samples never see the mouse: the canvas gets it and finds the child itself.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Watching the child lets its moves, resizes and visibility changes update the extent and the
    // outline.
    w->installEventFilter(this);
    scheduleExtent();
}

bool DesignSurface::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Accepting every enter and move lets any data be dropped; drop() then decides which
        // signal it becomes.
        static_cast<QDragMoveEvent *>(event)->acceptProposedAction();
        return true;
    case QEvent::Drop: {
        auto *dropEvent = static_cast<QDropEvent *>(event);
        // Viewport positions are already client coordinates.
        drop(dropEvent, dropEvent->position().toPoint());
        return true;
    }
    case QEvent::Resize: {
        // Base handling runs first, then the canvas is refitted to the new viewport size, then the
        // new width is announced.
        const bool done = QScrollArea::viewportEvent(event);
        updateExtent();
        emit surfaceResized(viewport()->width());
        return done;
    }
    default:
        return QScrollArea::viewportEvent(event);
    }
}

// Over the frame or the scroll bar the events reach the area itself.
void DesignSurface::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
}

void DesignSurface::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void DesignSurface::dropEvent(QDropEvent *event)
{
    // Positions here are in the area's own coordinates, so they are mapped into the viewport to
    // match the other drop path.
    drop(event, viewport()->mapFrom(this, event->position().toPoint()));
}

} // namespace quorel
