/*
 * Opens and saves a module editor's document. openModuleDocument loads the catalogue row and its
 * parsed document. If the caller allows it, a document with no element is retried with the type's
 * root appended. On success it records the loaded definition on the owning ModuleEditor; otherwise
 * it shows a message and returns false. saveModuleDocument refuses read-only windows, asks before
 * overwriting a definition stored since the window read it, writes the configuration, and records
 * a history entry from the state read just before the write. It then replaces the owner's
 * snapshot, so the next save compares against this save rather than the original load.
 */
#include "editors/EditorDocument.h"

#include "editors/ModuleEditors.h"
#include "editors/SaveConflict.h"
#include "store/DM.h"
#include "store/History.h"
#include "store/ModuleGuard.h"
#include "widgets/MessageBox.h"

#include <QMainWindow>
#include <QStatusBar>

namespace quorel {

namespace {
// The document with the type's root added, when the text holds no element (nothing but blanks,
// a declaration or comments): only then does the root make it well-formed.
bool addRootWhereNone(EditedModule &module, int moduleType)
{
    // A type with no root name cannot be repaired, so the load stays a failure.
    const QString root = rootElementName(moduleType);
    if (root.isEmpty())
        return false;
    // The root goes after whatever text is there, so a text holding only a declaration gains one
    // element; a text that already had an element would now have two and still fail to parse.
    ParsedDocument parsed = parseConfiguration(module.configuration + u'<' + root + QStringLiteral("/>"), moduleType);
    if (!parsed.ok())
        return false;
    // `module` changes only on success; on failure it keeps the text and document the load left in
    // it.
    module.doc = parsed.doc;
    module.root = parsed.root;
    return true;
}
} // namespace

bool openModuleDocument(QWidget *editor, SqlComponent *moduleDS, const QString &name, int moduleType,
                        EditedModule &module, MissingRoot missingRoot)
{
    QString error;
    // `error` is filled by the load and used only in the BadDocument message.
    LoadStatus status = loadModuleForEditing(moduleDS, name, moduleType, module, &error);
    // The row was read: its text is in `module` even though it did not load.
    if (status == LoadStatus::BadDocument && missingRoot == MissingRoot::Add && addRootWhereNone(module, moduleType))
        status = LoadStatus::Loaded;
    // Only Loaded returns true. Every failure shows its own message and returns false, which the
    // editor takes as its cue to close; the final return covers a status outside the enum.
    switch (status) {
    case LoadStatus::Loaded:
        // What a save later checks the stored definition against.
        if (ModuleEditor *owner = moduleEditorOf(editor))
            owner->setLoadedDefinition(module.name, module.configuration);
        return true;
    case LoadStatus::NotFound:
        showError(editor, QStringLiteral("数据库中找不到本模块的定义，窗体即将关闭!"));
        return false;
    case LoadStatus::BadDocument:
        showMessage(
            editor, QStringLiteral("错误"),
            QStringLiteral("模块%1的配置信息无法读取：%2\n窗体即将关闭，数据库中的配置信息未作改动。").arg(name, error),
            MsgIcon::Error);
        return false;
    case LoadStatus::QueryFailed:
        showError(editor, QStringLiteral("读取模块定义失败，窗体即将关闭!"));
        return false;
    }
    return false;
}

void showHistoryNotKept(QWidget *window)
{
    // Walks up the parents to the first main window; with none, nothing is shown.
    for (QWidget *w = window; w; w = w->parentWidget()) {
        if (auto *main = qobject_cast<QMainWindow *>(w)) {
            main->statusBar()->showMessage(QString::fromUtf8(kNoHistoryMessage));
            return;
        }
    }
}

QString editorCaption(const QString &prefix, const EditedModule &module)
{
    return prefix + module.name + u':' + module.title;
}

bool saveModuleDocument(QWidget *editor, TDMFrm *dm, EditedModule &module)
{
    ModuleEditor *owner = moduleEditorOf(editor);
    // Checked first, so a read-only window neither asks about conflicts nor writes.
    if (owner && owner->isReadOnly()) {
        showWarning(editor, QString::fromUtf8(kReadOnlyMessage));
        return false;
    }
    const QString problem = documentSavingProblem(module.doc);
    // The conflict check needs an owner that recorded a named definition at load; an editor
    // without one skips straight to the write.
    if (problem.isEmpty() && owner && !owner->loadedDefinition().name.isEmpty()) {
        // Someone else may have saved the module since this window read it.
        if (const std::optional<ModuleChangedBy> change = definitionChangedSince(dm, owner->loadedDefinition()))
            if (!askOverwrite(editor, *change, serializeDocument(module.doc), module.moduleType))
                return false;
    }
    // Read before the write, as the "before" side of the history entry; when it yields nothing, no
    // history is recorded.
    const std::optional<ModuleState> before = problem.isEmpty() ? readModuleState(dm, module.name) : std::nullopt;
    // A problem short-circuits the test, so a document that failed the check is never written.
    if (!problem.isEmpty() || !saveModuleConfiguration(dm, module)) {
        showError(editor, QStringLiteral("配置信息保存失败!") + (problem.isEmpty() ? QString() : u'：' + problem));
        return false;
    }
    if (before) {
        ModuleState after = *before;
        // Only the configuration differs from `before`; every other field of the state is carried
        // over unchanged.
        after.configuration = serializeDocument(module.doc);
        if (recordChange(dm, QString::fromUtf8(historyAction::save), before, after) == HistoryState::NotKept)
            showHistoryNotKept(editor);
    }
    // Taken after the write, so a later conflict check measures changes since this save.
    if (owner)
        owner->setLoadedDefinition(takeSnapshot(dm, module.name, serializeDocument(module.doc)));
    showMessage(editor, QStringLiteral("提醒"), QStringLiteral("配置信息保存成功!"), MsgIcon::Information);
    return true;
}

} // namespace quorel
