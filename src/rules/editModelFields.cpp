/*
 * A dialog that edits a field's Mappings section: a grid of mappings above seven edits. Add,
 * modify and delete change the section through m_model, then Refresh rebuilds the grid and
 * recordStep puts one step on the owner's undo stack. Selecting a row copies its entry into the
 * edits, guarded by m_refreshing and m_loadedRow. While the upper-case box is ticked, typing a
 * title rewrites the local field. Undo and redo go to the owner, and followOwner then finds the
 * section again.
 */
#include "rules/editModelFields.h"

#include "rules/SectionGrid.h"
#include "store/ConfigDocument.h"
#include "store/Pinyin.h"
#include "widgets/KeyPreview.h"
#include "widgets/MessageBox.h"
#include "widgets/centre.h"
#include "widgets/formkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace quorel {

namespace {

// First item of the link list; choosing it copies nothing into the URL.
const QString kCommonLinks = QStringLiteral("常用链接");

// Entries are read, completed and loaded into the edits local field first.
constexpr std::array<int, 7> kReadOrder{1, 0, 2, 3, 4, 5, 6};

// Child i of the Mappings description, read by its name with the description's default.
QString readChild(QDomElement entry, int i)
{
    const SectionChild &c = describe(SectionKind::Mappings).children[i];
    return getPropertyDef(entry, c.name, c.def);
}

// An empty label adds no label; the edit stretches to share the line.
QLineEdit *addEdit(QWidget *owner, QHBoxLayout *line, const QString &label, const char *objectName)
{
    if (!label.isEmpty())
        line->addWidget(new QLabel(label, owner));
    auto *edit = new QLineEdit(owner);
    edit->setObjectName(QLatin1String(objectName));
    line->addWidget(edit, 1);
    return edit;
}

} // namespace

TeditModelFieldsFrm::TeditModelFieldsFrm(QWidget *parent)
    : TeditModelFieldsFrm(QStringLiteral("单头弹窗字段映射"), 536, "TeditModelFieldsFrm", parent)
{}

