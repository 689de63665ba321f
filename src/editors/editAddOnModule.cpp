/*
 * Editor window for one add-on module's configuration document, which holds a URL and rule
 * sections. loadModule reads the document through m_moduleDS and shows its URL; typing in the URL
 * field updates m_model, and the three rule buttons hand a section of that document to
 * RuleEditors. Each change is recorded as a step, documentText and restoreDocument let undo and
 * redo replace the whole document, and the save button writes it through saveModuleDocument.
 */
#include "editors/editAddOnModule.h"

#include "editors/EditorDocument.h"
#include "rules/RuleEditors.h"
#include "store/SqlComponent.h"
#include "store/Statements.h"
#include "store/codes.h"
#include "widgets/KeyPreview.h"
#include "widgets/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorel {

// A toolbar and one URL field, with Ctrl+A, Ctrl+C, Ctrl+W, Ctrl+S and Escape bound on key release
// to the same slots as the buttons; the check tool reads m_module when it runs, not when it is
// built.
TeditAddOnModuleFrm::TeditAddOnModuleFrm(TDMFrm *dm, RuleEditors *rules, QWidget *parent)
    : ModuleEditor(parent)
    , m_dm(dm)
    , m_rules(rules)
    , m_moduleDS(new SqlComponent(dm, QStringLiteral("moduleDS"), QString::fromUtf8(sql::selectModule), this))
{
    setObjectName(QStringLiteral("editAddOnModuleFrm"));
    auto *layout = new QVBoxLayout(this);
    QToolBar *tools = addToolBar(layout);
    const auto action = [&](const char *name, const char *caption, QStyle::StandardPixmap icon,
                            void (TeditAddOnModuleFrm::*slot)()) { addTool(tools, name, caption, icon, slot); };
    action("saveButton", "保存", QStyle::SP_DialogSaveButton, &TeditAddOnModuleFrm::saveButtonClick);
    tools->addSeparator();
    action("bsSkinSpeedButton3", "提醒", QStyle::SP_MessageBoxInformation,
           &TeditAddOnModuleFrm::bsSkinSpeedButton3Click);
    action("bsSkinSpeedButton2", "权限", QStyle::SP_FileDialogDetailedView,
           &TeditAddOnModuleFrm::bsSkinSpeedButton2Click);
    action("bsSkinSpeedButton1", "审批", QStyle::SP_DialogApplyButton, &TeditAddOnModuleFrm::bsSkinSpeedButton1Click);
    tools->addSeparator();
    action("closeButton", "关闭", QStyle::SP_DialogCloseButton, &TeditAddOnModuleFrm::closeButtonClick);
    tools->addSeparator();
    addUndoTools(tools);
    addCheckTool(tools, dm, [this] { return &m_module; });
    addVersionsTool(tools);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("bsSkinPanel1"));
    auto *row = new QHBoxLayout(panel);
    row->addWidget(new QLabel(QStringLiteral("URL"), panel));
    m_edtUrl = new QLineEdit(panel);
    m_edtUrl->setObjectName(QStringLiteral("edtUrl"));
    m_edtUrl->setFixedWidth(289);
    row->addWidget(m_edtUrl);
    row->addStretch();
    layout->addWidget(panel, 1);
    connect(m_edtUrl, &QLineEdit::textChanged, this, &TeditAddOnModuleFrm::edtUrlChange);

    const auto ctrl = [this](Qt::Key key, void (TeditAddOnModuleFrm::*slot)()) {
        return KeyBinding{key, Qt::ControlModifier, KeyBinding::Release, nullptr, [this, slot] { (this->*slot)(); }};
    };
    new KeyPreview(
        this, KeyMap{ctrl(Qt::Key_A, &TeditAddOnModuleFrm::bsSkinSpeedButton2Click),
                     ctrl(Qt::Key_C, &TeditAddOnModuleFrm::bsSkinSpeedButton1Click),
                     ctrl(Qt::Key_W, &TeditAddOnModuleFrm::bsSkinSpeedButton3Click),
                     ctrl(Qt::Key_S, &TeditAddOnModuleFrm::saveButtonClick),
                     {Qt::Key_Escape, Qt::NoModifier, KeyBinding::Release, nullptr, [this] { closeButtonClick(); }}});
    resize(407, 144);
}

