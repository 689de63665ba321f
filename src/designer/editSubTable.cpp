#include "designer/editSubTable.h"

#include "designer/editWorkFlow.h"
#include "rules/RuleEditors.h"
#include "widgets/DesignSurface.h"
#include "widgets/KeyPreview.h"
#include "widgets/MessageBox.h"
#include "widgets/Palette.h"
#include "widgets/PropertyInspector.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMimeData>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorel {

namespace {
const QList<PaletteItem> kColumnItems = {
    {"文本", int(FieldKind::TextBox)},       {"下拉框", int(FieldKind::DropDownList)},
    {"整数", int(FieldKind::IntBox)},        {"小数", int(FieldKind::FloatBox)},
    {"日期", int(FieldKind::DateSelectBox)}, {"大文本", int(FieldKind::MutiLineTextBox)},
};
} // namespace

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
    fillPalette(m_palette, kColumnItems);
    row->addWidget(m_palette);
    m_surface->setObjectName(QStringLiteral("ScrollBox1"));
    row->addWidget(m_surface, 1);
    m_inspect->setObjectName(QStringLiteral("dataInspect"));
    m_inspect->setMinimumWidth(220);
    buildInspector(m_inspect, TWorkFlowSubTable::pageRows());
    m_inspect->setDividerPosition(106);
    m_inspect->setRowHeight(20);
    row->addWidget(m_inspect);
    layout->addLayout(row, 1);

    connect(m_delete, &QAction::triggered, this, &TsubTableFrm::btnDeleteClick);
    connect(closeAction, &QAction::triggered, this, &QDialog::close);
    connect(m_surface, &DesignSurface::clicked, this, [this] { surfaceClick(); });
    connect(m_surface, &DesignSurface::childClicked, this, &TsubTableFrm::EditorClick);
    connect(m_surface, &DesignSurface::childDropped, this, [this](QWidget *child, const QPoint &pos) {
        if (TWorkFlowSubTableControl *c = m_board.fieldOf(child)) {
            m_model->columns().MoveToDrop(c, pos.x(), pos.y(), m_surface->surfaceWidth());
            m_board.Arrange();
            changed(QStringLiteral("移动子表字段 ") + c->name());
        }
    });
    connect(m_surface, &DesignSurface::dropped, this, &TsubTableFrm::dropOnSurface);
    connect(m_surface, &DesignSurface::surfaceResized, this, [this] { m_board.Arrange(); });
    connect(m_palette, &Palette::dragEnded, this, [this] { m_palette->setSelectedIndex(0); });
    connect(m_inspect, &PropertyInspector::edited, this, &TsubTableFrm::dataInspectEdited);
    connect(m_inspect, &PropertyInspector::retyped, this, [this](const QString &row) {
        if (row.compare(QLatin1String("rowName"), Qt::CaseInsensitive) == 0)
            dataInspectEdited(row);
    });
    connect(m_inspect, &PropertyInspector::buttonClicked, this, &TsubTableFrm::inspectorButtonClick);

    const auto add = [this](Qt::Key key, FieldKind kind) {
        return KeyBinding{key, Qt::AltModifier, KeyBinding::Release, nullptr, [this, kind] { AddFieldOfKind(kind); }};
    };
    new KeyPreview(this, KeyMap{add(Qt::Key_T, FieldKind::TextBox),
                                add(Qt::Key_I, FieldKind::IntBox),
                                add(Qt::Key_F, FieldKind::FloatBox),
                                add(Qt::Key_D, FieldKind::DropDownList),
                                add(Qt::Key_R, FieldKind::DateSelectBox),
                                add(Qt::Key_M, FieldKind::MutiLineTextBox),
                                {Qt::Key_Escape, Qt::NoModifier, KeyBinding::Release, nullptr, [this] {
                                     // Esc in an open inspector edit drops the edit, not the window.
                                     if (m_inspect->isEditing())
                                         m_inspect->cancelEdit();
                                     else
                                         close();
                                 }}});
    resize(760, 480);
    CreateSubTable(fieldElement);
    m_palette->setSelectedIndex(0);
}

TsubTableFrm::~TsubTableFrm()
{
    m_model.reset();
}

void TsubTableFrm::CreateSubTable(QDomElement fieldElement)
{
    m_model = std::make_unique<TWorkFlowSubTable>(fieldElement);
    m_board.setSet(&m_model->columns());
    m_board.Arrange();
    showOwnProperties();
}

