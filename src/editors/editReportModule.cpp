/*
 * Configures one report module: a grid of its columns with editors and add, delete, modify and
 * close buttons, a property inspector for SQL, header, size and permissions, and a trial run of
 * the statement. loadModule opens the document, binds the model and grid and sets m_loaded, then
 * shows the properties and columns and starts the undo history; each handler does nothing until
 * m_loaded is set. Column changes go through ReportModuleModel, whose results accepted() turns
 * into messages; each accepted change rebuilds the grid and records one step. restoreDocument
 * replaces the document on undo or redo and keeps the current column where it still exists.
 */
#include "editors/editReportModule.h"

#include "editors/EditorDocument.h"
#include "editors/ReportTrialRun.h"
#include "rules/RuleEditors.h"
#include "rules/SectionGrid.h"
#include "store/SqlComponent.h"
#include "store/Statements.h"
#include "store/codes.h"
#include "widgets/KeyPreview.h"
#include "widgets/MessageBox.h"
#include "widgets/PropertyInspector.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorel {

namespace {
// Face put into the font box at start, before any column is shown.
const QString kDefaultFace = QStringLiteral("宋体");
} // namespace

// The select-module component is a child of this window and is used by loadModule to read the row.
TeditReportModuleFrm::TeditReportModuleFrm(TDMFrm *dm, RuleEditors *rules, QWidget *parent)
    : ModuleEditor(parent)
    , m_dm(dm)
    , m_rules(rules)
    , m_moduleDS(new SqlComponent(dm, QStringLiteral("moduleDS"), QString::fromUtf8(sql::selectModule), this))
{
    setObjectName(QStringLiteral("editReportModuleFrm"));
    auto *layout = new QVBoxLayout(this);
    QToolBar *tools = addToolBar(layout);
    tools->addSeparator();
    addTool(tools, "saveButton", "保存", QStyle::SP_DialogSaveButton, &TeditReportModuleFrm::saveButtonClick);
    tools->addSeparator();
    addTool(tools, "closeButton", "关闭", QStyle::SP_DialogCloseButton, &TeditReportModuleFrm::closeButtonClick);
    tools->addSeparator();
    addUndoTools(tools);
    addVersionsTool(tools);
    addCheckTool(tools, dm, [this] { return &m_module; });
    // The statement as it stands, run read-only beside the editor, the report's columns first.
    QAction *trial = tools->addAction(style()->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("试运行"));
    trial->setObjectName(QStringLiteral("actTrialRun"));
    // The run uses the document as it stands now, not the saved copy.
    connect(trial, &QAction::triggered, this, [this] {
        if (m_module.root.isNull())
            return;
        // Commits an open SQL edit so the run sees the text being typed.
        m_dataInspect->commitEdit();
        QStringList columns;
        // Columns are numbered from 1; a column without a fieldName element is passed as "#".
        for (int n = 1; n <= m_model.columnCount(); ++n) {
            const QDomElement field = m_model.columnElement(n).firstChildElement(QStringLiteral("fieldName"));
            columns << (field.isNull() ? QStringLiteral("#") : field.text());
        }
        auto *run =
            new TReportTrialRunFrm(connectionSpec(m_dm), m_model.property(QStringLiteral("selectSQL")), columns, this);
        // The run window frees itself on close and has this window as parent.
        run->setAttribute(Qt::WA_DeleteOnClose);
        run->show();
        run->start();
    });

    auto *body = new QHBoxLayout;
    body->setContentsMargins(2, 2, 2, 2);
    auto *centre = new QVBoxLayout;
    // Six captions with six widths, one per column of the grid.
    m_grid = new SectionGrid({QStringLiteral("字段名"), QStringLiteral("中文名称"), QStringLiteral("宽度"),
                              QStringLiteral("字体"), QStringLiteral("字号"), QStringLiteral("显示汇总")},
                             {132, 121, 74, 63, 70, 77}, this);
    centre->addWidget(m_grid, 1);

    auto *editors = new QGridLayout;
    const auto label = [this](const char *text) { return new QLabel(QString::fromUtf8(text), this); };
    m_edtFieldName = new QLineEdit(this);
    m_edtFieldName->setObjectName(QStringLiteral("edtFieldName"));
    // Field names are identifiers: no input method in between.
    m_edtFieldName->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_edtTitle = new QLineEdit(this);
    m_edtTitle->setObjectName(QStringLiteral("edtTitle"));
    m_edtWidth = new QSpinBox(this);
    m_edtWidth->setObjectName(QStringLiteral("edtWidth"));
    // Defaults used by an add before any column fills the editors: width 100 and font size 9.
    m_edtWidth->setRange(0, 99999);
    m_edtWidth->setValue(100);
    m_edtFontName = new QComboBox(this);
    m_edtFontName->setObjectName(QStringLiteral("edtFontName"));
    // Installed families in sorted order; a face not installed is inserted at the top by
    // selectFace.
    QStringList faces = QFontDatabase::families();
    faces.sort();
    m_edtFontName->addItems(faces);
    m_edtFontSize = new QSpinBox(this);
    m_edtFontSize->setObjectName(QStringLiteral("edtFontSize"));
    m_edtFontSize->setRange(0, 999);
    m_edtFontSize->setValue(9);
    m_chkDispSum = new QCheckBox(QStringLiteral("显示汇总"), this);
    m_chkDispSum->setObjectName(QStringLiteral("chkDispSum"));
    editors->addWidget(label("字段名"), 0, 0);
    editors->addWidget(m_edtFieldName, 0, 1);
    editors->addWidget(label("标题"), 0, 2);
    editors->addWidget(m_edtTitle, 0, 3);
    editors->addWidget(label("宽度"), 0, 4);
    editors->addWidget(m_edtWidth, 0, 5);
    editors->addWidget(label("字体"), 1, 0);
    editors->addWidget(m_edtFontName, 1, 1);
    editors->addWidget(label("字号"), 1, 2);
    editors->addWidget(m_edtFontSize, 1, 3);
    editors->addWidget(m_chkDispSum, 1, 4, 1, 2);
    centre->addLayout(editors);

    auto *buttons = new QHBoxLayout;
    // Adds each button in call order and connects its click to the slot; the order sets their
    // places in the row.
    const auto button = [&](const char *name, const char *caption, void (TeditReportModuleFrm::*slot)()) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button("bsSkinSpeedButton1", "增加", &TeditReportModuleFrm::bsSkinSpeedButton1Click);
    button("bsSkinSpeedButton3", "删除", &TeditReportModuleFrm::bsSkinSpeedButton3Click);
    button("bsSkinSpeedButton2", "修改", &TeditReportModuleFrm::bsSkinSpeedButton2Click);
    button("bsSkinSpeedButton4", "关闭", &TeditReportModuleFrm::bsSkinSpeedButton4Click);
    buttons->addStretch();
    centre->addLayout(buttons);
    body->addLayout(centre, 1);

    auto *box = new QGroupBox(QStringLiteral("属性编辑器"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    box->setFixedWidth(220);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(2, 2, 2, 2);
    m_dataInspect = new PropertyInspector(box);
    m_dataInspect->setObjectName(QStringLiteral("dataInspect"));
    m_dataInspect->addCategory(QStringLiteral("categoryBasic"), QStringLiteral("基本属性"));
    m_dataInspect->addMemoRow(QStringLiteral("categoryBasic"), QStringLiteral("rowSelectSQL"), QStringLiteral("SQL"),
                              QStringLiteral("设置SQL"), false);
    m_dataInspect->addTextRow(QStringLiteral("categoryBasic"), QStringLiteral("rowReportHeader"),
                              QStringLiteral("表头文字"));
    m_dataInspect->addCategory(QStringLiteral("categoryLook"), QStringLiteral("外观"));
    m_dataInspect->addSpinRow(QStringLiteral("categoryLook"), QStringLiteral("rowWidth"), QStringLiteral("宽度"));
    m_dataInspect->addSpinRow(QStringLiteral("categoryLook"), QStringLiteral("rowHeight"), QStringLiteral("高度"));
    m_dataInspect->addCategory(QStringLiteral("categorySystem"), QStringLiteral("系统配置"));
    m_dataInspect->addButtonRow(QStringLiteral("categorySystem"), QStringLiteral("dataInspectRow8"),
                                QStringLiteral("权限设置"));
    m_dataInspect->setRowHeight(20);
    m_dataInspect->setDividerPosition(97);
    boxLayout->addWidget(m_dataInspect);
    body->addWidget(box);
    layout->addLayout(body, 1);

    connect(m_dataInspect, &PropertyInspector::edited, this, &TeditReportModuleFrm::dataInspectEdited);
    connect(m_dataInspect, &PropertyInspector::closedUp, this, [this](const QString &row) {
        if (row == QLatin1String("rowSelectSQL"))
            rowSelectSQLCloseUp();
    });
    connect(m_dataInspect, &PropertyInspector::buttonClicked, this, [this](const QString &row) {
        if (row == QLatin1String("dataInspectRow8"))
            dataInspectRow8ButtonClick();
    });
    // Selecting and clicking a cell both load that column into the editors.
    connect(m_grid, &SectionGrid::gridSelectCell, this, &TeditReportModuleFrm::gridSelectCell);
    connect(m_grid, &SectionGrid::gridClickCell, this, &TeditReportModuleFrm::gridSelectCell);

    // Builds a Ctrl binding acting on release that calls a member slot: A adds, C modifies, S
    // saves, W deletes.
    const auto ctrl = [this](Qt::Key key, void (TeditReportModuleFrm::*slot)()) {
        return KeyBinding{key, Qt::ControlModifier, KeyBinding::Release, nullptr, [this, slot] { (this->*slot)(); }};
    };
    new KeyPreview(this, KeyMap{ctrl(Qt::Key_A, &TeditReportModuleFrm::bsSkinSpeedButton1Click),
                                ctrl(Qt::Key_C, &TeditReportModuleFrm::bsSkinSpeedButton2Click),
                                ctrl(Qt::Key_S, &TeditReportModuleFrm::saveButtonClick),
                                ctrl(Qt::Key_W, &TeditReportModuleFrm::bsSkinSpeedButton3Click),
                                {Qt::Key_Escape, Qt::NoModifier, KeyBinding::Release, nullptr, [this] {
                                     // Esc in an open inspector edit drops the edit, not the window.
                                     if (m_dataInspect->isEditing())
                                         m_dataInspect->cancelEdit();
                                     else
                                         closeWithoutAsking();
                                 }}});
    // Selecting the default face here may add it to the list when it is not installed.
    selectFace(kDefaultFace);
    resize(759, 445);
}

bool TeditReportModuleFrm::loadModule(const QString &moduleName)
{
    if (!openModuleDocument(this, m_moduleDS, moduleName, ReportModule, m_module))
        return false;
    // Binds the model and grid and sets m_loaded; the steps below rely on it.
    moduleDSAfterOpen();
    showProperties();
    showFields();
    // Showing completes the document; the completed one is where undo stops.
    startHistory();
    return true;
}

QString TeditReportModuleFrm::documentText() const
{
    return m_model.text();
}

void TeditReportModuleFrm::restoreDocument(const QString &text)
{
    ParsedDocument parsed = parseConfiguration(text, ReportModule);
    if (!parsed.ok())
        return;
    // An open inspector edit belongs to the document being replaced.
    m_dataInspect->cancelEdit();
    // Taken before the grid is rebuilt for the new document.
    const int current = currentEntry();
    m_module.doc = parsed.doc;
    m_module.root = parsed.root;
    m_model.setDocument(m_module.doc, m_module.root);
    m_grid->setSection(m_model.data());
    showProperties();
    showFields();
    // The column the user was on stays current while it exists.
    if (current > 1 && current <= m_grid->entryCount()) {
        m_grid->highlight(current);
        gridSelectCell(current);
    }
}

void TeditReportModuleFrm::moduleDSAfterOpen()
{
    // m_loaded is set last, after the grid is bound to the model's data section.
    setWindowTitle(editorCaption(QStringLiteral("配置报表模块 "), m_module));
    m_model.setDocument(m_module.doc, m_module.root);
    m_grid->setSection(m_model.data());
    m_loaded = true;
}

int TeditReportModuleFrm::currentEntry() const
{
    // The grid keeps the highlighted entry current, never its blank row.
    return m_grid->currentEntry();
}

// Makes a face current in the box even when it is not installed; for example a column using face X
// not installed inserts X at index 0, and the next column with an installed face removes X again.
void TeditReportModuleFrm::selectFace(const QString &face)
{
    // Only one face that is not installed is listed at a time: the one shown.
    if (!m_extraFace.isEmpty() && m_extraFace != face) {
        m_edtFontName->removeItem(m_edtFontName->findText(m_extraFace, Qt::MatchFixedString | Qt::MatchCaseSensitive));
        m_extraFace.clear();
    }
    // Exact, case-sensitive matching, so a face differing only in case counts as not listed.
    int index = m_edtFontName->findText(face, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0) {
        m_edtFontName->insertItem(0, face);
        m_extraFace = face;
        index = 0;
    }
    m_edtFontName->setCurrentIndex(index);
}

// Copies the four stored properties into their inspector rows; the SQL memo and the permission
// button have their own handlers.
void TeditReportModuleFrm::showProperties()
{
    m_dataInspect->setText(QStringLiteral("rowSelectSQL"), m_model.property(QStringLiteral("selectSQL")));
    m_dataInspect->setText(QStringLiteral("rowReportHeader"), m_model.property(QStringLiteral("reportHeader")));
    m_dataInspect->setText(QStringLiteral("rowWidth"), m_model.property(QStringLiteral("width")));
    m_dataInspect->setText(QStringLiteral("rowHeight"), m_model.property(QStringLiteral("height")));
}

void TeditReportModuleFrm::showFields()
{
    // Set while the grid rebuilds, so the grid's selection signals do not load half-built entries
    // into the editors.
    m_showing = true;
    // Completes the column elements before the grid reads each column's texts.
    m_model.completeColumns();
    m_grid->rebuild([](QDomElement column) { return ReportModuleModel::columnTexts(column); });
    m_showing = false;
    // The first entry is current and highlighted; the editors show it, so that "修改" changes
    // what is seen.
    if (currentEntry() >= 1)
        gridSelectCell(currentEntry());
}

// Header, width and height are written together from the inspector, whichever row was edited.
void TeditReportModuleFrm::dataInspectEdited(const QString &row)
{
    if (!m_loaded)
        return;
    if (!m_model.setHeaderAndSize(m_dataInspect->text(QStringLiteral("rowReportHeader")),
                                  m_dataInspect->text(QStringLiteral("rowWidth")),
                                  m_dataInspect->text(QStringLiteral("rowHeight")))) {
        showWarning(this, QString::fromUtf8(kUnsafeTextMessage));
        // After a refusal the rows show the stored values again; the step is recorded in either
        // case.
        showProperties();
    }
    recordChange(QStringLiteral("修改 ") + m_dataInspect->caption(row));
}

void TeditReportModuleFrm::rowSelectSQLCloseUp()
{
    if (!m_loaded)
        return;
    // A refusal warns and puts the stored SQL back into the row.
    if (!m_model.setSelectSql(m_dataInspect->text(QStringLiteral("rowSelectSQL")))) {
        showWarning(this, QString::fromUtf8(kUnsafeTextMessage));
        showProperties();
    }
    // A changed statement is followed by the inspector's edit, which records the two writes as
    // one step; an unchanged one by nothing, so its step waits until the inspector is done.
    QTimer::singleShot(0, this, [this] { recordChange(QStringLiteral("修改 SQL")); });
}

void TeditReportModuleFrm::dataInspectRow8ButtonClick()
{
    // The section is appended only when an editor is there to fill it.
    if (!m_loaded || !m_rules)
        return;
    // The editor finds the section again after each undo or redo, which replaces the document.
    if (m_rules->edit(RuleKind::ReportAuth, this, this, [this] { return m_model.authentication(); }))
        // Its own steps are recorded as it goes; what is left (the section appended) is one more.
        recordChange(QStringLiteral("修改 权限设置"));
}

// Ignored during a rebuild and for rows outside 1 to entryCount.
void TeditReportModuleFrm::gridSelectCell(int row)
{
    if (m_showing || row < 1 || row > m_grid->entryCount())
        return;
    const ReportColumn column = m_model.column(row);
    m_edtFieldName->setText(column.fieldName);
    m_edtTitle->setText(column.title);
    // Width and size that are not whole numbers load as 0.
    m_edtWidth->setValue(column.width.toInt());
    selectFace(column.fontName);
    m_edtFontSize->setValue(column.fontSize.toInt());
    m_chkDispSum->setChecked(column.displaySum);
}

// Width and font size are taken as the spin boxes' text, the face as the box's current text.
ReportColumn TeditReportModuleFrm::editedColumn() const
{
    return {m_edtFieldName->text(),       m_edtTitle->text(),    m_edtWidth->text(),
            m_edtFontName->currentText(), m_edtFontSize->text(), m_chkDispSum->isChecked()};
}

// Turns a model result into true only for Done; a missing field name or title names the missing
// part and focuses its editor, unsafe text warns, and NoEntry passes silently.
bool TeditReportModuleFrm::accepted(ReportModuleModel::Result result)
{
    switch (result) {
    case ReportModuleModel::Result::Done:
        return true;
    case ReportModuleModel::Result::NoFieldName:
        showMessage(this, QStringLiteral("提示"), QStringLiteral("必须输入字段名"), MsgIcon::Information);
        m_edtFieldName->setFocus();
        return false;
    case ReportModuleModel::Result::NoTitle:
        showMessage(this, QStringLiteral("提示"), QStringLiteral("必须输入标题"), MsgIcon::Information);
        m_edtTitle->setFocus();
        return false;
    case ReportModuleModel::Result::Unsafe:
        showWarning(this, QString::fromUtf8(kUnsafeTextMessage));
        return false;
    case ReportModuleModel::Result::NoEntry:
        return false;
    }
    return false;
}

void TeditReportModuleFrm::bsSkinSpeedButton1Click()
{
    if (!m_loaded)
        return;
    // The new column is what the editors hold now, not the selected column.
    const ReportColumn column = editedColumn();
    if (!accepted(m_model.addColumn(column)))
        return;
    // Showing the list puts the first column into the editors.
    showFields();
    recordChange(QStringLiteral("增加字段 ") + column.fieldName);
}

void TeditReportModuleFrm::bsSkinSpeedButton2Click()
{
    if (!m_loaded)
        return;
    const ReportColumn column = editedColumn();
    // Replaces the current column; with no current entry the model answers NoEntry and nothing
    // happens.
    if (!accepted(m_model.modifyColumn(currentEntry(), column)))
        return;
    showFields();
    recordChange(QStringLiteral("修改字段 ") + column.fieldName);
}

void TeditReportModuleFrm::bsSkinSpeedButton3Click()
{
    if (!m_loaded || currentEntry() < 1)
        return;
    // The field name is read before deletion so the step can be named after it.
    const QString field = m_model.column(currentEntry()).fieldName;
    m_model.deleteColumn(currentEntry());
    showFields();
    recordChange(QStringLiteral("删除字段 ") + field);
}

void TeditReportModuleFrm::bsSkinSpeedButton4Click()
{
    // This button closes without asking, unlike the toolbar's close button.
    closeWithoutAsking();
}

void TeditReportModuleFrm::saveButtonClick()
{
    if (!m_loaded)
        return;
    // Commits an open inspector edit first so its text is saved; the window is marked saved only
    // on success.
    m_dataInspect->commitEdit();
    if (saveModuleDocument(this, m_dm, m_module))
        markSaved();
}

void TeditReportModuleFrm::closeButtonClick()
{
    // The closing asks, as the frame's close button does; Yes also gives up the draft.
    closeEditor();
}

} // namespace quorel