bool TeditAddOnModuleFrm::loadModule(const QString &moduleName)
{
    // MissingRoot::Add lets a document without its root open with one added; on failure nothing is
    // shown and no history is started.
    if (!openModuleDocument(this, m_moduleDS, moduleName, AddOnModule, m_module, MissingRoot::Add))
        return false;
    moduleDSAfterOpen();
    // The added Url belongs to the opened document, not to a step.
    startHistory();
    return true;
}

void TeditAddOnModuleFrm::moduleDSAfterOpen()
{
    setWindowTitle(editorCaption(QStringLiteral("配置自定义模块 "), m_module));
    showUrl();
}

void TeditAddOnModuleFrm::showUrl()
{
    // The model is set on the current document each time, so after a restore it edits the new one.
    m_model.setDocument(m_module.doc, m_module.root);
    // Showing the stored address is no edit of it.
    const QSignalBlocker quiet(m_edtUrl);
    m_edtUrl->setText(m_model.url());
}

QString TeditAddOnModuleFrm::documentText() const
{
    return m_model.text();
}

void TeditAddOnModuleFrm::restoreDocument(const QString &text)
{
    // Text that does not parse leaves the current document and the field as they are.
    ParsedDocument parsed = parseConfiguration(text, AddOnModule);
    if (!parsed.ok())
        return;
    m_module.doc = parsed.doc;
    m_module.root = parsed.root;
    showUrl();
}

void TeditAddOnModuleFrm::edtUrlChange(const QString &text)
{
    // Before a document is loaded, edits to the field change nothing and record nothing.
    if (!m_model.isLoaded())
        return;
    // A rejected value puts the model's URL back in the field, blocked so the reset does not call
    // this handler again; the typing is recorded either way.
    if (!m_model.setUrl(text)) {
        showWarning(this, QString::fromUtf8(kUnsafeTextMessage));
        const QSignalBlocker quiet(m_edtUrl);
        m_edtUrl->setText(m_model.url());
    }
    recordTyping(QStringLiteral("修改 URL"));
}

void TeditAddOnModuleFrm::saveButtonClick()
{
    // Marked saved only when the save succeeded, so a refused or failed save keeps the window
    // unsaved.
    if (m_model.isLoaded() && saveModuleDocument(this, m_dm, m_module))
        markSaved();
}

void TeditAddOnModuleFrm::editSection(RuleKind kind, const QString &section, const QString &step)
{
    // The section is appended only when an editor is there to fill it.
    // The editor finds the section again after each undo or redo, which replaces the document;
    // it records its own steps as it goes, and what is left (the section appended) is one more.
    if (m_model.isLoaded() && m_rules &&
        m_rules->edit(kind, this, this, [this, section] { return m_model.section(section); }))
        recordChange(step);
}

void TeditAddOnModuleFrm::bsSkinSpeedButton2Click()
{
    // The 权限 button and Ctrl+A edit the Authentication section.
    editSection(RuleKind::RoleAuth, QStringLiteral("Authentication"), QStringLiteral("修改 权限"));
}

void TeditAddOnModuleFrm::bsSkinSpeedButton3Click()
{
    editSection(RuleKind::Warning, QStringLiteral("Warning"), QStringLiteral("修改 提醒"));
}

void TeditAddOnModuleFrm::bsSkinSpeedButton1Click()
{
    editSection(RuleKind::Check, QStringLiteral("Check"), QStringLiteral("修改 审批"));
}

void TeditAddOnModuleFrm::closeButtonClick()
{
    // Both the 关闭 button and Escape end here.
    closeEditor();
}

} // namespace quorel
