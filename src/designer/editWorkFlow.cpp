/*
 * Runs the workflow module designer. One TWorkFlowModule model holds the loaded module, a
 * FieldBoard lays its fields on the surface, and two stacked inspector pages show the module when
 * nothing is selected and the current field otherwise. The selection is m_current plus m_selected,
 * and moving, deleting and stepping go by model order. Every completed edit goes through
 * recordChange. restoreDocument rebuilds the model from document text, keeping the selection,
 * inspector rows and scroll where it can. Saving goes through SaveDocument, then the shared
 * confirmation dialog, which leads to the SQL view, a sync or a table build.
 */
#include "designer/editWorkFlow.h"

#include "designer/ShareMess.h"
#include "designer/WorkFlowSaveAs.h"
#include "designer/confirmBuildDB.h"
#include "designer/editSubTable.h"
#include "designer/model/DatabaseBuild.h"
#include "designer/model/TableScript.h"
#include "designer/model/TableSync.h"
#include "designer/syncTables.h"
#include "editors/EditorDocument.h"
#include "rules/RuleEditors.h"
#include "store/SqlComponent.h"
#include "store/Statements.h"
#include "store/codes.h"
#include "widgets/DesignSurface.h"
#include "widgets/KeyPreview.h"
#include "widgets/MessageBox.h"
#include "widgets/Palette.h"
#include "widgets/PropertyInspector.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorel {

