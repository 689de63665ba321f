#pragma once

#include "widgets/KeyPreview.h"

#include <QDomElement>
#include <QString>

#include <functional>

namespace quorel {

class UndoOwner;

// The module window a rule editor was opened from. Its edits are steps on that window's undo
// stack, and an undo or redo replaces the window's document, so the editor finds its section
// again through `section` after each. Without an editor nothing is recorded.
struct RuleOwner
{
    UndoOwner *editor = nullptr;
    std::function<QDomElement()> section;

    // One step named `what` on the owner's stack, when the document changed.
    void record(const QString &what) const;
    // One step back or forward on the owner's stack; false when there was none to take.
    bool undo() const;
    bool redo() const;
    // The section in the owner's document as it stands now; null when it is gone.
    QDomElement find() const;
};

// Ctrl+Shift+Z and Ctrl+Y redo, Ctrl+Z undoes: the rows for a rule editor's key table, ahead of
// its own Ctrl rows.
KeyMap undoKeys(std::function<void()> undo, std::function<void()> redo);

} // namespace quorel
