/*
 * Provides the machinery shared by module editor windows, and the registry that opens them. A
 * ModuleEditor keeps an undo stack of DocumentSteps, each holding the whole document text before
 * and after one edit. A step is pushed only when documentText() differs from the last recorded
 * text. Every index change of the stack writes a draft, or removes it once the stack is clean,
 * keyed by catalogue and module, and the caption gains a mark while the stack is not clean.
 * ModuleEditors maps module types to factories and keeps at most one frame per module name. It
 * builds each editor inside a hidden QMdiSubWindow, loads it, sizes and shows it, and writes,
 * renews and removes open marks. Only after loading does it set the draft key and offer a
 * recovered draft.
 */
#include "editors/ModuleEditors.h"

#include "editors/checkCatalogue.h"
#include "editors/moduleHistory.h"
#include "store/ConfigDocument.h"
#include "store/DM.h"
#include "store/Drafts.h"
#include "store/OpenMarks.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlDatabase>
#include <QToolBar>
#include <QUndoStack>
#include <QUndoView>
#include <QVBoxLayout>

namespace quorel {

namespace {
// Whether two names reach the same catalogue row. SQL Server's usual collation ignores letter
// case, and its comparison ignores trailing blanks; SQLite's key compares exactly.
bool sameModuleName(const QString &a, const QString &b, Dialect dialect)
{
    // Example: on SQL Server "Abc  " and "aBC" name the same row; on SQLite they do not.
    if (dialect == Dialect::Sqlite)
        return a == b;
    // Only trailing U+0020 spaces are dropped; leading blanks and trailing tabs still count.
    const auto withoutTrailingBlanks = [](const QString &s) {
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1) == u' ')
            --n;
        return QStringView(s).left(n);
    };
    return withoutTrailingBlanks(a).compare(withoutTrailingBlanks(b), Qt::CaseInsensitive) == 0;
}
} // namespace

// One edit of a module document: the text before and after. The edit is already done when the
// step is pushed, so its first redo does nothing.
class DocumentStep : public QUndoCommand
{
public:
    DocumentStep(ModuleEditor *editor, const QString &what, QString before, QString after, bool typing)
        : QUndoCommand(what)
        , m_editor(editor)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_typing(typing)
    {}
    // Typing steps share id 1, so QUndoStack offers each new typing step to the previous one for
    // merging; -1 is the id QUndoStack never merges.
    int id() const override { return m_typing ? 1 : -1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // Typing on in the same box extends the step.
        if (other->text() != text())
            return false;
        // The merged step keeps its first `before`, so one undo returns to the text before the
        // whole run of typing.
        m_after = static_cast<const DocumentStep *>(other)->m_after;
        return true;
    }
    void undo() override { m_editor->putBack(m_before); }
    void redo() override
    {
        // QUndoStack::push calls redo at once; m_done is still false then, so the edit already in
        // the document is not applied twice. Later redos put `after` back.
        if (m_done)
            m_editor->putBack(m_after);
        m_done = true;
    }

private:
    ModuleEditor *m_editor;
    QString m_before;
    QString m_after;
    bool m_typing;
    bool m_done = false;
};

ModuleEditor::ModuleEditor(QWidget *parent)
    : QWidget(parent)
    , m_undo(new QUndoStack(this))
{
    // A limit of 0 means no limit on the number of steps.
    m_undo->setUndoLimit(0);
    // Push, undo, redo and history jumps all move the index, so each of them refreshes the draft.
    connect(m_undo, &QUndoStack::indexChanged, this, [this] { writeDraft(); });
    connect(m_undo, &QUndoStack::cleanChanged, this, [this] { showCaption(); });
}

ModuleEditor::~ModuleEditor()
{
    // The stack would otherwise outlive the members its signals reach while QObject clears it.
    m_undo->disconnect(this);
    delete m_undo;
}

void ModuleEditor::setDraftKey(const QString &catalogue, const QString &module)
{
    m_catalogue = catalogue;
    m_draftModule = module;
}

