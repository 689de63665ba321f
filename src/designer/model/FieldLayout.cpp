/*
 * Computes where each field's label and editor go on a design surface, and maps a drop point back
 * to the list index it lands on. Arrange walks the entries in order, tracking the current row top
 * and whether the left or right column is next. LayoutRules supplies the sizes that differ between
 * the designer surface and the sub-table window. FieldAtDrop uses only the label positions that a
 * previous layout produced.
 */
#include "designer/model/FieldLayout.h"

namespace quorel {

const LayoutRules &designerLayoutRules()
{
    // In field order: half-width height 22, both margins 60, rows follow the scroll position, and
    // full-width steps for editor heights 80, 120 and 40.
    static const LayoutRules rules{22, 60, 60, true, {{80, 100, 130}, {120, 140, 170}, {40, 70, 100}}};
    return rules;
}

const LayoutRules &subTableLayoutRules()
{
    // Half-width height 20, margins 40, a fixed first row, and full-width steps only for heights
    // 80 and 120.
    static const LayoutRules rules{20, 40, 40, false, {{80, 100, 130}, {120, 140, 170}}};
    return rules;
}

LayoutResult Arrange(const LayoutRules &rules, int surfaceWidth, int scrollY,
                     const QList<std::optional<LayoutItem>> &items)
{
    LayoutResult result;
    result.fields.reserve(items.size());
    const int w = surfaceWidth;
    const int h = w / 2;
    int y = rules.followsScroll ? 20 - scrollY : 20;
    int column = 0;
    for (int i = 0; i < items.size(); ++i) {
        if (!items.at(i)) {
            result.emptyEntries << i;
            result.fields << std::nullopt;
            continue;
        }
        const LayoutItem &item = *items.at(i);
        std::optional<FieldGeometry> g;
        // Worked example with surfaceWidth 800 (h = 400) and label width 50. In the left column
        // the label is at 20, the editor at 80, and the editor width is 400 - 50 - 60 = 290 under
        // the designer rules. In the right column the label is at 410 and the editor at 470.
        if (item.editorHeight == rules.halfHeight) {
            g.emplace();
            g->editorTop = y;
            g->labelTop = y + 2;
            g->editorWidth = h - item.labelWidth - rules.halfMargin;
            if (column == 0) {
                g->labelLeft = 20;
                g->editorLeft = item.labelWidth + 30;
            } else {
                g->labelLeft = h + 10;
                g->editorLeft = h + item.labelWidth + 20;
                // The row top advances only after the right-hand field, so two half-width fields
                // share one y.
                y += 30;
            }
        } else {
            for (const FullWidthStep &step : rules.fullWidth) {
                if (step.editorHeight != item.editorHeight)
                    continue;
                g.emplace();
                g->labelLeft = 20;
                g->editorLeft = 20;
                g->editorWidth = w - rules.fullMargin;
                // When a half-width field already sits in the left column, the full-width label
                // drops 30 below it, to the next row.
                g->labelTop = column == 0 ? y : y + 30;
                g->editorTop = g->labelTop + 20;
                y += column == 0 ? step.stepLeft : step.stepRight;
                // Setting column to 1 means the toggle below yields 0, so the field after a
                // full-width editor always starts a new row.
                column = 1;
                break;
            }
        }
        if (g)
            g->editorHeight = item.editorHeight;
        result.fields << g;
        // An editor height that matches neither the half-width height nor any step still flips the
        // column, even though it gets no geometry.
        column = (column + 1) % 2;
    }
    return result;
}

int FieldAtDrop(int surfaceWidth, int x, int y, const QList<QPoint> &labelPositions)
{
    const int count = static_cast<int>(labelPositions.size());
    if (count == 0)
        return -1;
    const int h = surfaceWidth / 2;
    // Whether the drop is in the right half is judged against the right column's label left, h +
    // 10.
    const bool rightHalf = x >= 20 && x >= h + 10;
    // A drop below the last label's top always goes to the last field.
    if (y > labelPositions.last().y())
        return count - 1;
    for (int i = count - 1; i >= 0; --i) {
        const QPoint &label = labelPositions.at(i);
        // The scan runs from the end, and the first label that starts left of x + 20 and whose top
        // is less than 6 above y wins. A right-half drop then takes the next index, capped at the
        // last.
        if (label.x() < x + 20 && label.y() - 6 < y)
            return rightHalf ? qMin(i + 1, count - 1) : i;
    }
    // If no label matches, a drop above the first row goes to index 0 and anything else to the
    // last field.
    return y < 20 ? 0 : count - 1;
}

} // namespace quorel
