/*
 * The main frame holds an MDI area for module editors, plus a menu bar and a tool bar whose
 * actions open dialogs kept in the shared AppWindows. It reaches them through a reference to that
 * struct, which start-up fills after this frame exists, so the commands that open them check for
 * null first. Icon names are recorded as the actions are made. loadIcons sets the icons later and
 * then sizes and centres the frame. When the idle timer fires, the frame hides and shows the login
 * window locked. Application-wide Ctrl shortcuts run the module commands while the frame is
 * visible.
 */
#include "app/mainFrm.h"

#include "app/AppWindows.h"
#include "app/abouts.h"
#include "app/configDB.h"
#include "app/configSystem.h"
#include "app/selServer.h"
#include "catalogue/newModule.h"
#include "catalogue/openModule.h"
#include "editors/checkCatalogue.h"
#include "store/Statements.h"
#include "viewer/ViewRole.h"
#include "widgets/AwayTimer.h"
#include "widgets/KeyPreview.h"
#include "widgets/MessageBox.h"
#include "widgets/appcontrol.h"
#include "widgets/centre.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace quorel {

TmainFrm::TmainFrm(const AppWindows &windows, QWidget *parent)
    : QMainWindow(parent)
    , m_windows(windows)
{
    setObjectName(QStringLiteral("mainFrm"));
    setWindowTitle(QStringLiteral("Quorel Manager-1.41"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);

    // Makes an action, connects it to the slot and queues its icon name for loadIcons; no picture
    // is read here.
    auto action = [this](const char *name, const char *caption, const char *icon, void (TmainFrm::*slot)()) {
        auto *a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QLatin1String(name));
        m_icons.append({a, QLatin1String(icon)});
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction *newAct = action("N2", "新建(&N)", "new", &TmainFrm::NewModuleClick);
    QAction *openAct = action("N3", "打开(&O)", "open", &TmainFrm::OpenModuleClick);
    QAction *exitAct = action("N4", "退出(&Q)", "exit", &TmainFrm::ExitClick);
    QAction *dbAct = action("N6", "数据库", "db", &TmainFrm::ConfigDBClick);
    QAction *setAct = action("N7", "设置(&C)", "settings", &TmainFrm::ConfigSystemClick);
    QAction *aboutAct = action("N9", "关于", "about", &TmainFrm::AboutClick);
    auto *helpAct = new QAction(QStringLiteral("帮助"), this);
    helpAct->setObjectName(QStringLiteral("N10"));

    QMenu *modules = menuBar()->addMenu(QStringLiteral("模块(&B)    "));
    modules->setObjectName(QStringLiteral("N1"));
    // The findings stay open beside the editors their double clicks open.
    auto *checkAct = new QAction(QStringLiteral("检查目录"), this);
    checkAct->setObjectName(QStringLiteral("actCheckCatalogue"));
    // Each trigger makes a new findings window. It is shown only when checkCatalogue returns true
    // and is deleted otherwise. WA_DeleteOnClose frees a shown window when it closes.
    connect(checkAct, &QAction::triggered, this, [this] {
        auto *f = new TcheckCatalogueFrm(m_windows.DMFrm, m_windows.editors, this);
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->checkCatalogue() ? f->show() : f->deleteLater();
    });
    modules->addActions({newAct, openAct, checkAct, exitAct});
    QMenu *settings = menuBar()->addMenu(QStringLiteral("系统设置(&S)    "));
    settings->setObjectName(QStringLiteral("N5"));
    settings->addActions({dbAct, setAct});
    QMenu *aboutMenu = menuBar()->addMenu(QStringLiteral("关于(&A)    "));
    aboutMenu->setObjectName(QStringLiteral("N8"));
    aboutMenu->addActions({aboutAct, helpAct});

    QToolBar *tools = addToolBar(QStringLiteral("工具栏"));
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Tool buttons get their own actions, separate from the menu ones but with the same slots, and
    // each is queued for its own icon.
    auto tool = [&](const char *name, const char *caption, const char *icon, void (TmainFrm::*slot)()) {
        QAction *a = action(name, caption, icon, slot);
        tools->addAction(a);
    };
    tool("tbOpen", "打开", "open", &TmainFrm::OpenModuleClick);
    tool("tbNew", "新建", "new", &TmainFrm::NewModuleClick);
    tool("tbReLogin", "重新登录", "relogin", &TmainFrm::ReLoginClick);
    tool("tbViewRole", "查看权限", "viewrole", &TmainFrm::ViewRoleClick);
    tool("tbExit", "退出", "exit", &TmainFrm::ExitClick);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));

    m_away = new AwayTimer(this);
    m_away->setObjectName(QStringLiteral("AwayTimer1"));
    connect(m_away, &AwayTimer::sleep, this, &TmainFrm::AwayTimer1Sleep);
    // Application-wide key releases: the shortcuts work from any of the program's windows, and only
    // while this window is on screen.
    new KeyPreview(
        this, nullptr,
        [this](QWidget *, QKeyEvent *key) {
            // Returning false leaves the key to the window that has focus. While the frame is
            // hidden, for example while the login window is locked, no shortcut runs.
            if (!isVisible() || !(key->modifiers() & Qt::ControlModifier))
                return false;
            switch (key->key()) {
            case Qt::Key_N:
                NewModuleClick();
                return true;
            case Qt::Key_O:
                OpenModuleClick();
                return true;
            case Qt::Key_Q:
                ExitClick();
                return true;
            default:
                return false;
            }
        },
        KeyPreview::Scope::Application);
}

