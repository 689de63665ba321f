#pragma once

#include <QString>

#include <functional>

namespace quorel {

// Opens a module in the editor of its type. Editors register themselves by type; a type without
// an editor opens nothing.
using EditorOpener = std::function<void(const QString &moduleName)>;
void registerEditor(int moduleType, EditorOpener opener);
bool openModuleEditor(const QString &moduleName, int moduleType);

} // namespace quorel
