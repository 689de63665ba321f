#pragma once

#include <QList>
#include <QString>

class QMimeData;

namespace quorel {

class Palette;

// The palette items in order, after the pointer. The designer offers every kind but SubTable
// columns' absent CheckBoxs; the sub-table window the first six.
struct PaletteItem
{
    const char *caption;
    int kind;
    int key; // with Alt, adds a field of the kind; 0: none
};
// The designer's items, or the sub-table window's.
const QList<PaletteItem> &paletteItems(bool columns);

// The palette's mime type for a field kind being dragged.
QString fieldKindMimeType();
// Fills a palette with the group "常规组件" (the pointer first, then `items`) and the empty
// group "其它组件".
void fillPalette(Palette *palette, const QList<PaletteItem> &items);
// The kind a click on the surface adds: the item chosen in "常规组件"; -1 for the pointer, for
// nothing chosen or for another group.
int chosenKind(const Palette *palette);
// The kind a drop from the palette carries; -1 when it carries none.
int droppedKind(const QMimeData *data);

} // namespace quorel
