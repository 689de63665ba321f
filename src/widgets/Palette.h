#pragma once

#include <QIcon>
#include <QWidget>

#include <vector>

class QMimeData;

namespace quorel {

// A navigation bar used as a palette: groups with a header each, holding items with a caption,
// an optional icon and an integer tag. Items are numbered across all groups in the order shown
// (group by group); adding an item to an earlier group shifts the numbers of later ones.
//
// A press on an item selects it (`selected`); moving it further than the drag distance then drags
// it: the drag carries the item's tag, as decimal text, under mimeType(). When the drag is over,
// `dragEnded` tells whether a widget accepted the drop; the target's own drop handling (such as
// DesignSurface::dropped with the point) has run by then. A click on a group header makes the
// group active and folds or unfolds it.
class Palette : public QWidget
{
    Q_OBJECT
public:
    explicit Palette(QWidget *parent = nullptr);

    int addGroup(const QString &caption);
    // Returns the new item's number.
    int addItem(int group, const QString &caption, int tag, const QIcon &icon = {});

    int groupCount() const { return int(m_groups.size()); }
    int itemCount() const { return int(m_items.size()); }
    QString groupCaption(int group) const;
    QString itemCaption(int index) const;
    int itemTag(int index) const;
    int groupOfItem(int index) const;

    // -1 when nothing is selected. Setting it from code emits nothing.
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    int activeGroup() const { return m_activeGroup; }
    void setActiveGroup(int group);
    bool isGroupExpanded(int group) const;
    void setGroupExpanded(int group, bool expanded);

    QString mimeType() const { return m_mimeType; }
    void setMimeType(const QString &type) { m_mimeType = type; }
    // What a drag of the item carries; the caller owns it.
    QMimeData *mimeData(int index) const;
    // The tag carried by `data` under `type`; -1 when it carries none.
    static int tagOf(const QMimeData *data, const QString &type);

    // Where an item or a group header is drawn; empty when folded away.
    QRect itemRect(int index) const;
    QRect groupRect(int group) const;
    int indexAt(const QPoint &pos) const;

    QSize sizeHint() const override;

signals:
    void selected(int index);
    void dragEnded(int index, bool endedOverTarget);
    void activeGroupChanged(int group);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Group
    {
        QString caption;
        bool expanded = true;
    };
    struct Item
    {
        QString caption;
        QIcon icon;
        int tag = 0;
        int group = 0;
    };

    int groupAt(const QPoint &pos) const;
    void choose(int index);
    void startDrag(int index);

    std::vector<Group> m_groups;
    std::vector<Item> m_items;
    int m_selected = -1;
    int m_activeGroup = 0;
    QString m_mimeType;
    int m_pressedItem = -1;
    QPoint m_pressPos;
};

} // namespace quorel