void TsubTableFrm::showOwnProperties()
{
    m_current = nullptr;
    showRows(m_inspect, m_model->ShowInInspector());
    m_delete->setEnabled(false);
    m_board.markCurrent(nullptr);
}

void TsubTableFrm::selectColumn(TWorkFlowSubTableControl *column)
{
    m_current = column;
    showRows(m_inspect, column->ShowInInspector());
    m_delete->setEnabled(true);
    m_board.markCurrent(column);
}

TWorkFlowSubTableControl *TsubTableFrm::AddFieldOfKind(FieldKind kind)
{
    TWorkFlowSubTableControl *column = addColumn(kind);
    if (column) {
        m_board.reveal(column);
        changed(QStringLiteral("添加子表字段 ") + column->name());
    }
    return column;
}

TWorkFlowSubTableControl *TsubTableFrm::addColumn(FieldKind kind)
{
    TWorkFlowSubTableControl *column = m_model->columns().AddField(kind);
    if (!column)
        return nullptr;
    m_board.addWidgets(column);
    selectColumn(column);
    m_board.Arrange();
    return column;
}

void TsubTableFrm::surfaceClick()
{
    const int selected = m_palette->selectedIndex();
    if (m_palette->activeGroup() != 0 || selected <= 0 || m_palette->itemTag(selected) < 0) {
        showOwnProperties();
        return;
    }
    AddFieldOfKind(FieldKind(m_palette->itemTag(selected)));
    m_palette->setSelectedIndex(0);
}

void TsubTableFrm::dropOnSurface(const QMimeData *data, const QPoint &pos)
{
    const int kind = Palette::tagOf(data, fieldKindMimeType());
    if (kind < 0)
        return;
    if (TWorkFlowSubTableControl *column = addColumn(FieldKind(kind))) {
        m_model->columns().MoveToDrop(column, pos.x(), pos.y(), m_surface->surfaceWidth());
        m_board.Arrange();
        m_board.reveal(column);
        changed(QStringLiteral("添加子表字段 ") + column->name());
    }
    m_palette->setSelectedIndex(0);
}

void TsubTableFrm::EditorClick(QWidget *widget)
{
    if (TWorkFlowSubTableControl *column = m_board.fieldOf(widget))
        selectColumn(column);
}

void TsubTableFrm::btnDeleteClick()
{
    if (!m_current)
        return;
    const QString name = m_current->name();
    m_board.markCurrent(nullptr);
    m_model->columns().RemoveField(m_current);
    m_current = nullptr;
    m_board.Arrange();
    showOwnProperties();
    changed(QStringLiteral("删除子表字段 ") + name);
}

void TsubTableFrm::changed(const QString &what)
{
    if (m_record)
        m_record(what);
}

void TsubTableFrm::dataInspectEdited(const QString &row)
{
    const auto rowText = [this](const QString &r) { return m_inspect->text(r); };
    if (row.compare(QLatin1String("rowCaption"), Qt::CaseInsensitive) == 0)
        m_inspect->setText(QStringLiteral("rowName"), FieldBoard<TWorkFlowSubTableControl>::nameFromCaption(
                                                          rowText(QStringLiteral("rowCaption"))));
    const auto refill = [this] {
        if (m_current)
            showRows(m_inspect, m_current->ShowInInspector());
        else
            showRows(m_inspect, m_model->ShowInInspector());
    };
    if (row.compare(QLatin1String("rowName"), Qt::CaseInsensitive) == 0 &&
        !m_board.acceptName(m_model->CheckName(rowText(QStringLiteral("rowName"))))) {
        refill();
        return;
    }
    const bool taken = m_current ? m_current->ReadInspector(rowText) : m_model->ReadInspector(rowText);
    if (!taken) {
        showWarning(this, QString::fromUtf8(kUnsafeTextMessage));
        refill();
    }
    if (m_current)
        m_board.refreshWidgets(m_current);
    changed(QStringLiteral("修改子表 ") + m_inspect->caption(row));
}

void TsubTableFrm::inspectorButtonClick(const QString &row)
{
    if (row == QLatin1String("dataInspectRow22") && m_current && m_rules &&
        m_rules->hasEditor(RuleKind::ModelChildFields) &&
        m_rules->edit(RuleKind::ModelChildFields, this, m_current->MappingsElement()))
        changed(QStringLiteral("修改子表 ") + m_inspect->caption(row));
}

} // namespace quorel
