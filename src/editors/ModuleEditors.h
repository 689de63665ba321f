#pragma once

#include "store/ModuleGuard.h"
#include "widgets/UndoOwner.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <functional>

class QAction;
class QMdiArea;
class QUndoStack;
class QMdiSubWindow;
class QToolBar;
class QVBoxLayout;

namespace quorel {

class ModuleEditors;
class TDMFrm;
struct EditedModule;

// A module editor: a child window of the main window holding one module's document.
class ModuleEditor : public QWidget, public UndoOwner
{
    Q_OBJECT
public:
    explicit ModuleEditor(QWidget *parent = nullptr);
    ~ModuleEditor() override;
    // Loads the catalogue row and its document. On failure the editor has already told the user
    // why; the opener then closes it before it was ever shown.
    virtual bool loadModule(const QString &moduleName) = 0;
    // Closes the editor with its frame inside the main window (the editor's own close question
    // still applies).
    void closeEditor();

    // Every edit of the document, once done, is one step of this stack; saving marks it clean.
    QUndoStack *undoStack() const override { return m_undo; }
    // Where the unsaved state is kept between runs: the catalogue (server and database) and the
    // module. Without a catalogue nothing is kept.
    void setDraftKey(const QString &catalogue, const QString &module);
    QString draftModule() const { return m_draftModule; }
    // When the module has a draft left from an earlier run, offers it; on Yes the draft becomes
    // the window's unsaved state over the stored module. Called once the window shows.
    void offerDraft();
    // Where "历史版本" reads: set by ModuleEditors::open once the module is loaded.
    void setCatalogue(TDMFrm *dm, ModuleEditors *editors, const QString &moduleName);
    // The module's stored versions, in a dialog.
    void showVersions();

    // The stored definition as this window read or last saved it: a save over a later one asks.
    void setLoadedDefinition(const QString &name, const QString &configuration);
    void setLoadedDefinition(const ModuleSnapshot &seen) { m_seen = seen; }
    const ModuleSnapshot &loadedDefinition() const { return m_seen; }
    // A window opened read-only saves nothing: its save tools are off and the save refuses.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // The document as text, as a step keeps it, and putting such a text back (undo, redo, a
    // recovered draft). Editors without undo keep the defaults and record nothing.
    virtual QString documentText() const { return {}; }
    virtual void restoreDocument(const QString &text) { Q_UNUSED(text) }
    // After an edit (in this window or in a rule editor opened from it): records the change since
    // the last step as one step named `what`; nothing when the document did not change.
    void recordChange(const QString &what) override;
    // The same for typing in a text box: one step per run of typing in one box, not per key.
    void recordTyping(const QString &what);

protected:
    // After loading: the document as it stands is where the history starts, and it is clean.
    void startHistory();
    // After a save: the stack is clean, the draft is gone, and the saved text is the new base.
    void markSaved();
    // 撤销, 重做 and 历史 on the tool bar, with Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z.
    void addUndoTools(QToolBar *tools);
    // "检查" on the tool bar: the catalogue checks on the document as it stands, saved or not.
    // `module` gives the loaded module, or null before loading.
    void addCheckTool(QToolBar *tools, TDMFrm *dm, std::function<const EditedModule *()> module);
    // "历史版本" on the tool bar: the stored versions of the module, once ModuleEditors opened it.
    void addVersionsTool(QToolBar *tools);
    void changeEvent(QEvent *event) override;

    // The editor's frame: a vertical layout without margins with the tool bar "ToolBar1" on top.
    QToolBar *addToolBar(QVBoxLayout *layout);
    // A tool button named for tests and scripts that runs `slot`.
    template<class Editor>
    QAction *addTool(QToolBar *tools, const char *name, const char *caption, QStyle::StandardPixmap icon,
                     void (Editor::*slot)())
    {
        QAction *a = toolAction(tools, name, caption, icon);
        connect(a, &QAction::triggered, static_cast<Editor *>(this), slot);
        return a;
    }
    // Editors whose unsaved work closing would lose ask before closing, by their "关闭" and by
    // the frame's close button alike.
    virtual bool asksBeforeClosing() const { return false; }
    // The question "关闭" asks; true on Yes.
    bool askToClose();
    // Closes without the question: Esc, or after the question was answered.
    void closeWithoutAsking();
    void closeEvent(QCloseEvent *event) override;

private:
    friend class DocumentStep;
    QAction *toolAction(QToolBar *tools, const char *name, const char *caption, QStyle::StandardPixmap icon);
    QIcon toolIcon(QStyle::StandardPixmap icon) const;
    void putBack(const QString &text);
    void record(const QString &what, bool typing);
    void writeDraft();
    void showCaption();
    void showHistory();

    bool m_closing = false;
    QUndoStack *m_undo = nullptr;
    QString m_lastText;  // the document as the last step left it
    QString m_savedText; // the document as stored
    QString m_catalogue;
    QString m_draftModule;
    QString m_caption; // the caption without the unsaved mark
    bool m_captioning = false;
    TDMFrm *m_versionsDM = nullptr;
    ModuleEditors *m_versionsEditors = nullptr;
    QString m_versionsModule;
    ModuleSnapshot m_seen;
    bool m_readOnly = false;
};

// Makes an editor as a child of `parent`, the frame it will live in.
using EditorFactory = std::function<ModuleEditor *(TDMFrm *dm, QWidget *parent)>;

// The one way a module reaches its editor: the new-module dialog, the module search and the
// permission viewer all open through here. Editors register by module type at start-up.
class ModuleEditors
{
public:
    ModuleEditors(QMdiArea *area, TDMFrm *dm);
    ~ModuleEditors();
    ModuleEditors(const ModuleEditors &) = delete;
    ModuleEditors &operator=(const ModuleEditors &) = delete;

    void registerEditor(int moduleType, EditorFactory factory);
    bool hasEditor(int moduleType) const;
    // Creates the editor, loads the module and shows it inside the main window; null when the
    // type has no editor or loading failed (nothing is left on screen then). One window per
    // module: a module that is open already has its window brought to the front and returned,
    // and nothing new is made, so no two windows overwrite each other's saves.
    ModuleEditor *open(const QString &moduleName, int moduleType);
    // The editor open on that module, or null. Names are compared as the catalogue compares them.
    ModuleEditor *openEditor(const QString &moduleName) const;

    // Other administrators see which modules this program has open (OpenMarks): each window's
    // mark is written when it opens, renewed on a timer and removed when it closes. Opening a
    // module another program has open says who has it and offers "只读打开" or "仍然打开".
    QString instanceId() const { return m_instance; }

private:
    struct OpenModule
    {
        QString name;
        QPointer<QMdiSubWindow> frame;
    };
    QMdiSubWindow *openFrame(const QString &moduleName) const;
    void bringToFront(QMdiSubWindow *frame);
    void markOpen(const QString &moduleName, QMdiSubWindow *frame);

    QPointer<QMdiArea> m_area;
    TDMFrm *m_dm;
    QHash<int, EditorFactory> m_factories;
    mutable QList<OpenModule> m_open;
    QString m_instance;
    QPointer<QTimer> m_renew;
};

} // namespace quorel
