#pragma once

#include "store/ConfigDocument.h"

class QWidget;

namespace quorel {

class SqlComponent;
class TDMFrm;

// What opening does with a document that holds no element at all (an empty or blank text
// included): refuse it as unreadable, or give it the type's root element.
enum class MissingRoot { Refuse, Add };

// The module editors' shared opening step: load the row and its document, or tell the user why
// not. On false the editor closes itself.
bool openModuleDocument(QWidget *editor, SqlComponent *moduleDS, const QString &name, int moduleType,
                        EditedModule &module, MissingRoot missingRoot = MissingRoot::Refuse);

// An editor's caption: its type's prefix, then name ":" title.
QString editorCaption(const QString &prefix, const EditedModule &module);

// The shared save: the whole document back to Configuration, then the notice. A document that
// could not be loaded again is not written, and the message says why.
// The save is recorded in the module's history; where none can be kept, the main window's status
// bar says so.
bool saveModuleDocument(QWidget *editor, TDMFrm *dm, EditedModule &module);
// Says in the status bar of the main window holding `window` that no history is kept.
void showHistoryNotKept(QWidget *window);

} // namespace quorel