void ModuleEditor::setCatalogue(TDMFrm *dm, ModuleEditors *editors, const QString &moduleName)
{
    m_versionsDM = dm;
    m_versionsEditors = editors;
    m_versionsModule = moduleName;
}

void ModuleEditor::addVersionsTool(QToolBar *tools)
{
    QAction *a = toolAction(tools, "btnVersions", "历史版本", QStyle::SP_FileDialogDetailedView);
    connect(a, &QAction::triggered, this, &ModuleEditor::showVersions);
}

void ModuleEditor::showVersions()
{
    if (!m_versionsDM)
        return;
    TmoduleHistoryFrm versions(m_versionsDM, m_versionsEditors, m_versionsModule, this);
    versions.exec();
}

void ModuleEditor::setLoadedDefinition(const QString &name, const QString &configuration)
{
    m_seen = ModuleSnapshot{name, configuration, 0};
}

void ModuleEditor::setReadOnly(bool readOnly)
{
    // Actions are found by object name, so only tools created under these names are affected;
    // names an editor lacks are skipped.
    m_readOnly = readOnly;
    // The tools that write the module or its tables.
    for (const char *name : {"saveButton", "btnSave", "btnSaveAs", "btnSync"})
        if (auto *a = findChild<QAction *>(QLatin1String(name)))
            a->setEnabled(!readOnly);
    showCaption();
}

void ModuleEditor::startHistory()
{
    m_lastText = documentText();
    m_savedText = m_lastText;
    // Clearing and then marking clean makes the opened state index 0, the clean point the caption
    // and draft logic compare against.
    m_undo->clear();
    m_undo->setClean();
    showCaption();
}

void ModuleEditor::recordChange(const QString &what)
{
    record(what, false);
}

void ModuleEditor::recordTyping(const QString &what)
{
    record(what, true);
}

void ModuleEditor::record(const QString &what, bool typing)
{
    // Comparing against m_lastText, not the stored text, means each step covers only what changed
    // since the previous step.
    const QString now = documentText();
    if (now == m_lastText)
        return;
    const QString before = m_lastText;
    m_lastText = now;
    // The count before the push shows afterwards whether a new step was added or merged into the
    // last.
    const int steps = m_undo->count();
    m_undo->push(new DocumentStep(this, what, before, now, typing));
    // A merged step moves no index, so the draft is written here.
    if (m_undo->count() == steps)
        writeDraft();
}

void ModuleEditor::markSaved()
{
    m_lastText = documentText();
    m_savedText = m_lastText;
    m_undo->setClean();
    // setClean moves no index, so the draft-writing slot does not run; the draft is removed here
    // instead.
    if (!m_catalogue.isEmpty())
        DraftStore().remove(m_catalogue, m_draftModule);
    showCaption();
}

void ModuleEditor::putBack(const QString &text)
{
    // Updated first, so the next record measures from the text restored by undo or redo, rather
    // than pushing the undo itself as a new step.
    m_lastText = text;
    restoreDocument(text);
}

void ModuleEditor::writeDraft()
{
    if (m_catalogue.isEmpty() || m_draftModule.isEmpty())
        return;
    const DraftStore drafts;
    // A clean stack means the document is back at the stored state, for instance after undoing
    // every step, so no draft is kept.
    if (m_undo->isClean()) {
        drafts.remove(m_catalogue, m_draftModule);
        return;
    }
    // The saved text is kept alongside the current one, so offerDraft can tell whether the module
    // was saved again later.
    drafts.write({m_catalogue, m_draftModule, m_savedText, m_lastText, QDateTime::currentDateTime()});
}

