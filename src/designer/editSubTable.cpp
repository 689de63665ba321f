/*
 * Runs the sub-table design window: a palette, a surface and an inspector wired to a FieldBoard
 * that places, selects, adds, moves and names the columns of one SubTable field element. The
 * TWorkFlowSubTable model wraps that element. The board calls back through select, selectNothing
 * and record, and inspector edits come back through dataInspectEdited into the model. A column is
 * either current (its rows shown, delete enabled) or none is (the sub-table's own rows shown).
 * Each completed edit is passed to the recorder given by setRecorder.
 */
#include "designer/editSubTable.h"

#include "rules/RuleEditors.h"
#include "store/ConfigDocument.h"
#include "widgets/DesignSurface.h"
#include "widgets/KeyPreview.h"
#include "widgets/MessageBox.h"
#include "widgets/Palette.h"
#include "widgets/PropertyInspector.h"

#include <QAction>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorel {

TsubTableFrm::TsubTableFrm(QDomElement fieldElement, RuleEditors *rules, QWidget *parent)
    : QDialog(parent)
    , m_rules(rules)
    , m_palette(new Palette(this))
    , m_surface(new DesignSurface(this))
    , m_inspect(new PropertyInspector(this))
    , m_board(m_surface, this, true)
{
    setObjectName(QStringLiteral("subTableFrm"));
    setWindowTitle(QStringLiteral("子表"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_delete = tools->addAction(style()->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("删除所选组件"));
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    m_delete->setEnabled(false);
    QAction *closeAction =
        tools->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("关闭"));
    closeAction->setObjectName(QStringLiteral("btnClose"));
    layout->addWidget(tools);
    auto *row = new QHBoxLayout;
    m_palette->setObjectName(QStringLiteral("NavBar1"));
    m_palette->setFixedWidth(120);
    row->addWidget(m_palette);
    m_surface->setObjectName(QStringLiteral("ScrollBox1"));
    row->addWidget(m_surface, 1);
    m_inspect->setObjectName(QStringLiteral("dataInspect"));
    m_inspect->setMinimumWidth(220);
    // The page rows are built once here; their values arrive later through showRows.
    buildInspector(m_inspect, TWorkFlowSubTable::pageRows());
    m_inspect->setDividerPosition(106);
    m_inspect->setRowHeight(20);
    row->addWidget(m_inspect);
    layout->addLayout(row, 1);

    connect(m_delete, &QAction::triggered, this, &TsubTableFrm::btnDeleteClick);
    connect(closeAction, &QAction::triggered, this, &QDialog::close);
    FieldBoard<TWorkFlowSubTableControl>::Window window;
    window.context = this;
    window.addedStep = QStringLiteral("添加子表字段 ");
    window.movedStep = QStringLiteral("移动子表字段 ");
    window.select = [this](TWorkFlowSubTableControl *column) { selectColumn(column); };
    window.selectNothing = [this] { showOwnProperties(); };
    window.record = [this](const QString &what) { changed(what); };
    m_board.attach(m_palette, std::move(window));
    connect(m_inspect, &PropertyInspector::edited, this, &TsubTableFrm::dataInspectEdited);
    // A rowName typed again unchanged still goes through the name check, as any other taken name
    // would.
    connect(m_inspect, &PropertyInspector::retyped, this, [this](const QString &row) {
        if (row.compare(QLatin1String("rowName"), Qt::CaseInsensitive) == 0)
            dataInspectEdited(row);
    });
    connect(m_inspect, &PropertyInspector::buttonClicked, this, &TsubTableFrm::inspectorButtonClick);

    KeyMap keys;
    // The board's field keys come first, and Esc is added after them.
    m_board.addFieldKeys(keys);
    keys.push_back({Qt::Key_Escape, Qt::NoModifier, KeyBinding::Release, nullptr, [this] {
                        // Esc in an open inspector edit drops the edit, not the window.
                        if (m_inspect->isEditing())
                            m_inspect->cancelEdit();
                        else
                            close();
                    }});
    new KeyPreview(this, std::move(keys));
    resize(760, 480);
    // The model is created only after the board is attached, because CreateSubTable hands the
    // board the column set and lays it out.
    CreateSubTable(fieldElement);
    // Index 0 is the pointer, so a click on the surface adds nothing until a kind is chosen.
    m_palette->setSelectedIndex(0);
}

TsubTableFrm::~TsubTableFrm()
{
    // The model is reset in the destructor body, so its columns go while the board and surface
    // members still exist. Member destruction would otherwise drop m_board first.
    m_model.reset();
}

void TsubTableFrm::CreateSubTable(QDomElement fieldElement)
{
    m_model = std::make_unique<TWorkFlowSubTable>(fieldElement);
    // The board is pointed at the new model's columns before Arrange lays them out.
    m_board.setSet(&m_model->columns());
    m_board.Arrange();
    showOwnProperties();
}

void TsubTableFrm::showOwnProperties()
{
    m_current = nullptr;
    showRows(m_inspect, m_model->ShowInInspector());
    m_delete->setEnabled(false);
    // Passing nullptr and an empty list clears every mark on the surface.
    m_board.mark(nullptr, {});
}

void TsubTableFrm::selectColumn(TWorkFlowSubTableControl *column)
{
    m_current = column;
    showRows(m_inspect, column->ShowInInspector());
    m_delete->setEnabled(true);
    m_board.mark(column, {});
}

TWorkFlowSubTableControl *TsubTableFrm::AddFieldOfKind(FieldKind kind)
{
    return m_board.addFieldOfKind(kind);
}

void TsubTableFrm::surfaceClick()
{
    m_board.surfaceClick();
}

void TsubTableFrm::EditorClick(QWidget *widget)
{
    m_board.selectOf(widget);
}

void TsubTableFrm::btnDeleteClick()
{
    if (!m_current)
        return;
    // remove returns the removed columns' names, which name the recorded step.
    const QStringList names = m_board.remove({m_current});
    m_current = nullptr;
    showOwnProperties();
    changed(QStringLiteral("删除子表字段 ") + names.join(QStringLiteral(", ")));
}

void TsubTableFrm::changed(const QString &what)
{
    // Without a recorder, edits still reach the element, but no step is recorded.
    if (m_record)
        m_record(what);
}

void TsubTableFrm::dataInspectEdited(const QString &row)
{
    const auto rowText = [this](const QString &r) { return m_inspect->text(r); };
    m_board.proposeName(m_inspect, row);
    const auto refill = [this] {
        if (m_current)
            showRows(m_inspect, m_current->ShowInInspector());
        else
            showRows(m_inspect, m_model->ShowInInspector());
    };
    // A rejected name refills the inspector from the model and records nothing.
    if (row.compare(QLatin1String("rowName"), Qt::CaseInsensitive) == 0 &&
        !m_board.acceptName(m_model->CheckName(rowText(QStringLiteral("rowName"))))) {
        refill();
        return;
    }
    // ReadInspector reads every row through rowText. When it returns false, some text was refused
    // and the rows are refilled with what the model kept.
    const bool taken = m_current ? m_current->ReadInspector(rowText) : m_model->ReadInspector(rowText);
    if (!taken) {
        showWarning(this, QString::fromUtf8(kUnsafeTextMessage));
        refill();
    }
    // Only a column has a sample to refresh; the sub-table's own properties have none.
    if (m_current)
        m_board.refreshWidgets(m_current);
    changed(QStringLiteral("修改子表 ") + m_inspect->caption(row));
}

void TsubTableFrm::inspectorButtonClick(const QString &row)
{
    // The mapping editor runs only from this row, with a current column and a registered editor
    // for the kind. A step is recorded only when edit returns true.
    if (row == QLatin1String("dataInspectRow22") && m_current && m_rules &&
        m_rules->hasEditor(RuleKind::ModelChildFields) &&
        m_rules->edit(RuleKind::ModelChildFields, this, m_current->MappingsElement()))
        changed(QStringLiteral("修改子表 ") + m_inspect->caption(row));
}

} // namespace quorel
