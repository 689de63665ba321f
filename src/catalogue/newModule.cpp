/*
 * Builds the dialog that creates a module, or, when handed a Copy, saves a workflow module under a
 * new name. Whether m_copy is set decides the mode throughout: the module-type row and the
 * upper-case box are hidden, the type is fixed to WorkflowModule and the copy's configuration is
 * stored. The group is chosen only through the shared chooser, whose answer comes back through
 * groupChosen. saveModule then checks the fields, the byte limits, the table names and the
 * existing names, creates the row, records authentication, closes and opens the editor.
 */
#include "catalogue/newModule.h"

#include "catalogue/selectModuleGroup.h"
#include "editors/ModuleEditors.h"
#include "store/DM.h"
#include "store/Pinyin.h"
#include "store/Statements.h"
#include "store/catalogueOps.h"
#include "store/codes.h"
#include "store/schema.h"
#include "store/textcodec.h"
#include "widgets/KeyPreview.h"
#include "widgets/MessageBox.h"
#include "widgets/formkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorel {

QString catalogueTableNameMessage(const QString &name)
{
    // The name is trimmed only for the message; callers test the text as typed.
    return QStringLiteral("模块名称\"%1\"是系统表的名称，不能使用！").arg(name.trimmed());
}

void limitLength(QLineEdit *edit, const ColumnLimit &limit)
{
    // setMaxLength counts characters, not bytes, so a 100-byte limit still lets 60 Chinese
    // characters through (120 GBK bytes); fitsColumn is the byte check made at save.
    edit->setMaxLength(limit.bytes);
}

bool fitsColumn(QWidget *parent, const QString &text, const ColumnLimit &limit)
{
    // Compares the byte length after GBK conversion: "客户ABC" is 2+2+1+1+1 = 7 bytes, which passes
    // a 100-byte limit.
    if (toGbk(text).size() <= limit.bytes)
        return true;
    showWarning(
        parent,
        QStringLiteral("%1不能超过%2个字节（一个汉字占两个字节）").arg(QString::fromUtf8(limit.what)).arg(limit.bytes));
    return false;
}

// Without a Copy, the dialog is in plain New Module mode.
TnewModuleFrm::TnewModuleFrm(TDMFrm *dm, ModuleEditors *editors, QWidget *parent)
    : TnewModuleFrm(dm, editors, parent, nullptr)
{}

TnewModuleFrm::~TnewModuleFrm() = default;

