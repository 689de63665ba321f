#pragma once

#include "ConfigDocument.h"

class QWidget;

namespace quorel {

class SqlComponent;

// The module editors' shared opening step: load the row and its document, or tell the user why
// not. On false the editor closes itself.
bool openModuleDocument(QWidget *editor, SqlComponent *moduleDS, const QString &name, int moduleType,
                        EditedModule &module);

// An editor's caption: its type's prefix, then name ":" title.
QString editorCaption(const QString &prefix, const EditedModule &module);

// The shared save: the whole document back to Configuration, then the notice.
bool saveModuleDocument(QWidget *editor, EditedModule &module);

} // namespace quorel
