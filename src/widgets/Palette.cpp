/*
 * Draws and drives a grouped list: each group header is stacked vertically, followed by its items
 * while it is expanded. All geometry is recomputed from the two vectors on every call; nothing is
 * cached. m_items stays ordered by group, so an item's number equals its place in the drawn order.
 * A mouse press selects an item or toggles a header. Moving past the drag distance turns the press
 * into a drag of the tag, and Up/Down step the selection over the items shown.
 */
#include "widgets/Palette.h"

#include "widgets/DesignSurface.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace quorel {

namespace {
// Pixel heights; every rect and the size hint are sums of these, so changing one shifts all rows
// below.
const int kHeaderHeight = 24;
const int kItemHeight = 22;
const int kIconSize = 16;
} // namespace

Palette::Palette(QWidget *parent)
    : QWidget(parent)
    , m_mimeType(QStringLiteral("application/x-quorel-palette-item"))
{
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

int Palette::addGroup(const QString &caption)
{
    // New groups start expanded; the group's number is its index in m_groups.
    m_groups.push_back({caption, true});
    updateGeometry();
    update();
    return groupCount() - 1;
}

int Palette::addItem(int group, const QString &caption, int tag, const QIcon &icon)
{
    if (group < 0 || group >= groupCount())
        return -1;
    // Stops after the last item of this group or any earlier one, which keeps m_items ordered by
    // group. Example: with groups 0,0,1, a new item for group 0 goes in at 2 and the old item 2
    // becomes 3.
    int at = 0;
    while (at < itemCount() && m_items[at].group <= group)
        ++at;
    m_items.insert(m_items.begin() + at, Item{caption, icon, tag, group});
    // Keeps the selection on the same item when the insert lands at or before it.
    if (m_selected >= at)
        ++m_selected;
    updateGeometry();
    update();
    return at;
}

QString Palette::groupCaption(int group) const
{
    return group >= 0 && group < groupCount() ? m_groups[group].caption : QString();
}

QString Palette::itemCaption(int index) const
{
    return index >= 0 && index < itemCount() ? m_items[index].caption : QString();
}

int Palette::itemTag(int index) const
{
    return index >= 0 && index < itemCount() ? m_items[index].tag : -1;
}

int Palette::groupOfItem(int index) const
{
    return index >= 0 && index < itemCount() ? m_items[index].group : -1;
}

void Palette::setSelectedIndex(int index)
{
    // An index outside the list clears the selection.
    m_selected = index >= 0 && index < itemCount() ? index : -1;
    update();
}

void Palette::setActiveGroup(int group)
{
    // An invalid group leaves the active group as it was but still repaints.
    if (group >= 0 && group < groupCount())
        m_activeGroup = group;
    update();
}

bool Palette::isGroupExpanded(int group) const
{
    return group >= 0 && group < groupCount() && m_groups[group].expanded;
}

void Palette::setGroupExpanded(int group, bool expanded)
{
    if (group < 0 || group >= groupCount())
        return;
    m_groups[group].expanded = expanded;
    updateGeometry();
    update();
}

QMimeData *Palette::mimeData(int index) const
{
    auto *data = new QMimeData;
    // An invalid index stores "-1" as the tag.
    data->setData(m_mimeType, QByteArray::number(itemTag(index)));
    return data;
}

int Palette::tagOf(const QMimeData *data, const QString &type)
{
    if (!data || !data->hasFormat(type))
        return -1;
    bool ok = false;
    // Non-numeric data gives -1, the same as missing data.
    const int tag = data->data(type).toInt(&ok);
    return ok ? tag : -1;
}

QRect Palette::groupRect(int group) const
{
    // Adds each header, plus one item height per item of every expanded group above. Example: if
    // group 0 is expanded with 3 items, group 1 starts at 24 + 3*22 = 90. An unknown group gives
    // an empty rect.
    int y = 0;
    for (int g = 0; g < groupCount(); ++g) {
        if (g == group)
            return {0, y, width(), kHeaderHeight};
        y += kHeaderHeight;
        if (m_groups[g].expanded) {
            for (const Item &item : m_items)
                y += item.group == g ? kItemHeight : 0;
        }
    }
    return {};
}

QRect Palette::itemRect(int index) const
{
    const int g = groupOfItem(index);
    // An empty rect here is what paintEvent, indexAt and keyboard stepping treat as "not shown".
    if (g < 0 || !m_groups[g].expanded)
        return {};
    int y = groupRect(g).bottom() + 1;
    // Only earlier items of the same group are counted; because items are ordered by group, these
    // are the ones drawn above it.
    for (int i = 0; i < index; ++i)
        y += m_items[i].group == g ? kItemHeight : 0;
    return {0, y, width(), kItemHeight};
}

int Palette::indexAt(const QPoint &pos) const
{
    for (int i = 0; i < itemCount(); ++i) {
        if (itemRect(i).contains(pos))
            return i;
    }
    return -1;
}

int Palette::groupAt(const QPoint &pos) const
{
    for (int g = 0; g < groupCount(); ++g) {
        if (groupRect(g).contains(pos))
            return g;
    }
    return -1;
}

QSize Palette::sizeHint() const
{
    int height = groupCount() * kHeaderHeight;
    // The height matches the sum that groupRect and itemRect walk through; the width is a fixed
    // 145.
    for (const Item &item : m_items)
        height += m_groups[item.group].expanded ? kItemHeight : 0;
    return {145, height};
}

void Palette::choose(int index)
{
    // Callers pass indexes already checked by indexAt or the stepping loop. activeGroupChanged is
    // emitted before selected, and only when the group differs.
    m_selected = index;
    const int group = m_items[index].group;
    const bool groupChanged = group != m_activeGroup;
    m_activeGroup = group;
    update();
    if (groupChanged)
        emit activeGroupChanged(group);
    emit selected(index);
}

void Palette::startDrag(int index)
{
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData(index));
    if (!m_items[index].icon.isNull())
        drag->setPixmap(m_items[index].icon.pixmap(kIconSize));
    const Qt::DropAction result = runDrag(drag, Qt::CopyAction);
    // Any result other than IgnoreAction counts as ended over a target.
    emit dragEnded(index, result != Qt::IgnoreAction);
}

