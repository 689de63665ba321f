#pragma once

#include <QString>
#include <QStringList>

namespace quorel {

// The skins offered in the skin settings, in their order.
QStringList skinNames();

// Applies skins/NAME/skin.ini from the program's folder to the whole application. A name
// without such a file changes nothing; returns whether a skin was applied.
bool loadSkin(const QString &name);
// The name of the skin last applied; empty for the built-in look.
QString currentSkin();

} // namespace quorel
