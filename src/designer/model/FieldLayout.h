#pragma once

#include <QList>
#include <QPoint>

#include <optional>

namespace quorel {

// Where a field's label and editor go on a design surface.
struct FieldGeometry
{
    int labelLeft = 1;
    int labelTop = 1;
    int editorLeft = 30;
    int editorTop = 1;
    int editorWidth = 0;
    int editorHeight = 0;
};

// How a full-width editor of one height advances the row: by `stepLeft` when it starts a row, by
// `stepRight` when a half-width field waits in the left column.
struct FullWidthStep
{
    int editorHeight;
    int stepLeft;
    int stepRight;
};

// What differs between the designer's surface and the sub-table window's.
struct LayoutRules
{
    int halfHeight;     // the one half-width editor height
    int halfMargin;     // half-width editor width: H - label width - halfMargin
    int fullMargin;     // full-width editor width: W - fullMargin
    bool followsScroll; // the first row starts at 20 - scroll position
    QList<FullWidthStep> fullWidth;
};
const LayoutRules &designerLayoutRules();
const LayoutRules &subTableLayoutRules();

// One entry of the layout: the label's own width and the editor's height.
struct LayoutItem
{
    int labelWidth = 0;
    int editorHeight = 0;
};

struct LayoutResult
{
    // One per entry; nullopt for an entry that is not moved (an empty entry, or an editor
    // height the rules do not know).
    QList<std::optional<FieldGeometry>> fields;
    // Indices of empty entries, counted from 0: the window reports each as "出错了" + index.
    QList<int> emptyEntries;
};

// Places the fields in list order: half-width editors two to a row, left then right; a
// full-width editor ends its row. An empty entry is skipped and leaves the columns as they were.
LayoutResult Arrange(const LayoutRules &rules, int surfaceWidth, int scrollY,
                     const QList<std::optional<LayoutItem>> &items);

// The index of the field whose place a drop at (x, y) takes, given each field's label position
// (left, top) in list order; -1 when there are no fields. A drop in the right half takes the place
// after the field found, or the last field when that field is the last.
int FieldAtDrop(int surfaceWidth, int x, int y, const QList<QPoint> &labelPositions);

} // namespace quorel