TnewModuleFrm::TnewModuleFrm(TDMFrm *dm, ModuleEditors *editors, QWidget *parent, std::unique_ptr<Copy> copy)
    : QDialog(parent)
    , m_copy(std::move(copy))
    , m_dm(dm)
    , m_editors(editors)
{
    setObjectName(m_copy ? QStringLiteral("WorkFlowSaveAsFrm") : QStringLiteral("newModuleFrm"));
    setWindowTitle(m_copy ? QStringLiteral("另存为...") : QStringLiteral("新建模块"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    int row = 0;
    // row is captured by reference, so each call fills the next grid row; in copy mode the
    // module-type row is skipped and no gap is left.
    auto add = [&](const char *label, QWidget *w, QWidget *extra = nullptr) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        grid->addWidget(w, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    m_moduleName = new QLineEdit(this);
    m_moduleName->setObjectName(QStringLiteral("moduleName"));
    m_moduleName->setMinimumWidth(240);
    m_cName = new QLineEdit(this);
    m_cName->setObjectName(QStringLiteral("cName"));
    limitLength(m_moduleName, kModuleNameLimit);
    limitLength(m_cName, kModuleTitleLimit);
    m_moduleType = new QComboBox(this);
    m_moduleType->setObjectName(QStringLiteral("moduleType"));
    m_moduleType->addItems(moduleTypeChoices());
    m_authType = new QComboBox(this);
    m_authType->setObjectName(QStringLiteral("authType"));
    m_authType->addItems(authTypeChoices());
    m_group = new QLineEdit(this);
    m_group->setObjectName(QStringLiteral("ModuleGroup"));
    // Read-only and disabled: its text is set only by groupChosen, so it always shows the title
    // that belongs to m_groupId.
    m_group->setReadOnly(true);
    m_group->setEnabled(false);
    auto *chooser = new QToolButton(this);
    chooser->setObjectName(QStringLiteral("btnGroup"));
    chooser->setText(QStringLiteral("…"));
    // NoFocus keeps the button out of the Tab and Enter chain; Enter on the title opens the
    // chooser instead.
    chooser->setFocusPolicy(Qt::NoFocus);
    add("模块名称", m_moduleName);
    add("中文名称", m_cName);
    // In copy mode the combo still exists but is never placed, so the focus and tab code that
    // names it keeps working.
    if (!m_copy)
        add("模块类型", m_moduleType);
    else
        m_moduleType->hide();
    add("验证类型", m_authType);
    add("所属栏目", m_group, chooser);
    layout->addLayout(grid);
    m_upper = new QCheckBox(QStringLiteral("自动转换\"模块名称\"为大写"), this);
    m_upper->setObjectName(QStringLiteral("bscrUP"));
    if (!m_copy)
        layout->addWidget(m_upper);
    else
        m_upper->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = addButton(this, buttons, "btnOK", QStringLiteral("确定"));
    QPushButton *closeButton = addButton(this, buttons, "btnClose", QStringLiteral("关闭"));
    layout->addLayout(buttons);
    setTabOrder(m_moduleName, m_cName);
    setTabOrder(m_cName, m_moduleType);
    setTabOrder(m_moduleType, m_authType);

    connect(ok, &QPushButton::clicked, this, &TnewModuleFrm::saveModule);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(chooser, &QToolButton::clicked, this, &TnewModuleFrm::btnGroupClick);
    // While the upper-case box is checked, each edit of the Chinese name rewrites the module name.
    connect(m_cName, &QLineEdit::textChanged, this, &TnewModuleFrm::cNameChange);

    new KeyPreview(
        this,
        [this](QWidget *w, QKeyEvent *k) {
            // Escape is consumed on press; the release handler closes the dialog.
            if (isEscape(k))
                return true;
            if (!isEnter(k))
                return false;
            if (k->modifiers() & Qt::ControlModifier)
                return true; // acted on at release
            // Enter walks the form: name, then title, then the group chooser; type, then auth,
            // then save.
            if (w == m_moduleName)
                m_cName->setFocus();
            else if (w == m_cName)
                btnGroupClick();
            else if (w == m_moduleType)
                m_authType->setFocus();
            else if (w == m_authType)
                saveModule();
            else
                return false;
            return true;
        },
        [this](QWidget *w, QKeyEvent *k) {
            if (isEnter(k) && (k->modifiers() & Qt::ControlModifier)) {
                saveModule();
                return true;
            }
            // Any other release goes to the handler that closeOnEscape builds.
            return closeOnEscape(this)(w, k);
        });

    // Without a data module no datasets are made; m_checkDS stays null and reopenClasses does
    // nothing.
    if (TDMFrm *dm = m_dm) {
        m_checkDS = new SqlComponent(dm, QStringLiteral("ADODataSet1"), QString::fromUtf8(sql::checkModuleName), this);
        m_bigClassDS = new SqlComponent(dm, QStringLiteral("BigClassDS"), QString::fromUtf8(sql::selectBigClass), this);
        m_smallClassDS =
            new SqlComponent(dm, QStringLiteral("SmallClassDS"), QString::fromUtf8(sql::selectSmallClass), this);
        // The small classes follow the big-class row; nothing shows either.
        connect(m_bigClassDS, &SqlComponent::currentRowChanged, this, [this](int row) {
            // A negative row means the big-class query has no current row, so the small-class
            // query is left as it was.
            if (row < 0)
                return;
            m_smallClassDS->close();
            // The query is closed before its parameter changes and reopened after, so it reruns
            // with the new big-class id.
            m_smallClassDS->setParam(QStringLiteral("BigClassId"), m_bigClassDS->value(QStringLiteral("id")).toInt());
            m_smallClassDS->open();
        });
    }
}

void TnewModuleFrm::reopenClasses()
{
    if (!m_bigClassDS)
        return;
    // Closing and reopening reruns the query, picking up classes added since the last use.
    m_bigClassDS->close();
    m_bigClassDS->open();
}

void TnewModuleFrm::groupChosen(const QString &id, const QString &title)
{
    // The id is what gets saved; the title is only shown and is what saveModule tests for
    // emptiness.
    m_groupId = id;
    m_group->setText(title);
    (m_copy ? m_authType : m_moduleType)->setFocus();
}

void TnewModuleFrm::btnGroupClick()
{
    // Until setGroupChooser is called, the button does nothing.
    if (!m_chooser)
        return;
    // The chooser is shared with the open-module dialog, which uses its own mode, so the mode is
    // set again on every call.
    m_chooser->setMode(m_copy ? TselectModuleGroupFrm::Mode::SaveAs : TselectModuleGroupFrm::Mode::New);
    // The answer is taken only if the dialog is accepted and the chooser does not report a cancel.
    if (m_chooser->exec() == QDialog::Accepted && !m_chooser->cancelled())
        groupChosen(m_chooser->answerId(), m_chooser->answerTitle());
}

void TnewModuleFrm::cNameChange(const QString &text)
{
    // Overwrites whatever module name was typed before.
    if (m_upper->isChecked())
        m_moduleName->setText(proposedIdentifier(text));
}

void TnewModuleFrm::saveModule()
{
    // The checks run in order: empty fields, byte limits, system table names, an existing name.
    // Each failure except the group's puts focus back on the field at fault.
    if (m_moduleName->text().isEmpty()) {
        showWarning(this, QStringLiteral("模块名称不能为空！"));
        m_moduleName->setFocus();
        return;
    }
    if (m_cName->text().isEmpty()) {
        showWarning(this, QStringLiteral("中文名称不能为空！"));
        m_cName->setFocus();
        return;
    }
    if (m_group->text().isEmpty()) {
        showWarning(this, QStringLiteral("所属栏目不能为空！"));
        return;
    }
    for (const auto &[edit, limit] :
         {std::pair{m_moduleName, kModuleNameLimit}, std::pair{m_cName, kModuleTitleLimit}}) {
        if (!fitsColumn(this, edit->text(), limit)) {
            edit->setFocus();
            return;
        }
    }
    TDMFrm *dm = m_dm;
    if (isCatalogueTableName(m_moduleName->text())) {
        showWarning(this, catalogueTableNameMessage(m_moduleName->text()));
        m_moduleName->setFocus();
        return;
    }
    // checked reports whether the existence query ran; if it did not, createModule is skipped and
    // the creation error is shown.
    bool checked = false;
    const bool exists = moduleNameExists(dm, m_checkDS, m_moduleName->text(), &checked);
    if (exists) {
        showWarning(this, QStringLiteral("模块名已经存在！"));
        m_moduleName->setFocus();
        return;
    }
    NewModule m;
    m.name = m_moduleName->text();
    m.title = m_cName->text();
    m.authType = m_authType->currentIndex();
    // The type is the combo index plus one, so the third choice (index 2) gives type 3.
    m.moduleType = m_copy ? int(WorkflowModule) : m_moduleType->currentIndex() + 1;
    m.groupId = m_groupId;
    if (m_copy)
        m.configuration = m_copy->configuration;
    // createModule can still refuse a system table name on its own.
    const ModuleChangeResult created = checked ? createModule(dm, m) : ModuleChangeResult::Failed;
    if (created == ModuleChangeResult::CatalogueTableName) {
        showWarning(this, catalogueTableNameMessage(m.name));
        return;
    }
    if (created != ModuleChangeResult::Done) {
        showError(this, QStringLiteral("创建模块失败，可能存在相同模块名称的记录"));
        return;
    }
    const bool unauthenticated = m_authType->currentText() == QStringLiteral("不验证");
    // Authentication is recorded for every new module, but a failure is reported only for an
    // unauthenticated one.
    if (!recordAuthentication(dm, m.name, unauthenticated) && unauthenticated)
        showError(this,
                  QStringLiteral("奇怪啊!absolutenessModule表中创建\"不验证模块\"不成功，请确定在system_Modules表中该"
                                 "模块的\"验证性质\""));
    // The dialog is off screen before the editor is, whether or not the editor opens.
    close();
    // Opens the editor with the name and type that were just stored.
    if (m_editors)
        m_editors->open(m.name, m.moduleType);
}

} // namespace quorel
