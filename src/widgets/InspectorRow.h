#pragma once

// What the inspector's own files share: its rows and their drawing. Not for use elsewhere.
#include "widgets/PropertyInspector.h"

#include <QStyledItemDelegate>
#include <QTreeWidgetItem>

namespace quorel {

// A row's own height, held by its value cell; rows without one take the inspector's.
inline constexpr int kInspectorHeightRole = Qt::UserRole + 1;

// Gives every row the inspector's row height, or its own.
class InspectorDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int height = 20;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int own = index.siblingAtColumn(1).data(kInspectorHeightRole).toInt();
        return {QStyledItemDelegate::sizeHint(option, index).width(), own > 0 ? own : height};
    }
};

struct PropertyInspector::Row
{
    QString name;
    RowKind kind = RowKind::Text;
    QTreeWidgetItem *item = nullptr;
    QString text;
    QStringList items;
    bool listOnly = false;
    bool clearable = false;
    int minimum = 0;
    int maximum = INT_MAX;
    bool readOnly = false;
    QString popupCaption;
    bool showsText = true;
    QAbstractButton *button = nullptr;
};

namespace inspector {
// A text edit keeps line ends as LF. A value written with CR LF (statements from Windows) comes
// back as it was when nothing changed, and with CR LF after an edit.
QString withLineEnds(const QString &edited, const QString &original);
} // namespace inspector

} // namespace quorel
