/*
 * Forwards a rule editor's steps, and its undo and redo, to the owning window's UndoOwner; each
 * call does nothing when there is no owner.
 */
#include "rules/RuleOwner.h"

#include "widgets/UndoOwner.h"

#include <QUndoStack>

namespace quorel {

void RuleOwner::record(const QString &what) const
{
    if (editor)
        editor->recordChange(what);
}

bool RuleOwner::undo() const
{
    // A false return tells the editor that no step was taken, so it does not look its section up
    // again.
    if (!editor || !editor->undoStack()->canUndo())
        return false;
    editor->undoStack()->undo();
    return true;
}

bool RuleOwner::redo() const
{
    if (!editor || !editor->undoStack()->canRedo())
        return false;
    editor->undoStack()->redo();
    return true;
}

QDomElement RuleOwner::find() const
{
    return section ? section() : QDomElement();
}

// redo is copied into the first row before it is moved into the third; list-initialization
// evaluates the rows in order, so the copy is taken first.
KeyMap undoKeys(std::function<void()> undo, std::function<void()> redo)
{
    // A row matches with more modifiers held than it names, so Ctrl+Shift+Z goes first.
    return {{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, KeyBinding::Release, nullptr, redo},
            {Qt::Key_Z, Qt::ControlModifier, KeyBinding::Release, nullptr, std::move(undo)},
            {Qt::Key_Y, Qt::ControlModifier, KeyBinding::Release, nullptr, std::move(redo)}};
}

} // namespace quorel
