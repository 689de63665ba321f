#pragma once

#include <QString>

class QUndoStack;

namespace quorel {

// A window whose document changes are steps on an undo stack: what a dialog opened from it (a
// rule editor) needs to record its own edits there and to undo and redo them.
class UndoOwner
{
public:
    virtual ~UndoOwner() = default;
    virtual QUndoStack *undoStack() const = 0;
    // Records the change since the last step as one step named `what`.
    virtual void recordChange(const QString &what) = 0;
};

} // namespace quorel
