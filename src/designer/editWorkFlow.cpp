#include "designer/editWorkFlow.h"

#include "designer/ShareMess.h"
#include "designer/WorkFlowSaveAs.h"
#include "designer/confirmBuildDB.h"
#include "designer/editSubTable.h"
#include "designer/model/DatabaseBuild.h"
#include "designer/model/TableScript.h"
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
#include <QMimeData>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorel {

namespace {
const QList<PaletteItem> kDesignerItems = {
    {"文本", int(FieldKind::TextBox)},       {"下拉框", int(FieldKind::DropDownList)},
    {"整数", int(FieldKind::IntBox)},        {"小数", int(FieldKind::FloatBox)},
    {"日期", int(FieldKind::DateSelectBox)}, {"大文本", int(FieldKind::MutiLineTextBox)},
    {"附件", int(FieldKind::AddOnFiles)},    {"表格", int(FieldKind::SubTable)},
    {"多选框", int(FieldKind::CheckBoxs)},
};
} // namespace

QString fieldKindMimeType()
{
    return QStringLiteral("application/x-quorel-field-kind");
}

void fillPalette(Palette *palette, const QList<PaletteItem> &items)
{
    palette->setMimeType(fieldKindMimeType());
    const int common = palette->addGroup(QStringLiteral("常规组件"));
    palette->addItem(common, QStringLiteral("指针"), -1);
    for (const PaletteItem &item : items)
        palette->addItem(common, QString::fromUtf8(item.caption), item.kind);
    palette->addGroup(QStringLiteral("其它组件"));
    palette->setSelectedIndex(0);
}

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
    action("btnClose", "关闭", QStyle::SP_DialogCloseButton, &TeditWorkFlowFrm::btnCloseClick);
    tools->addSeparator();
    m_delete = action("btnDelete", "删除所选组件", QStyle::SP_TrashIcon, &TeditWorkFlowFrm::btnDeleteClick);
    m_delete->setEnabled(false);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_palette->setObjectName(QStringLiteral("NavBar1"));
    m_palette->setFixedWidth(145);
    fillPalette(m_palette, kDesignerItems);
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
    split->setStretchFactor(1, 1);
    split->setSizes({145, 955 - 145 - 199, 199});
    layout->addWidget(split, 1);

    connect(m_surface, &DesignSurface::clicked, this, [this] { surfaceClick(); });
    connect(m_surface, &DesignSurface::childClicked, this, &TeditWorkFlowFrm::EditorClick);
    connect(m_surface, &DesignSurface::childDropped, this, [this](QWidget *child, const QPoint &pos) {
        if (TWorkFlowControl *f = m_board.fieldOf(child)) {
            m_model->fields().MoveToDrop(f, pos.x(), pos.y(), m_surface->surfaceWidth());
            m_board.Arrange();
        }
    });
    connect(m_surface, &DesignSurface::dropped, this, &TeditWorkFlowFrm::dropOnSurface);
    connect(m_surface, &DesignSurface::surfaceResized, this, [this] { m_board.Arrange(); });
    connect(m_palette, &Palette::dragEnded, this, [this] { m_palette->setSelectedIndex(0); });
    connect(m_dataInspect, &PropertyInspector::edited, this, &TeditWorkFlowFrm::dataInspectEdited);
    // A field's own name typed again counts as a duplicate, as any other taken name.
    connect(m_dataInspect, &PropertyInspector::retyped, this, [this](const QString &row) {
        if (m_current && row.compare(QLatin1String("rowName"), Qt::CaseInsensitive) == 0)
            dataInspectEdited(row);
    });
    connect(m_moduleInspect, &PropertyInspector::edited, this, &TeditWorkFlowFrm::moduleInspectEdited);
    connect(m_dataInspect, &PropertyInspector::buttonClicked, this, &TeditWorkFlowFrm::inspectorButtonClick);
    connect(m_moduleInspect, &PropertyInspector::buttonClicked, this, &TeditWorkFlowFrm::inspectorButtonClick);

    const auto add = [this](Qt::Key key, FieldKind kind) {
        return KeyBinding{key, Qt::AltModifier, KeyBinding::Release, nullptr, [this, kind] { AddFieldOfKind(kind); }};
    };
    new KeyPreview(this,
                   KeyMap{{Qt::Key_S, Qt::ControlModifier, KeyBinding::Release, nullptr, [this] { btnSaveClick(); }},
                          add(Qt::Key_T, FieldKind::TextBox),
                          add(Qt::Key_I, FieldKind::IntBox),
                          add(Qt::Key_F, FieldKind::FloatBox),
                          add(Qt::Key_D, FieldKind::DropDownList),
                          add(Qt::Key_R, FieldKind::DateSelectBox),
                          add(Qt::Key_M, FieldKind::MutiLineTextBox),
                          add(Qt::Key_A, FieldKind::AddOnFiles),
                          add(Qt::Key_S, FieldKind::SubTable),
                          {Qt::Key_Escape, Qt::NoModifier, KeyBinding::Release, nullptr, [this] {
                               // Esc in an open inspector edit drops the edit, not the window.
                               for (PropertyInspector *i : {m_dataInspect, m_moduleInspect}) {
                                   if (i->isEditing()) {
                                       i->cancelEdit();
                                       return;
                                   }
                               }
                               closeWithoutAsking();
                           }}});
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
    return true;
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
    m_board.markCurrent(nullptr);
}