void ModuleEditor::offerDraft()
{
    if (m_catalogue.isEmpty() || m_draftModule.isEmpty())
        return;
    const DraftStore drafts;
    const std::optional<Draft> draft = drafts.read(m_catalogue, m_draftModule);
    if (!draft)
        return;
    // A draft equal to the stored text holds no unsaved change; it is dropped without asking.
    if (draft->text == m_savedText) {
        drafts.remove(m_catalogue, m_draftModule);
        return;
    }
    const QString when = draft->written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Declining removes the draft, so the question is not asked again on the next open.
    if (!askYesNo(this, QStringLiteral("确认"), QStringLiteral("发现未保存的修改（%1），是否恢复?").arg(when))) {
        drafts.remove(m_catalogue, m_draftModule);
        return;
    }
    // The module was saved again after the draft began: using the draft replaces that save.
    if (draft->baseText != m_savedText &&
        !askYesNo(this, QStringLiteral("确认"),
                  QStringLiteral("模块在这些修改之后又保存过，恢复将替换那次保存的内容。仍然恢复吗?"))) {
        drafts.remove(m_catalogue, m_draftModule);
        return;
    }
    restoreDocument(draft->text);
    // The restore is recorded as one ordinary step from the stored text, so it can be undone,
    // marks the caption and is written back as a draft.
    recordChange(QStringLiteral("恢复未保存的修改"));
}

void ModuleEditor::addUndoTools(QToolBar *tools)
{
    QAction *undo = m_undo->createUndoAction(tools, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setIcon(toolIcon(QStyle::SP_ArrowBack));
    undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    QAction *redo = m_undo->createRedoAction(tools, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("actRedo"));
    redo->setIcon(toolIcon(QStyle::SP_ArrowForward));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction *a : {undo, redo}) {
        // The shortcuts fire only while focus is inside this editor, so Ctrl+Z in one child window
        // does not undo another.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Added to the editor as well as the tool bar, so the shortcuts work while focus is in the
        // editor's widgets.
        addAction(a);
        tools->addAction(a);
    }
    QAction *history = toolAction(tools, "actHistory", "历史", QStyle::SP_FileDialogDetailedView);
    connect(history, &QAction::triggered, this, &ModuleEditor::showHistory);
}

void ModuleEditor::addCheckTool(QToolBar *tools, TDMFrm *dm, std::function<const EditedModule *()> module)
{
    QAction *check = toolAction(tools, "actCheck", "检查", QStyle::SP_DialogApplyButton);
    connect(check, &QAction::triggered, this, [this, dm, module] {
        const EditedModule *m = module();
        if (!m || !dm)
            return;
        // The window deletes itself when closed. If checkModule declines, it was never shown, so
        // it is deleted here.
        auto *window = new TcheckCatalogueFrm(dm, nullptr, this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The text comes from documentText(), so edits not yet saved are what gets checked.
        if (!window->checkModule({m->name, m->title, m->authType, m->moduleType, documentText()})) {
            delete window;
            return;
        }
        window->show();
    });
}

void ModuleEditor::showHistory()
{
    // The steps from the opened state to the latest; choosing one goes back (or forward) to it.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("historyDialog"));
    dialog.setWindowTitle(QStringLiteral("修改历史"));
    auto *layout = new QVBoxLayout(&dialog);
    // The view works on this editor's own stack: picking an entry moves the index, which runs the
    // steps' undo or redo and so puts that text back.
    auto *view = new QUndoView(m_undo, &dialog);
    view->setObjectName(QStringLiteral("historyView"));
    view->setEmptyLabel(QStringLiteral("<打开时>"));
    layout->addWidget(view);
    dialog.resize(320, 360);
    dialog.exec();
}

void ModuleEditor::showCaption()
{
    // Guards the WindowTitleChange this call raises, so changeEvent does not take the marked
    // caption as the new base caption.
    m_captioning = true;
    setWindowTitle((m_undo->isClean() ? m_caption : m_caption + u'*') +
                   (m_readOnly ? QStringLiteral("（只读）") : QString()));
    m_captioning = false;
}

void ModuleEditor::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange && !m_captioning) {
        // A title set from outside becomes the base caption. Example: a subclass sets "X:a" while
        // the stack is dirty, and the shown title becomes "X:a*".
        m_caption = windowTitle();
        if (!m_undo->isClean() || m_readOnly)
            showCaption();
    }
    QWidget::changeEvent(event);
}

QToolBar *ModuleEditor::addToolBar(QVBoxLayout *layout)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(tools);
    return tools;
}

