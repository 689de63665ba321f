/*
 * Configures one chart module: a toolbar, a panel of field lines, a live chart preview and a
 * property inspector for SQL, type, subtype, sizes and permissions. Loading opens the module row
 * and its document, then reads the chart catalogue beside the program, then fills the inspector
 * rows, the line layout and the field edits from the model. Inspector choices and typing in the
 * lines write through ChartModuleModel, which can refuse text as unsafe, and each accepted change
 * becomes an undo step named after its row or line. restoreDocument swaps in another document text
 * and shows it through the same path as loading.
 */
#include "editors/editChartModule.h"

#include "editors/ChartPreview.h"
#include "editors/EditorDocument.h"
#include "rules/RuleEditors.h"
#include "store/SqlComponent.h"
#include "store/Statements.h"
#include "store/codes.h"
#include "store/paths.h"
#include "widgets/KeyPreview.h"
#include "widgets/MessageBox.h"
#include "widgets/PropertyInspector.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace quorel {

namespace {
// Row keys of the inspector; the closedUp and buttonClicked handlers dispatch on these exact
// strings, so they must match the keys given when the rows are added.
const QString kRowSql = QStringLiteral("rowSelectSQL");
const QString kRowType = QStringLiteral("rowType");
const QString kRowSubType = QStringLiteral("rowSubType");
const QString kRowHeader = QStringLiteral("rowReportHeader");
const QString kRowAuth = QStringLiteral("dataInspectRow8");
// Vertical distance between panel lines: addLine places line i at y = 12 + 32 * i, and the panel
// height is 80 + 32 * n for n data lines shown.
constexpr int kLineSpacing = 32;

// The size rows and the elements they stand for, in the order they are written.
const QList<std::pair<QString, QString>> kSizeRows = {
    {QStringLiteral("rowReportHeader"), QStringLiteral("reportHeader")},
    {QStringLiteral("rowWidth"), QStringLiteral("width")},
    {QStringLiteral("rowHeight"), QStringLiteral("height")},
    {QStringLiteral("rowChartWidth"), QStringLiteral("chartWidth")},
    {QStringLiteral("rowChartHeight"), QStringLiteral("chartHeight")},
};
} // namespace