TeditModelFieldsFrm::TeditModelFieldsFrm(const QString &caption, int clientHeight, const char *objectName,
                                         QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    resize(958, clientHeight);

    // Headers and widths come from the Mappings description, so the grid columns follow it.
    m_grid = new SectionGrid(m_model.description().headers, m_model.description().widths, this);

    auto *panel = new QWidget(this);
    panel->setFixedHeight(144);
    auto *lines = new QVBoxLayout(panel);
    auto *line1 = new QHBoxLayout;
    auto *line2 = new QHBoxLayout;
    auto *line3 = new QHBoxLayout;
    auto *line4 = new QHBoxLayout;
    for (QHBoxLayout *l : {line1, line2, line3, line4})
        lines->addLayout(l);

    m_edtSource = addEdit(panel, line1, QStringLiteral("源模块字段："), "edtSource");
    QPushButton *same = addButton(panel, line1, "bsSkinSpeedButton1", QStringLiteral("<-相等"));
    m_edtLocal = addEdit(panel, line1, QStringLiteral("本模块字段"), "edtLocal");
    m_edtTitle = addEdit(panel, line1, QStringLiteral("标题"), "edtTitle");

    m_edtURL = addEdit(panel, line2, QStringLiteral("链接页面："), "edtURL");
    QPushButton *clear = addButton(panel, line2, "btnClear", QStringLiteral("<-清空"));
    QPushButton *assign = addButton(panel, line2, "btnAddURL", QStringLiteral("<-赋值"));
    m_cbbCY = new QComboBox(panel);
    m_cbbCY->setObjectName(QStringLiteral("cbbCY"));
    m_cbbCY->addItems({kCommonLinks, QStringLiteral("View_Detail.aspx")});
    line2->addWidget(m_cbbCY);
    m_edtModule = addEdit(panel, line2, QStringLiteral("模块名module："), "edtModule");

    m_edtPostText = addEdit(panel, line3, QStringLiteral("传递文本："), "edtPostText");
    QPushButton *passOn = addButton(panel, line3, "btnDD", QStringLiteral("相等->"));
    m_edtPopText = addEdit(panel, line3, QStringLiteral("前台提示："), "edtPopText");

    m_bscrUP = new QCheckBox(QStringLiteral("自动转换\"本模块字段\"为大写"), panel);
    m_bscrUP->setObjectName(QStringLiteral("bscrUP"));
    // On by default, so typing a title fills the local field straight away.
    m_bscrUP->setChecked(true);
    line4->addWidget(m_bscrUP);
    line4->addStretch();
    QPushButton *add = addButton(panel, line4, "bsSkinSpeedButton5", QStringLiteral("增加"));
    QPushButton *modify = addButton(panel, line4, "bsSkinSpeedButton6", QStringLiteral("修改"));
    QPushButton *remove = addButton(panel, line4, "bsSkinSpeedButton7", QStringLiteral("删除"));
    QPushButton *close = addButton(panel, line4, "bsSkinSpeedButton8", QStringLiteral("关闭"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(panel);

    connect(add, &QPushButton::clicked, this, &TeditModelFieldsFrm::bsSkinSpeedButton5Click);
    connect(modify, &QPushButton::clicked, this, &TeditModelFieldsFrm::bsSkinSpeedButton6Click);
    connect(remove, &QPushButton::clicked, this, &TeditModelFieldsFrm::bsSkinSpeedButton7Click);
    connect(close, &QPushButton::clicked, this, &TeditModelFieldsFrm::bsSkinSpeedButton8Click);
    connect(same, &QPushButton::clicked, this, &TeditModelFieldsFrm::bsSkinSpeedButton1Click);
    connect(passOn, &QPushButton::clicked, this, &TeditModelFieldsFrm::btnDDClick);
    connect(clear, &QPushButton::clicked, this, &TeditModelFieldsFrm::btnClearClick);
    connect(assign, &QPushButton::clicked, this, &TeditModelFieldsFrm::btnAddURLClick);
    // Choosing a link copies it at once; 赋值 copies the shown link again after the URL was edited.
    connect(m_cbbCY, &QComboBox::currentTextChanged, this, &TeditModelFieldsFrm::cbbCYChange);
    connect(m_edtTitle, &QLineEdit::textChanged, this, &TeditModelFieldsFrm::edtTitleChange);
    // A row loads when it becomes selected by click or keys, once; the highlight that Refresh puts
    // on the first row loads nothing, so the edits keep what adding left in them.
    const auto selected = [this](int n) {
        if (m_refreshing || n == m_loadedRow)
            return;
        m_loadedRow = n;
        gridSelectCell(n);
    };
    connect(m_grid, &SectionGrid::gridSelectCell, this, selected);
    connect(m_grid, &SectionGrid::gridClickCell, this, selected);

    // Release rows: the press of Ctrl+A never selects the text of an edit first.
    const auto ctrl = [this](int key, void (TeditModelFieldsFrm::*handler)()) {
        return KeyBinding{key, Qt::ControlModifier, KeyBinding::Release, nullptr,
                          [this, handler] { (this->*handler)(); }};
    };
    // Undo and redo come first, then Ctrl+A, M and D, then the Escape bindings, all in one key
    // map.
    KeyMap keys = undoKeys([this] { undoInOwner(); }, [this] { redoInOwner(); });
    for (KeyBinding &b : KeyMap{ctrl(Qt::Key_A, &TeditModelFieldsFrm::bsSkinSpeedButton5Click),
                                ctrl(Qt::Key_M, &TeditModelFieldsFrm::bsSkinSpeedButton6Click),
                                ctrl(Qt::Key_D, &TeditModelFieldsFrm::bsSkinSpeedButton7Click)})
        keys.push_back(std::move(b));
    for (KeyBinding &b : escapeClosesMap(this))
        keys.push_back(std::move(b));
    new KeyPreview(this, std::move(keys));

    centreWindow(this);
}

void TeditModelFieldsFrm::edit(QWidget *, TDMFrm *, QDomElement element, const RuleOwner &owner)
{
    // Without a parent window, as the designer opens it; exec() frees it on closing.
    auto *w = new TeditModelFieldsFrm;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setOwner(owner);
    // The section must be set before Refresh, which reads it.
    w->SetNode(element);
    w->Refresh();
    w->exec();
}

int TeditModelFieldsFrm::currentEntry() const
{
    return m_grid->currentEntry();
}

void TeditModelFieldsFrm::Refresh()
{
    // Set while the grid rebuilds so its selection signals load no row.
    m_refreshing = true;
    m_grid->setSection(m_model.section());
    m_grid->showRows(m_model.read());
    // Reset so that the next click loads a row even if it was loaded before.
    m_loadedRow = -1;
    m_refreshing = false;
}

bool TeditModelFieldsFrm::editsAccepted()
{
    const auto refuse = [this](const char *text, QLineEdit *focus) {
        showMessage(this, QStringLiteral("提示"), QString::fromUtf8(text), MsgIcon::Information);
        focus->setFocus();
        return false;
    };
    if (m_edtSource->text().isEmpty())
        return refuse("必须填写源模块字段", m_edtSource);
    // A missing title puts the focus on the local field, not on the title.
    if (m_edtTitle->text().isEmpty())
        return refuse("必须填写标题", m_edtLocal);
    // Checked only after both required fields, so the first failing check is the one shown.
    for (const QLineEdit *e : edits()) {
        if (!isXmlSafeText(e->text())) {
            showWarning(this, QString::fromUtf8(kUnsafeTextMessage));
            return false;
        }
    }
    return true;
}

std::array<QLineEdit *, 7> TeditModelFieldsFrm::edits() const
{
    return {m_edtSource, m_edtLocal, m_edtTitle, m_edtURL, m_edtModule, m_edtPostText, m_edtPopText};
}

EntryValues TeditModelFieldsFrm::values() const
{
    EntryValues values;
    const auto fields = edits();
    const auto &children = m_model.description().children;
    // Pairs edits()[i] with children[i], so edits() must follow the description's child order.
    for (int i = 0; i < int(fields.size()); ++i)
        values.append({children[i].name, fields[i]->text()});
    return values;
}

void TeditModelFieldsFrm::bsSkinSpeedButton5Click()
{
    if (!editsAccepted())
        return;
    const QDomElement entry = m_model.add(values());
    // The pass-on text and the hint usually stay the same for the next mapping.
    for (QLineEdit *e : {m_edtLocal, m_edtSource, m_edtTitle, m_edtURL, m_edtModule})
        e->clear();
    // Refresh highlights the first row without loading it, so the kept pass-on text and hint
    // survive.
    Refresh();
    recordStep(QStringLiteral("增加"), entry);
}

void TeditModelFieldsFrm::bsSkinSpeedButton6Click()
{
    // Without a selected row, or with edits refused, nothing changes; mappings carry no subject,
    // hence std::nullopt.
    if (!editsAccepted() || currentEntry() <= 0)
        return;
    const QDomElement entry = m_model.modify(currentEntry(), std::nullopt, values());
    Refresh();
    recordStep(QStringLiteral("修改"), entry);
}

void TeditModelFieldsFrm::bsSkinSpeedButton7Click()
{
    if (currentEntry() <= 0)
        return;
    // Taken before removal so that recordStep can still name the removed mapping.
    const QDomElement entry = m_grid->currentElement();
    m_model.remove(currentEntry());
    Refresh();
    recordStep(QStringLiteral("删除"), entry);
}

void TeditModelFieldsFrm::bsSkinSpeedButton8Click()
{
    close();
}

void TeditModelFieldsFrm::gridSelectCell(int gridRow)
{
    // Rows outside 1..entryCount are ignored.
    if (gridRow < 1 || gridRow > m_grid->entryCount())
        return;
    if (currentEntry() != gridRow) {
        // The guard stops the highlight from coming back through the selection handler.
        m_refreshing = true;
        m_grid->highlight(gridRow);
        m_refreshing = false;
    }
    QDomElement entry = m_grid->entryAt(gridRow);
    const auto fields = edits();
    // Setting the title last but for two may overwrite the local field with its initials.
    for (int i : kReadOrder)
        fields[i]->setText(readChild(entry, i));
}

void TeditModelFieldsFrm::edtTitleChange()
{
    // textChanged also fires on the setText calls that load a row, which is why kReadOrder
    // matters.
    if (m_bscrUP->isChecked())
        m_edtLocal->setText(proposedIdentifier(m_edtTitle->text()));
}

void TeditModelFieldsFrm::bsSkinSpeedButton1Click()
{
    // "<-相等" copies the local field into the source field.
    m_edtSource->setText(m_edtLocal->text());
}

void TeditModelFieldsFrm::btnDDClick()
{
    // "相等->" copies the pass-on text into the hint.
    m_edtPopText->setText(m_edtPostText->text());
}

void TeditModelFieldsFrm::btnClearClick()
{
    m_edtURL->clear();
}

void TeditModelFieldsFrm::cbbCYChange()
{
    copyCommonLink();
}

void TeditModelFieldsFrm::btnAddURLClick()
{
    copyCommonLink();
}

void TeditModelFieldsFrm::recordStep(const QString &action, const QDomElement &entry)
{
    m_owner.record(QStringLiteral("弹窗映射：%1 %2").arg(action, m_model.entryCaption(entry)));
}

void TeditModelFieldsFrm::undoInOwner()
{
    // The section is only reloaded after a step that was actually undone.
    if (m_owner.undo())
        followOwner();
}

void TeditModelFieldsFrm::redoInOwner()
{
    if (m_owner.redo())
        followOwner();
}

void TeditModelFieldsFrm::followOwner()
{
    // Null once the step has removed the section; the dialog then closes instead of editing a
    // detached node.
    const QDomElement section = m_owner.find();
    if (section.isNull()) {
        close();
        return;
    }
    SetNode(section);
    Refresh();
}

void TeditModelFieldsFrm::copyCommonLink()
{
    // The placeholder item leaves the URL as it is.
    if (m_cbbCY->currentText() != kCommonLinks)
        m_edtURL->setText(m_cbbCY->currentText());
}

} // namespace quorel