TeditWorkFlowFrm::TeditWorkFlowFrm(const DesignerServices &services, QWidget *parent)
    : ModuleEditor(parent)
    , m_services(services)
    , m_moduleDS(new SqlComponent(services.dm, QStringLiteral("moduleDS"), QString::fromUtf8(sql::selectModule), this))
    , m_palette(new Palette(this))
    , m_surface(new DesignSurface(this))
    , m_board(m_surface, this, false)
{
    setObjectName(QStringLiteral("editWorkFlowFrm"));
    auto *layout = new QVBoxLayout(this);
    QToolBar *tools = addToolBar(layout);
    tools->setFixedHeight(25);
    auto action = [&](const char *name, const char *caption, QStyle::StandardPixmap icon,
                      void (TeditWorkFlowFrm::*slot)()) { return addTool(tools, name, caption, icon, slot); };
    action("btnSave", "保存", QStyle::SP_DialogSaveButton, &TeditWorkFlowFrm::btnSaveClick);
    action("btnSaveAs", "另存为", QStyle::SP_FileIcon, &TeditWorkFlowFrm::btnSaveAsClick);
    action("btnSync", "同步(保留数据)", QStyle::SP_BrowserReload, &TeditWorkFlowFrm::btnSyncClick);
    action("btnClose", "关闭", QStyle::SP_DialogCloseButton, &TeditWorkFlowFrm::btnCloseClick);
    tools->addSeparator();
    m_delete = action("btnDelete", "删除所选组件", QStyle::SP_TrashIcon, &TeditWorkFlowFrm::btnDeleteClick);
    m_delete->setEnabled(false);
    tools->addSeparator();
    addUndoTools(tools);
    // The check tool fetches the module when used; it gets null until a module is loaded.
    addCheckTool(tools, services.dm, [this] { return m_model ? &m_model->module() : nullptr; });
    addVersionsTool(tools);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_palette->setObjectName(QStringLiteral("NavBar1"));
    m_palette->setFixedWidth(145);
    split->addWidget(m_palette);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    tabs->setTabPosition(QTabWidget::South);
    m_surface->setObjectName(QStringLiteral("ScrollBox1"));
    tabs->addTab(m_surface, QStringLiteral("增加页面"));
    split->addWidget(tabs);

    auto *box = new QGroupBox(QStringLiteral("属性编辑器"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    box->setMinimumWidth(199);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(2, 2, 2, 2);
    m_pages = new QStackedWidget(box);
    m_moduleInspect = new PropertyInspector(m_pages);
    m_moduleInspect->setObjectName(QStringLiteral("moduleInspect"));
    buildInspector(m_moduleInspect, TWorkFlowModule::inspectorRows());
    m_moduleInspect->setDividerPosition(105);
    m_moduleInspect->setRowHeight(20);
    m_dataInspect = new PropertyInspector(m_pages);
    m_dataInspect->setObjectName(QStringLiteral("dataInspect"));
    buildInspector(m_dataInspect, TWorkFlowControl::dataPageRows());
    m_dataInspect->setDividerPosition(125);
    m_dataInspect->setRowHeight(20);
    m_pages->addWidget(m_moduleInspect);
    m_pages->addWidget(m_dataInspect);
    boxLayout->addWidget(m_pages);
    split->addWidget(box);
    // Only the middle pane, the tabs, takes extra width when the window is resized.
    split->setStretchFactor(1, 1);
    // With the 955 window width, the palette gets 145, the inspector 199 and the surface 955 - 145
    // - 199 = 611.
    split->setSizes({145, 955 - 145 - 199, 199});
    layout->addWidget(split, 1);

    FieldBoard<TWorkFlowControl>::Window window;
    window.context = this;
    window.addedStep = QStringLiteral("添加字段 ");
    window.movedStep = QStringLiteral("移动字段 ");
    window.select = [this](TWorkFlowControl *field) { selectField(field); };
    window.selectNothing = [this] { showModulePage(); };
    window.clicked = [this](TWorkFlowControl *field, bool adding) { fieldClicked(field, adding); };
    window.added = [this](TWorkFlowControl *) {
        // The caption is what a new field is given first.
        m_dataInspect->setCurrentRow(QStringLiteral("rowCaption"));
        m_dataInspect->tree()->setFocus();
    };
    window.record = [this](const QString &what) { recordChange(what); };
    m_board.attach(m_palette, std::move(window));
    connect(m_dataInspect, &PropertyInspector::edited, this, &TeditWorkFlowFrm::dataInspectEdited);
    // A field's own name typed again counts as a duplicate, as any other taken name.
    connect(m_dataInspect, &PropertyInspector::retyped, this, [this](const QString &row) {
        // Without a current field, the data page has no field to check a name against.
        if (m_current && row.compare(QLatin1String("rowName"), Qt::CaseInsensitive) == 0)
            dataInspectEdited(row);
    });
    connect(m_moduleInspect, &PropertyInspector::edited, this, &TeditWorkFlowFrm::moduleInspectEdited);
    connect(m_dataInspect, &PropertyInspector::buttonClicked, this, &TeditWorkFlowFrm::inspectorButtonClick);
    connect(m_moduleInspect, &PropertyInspector::buttonClicked, this, &TeditWorkFlowFrm::inspectorButtonClick);

    // The surface's own keys, only while it has the focus: an inspector edit keeps its arrows and
    // its Delete.
    const auto onSurface = [this](Qt::Key key, Qt::KeyboardModifiers modifiers, std::function<void()> act) {
        return KeyBinding{key, modifiers, KeyBinding::Press, m_surface, std::move(act)};
    };
    // Ctrl+Up and Ctrl+Down move the selected fields. Plain Up/Left and Down/Right step the
    // current field back and forth.
    KeyMap keys{onSurface(Qt::Key_Up, Qt::ControlModifier, [this] { moveSelected(-1); }),
                onSurface(Qt::Key_Down, Qt::ControlModifier, [this] { moveSelected(1); }),
                onSurface(Qt::Key_Up, Qt::NoModifier, [this] { stepCurrent(-1); }),
                onSurface(Qt::Key_Left, Qt::NoModifier, [this] { stepCurrent(-1); }),
                onSurface(Qt::Key_Down, Qt::NoModifier, [this] { stepCurrent(1); }),
                onSurface(Qt::Key_Right, Qt::NoModifier, [this] { stepCurrent(1); }),
                onSurface(Qt::Key_Delete, Qt::NoModifier, [this] { btnDeleteClick(); }),
                {Qt::Key_S, Qt::ControlModifier, KeyBinding::Release, nullptr, [this] { btnSaveClick(); }}};
    // After Ctrl+S, so that Ctrl+Alt+S still saves.
    m_board.addFieldKeys(keys);
    keys.push_back({Qt::Key_Escape, Qt::NoModifier, KeyBinding::Release, nullptr, [this] {
                        // Esc in an open inspector edit drops the edit, not the window.
                        for (PropertyInspector *i : {m_dataInspect, m_moduleInspect}) {
                            if (i->isEditing()) {
                                i->cancelEdit();
                                return;
                            }
                        }
                        // No inspector was editing, so Esc closes the window without the question
                        // that btnClose asks.
                        closeWithoutAsking();
                    }});
    new KeyPreview(this, std::move(keys));
    resize(955, 660);
}

TeditWorkFlowFrm::~TeditWorkFlowFrm()
{
    // The fields own their widgets; they go before the surface does.
    m_model.reset();
}

bool TeditWorkFlowFrm::loadModule(const QString &moduleName)
{
    EditedModule module;
    // When the document cannot be opened, false is returned and any loaded model stays as it was.
    if (!openModuleDocument(this, m_moduleDS, moduleName, WorkflowModule, module))
        return false;
    setWindowTitle(editorCaption(QStringLiteral("配置工作流模块 "), module));
    setEnabled(false);
    m_model = std::make_unique<TWorkFlowModule>(module);
    m_board.setSet(&m_model->fields());
    setEnabled(true);
    showModulePage();
    m_palette->setSelectedIndex(0);
    m_board.Arrange();
    // History is started only after the model is in place and laid out.
    startHistory();
    return true;
}

QString TeditWorkFlowFrm::documentText() const
{
    return m_model ? m_model->DocumentText() : QString();
}

void TeditWorkFlowFrm::restoreDocument(const QString &text)
{
    if (!m_model)
        return;
    std::unique_ptr<TWorkFlowModule> model =
        TWorkFlowModule::fromConfiguration(text, m_model->name(), m_model->title(), m_model->authType());
    if (!model)
        return;
    // Everything needed to put the view back is captured before the model is replaced.
    const bool dataShown = dataPageShown();
    const int index = m_current ? m_model->fields().IndexOfField(m_current) : -1;
    const int count = m_model->fields().count();
    QStringList before;
    for (int i = 0; i < count; ++i)
        before << m_model->fields().at(i)->name();
    const QString name = m_current ? m_current->name() : QString();
    const QString dataRow = m_dataInspect->currentRow();
    const QString moduleRow = m_moduleInspect->currentRow();
    const int scroll = m_surface->scrollY();
    // An edit left open belongs to the document being replaced.
    m_dataInspect->cancelEdit();
    m_moduleInspect->cancelEdit();
    m_board.mark(nullptr, {});
    m_selected.clear();
    m_current = nullptr;
    // The board is detached before the move destroys the old model, so it never holds that model's
    // fields.
    m_board.setSet(nullptr);
    m_model = std::move(model);
    m_board.setSet(&m_model->fields());
    m_board.Arrange();
    m_surface->setScrollY(scroll);

    // Fields the step brings back (an undone delete, a redone add, a name changed back) become the
    // selection. Otherwise the same field stays current: by its name where only one field has it,
    // else by its place while the fields are as many as before.
    TWorkFlowControls &fields = m_model->fields();
    QList<TWorkFlowControl *> appeared;
    // Each old name is removed once. For example, before {A,B,C} and after {A,B,C,D}: A, B and C
    // are matched and D appears. With before {A,A} and after {A,A,A}, the third A appears.
    for (int i = 0; i < fields.count(); ++i)
        if (!before.removeOne(fields.at(i)->name()))
            appeared << fields.at(i);
    TWorkFlowControl *current = nullptr;
    // A name held by exactly one field picks it. A second match clears the pick, and the place is
    // tried below instead.
    for (int i = 0; index >= 0 && i < fields.count(); ++i) {
        if (fields.at(i)->name() != name)
            continue;
        if (current) {
            current = nullptr;
            break;
        }
        current = fields.at(i);
    }
    // By place only when the count is unchanged. For example, 5 fields before and after with index
    // 2 current gives the field now at index 2.
    if (!current && index >= 0 && index < fields.count() && fields.count() == count)
        current = fields.at(index);
    showRows(m_moduleInspect, m_model->ShowInInspector());
    if (!appeared.isEmpty()) {
        m_selected = appeared;
        showField(appeared.first());
        m_board.reveal(appeared.first());
    } else if (dataShown && current) {
        selectField(current);
    } else {
        // The module page is shown, but m_current is kept for later lookups.
        m_current = current;
        showModulePage();
    }
    if (!dataRow.isEmpty())
        m_dataInspect->setCurrentRow(dataRow);
    if (!moduleRow.isEmpty())
        m_moduleInspect->setCurrentRow(moduleRow);
}

bool TeditWorkFlowFrm::dataPageShown() const
{
    return m_pages->currentWidget() == m_dataInspect;
}

void TeditWorkFlowFrm::showModulePage()
{
    showRows(m_moduleInspect, m_model->ShowInInspector());
    m_pages->setCurrentWidget(m_moduleInspect);
    m_delete->setEnabled(false);
    m_selected.clear();
    m_board.mark(nullptr, {});
}

void TeditWorkFlowFrm::selectField(TWorkFlowControl *field)
{
    m_selected = {field};
    showField(field);
}

void TeditWorkFlowFrm::showField(TWorkFlowControl *field)
{
    m_current = field;
    showRows(m_dataInspect, field->ShowInInspector());
    rememberShown();
    m_pages->setCurrentWidget(m_dataInspect);
    m_delete->setEnabled(true);
    m_board.mark(field, m_selected);
}

void TeditWorkFlowFrm::fieldClicked(TWorkFlowControl *field, bool adding)
{
    // A plain click, or any click while no field is shown, selects only that field.
    if (!adding || !dataPageShown() || !m_current) {
        selectField(field);
        return;
    }
    if (!m_selected.contains(field)) {
        m_selected << field;
        showField(field);
    } else if (m_selected.size() > 1) {
        m_selected.removeAll(field);
        showField(m_selected.last());
    }
}

QList<TWorkFlowControl *> TeditWorkFlowFrm::selectionInOrder()
{
    QList<TWorkFlowControl *> ordered;
    // The result is in model order, not click order, and is empty while the module page is shown.
    if (!m_model || !dataPageShown() || !m_current)
        return ordered;
    TWorkFlowControls &fields = m_model->fields();
    for (int i = 0; i < fields.count(); ++i)
        if (m_selected.contains(fields.at(i)))
            ordered << fields.at(i);
    return ordered;
}

void TeditWorkFlowFrm::stepCurrent(int step)
{
    if (!m_model || m_model->fields().count() == 0)
        return;
    TWorkFlowControls &fields = m_model->fields();
    const int last = fields.count() - 1;
    const int at = dataPageShown() && m_current ? fields.IndexOfField(m_current) : -1;
    // For example, with 5 fields and none current, step 1 gives 0 and step -1 gives 4. At index 4,
    // step 1 stays at 4.
    const int next = at < 0 ? (step > 0 ? 0 : last) : qBound(0, at + step, last);
    selectField(fields.at(next));
    m_board.reveal(fields.at(next));
}

void TeditWorkFlowFrm::moveSelected(int step)
{
    const QList<TWorkFlowControl *> moving = selectionInOrder();
    if (moving.isEmpty())
        return;
    TWorkFlowControls &fields = m_model->fields();
    QStringList names;
    if (step < 0) {
        // A field already at the top, or against one that is, stays; the others close up behind.
        int free = 0;
        for (TWorkFlowControl *f : moving) {
            const int i = fields.IndexOfField(f);
            if (i > free)
                fields.MoveField(i, i - 1);
            free = i > free ? i : i + 1;
            names << f->name();
        }
    } else {
        // Moving down mirrors moving up, walking from the bottom. A field at the end, or against
        // one that stays, does not move.
        int free = fields.count() - 1;
        for (auto it = moving.crbegin(); it != moving.crend(); ++it) {
            const int i = fields.IndexOfField(*it);
            if (i < free)
                fields.MoveField(i, i + 1);
            free = i < free ? i : i - 1;
            names.prepend((*it)->name());
        }
    }
    // The fields are laid out again and the current field is scrolled into view.
    m_board.Arrange();
    m_board.reveal(m_current);
    recordChange(QStringLiteral("移动字段 ") + names.join(QStringLiteral(", ")));
}

QString TeditWorkFlowFrm::inspectorCaption(const QString &row) const
{
    // A row found on the data page takes its caption from there; otherwise the module page's
    // caption is used.
    const QString caption = m_dataInspect->row(row) ? m_dataInspect->caption(row) : m_moduleInspect->caption(row);
    return QStringLiteral("修改 ") + caption;
}

void TeditWorkFlowFrm::rememberShown()
{
    // These are the values as shown before the next edit, so interlock can tell what a value
    // changed from.
    m_shownCanNull = m_dataInspect->text(QStringLiteral("rowCanNull"));
    m_shownHidden = m_dataInspect->text(QStringLiteral("rowisDisplayF"));
}

TWorkFlowControl *TeditWorkFlowFrm::AddFieldOfKind(FieldKind kind)
{
    return m_board.addFieldOfKind(kind);
}

void TeditWorkFlowFrm::surfaceClick()
{
    m_board.surfaceClick();
}

void TeditWorkFlowFrm::EditorClick(QWidget *widget)
{
    m_board.selectOf(widget);
}

void TeditWorkFlowFrm::btnDeleteClick()
{
    if (!dataPageShown() || !m_current) {
        showWarning(this, QStringLiteral("请先选择要删除的组件"));
        return;
    }
    const QList<TWorkFlowControl *> going = selectionInOrder();
    // The selection is cleared before remove, so nothing points at removed fields.
    m_selected.clear();
    m_current = nullptr;
    const QStringList names = m_board.remove(going);
    showModulePage();
    recordChange(QStringLiteral("删除字段 ") + names.join(QStringLiteral(", ")));
}

bool TeditWorkFlowFrm::interlock(const QString &row)
{
    const QString hidden = QStringLiteral("rowisDisplayF");
    const QString canNull = QStringLiteral("rowCanNull");
    const auto value = [this](const QString &r) { return m_dataInspect->text(r).toLower(); };
    // Hidden may not turn true while CanNull is false, coming from a hidden value that was false
    // or empty. It is set back to false.
    if (row == hidden && value(hidden) == QLatin1String("true") &&
        (m_shownHidden.toLower() == QLatin1String("false") || m_shownHidden.isEmpty()) &&
        value(canNull) == QLatin1String("false")) {
        showNotice(this, QStringLiteral("该字段为非空，所以前台不能隐藏"));
        m_dataInspect->setText(hidden, QStringLiteral("false"));
        return true;
    }
    // CanNull may not leave true while the field is hidden; it is set back to TRUE. The return
    // value tells whether a value was put back.
    if (row == canNull && readsAsTrue(m_shownCanNull) && value(canNull) != QLatin1String("true") &&
        value(hidden) == QLatin1String("true")) {
        showNotice(this, QStringLiteral("该字段为隐藏，所以后台则为必填，不能为空"));
        m_dataInspect->setText(canNull, QStringLiteral("TRUE"));
        return true;
    }
    return false;
}

void TeditWorkFlowFrm::dataInspectEdited(const QString &row)
{
    if (!m_current)
        return;
    m_board.proposeName(m_dataInspect, row);
    if (row.compare(QLatin1String("rowName"), Qt::CaseInsensitive) == 0 &&
        !m_board.acceptName(m_model->fields().CheckNewName(m_dataInspect->text(QStringLiteral("rowName"))))) {
        // Reselecting refills the rows from the field, dropping the rejected name, and records
        // nothing.
        selectField(m_current);
        return;
    }
    // Any value interlock puts back is in the inspector before ReadInspector reads it.
    interlock(row);
    if (!m_current->ReadInspector([this](const QString &r) { return m_dataInspect->text(r); })) {
        showWarning(this, QString::fromUtf8(kUnsafeTextMessage));
        showRows(m_dataInspect, m_current->ShowInInspector());
    }
    // The new values become the baseline for the next interlock check.
    rememberShown();
    m_board.refreshWidgets(m_current);
    recordChange(inspectorCaption(row));
}

void TeditWorkFlowFrm::moduleInspectEdited(const QString &row)
{
    if (!m_model)
        return;
    if (!m_model->ReadInspector([this](const QString &r) { return m_moduleInspect->text(r); })) {
        showWarning(this, QString::fromUtf8(kUnsafeTextMessage));
        showRows(m_moduleInspect, m_model->ShowInInspector());
    }
    recordChange(QStringLiteral("修改 ") + m_moduleInspect->caption(row));
}

void TeditWorkFlowFrm::inspectorButtonClick(const QString &row)
{
    if (!m_model)
        return;
    RuleEditors *rules = m_services.rules;
    const auto run = [&](RuleKind kind, const std::function<QDomElement()> &section) {
        // The editor records its own changes here and finds its section again after an undo in
        // the rebuilt model; what it leaves unrecorded (a section appended empty) is one step.
        // The section is appended only when an editor is there to fill it.
        if (rules && rules->edit(kind, this, this, section))
            recordChange(inspectorCaption(row));
    };
    if (row == QLatin1String("rowAuthentication"))
        run(RuleKind::RoleAuth, [this] { return m_model->AuthenticationElement(); });
    else if (row == QLatin1String("rowWarning"))
        run(RuleKind::Warning, [this] { return m_model->WarningElement(); });
    else if (row == QLatin1String("rowCheck"))
        run(RuleKind::Check, [this] { return m_model->CheckElement(); });
    else if (row == QLatin1String("dataInspectRow24") && m_current)
        run(RuleKind::ModelFields, [this] { return m_current ? m_current->MappingsElement() : QDomElement(); });
    else if (row == QLatin1String("rowSubTable") && m_current && m_current->kind() == FieldKind::SubTable) {
        {
            // The inner block destroys the window, with its model and board, before the field
            // rereads the element.
            TsubTableFrm window(m_current->element(), rules, this);
            // It edits the field's element in this document: each of its edits is a step here.
            window.setRecorder([this](const QString &what) { recordChange(what); });
            window.exec();
        }
        // What the sub-table window stored in the field is what a later edit here starts from.
        m_current->RereadProperties();
        selectField(m_current);
        m_board.refreshWidgets(m_current);
    }
}

bool TeditWorkFlowFrm::SaveDocument()
{
    // Open inspector edits are committed first, so typed but unconfirmed text is saved too.
    m_dataInspect->commitEdit();
    m_moduleInspect->commitEdit();
    // A second table of one name would replace the first when the tables are built.
    if (!m_model->TableNamedTwice().isEmpty()) {
        showError(this, QStringLiteral("数据未被保存：字段名重复"));
        return false;
    }
    // The module is taken from the model as it stands, including the edits just committed.
    EditedModule module = m_model->module();
    if (!saveModuleDocument(this, m_services.dm, module))
        return false;
    markSaved();
    return true;
}

void TeditWorkFlowFrm::btnSaveClick()
{
    // Saving always leads on to the build question.
    if (m_model)
        BuildDatabase();
}

void TeditWorkFlowFrm::BuildDatabase()
{
    if (!SaveDocument())
        return;
    // The script is taken right after saving, so "查看SQL" shows the tables of the saved document.
    const QString script = m_model->TableScript();
    TconfirmBuildDBFrm *confirm = m_services.confirmBuild;
    // Without the shared dialog, the document is saved and nothing more happens.
    if (!confirm)
        return;
    confirm->prepare();
    confirm->exec();
    if (confirm->choice() == TconfirmBuildDBFrm::ShowSql) {
        if (m_services.showSql)
            m_services.showSql(scriptLines(script));
        return;
    }
    if (confirm->choice() == TconfirmBuildDBFrm::Sync) {
        SyncTables();
        return;
    }
    // A dialog closed without a choice button leaves None, which stops here.
    if (confirm->choice() != TconfirmBuildDBFrm::Generate)
        return;
    const RecordsReport report = ReportRecords(m_services.dm, m_model->TableNames());
    if (!report.error.isEmpty()) {
        showError(this, report.error);
        return;
    }
    // Tables that already hold rows need the typed OK, and possibly a second question, before they
    // are replaced.
    if (!report.safe) {
        TfShareMess warning(report.text, this);
        warning.exec();
        if (!warning.allowed()) {
            showNotice(this, QStringLiteral("取消生成!"));
            return;
        }
    }
    const BuildResult built = RunTableScript(m_services.dm, *m_model);
    if (built.ok)
        showNotice(this, QStringLiteral("数据库生成成功!"));
    else
        showError(this, QStringLiteral("数据库生成失败!"), built.error);
}

void TeditWorkFlowFrm::btnSyncClick()
{
    if (m_model && SaveDocument())
        SyncTables();
}

void TeditWorkFlowFrm::SyncTables()
{
    SyncPlan plan;
    QString error;
    // A plan that cannot be made stops before any table is touched, showing the error.
    if (!planSync(m_services.dm, *m_model, &plan, &error)) {
        showError(this, QStringLiteral("同步失败，数据库没有任何改变!"), error);
        return;
    }
    TsyncTablesFrm window(m_services.dm, std::move(plan), this);
    window.exec();
}

void TeditWorkFlowFrm::btnSaveAsClick()
{
    TWorkFlowSaveAsFrm *saveAs = m_services.saveAs;
    if (!saveAs || !m_model)
        return;
    // Committing first means the copy carries any open inspector edit.
    m_dataInspect->commitEdit();
    m_moduleInspect->commitEdit();
    // The document is handed over before each exec, since the Save As form is shared and reused.
    saveAs->setDocumentText(m_model->DocumentText());
    saveAs->exec();
}

void TeditWorkFlowFrm::btnCloseClick()
{
    // Closing asks, and on Yes drops the draft of the unsaved changes.
    closeEditor();
}

} // namespace quorel