// m_lines is filled by addLine in call order: series at index 0, group at 1, data fields 1 to 4 at
// 2 to 5, which is why data field k is looked up at k + 1 throughout.
TeditChartModuleFrm::TeditChartModuleFrm(TDMFrm *dm, RuleEditors *rules, QWidget *parent)
    : ModuleEditor(parent)
    , m_dm(dm)
    , m_rules(rules)
    , m_moduleDS(new SqlComponent(dm, QStringLiteral("moduleDS"), QString::fromUtf8(sql::selectModule), this))
    , m_inspect(new PropertyInspector(this))
    , m_panel(new QWidget(this))
{
    setObjectName(QStringLiteral("editChartModuleFrm"));
    auto *layout = new QVBoxLayout(this);
    QToolBar *tools = addToolBar(layout);
    addTool(tools, "saveButton", "保存", QStyle::SP_DialogSaveButton, &TeditChartModuleFrm::saveButtonClick);
    tools->addSeparator();
    addTool(tools, "closeButton", "关闭", QStyle::SP_DialogCloseButton, &TeditChartModuleFrm::closeButtonClick);
    tools->addSeparator();
    addUndoTools(tools);
    addVersionsTool(tools);
    addCheckTool(tools, dm, [this] { return &m_module; });

    auto *body = new QHBoxLayout;
    layout->addLayout(body, 1);

    // The fields panel: lines at fixed places, so its height shows exactly the lines in use.
    auto *left = new QVBoxLayout;
    m_panel->setObjectName(QStringLiteral("fieldsPanel"));
    m_panel->setMinimumWidth(450);
    addLine(QStringLiteral("序列字段"), QStringLiteral("lbSeria"), QStringLiteral("edtSeria"),
            QStringLiteral("edtSeriaTitle"));
    addLine(QStringLiteral("分组字段"), QStringLiteral("lbGroup"), QStringLiteral("edtGroup"),
            QStringLiteral("edtGroupTitle"));
    for (int k = 1; k <= 4; ++k)
        addLine(QStringLiteral("数据字段%1").arg(k), QStringLiteral("lbParam%1").arg(k),
                QStringLiteral("edtParam%1").arg(k), QStringLiteral("edtParamTitle%1").arg(k));
    // Starting height for all four data lines: 80 + 32 * 4 = 208, enough for the sixth line, whose
    // top is at 12 + 32 * 5 = 172 and bottom at 194; showChartLayout narrows it later.
    m_panel->setFixedHeight(80 + kLineSpacing * 4);
    left->addWidget(m_panel);
    // The chart as the web system would draw it, from the document and the rows shown now.
    auto *preview = new ChartPreview(
        connectionSpec(dm),
        [this] {
            // The definition is rebuilt from the live document and the current inspector titles on
            // each refresh, so it shows unsaved edits.
            ChartDefinition d;
            const auto text = [this](const char *child) {
                return m_module.root.firstChildElement(QLatin1String(child)).text();
            };
            d.sql = text("selectSQL");
            const ChartType *type = m_chartClass.typeByTitle(m_inspect->text(kRowType));
            const ChartSubtype *sub = type ? ChartClass::subtypeByTitle(*type, m_inspect->text(kRowSubType)) : nullptr;
            // A type the catalogue does not list is drawn by its stored code, if at all.
            d.type = type ? type->name : text("type");
            d.subtype = sub ? sub->name : text("subtype");
            d.header = text("reportHeader");
            // Until the model holds a document the preview gets an empty definition, dropping what
            // was read above.
            if (!m_model.isLoaded())
                return ChartDefinition{};
            d.seria = m_model.lineField(ChartModuleModel::kSeriaLine);
            d.group = m_model.lineField(ChartModuleModel::kGroupLine);
            const int n = sub ? int(qMin<qsizetype>(sub->fields.size(), 4)) : 1;
            for (int k = 1; k <= n; ++k) {
                d.values << m_model.lineField(k + 1);
                d.valueTitles << m_model.lineTitle(k + 1);
            }
            return d;
        },
        this);
    left->addWidget(preview, 1);
    // Any inspector edit, closed choice or undo/redo asks the preview to redraw.
    connect(m_inspect, &PropertyInspector::edited, preview, &ChartPreview::refreshSoon);
    connect(m_inspect, &PropertyInspector::closedUp, preview, &ChartPreview::refreshSoon);
    connect(undoStack(), &QUndoStack::indexChanged, preview, &ChartPreview::refreshSoon);
    // Runs after every addLine call, so all six lines' field and title edits are connected.
    for (const FieldLine &line : std::as_const(m_lines))
        for (QLineEdit *edit : {line.field, line.title})
            connect(edit, &QLineEdit::textChanged, preview, &ChartPreview::refreshSoon);
    body->addLayout(left, 1);

    auto *box = new QGroupBox(QStringLiteral("属性编辑器"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    box->setFixedWidth(220);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(2, 2, 2, 2);
    m_inspect->setObjectName(QStringLiteral("dataInspect"));
    const QString basic = QStringLiteral("catBasic");
    const QString looks = QStringLiteral("catLooks");
    const QString system = QStringLiteral("catSystem");
    m_inspect->addCategory(basic, QStringLiteral("基本属性"));
    m_inspect->addMemoRow(basic, kRowSql, QStringLiteral("SQL"), QStringLiteral("设置SQL"), false);
    m_inspect->addPickRow(basic, kRowType, QStringLiteral("图表类型"), {}, true);
    m_inspect->addPickRow(basic, kRowSubType, QStringLiteral("子类型"), {}, false);
    m_inspect->addTextRow(basic, kRowHeader, QStringLiteral("表头文字"));
    m_inspect->addCategory(looks, QStringLiteral("外观"));
    m_inspect->addSpinRow(looks, QStringLiteral("rowWidth"), QStringLiteral("报表宽度"));
    m_inspect->addSpinRow(looks, QStringLiteral("rowHeight"), QStringLiteral("报表高度"));
    m_inspect->addSpinRow(looks, QStringLiteral("rowChartWidth"), QStringLiteral("图像宽度"));
    m_inspect->addSpinRow(looks, QStringLiteral("rowChartHeight"), QStringLiteral("图像高度"));
    m_inspect->addCategory(system, QStringLiteral("系统配置"));
    m_inspect->addButtonRow(system, kRowAuth, QStringLiteral("权限设置"));
    m_inspect->setDividerPosition(97);
    m_inspect->setRowHeight(20);
    boxLayout->addWidget(m_inspect);
    body->addWidget(box);

    // Close-ups of rows other than type, subtype and SQL are ignored here; their values reach the
    // document through the edited signal.
    connect(m_inspect, &PropertyInspector::closedUp, this, [this](const QString &row) {
        if (row == kRowType)
            rowTypeCloseUp();
        else if (row == kRowSubType)
            rowSubTypeCloseUp();
        else if (row == kRowSql)
            rowSelectSQLCloseUp();
    });
    connect(m_inspect, &PropertyInspector::edited, this, [this](const QString &row) { dataInspectEdited(row); });
    connect(m_inspect, &PropertyInspector::buttonClicked, this, [this](const QString &row) {
        if (row == kRowAuth)
            dataInspectRow8ButtonClick();
    });

    // Both keys act on release; Ctrl+S saves through the same path as the toolbar button.
    new KeyPreview(this,
                   KeyMap{{Qt::Key_S, Qt::ControlModifier, KeyBinding::Release, nullptr, [this] { saveButtonClick(); }},
                          {Qt::Key_Escape, Qt::NoModifier, KeyBinding::Release, nullptr, [this] {
                               // Esc in an open inspector edit drops the edit, not the window.
                               if (m_inspect->isEditing())
                                   m_inspect->cancelEdit();
                               else
                                   closeButtonClick();
                           }}});
    resize(685, 437);
}

void TeditChartModuleFrm::addLine(const QString &caption, const QString &label, const QString &field,
                                  const QString &title)
{
    // The new line's index is the count before it is appended; the textChanged lambdas capture it,
    // so lines must never be reordered or removed.
    const int line = int(m_lines.size());
    const int y = 12 + kLineSpacing * line;
    FieldLine l;
    l.label = new QLabel(caption, m_panel);
    l.label->setObjectName(label);
    l.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l.label->setGeometry(8, y, 90, 22);
    l.field = new QLineEdit(m_panel);
    l.field->setObjectName(field);
    l.field->setGeometry(104, y, 150, 22);
    l.titleLabel = new QLabel(QStringLiteral("标题"), m_panel);
    l.titleLabel->setGeometry(266, y, 30, 22);
    l.title = new QLineEdit(m_panel);
    l.title->setObjectName(title);
    l.title->setGeometry(300, y, 140, 22);
    m_lines << l;
    // Every change of the text writes it; a run of typing in one box is one step.
    connect(l.field, &QLineEdit::textChanged, this, [this, line](const QString &text) {
        // A step is recorded only when the text actually reached the document, not while filling
        // or after a refusal.
        if (lineEdited(line, false, text))
            recordTyping(QStringLiteral("修改 ") + m_lines.at(line).label->text());
    });
    connect(l.title, &QLineEdit::textChanged, this, [this, line](const QString &text) {
        if (lineEdited(line, true, text))
            recordTyping(QStringLiteral("修改 ") + m_lines.at(line).label->text() + QStringLiteral("标题"));
    });
}

bool TeditChartModuleFrm::paramLineShown(int k) const
{
    // value() returns an empty FieldLine with a null field for an index past the list, which reads
    // as not shown.
    const FieldLine line = m_lines.value(k + 1);
    return line.field && !line.field->isHidden();
}

bool TeditChartModuleFrm::loadModule(const QString &moduleName)
{
    // On failure nothing below runs and the window stays without a title or history.
    if (!openModuleDocument(this, m_moduleDS, moduleName, ChartModule, m_module))
        return false;
    setWindowTitle(editorCaption(QStringLiteral("配置图形报表模块 "), m_module));
    // The catalogue must load before the document is shown, since type and subtype codes are
    // mapped to titles through it; a failure stops here before history starts.
    if (!moduleDSAfterOpen())
        return false;
    // Opening completes the document; the completed one is where undo stops.
    startHistory();
    // The preview is looked up by type because the constructor keeps no member for it.
    if (auto *preview = findChild<ChartPreview *>())
        preview->refreshSoon();
    return true;
}

QString TeditChartModuleFrm::documentText() const
{
    return m_model.text();
}

void TeditChartModuleFrm::restoreDocument(const QString &text)
{
    // Text that does not parse leaves the current document and display untouched.
    ParsedDocument parsed = parseConfiguration(text, ChartModule);
    if (!parsed.ok())
        return;
    // An open inspector edit belongs to the document being replaced.
    m_inspect->cancelEdit();
    // The history is not restarted; only the document and its display are replaced.
    m_module.doc = parsed.doc;
    m_module.root = parsed.root;
    showDocument();
}

bool TeditChartModuleFrm::moduleDSAfterOpen()
{
    // A missing or broken catalogue ends only this window; other windows keep their work.
    switch (m_chartClass.load(programFile(QLatin1String(kChartClassFile)))) {
    case ChartClass::Status::Loaded:
        break;
    case ChartClass::Status::Missing:
        showError(this, QStringLiteral("配置文件丢失，窗体即将关闭!"));
        return false;
    case ChartClass::Status::Broken:
        showError(this, QStringLiteral("配置文件损坏，窗体即将关闭!"));
        return false;
    }

    showDocument();
    return true;
}

// Order matters: the type row is reset to the catalogue's first type, the model is bound to the
// document, and only then are the stored values, layout and field edits shown over it.
void TeditChartModuleFrm::showDocument()
{
    // A type code the catalogue does not list shows the first type, as at opening.
    const QStringList titles = m_chartClass.typeTitles();
    m_inspect->setItems(kRowType, titles);
    if (!titles.isEmpty()) {
        m_inspect->setText(kRowType, titles.first());
        showSubtypes(m_chartClass.types().first().name);
    }

    // showProperties and fillFieldEdits read through the model, so it must hold the new document
    // first.
    m_model.setDocument(m_module.doc, m_module.root);

    showProperties();
    showChartLayout();
    fillFieldEdits();
}

// Fills the subtype row for a type code and selects its first subtype; an unknown code changes
// nothing, not even the layout.
void TeditChartModuleFrm::showSubtypes(const QString &typeCode)
{
    const ChartType *type = m_chartClass.typeByName(typeCode);
    if (!type)
        return;
    QStringList titles;
    for (const ChartSubtype &s : type->subtypes)
        titles << s.title;
    m_inspect->setItems(kRowSubType, titles);
    if (!titles.isEmpty())
        m_inspect->setText(kRowSubType, titles.first());
    showChartLayout();
}

void TeditChartModuleFrm::showProperties()
{
    // The SQL row is always set; type and subtype rows only when the stored type code is in the
    // catalogue.
    m_inspect->setText(kRowSql, m_model.value(QStringLiteral("selectSQL")));
    const QString typeCode = m_model.value(QStringLiteral("type"));
    const QString subtypeCode = m_model.value(QStringLiteral("subtype"));
    // A code the catalogue no longer lists keeps its text; the rows show the first type.
    if (const ChartType *type = m_chartClass.typeByName(typeCode)) {
        const QString title = type->title;
        // Resets the subtype list to the stored type before its titles are written, so the stored
        // subtype can be selected from it.
        showSubtypes(typeCode);
        m_inspect->setText(kRowType, title);
        if (const ChartSubtype *sub = ChartClass::subtypeByName(*type, subtypeCode))
            m_inspect->setText(kRowSubType, sub->title);
    }
    // Copies the stored header and size values in kSizeRows order.
    for (const auto &[row, section] : kSizeRows)
        m_inspect->setText(row, m_model.value(section));
}

// Shows as many data lines as the chosen subtype has fields, at most four, and titles them with
// the field names; when the titles match no subtype the panel stays as it was.
void TeditChartModuleFrm::showChartLayout()
{
    const ChartType *type = m_chartClass.typeByTitle(m_inspect->text(kRowType));
    const ChartSubtype *sub = type ? ChartClass::subtypeByTitle(*type, m_inspect->text(kRowSubType)) : nullptr;
    if (!sub)
        return;
    // Only the first four data fields have a line.
    const int n = int(qMin<qsizetype>(sub->fields.size(), 4));
    for (int k = 1; k <= 4; ++k) {
        const FieldLine &line = m_lines.at(k + 1);
        const bool shown = k == 1 || k <= n;
        for (QWidget *w : {static_cast<QWidget *>(line.label), static_cast<QWidget *>(line.field),
                           static_cast<QWidget *>(line.titleLabel), static_cast<QWidget *>(line.title)})
            w->setHidden(!shown);
        if (k <= n)
            line.label->setText(sub->fields.at(k - 1));
    }
    m_panel->setFixedHeight(80 + kLineSpacing * n);
}

void TeditChartModuleFrm::fillFieldEdits()
{
    // While set, the textChanged handlers return at once, so filling neither writes back nor
    // records steps.
    m_filling = true;
    // The model first completes its line sections, so each line read below has a value to show.
    m_model.completeLines();
    for (int line = 0; line < ChartModuleModel::kLineCount; ++line) {
        m_lines.at(line).field->setText(m_model.lineField(line));
        m_lines.at(line).title->setText(m_model.lineTitle(line));
    }
    m_filling = false;
}

bool TeditChartModuleFrm::lineEdited(int line, bool titleEdit, const QString &text)
{
    // Returns true only when the model wrote the text; a refusal warns and leaves the edit showing
    // the refused text.
    if (m_filling || !m_model.isLoaded())
        return false;
    switch (m_model.setLineText(line, titleEdit, text)) {
    case ChartModuleModel::LineWrite::Written:
        return true;
    case ChartModuleModel::LineWrite::Unsafe:
        showWarning(this, QString::fromUtf8(kUnsafeTextMessage));
        return false;
    case ChartModuleModel::LineWrite::NoTarget:
        return false;
    }
    // Reached only for a result outside the listed cases.
    return false;
}

// Writes one section through the model; a refusal only warns, and the inspector keeps its text.
void TeditChartModuleFrm::writeValue(const QString &section, const QString &text)
{
    if (!m_model.setValue(section, text))
        showWarning(this, QString::fromUtf8(kUnsafeTextMessage));
}

void TeditChartModuleFrm::rowTypeCloseUp()
{
    // Nothing is written before a document is open or when the catalogue lists no types.
    if (m_module.root.isNull() || m_chartClass.types().isEmpty())
        return;
    const ChartType *type = m_chartClass.typeByTitle(m_inspect->text(kRowType));
    // A title the catalogue does not list falls back to its first type's code.
    const QString code = type ? type->name : m_chartClass.types().first().name;
    writeValue(QStringLiteral("type"), code);
    // Reloading subtypes selects the first one; its code reaches the document through the
    // following edit or subtype choice.
    showSubtypes(code);
    recordSoon(kRowType);
}

// Writes the type and subtype codes only when both titles match the catalogue; the layout is
// refreshed either way.
void TeditChartModuleFrm::rowSubTypeCloseUp()
{
    if (m_module.root.isNull())
        return;
    if (const ChartType *type = m_chartClass.typeByTitle(m_inspect->text(kRowType))) {
        writeValue(QStringLiteral("type"), type->name);
        if (const ChartSubtype *sub = ChartClass::subtypeByTitle(*type, m_inspect->text(kRowSubType)))
            writeValue(QStringLiteral("subtype"), sub->name);
    }
    showChartLayout();
    recordSoon(kRowSubType);
}

void TeditChartModuleFrm::recordSoon(const QString &row)
{
    // A changed choice is followed by the inspector's edit, which records the choice and the edit's
    // writes as one step; an unchanged one by nothing, so its step waits until the inspector is done.
    QTimer::singleShot(0, this, [this, row] { recordChange(QStringLiteral("修改 ") + m_inspect->caption(row)); });
}

// Each edit rewrites type, subtype and every size row from the inspector, whichever row changed.
void TeditChartModuleFrm::dataInspectEdited(const QString &row)
{
    if (m_module.root.isNull())
        return;
    if (const ChartType *type = m_chartClass.typeByTitle(m_inspect->text(kRowType))) {
        writeValue(QStringLiteral("type"), type->name);
        if (const ChartSubtype *sub = ChartClass::subtypeByTitle(*type, m_inspect->text(kRowSubType)))
            writeValue(QStringLiteral("subtype"), sub->name);
    }
    for (const auto &[sizeRow, section] : kSizeRows)
        writeValue(section, m_inspect->text(sizeRow));
    // An empty row name gives the general step name.
    recordChange(row.isEmpty() ? QStringLiteral("修改属性") : QStringLiteral("修改 ") + m_inspect->caption(row));
}

void TeditChartModuleFrm::rowSelectSQLCloseUp()
{
    if (m_module.root.isNull())
        return;
    // The SQL is written as the memo closes; the step is recorded after any following edit.
    writeValue(QStringLiteral("selectSQL"), m_inspect->text(kRowSql));
    recordSoon(kRowSql);
}

// Does nothing without a rule editor or before the model holds a document; a step is recorded only
// when the editor reports a change.
void TeditChartModuleFrm::dataInspectRow8ButtonClick()
{
    // The editor finds the section again after each undo or redo, which replaces the document;
    // it records its own steps as it goes.
    if (m_rules && m_model.isLoaded() &&
        m_rules->edit(RuleKind::ReportAuth, this, this, [this] { return m_model.authentication(); }))
        recordChange(QStringLiteral("修改 权限设置"));
}

void TeditChartModuleFrm::saveButtonClick()
{
    if (m_module.root.isNull())
        return;
    // Commits an open inspector edit first so its text is in the document being saved.
    m_inspect->commitEdit();
    // The window is marked saved only when the save succeeded.
    if (saveModuleDocument(this, m_dm, m_module))
        markSaved();
}

void TeditChartModuleFrm::closeButtonClick()
{
    // Closing goes through the editor base, which decides on unsaved changes.
    closeEditor();
}

} // namespace quorel
