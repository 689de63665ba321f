#pragma once

#include "store/ModuleGuard.h"

class QWidget;

namespace quorel {

class ModuleEditor;

// Before a window writes over a module someone changed since it was read: changedMessage with
// "覆盖", "比较" and "取消". "比较" lists the changes from their definition to `mine` (a document
// of `moduleType`) and asks again. True on "覆盖"; "取消" writes nothing.
bool askOverwrite(QWidget *parent, const ModuleChangedBy &change, const QString &mine, int moduleType);
// The same without "比较", where this window holds no definition of its own (a catalogue change).
bool askOverwriteRow(QWidget *parent, const ModuleChangedBy &change);

// The caption of both questions, and of the change list.
inline constexpr char kConflictCaption[] = "修改冲突";
inline constexpr char kCompareCaption[] = "比较";
// A window opened read-only refuses to save with these words.
inline constexpr char kReadOnlyMessage[] = "本窗口只读打开，不能保存。";

// The module editor `w` is, or sits in; null when none.
ModuleEditor *moduleEditorOf(QWidget *w);

} // namespace quorel