QIcon ModuleEditor::toolIcon(QStyle::StandardPixmap icon) const
{
    // Every editor shows the same few icons; looking each up again costs more than the window's
    // other tool bar work. Kept per style, so a new skin's style gets its own.
    static QHash<QPair<QString, int>, QIcon> icons;
    const QPair<QString, int> key(style()->name(), int(icon));
    auto found = icons.constFind(key);
    if (found == icons.constEnd())
        found = icons.insert(key, style()->standardIcon(icon));
    return *found;
}

QAction *ModuleEditor::toolAction(QToolBar *tools, const char *name, const char *caption, QStyle::StandardPixmap icon)
{
    QAction *a = tools->addAction(toolIcon(icon), QString::fromUtf8(caption));
    a->setObjectName(QLatin1String(name));
    return a;
}

bool ModuleEditor::askToClose()
{
    return askYesNo(this, QStringLiteral("确定"), QStringLiteral("未保存的信息不会更新到服务器，确定关闭吗?"));
}

void ModuleEditor::closeWithoutAsking()
{
    m_closing = true;
    closeEditor();
}

void ModuleEditor::closeEvent(QCloseEvent *event)
{
    // m_closing lets Esc, a second close event, or a close after an answered question through
    // without asking.
    if (!m_closing && asksBeforeClosing()) {
        if (!askToClose()) {
            event->ignore();
            return;
        }
        // The user chose to drop the unsaved work.
        if (!m_catalogue.isEmpty())
            DraftStore().remove(m_catalogue, m_draftModule);
    }
    // Set once accepted, so a further close event for the same editor, such as from its frame,
    // does not ask again.
    m_closing = true;
    event->accept();
}

