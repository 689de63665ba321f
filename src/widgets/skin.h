#pragma once

#include <QString>
#include <QStringList>

class QPalette;

namespace quorel {

// The skins offered in the skin settings, in their order.
QStringList skinNames();

// Applies skins/NAME/skin.ini from the program's folder to the whole application. A name
// without such a file changes nothing; returns whether a skin was applied.
bool loadSkin(const QString &name);
// The name of the skin last applied; empty for the built-in look.
QString currentSkin();

// Disabled and read-only fields look unlike editable ones in every skin: the disabled colours
// of a palette, and the style-sheet rule for read-only fields.
void applyFieldStates(QPalette &palette);
QString fieldStateStyleSheet();
// The look of the program before any skin is loaded, with the same field states.
void applyBaseLook();

} // namespace quorel