void TmainFrm::loadIcons()
{
    // Calls after the first return at once; the queued icon list is emptied after use.
    if (m_iconsLoaded)
        return;
    m_iconsLoaded = true;
    for (const auto &[action, name] : std::as_const(m_icons))
        action->setIcon(QIcon(QStringLiteral(":/images/%1.png").arg(name)));
    m_icons.clear();
    // The tool bar's height depends on its icons.
    QToolBar *tools = findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    // The height is 775 plus the menu, tool bar and status bar heights. With 22, 60 and 20 the
    // frame is 1120 by 877, which leaves about 775 pixels for the MDI area.
    const int chrome = menuBar()->sizeHint().height() + tools->sizeHint().height() + statusBar()->sizeHint().height();
    resize(1120, 775 + chrome);
    // Centring comes after the resize so that it uses the new size.
    centreWindow(this);
}

void TmainFrm::NewModuleClick()
{
    TnewModuleFrm *f = m_windows.newModuleFrm;
    // A dialog already on screen is not run again, so Ctrl+N from another window does nothing
    // while it is open. reopenClasses runs before each exec.
    if (f && !f->isVisible()) {
        f->reopenClasses();
        f->exec();
    }
}

void TmainFrm::OpenModuleClick()
{
    TopenModuleFrm *f = m_windows.openModuleFrm;
    if (f && !f->isVisible())
        f->exec();
}

void TmainFrm::ExitClick()
{
    endApplication();
}

void TmainFrm::ConfigDBClick()
{
    TconfigDBFrm *f = m_windows.configDBFrm;
    if (f && !f->isVisible())
        f->exec();
}

void TmainFrm::ConfigSystemClick()
{
    TconfigSystemFrm *f = m_windows.configSystemFrm;
    if (f && !f->isVisible())
        f->exec();
}

void TmainFrm::ViewRoleClick()
{
    if (TfmViewRole *f = appWindows().fmViewRole)
        f->exec();
}

void TmainFrm::ReLoginClick()
{
    QString error;
    // If the restart fails, its error is shown and the current session goes on.
    if (!restartProgram(&error))
        showError(this, error);
}

void TmainFrm::AboutClick()
{
    // Each time, a new about box is made on the stack. Its timer closes it after the default 4000
    // ms if the user has not closed it first.
    Tabout box(this);
    box.exec();
}

void TmainFrm::AwayTimer1Sleep()
{
    // The frame is hidden, not closed, so closeEvent's question is not asked. The login window, if
    // it exists, is shown locked.
    hide();
    if (TselServerFrm *login = m_windows.selServerFrm)
        login->showLocked();
}

void TmainFrm::closeEvent(QCloseEvent *event)
{
    // Answering no keeps the frame open. ExitClick and Ctrl+Q call endApplication directly,
    // without this question.
    if (!askYesNo(this, QStringLiteral("确认"), QStringLiteral("确定要退出系统吗?"))) {
        event->ignore();
        return;
    }
    event->accept();
    endApplication();
}

} // namespace quorel