void ModuleEditor::closeEditor()
{
    // Inside a frame, closing the frame takes the editor with it; otherwise the editor closes
    // alone.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

ModuleEditors::ModuleEditors(QMdiArea *area, TDMFrm *dm)
    : m_area(area)
    , m_dm(dm)
    , m_instance(newInstanceId())
{}

ModuleEditors::~ModuleEditors()
{
    delete m_renew;
}

void ModuleEditors::registerEditor(int moduleType, EditorFactory factory)
{
    m_factories.insert(moduleType, std::move(factory));
}

bool ModuleEditors::hasEditor(int moduleType) const
{
    // A type registered with an empty factory counts as having no editor.
    return m_factories.contains(moduleType) && m_factories.value(moduleType);
}

QMdiSubWindow *ModuleEditors::openFrame(const QString &moduleName) const
{
    // A frame that was closed is hidden until it is deleted; it no longer counts as open.
    m_open.removeIf([](const OpenModule &m) { return !m.frame || m.frame->isHidden(); });
    // Without a DM, names are compared the SQL Server way.
    const Dialect dialect = m_dm ? m_dm->dialect() : Dialect::SqlServer;
    for (const OpenModule &m : std::as_const(m_open))
        if (sameModuleName(m.name, moduleName, dialect))
            return m.frame;
    return nullptr;
}

ModuleEditor *ModuleEditors::openEditor(const QString &moduleName) const
{
    QMdiSubWindow *frame = openFrame(moduleName);
    return frame ? qobject_cast<ModuleEditor *>(frame->widget()) : nullptr;
}

void ModuleEditors::bringToFront(QMdiSubWindow *frame)
{
    if (frame->isMinimized())
        frame->showNormal();
    m_area->setActiveSubWindow(frame);
    frame->raise();
    if (frame->widget())
        frame->widget()->setFocus();
}

void ModuleEditors::markOpen(const QString &moduleName, QMdiSubWindow *frame)
{
    // When the mark cannot be written, no removal hook is attached and the renewal timer is not
    // touched.
    if (!recordOpenMark(m_dm, moduleName, m_instance))
        return;
    QPointer<TDMFrm> dm = m_dm;
    const QString instance = m_instance;
    // The lambda captures a QPointer and copies, not `this`, because the registry or the DM may be
    // gone by the time the frame is destroyed.
    QObject::connect(frame, &QObject::destroyed, [dm, moduleName, instance] {
        if (dm && dm->connected())
            removeOpenMark(dm, moduleName, instance);
    });
    // One timer renews every mark this instance holds; it is created on the first mark and
    // parented to the area.
    if (!m_renew) {
        m_renew = new QTimer(m_area);
        QObject::connect(m_renew, &QTimer::timeout, m_renew, [this] {
            if (m_dm && m_dm->connected())
                renewOpenMarks(m_dm, m_instance);
        });
    }
    m_renew->setInterval(openMarkRenewal());
    if (!m_renew->isActive())
        m_renew->start();
}

ModuleEditor *ModuleEditors::open(const QString &moduleName, int moduleType)
{
    if (!m_area)
        return nullptr;
    if (QMdiSubWindow *frame = openFrame(moduleName)) {
        bringToFront(frame);
        return qobject_cast<ModuleEditor *>(frame->widget());
    }
    if (!hasEditor(moduleType))
        return nullptr;
    // The question comes before anything is built; answering Yes opens the module read-only.
    bool readOnly = false;
    if (m_dm && m_dm->connected()) {
        const QVector<OpenMark> others = openMarks(m_dm, moduleName, m_instance);
        if (!others.isEmpty()) {
            MessageRequest r;
            r.parent = m_area;
            r.caption = QStringLiteral("提醒");
            r.text = openElsewhereMessage(moduleName, others);
            r.icon = MsgIcon::Question;
            r.buttons = MsgYes | MsgNo;
            r.defaultButton = MsgYes;
            r.labels = {{MsgYes, QStringLiteral("只读打开")}, {MsgNo, QStringLiteral("仍然打开")}};
            readOnly = showMessage(r) == MsgYes;
        }
    }
    // Made inside its frame, and the frame inside the area: under an application style sheet every
    // move to another parent styles the whole window again, a large module's widgets included.
    auto *sub = new QMdiSubWindow(m_area->viewport());
    // Kept hidden while it is built and loaded, so a load that fails never flashes on screen.
    sub->hide();
    ModuleEditor *editor = m_factories.value(moduleType)(m_dm, sub);
    if (!editor) {
        delete sub;
        return nullptr;
    }
    // Taken before the frame adopts the editor, as the client size to restore.
    const QSize designed = editor->size();
    sub->setWidget(editor);
    m_area->addSubWindow(sub);
    // Loading runs inside the frame. On failure, deleting the frame deletes the editor with it.
    if (!editor->loadModule(moduleName)) {
        delete sub;
        return nullptr;
    }
    // Set only after a successful load, since the failure paths above delete the frame themselves.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The editor's designed client size, as far as the frame's room allows; centred in it.
    const QSize frame = sub->sizeHint() - editor->sizeHint();
    const QSize room = m_area->viewport()->size();
    const QSize size = (designed + frame).boundedTo(room.isEmpty() ? designed + frame : room);
    sub->resize(size);
    sub->move(qMax(0, (room.width() - size.width()) / 2), qMax(0, (room.height() - size.height()) / 2));
    sub->show();
    editor->setFocus();
    // Appended only once shown, because openFrame discards hidden frames.
    m_open.append({moduleName, sub});
    if (readOnly)
        editor->setReadOnly(true);
    if (m_dm) {
        // The history's version now, so that a later change names who made it.
        if (!editor->loadedDefinition().name.isEmpty())
            editor->setLoadedDefinition(
                takeSnapshot(m_dm, editor->loadedDefinition().name, editor->loadedDefinition().configuration));
        markOpen(moduleName, sub);
    }
    editor->setCatalogue(m_dm, this, moduleName);
    if (m_dm) {
        const QSqlDatabase db = m_dm->database();
        // The draft key is the server host and database name, so drafts from different catalogues
        // of the same module stay apart.
        editor->setDraftKey(db.hostName() + u'/' + db.databaseName(), moduleName);
        editor->offerDraft();
    }
    return editor;
}

} // namespace quorel
