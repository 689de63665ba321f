#include "editors/ModuleEditors.h"

#include "store/DM.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorel {

namespace {
// Whether two names reach the same catalogue row. SQL Server's usual collation ignores letter
// case, and its comparison ignores trailing blanks; SQLite's key compares exactly.
bool sameModuleName(const QString &a, const QString &b, Dialect dialect)
{
    if (dialect == Dialect::Sqlite)
        return a == b;
    const auto withoutTrailingBlanks = [](const QString &s) {
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1) == u' ')
            --n;
        return QStringView(s).left(n);
    };
    return withoutTrailingBlanks(a).compare(withoutTrailingBlanks(b), Qt::CaseInsensitive) == 0;
}
} // namespace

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

QAction *ModuleEditor::toolAction(QToolBar *tools, const char *name, const char *caption, QStyle::StandardPixmap icon)
{
    QAction *a = tools->addAction(style()->standardIcon(icon), QString::fromUtf8(caption));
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
    if (!m_closing && asksBeforeClosing() && !askToClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    event->accept();
}

void ModuleEditor::closeEditor()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

ModuleEditors::ModuleEditors(QMdiArea *area, TDMFrm *dm)
    : m_area(area)
    , m_dm(dm)
{}

void ModuleEditors::registerEditor(int moduleType, EditorFactory factory)
{
    m_factories.insert(moduleType, std::move(factory));
}

bool ModuleEditors::hasEditor(int moduleType) const
{
    return m_factories.contains(moduleType) && m_factories.value(moduleType);
}

QMdiSubWindow *ModuleEditors::openFrame(const QString &moduleName) const
{
    // A frame that was closed is hidden until it is deleted; it no longer counts as open.
    m_open.removeIf([](const OpenModule &m) { return !m.frame || m.frame->isHidden(); });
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
    ModuleEditor *editor = m_factories.value(moduleType)(m_dm);
    if (!editor)
        return nullptr;
    if (!editor->loadModule(moduleName)) {
        delete editor;
        return nullptr;
    }
    const QSize designed = editor->size();
    QMdiSubWindow *sub = m_area->addSubWindow(editor);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The editor's designed client size, as far as the frame's room allows; centred in it.
    const QSize frame = sub->sizeHint() - editor->sizeHint();
    const QSize room = m_area->viewport()->size();
    const QSize size = (designed + frame).boundedTo(room.isEmpty() ? designed + frame : room);
    sub->resize(size);
    sub->move(qMax(0, (room.width() - size.width()) / 2), qMax(0, (room.height() - size.height()) / 2));
    sub->show();
    editor->setFocus();
    m_open.append({moduleName, sub});
    return editor;
}

} // namespace quorel