void Palette::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int g = 0; g < groupCount(); ++g) {
        const QRect r = groupRect(g);
        p.fillRect(r, palette().button());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        QFont bold = font();
        bold.setBold(g == m_activeGroup);
        p.setFont(bold);
        p.setPen(palette().color(QPalette::ButtonText));
        const QString mark = m_groups[g].expanded ? QStringLiteral("▾ ") : QStringLiteral("▸ ");
        p.drawText(r.adjusted(6, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, mark + m_groups[g].caption);
    }
    p.setFont(font());
    for (int i = 0; i < itemCount(); ++i) {
        const QRect r = itemRect(i);
        // Items of folded groups have empty rects and are not drawn.
        if (r.isEmpty())
            continue;
        const bool chosen = i == m_selected;
        if (chosen)
            p.fillRect(r, palette().highlight());
        int x = r.left() + 10;
        if (!m_items[i].icon.isNull()) {
            m_items[i].icon.paint(&p, QRect(x, r.top() + (r.height() - kIconSize) / 2, kIconSize, kIconSize));
            x += kIconSize + 6;
        }
        p.setPen(palette().color(chosen ? QPalette::HighlightedText : QPalette::Text));
        p.drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, m_items[i].caption);
    }
}

void Palette::mousePressEvent(QMouseEvent *event)
{
    // Cleared on every press, so a drag can only begin from a left press that hit an item.
    m_pressedItem = -1;
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const int index = indexAt(pos);
    if (index >= 0) {
        m_pressedItem = index;
        m_pressPos = pos;
        choose(index);
        return;
    }
    const int group = groupAt(pos);
    if (group < 0)
        return;
    // A header click makes that group active, with a signal only when it changed, then toggles its
    // folding; the item selection is left alone.
    if (group != m_activeGroup) {
        m_activeGroup = group;
        emit activeGroupChanged(group);
    }
    setGroupExpanded(group, !m_groups[group].expanded);
}

void Palette::mouseMoveEvent(QMouseEvent *event)
{
    // A drag needs the left button still held and a move of at least the platform's drag distance
    // from the press point. m_pressedItem is reset before the drag, so one press yields at most
    // one drag.
    if (m_pressedItem < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    const int index = m_pressedItem;
    m_pressedItem = -1;
    startDrag(index);
}

void Palette::mouseReleaseEvent(QMouseEvent *)
{
    m_pressedItem = -1;
}

void Palette::keyPressEvent(QKeyEvent *event)
{
    // Keys other than Up and Down get QWidget's default handling.
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int step = event->key() == Qt::Key_Down ? 1 : -1;
    // Steps from the selection in the key's direction, skipping items of folded groups. With
    // nothing selected (-1), Down starts at item 0 and Up finds nothing. At either end the
    // selection stays where it is.
    for (int i = m_selected + step; i >= 0 && i < itemCount(); i += step) {
        if (!itemRect(i).isEmpty()) {
            choose(i);
            return;
        }
    }
}

} // namespace quorel
