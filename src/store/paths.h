#pragma once

#include <QString>

namespace quorel {

// The folder that holds config.ini, skins/ and the other files shipped beside the program.
QString programDir();
// Tests point the program at a folder of their own; an empty path restores the default.
void setProgramDir(const QString &dir);
QString programFile(const QString &relative);

} // namespace quorel
