#pragma once

#include "ConfigDocument.h"

class QWidget;

namespace quorel {

class SqlComponent;
class TDMFrm;

// The module editors' shared opening step: load the row and its document, or tell the user why
// not. On false the editor closes itself.
bool openModuleDocument(QWidget *editor, SqlComponent *moduleDS, const QString &name, int moduleType,
                        EditedModule &module);

// An editor's caption: its type's prefix, then name ":" title.
QString editorCaption(const QString &prefix, const EditedModule &module);

// The shared save: the whole document back to Configuration, then the notice. A document that
// could not be loaded again is not written, and the message says why.
bool saveModuleDocument(QWidget *editor, TDMFrm *dm, EditedModule &module);

} // namespace quorel