void TeditWorkFlowFrm::selectField(TWorkFlowControl *field)
{
    m_current = field;
    showRows(m_dataInspect, field->ShowInInspector());
    rememberShown();
    m_pages->setCurrentWidget(m_dataInspect);
    m_delete->setEnabled(true);
    m_board.markCurrent(field);
}

void TeditWorkFlowFrm::rememberShown()
{
    m_shownCanNull = m_dataInspect->text(QStringLiteral("rowCanNull"));
    m_shownHidden = m_dataInspect->text(QStringLiteral("rowisDisplayF"));
}

TWorkFlowControl *TeditWorkFlowFrm::AddFieldOfKind(FieldKind kind)
{
    TWorkFlowControl *field = addField(kind);
    if (field)
        m_board.reveal(field);
    return field;
}

TWorkFlowControl *TeditWorkFlowFrm::addField(FieldKind kind)
{
    if (!m_model)
        return nullptr;
    TWorkFlowControl *field = m_model->fields().AddField(kind);
    if (!field)
        return nullptr;
    m_board.addWidgets(field);
    selectField(field);
    m_board.Arrange();
    return field;
}

void TeditWorkFlowFrm::surfaceClick()
{
    const int selected = m_palette->selectedIndex();
    if (m_palette->activeGroup() != 0 || selected <= 0 || m_palette->itemTag(selected) < 0) {
        showModulePage();
        return;
    }
    AddFieldOfKind(FieldKind(m_palette->itemTag(selected)));
    m_palette->setSelectedIndex(0);
}

void TeditWorkFlowFrm::dropOnSurface(const QMimeData *data, const QPoint &pos)
{
    const int kind = Palette::tagOf(data, fieldKindMimeType());
    if (kind < 0 || !m_model)
        return;
    if (TWorkFlowControl *field = addField(FieldKind(kind))) {
        m_model->fields().MoveToDrop(field, pos.x(), pos.y(), m_surface->surfaceWidth());
        m_board.Arrange();
        m_board.reveal(field);
    }
    m_palette->setSelectedIndex(0);
}

void TeditWorkFlowFrm::EditorClick(QWidget *widget)
{
    if (TWorkFlowControl *field = m_board.fieldOf(widget))
        selectField(field);
}

void TeditWorkFlowFrm::btnDeleteClick()
{
    if (!dataPageShown() || !m_current) {
        showWarning(this, QStringLiteral("请先选择要删除的组件"));
        return;
    }
    m_model->fields().RemoveField(m_current);
    m_current = nullptr;
    m_board.Arrange();
    showModulePage();
}

