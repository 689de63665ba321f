#include "ModuleEditors.h"

#include "MessageBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorel {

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

ModuleEditor *ModuleEditors::open(const QString &moduleName, int moduleType)
{
    if (!hasEditor(moduleType) || !m_area)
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
    return editor;
}

} // namespace quorel