bool TeditWorkFlowFrm::interlock(const QString &row)
{
    const QString hidden = QStringLiteral("rowisDisplayF");
    const QString canNull = QStringLiteral("rowCanNull");
    const auto value = [this](const QString &r) { return m_dataInspect->text(r).toLower(); };
    if (row == hidden && value(hidden) == QLatin1String("true") &&
        (m_shownHidden.toLower() == QLatin1String("false") || m_shownHidden.isEmpty()) &&
        value(canNull) == QLatin1String("false")) {
        showNotice(this, QStringLiteral("该字段为非空，所以前台不能隐藏"));
        m_dataInspect->setText(hidden, QStringLiteral("false"));
        return true;
    }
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
    if (row.compare(QLatin1String("rowCaption"), Qt::CaseInsensitive) == 0)
        m_dataInspect->setText(QStringLiteral("rowName"), FieldBoard<TWorkFlowControl>::nameFromCaption(
                                                              m_dataInspect->text(QStringLiteral("rowCaption"))));
    if (row.compare(QLatin1String("rowName"), Qt::CaseInsensitive) == 0 &&
        !m_board.acceptName(m_model->fields().CheckNewName(m_dataInspect->text(QStringLiteral("rowName"))))) {
        selectField(m_current);
        return;
    }
    interlock(row);
    if (!m_current->ReadInspector([this](const QString &r) { return m_dataInspect->text(r); })) {
        showWarning(this, QString::fromUtf8(kUnsafeTextMessage));
        showRows(m_dataInspect, m_current->ShowInInspector());
    }
    rememberShown();
    m_board.refreshWidgets(m_current);
}

void TeditWorkFlowFrm::moduleInspectEdited(const QString &)
{
    if (m_model && !m_model->ReadInspector([this](const QString &r) { return m_moduleInspect->text(r); })) {
        showWarning(this, QString::fromUtf8(kUnsafeTextMessage));
        showRows(m_moduleInspect, m_model->ShowInInspector());
    }
}

void TeditWorkFlowFrm::inspectorButtonClick(const QString &row)
{
    if (!m_model)
        return;
    RuleEditors *rules = m_services.rules;
    const auto run = [&](RuleKind kind, const std::function<QDomElement()> &element) {
        // The section is appended only when an editor is there to fill it.
        if (rules && rules->hasEditor(kind))
            rules->edit(kind, this, element());
    };
    if (row == QLatin1String("rowAuthentication"))
        run(RuleKind::RoleAuth, [this] { return m_model->AuthenticationElement(); });
    else if (row == QLatin1String("rowWarning"))
        run(RuleKind::Warning, [this] { return m_model->WarningElement(); });
    else if (row == QLatin1String("rowCheck"))
        run(RuleKind::Check, [this] { return m_model->CheckElement(); });
    else if (row == QLatin1String("dataInspectRow24") && m_current)
        run(RuleKind::ModelFields, [this] { return m_current->MappingsElement(); });
    else if (row == QLatin1String("rowSubTable") && m_current && m_current->kind() == FieldKind::SubTable) {
        {
            TsubTableFrm window(m_current->element(), rules, this);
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
    m_dataInspect->commitEdit();
    m_moduleInspect->commitEdit();
    // A second table of one name would replace the first when the tables are built.
    if (!m_model->TableNamedTwice().isEmpty()) {
        showError(this, QStringLiteral("数据未被保存：字段名重复"));
        return false;
    }
    EditedModule module = m_model->module();
    return saveModuleDocument(this, m_services.dm, module);
}

void TeditWorkFlowFrm::btnSaveClick()
{
    if (m_model)
        BuildDatabase();
}

void TeditWorkFlowFrm::BuildDatabase()
{
    if (!SaveDocument())
        return;
    const QString script = m_model->TableScript();
    TconfirmBuildDBFrm *confirm = m_services.confirmBuild;
    if (!confirm)
        return;
    confirm->prepare();
    confirm->exec();
    if (confirm->choice() == TconfirmBuildDBFrm::ShowSql) {
        if (m_services.showSql)
            m_services.showSql(scriptLines(script));
        return;
    }
    if (confirm->choice() != TconfirmBuildDBFrm::Generate)
        return;
    const RecordsReport report = ReportRecords(m_services.dm, m_model->TableNames());
    if (!report.error.isEmpty()) {
        showError(this, report.error);
        return;
    }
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

void TeditWorkFlowFrm::btnSaveAsClick()
{
    TWorkFlowSaveAsFrm *saveAs = m_services.saveAs;
    if (!saveAs || !m_model)
        return;
    m_dataInspect->commitEdit();
    m_moduleInspect->commitEdit();
    saveAs->setDocumentText(m_model->DocumentText());
    saveAs->exec();
}

void TeditWorkFlowFrm::btnCloseClick()
{
    if (askToClose())
        closeWithoutAsking();
}

} // namespace quorel
