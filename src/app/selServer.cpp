/*
 * Builds the login window and connects to the chosen server. The window shows the ServerFields
 * form, a login button, an exit button and a status label. On login, connectServer takes the data
 * module handed over through setDataModule, closes it, gives it a connection string built from the
 * four fields and opens it; on success it emits connected() and hides. Return moves focus from
 * field to field and logs in from the password field, and the event filter puts a prompt in the
 * status label as each field gains focus. The exit button and closing the window both end the
 * application.
 */
#include "app/selServer.h"

#include "app/ServerFields.h"
#include "store/DM.h"
#include "store/IniFile.h"
#include "store/connection.h"
#include "store/paths.h"
#include "widgets/KeyPreview.h"
#include "widgets/appcontrol.h"
#include "widgets/centre.h"
#include "widgets/formkit.h"
#include "widgets/skin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace quorel {

TselServerFrm::TselServerFrm(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("selServerFrm"));
    setWindowTitle(QStringLiteral("选择要连接的服务器"));
    // The saved skin first: widgets made after it are styled once, not restyled.
    IniFile ini(programFile(QStringLiteral("config.ini")));
    const QString skinName = ini.readString(QStringLiteral("Skin"), QStringLiteral("Skin"));
    // With an empty or absent Skin entry, the current style is left as it is.
    if (!skinName.isEmpty())
        loadSkin(skinName);
    auto *layout = new QVBoxLayout(this);
    m_fields = new ServerFields(this);
    layout->addWidget(m_fields);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *login = addButton(this, buttons, "btnLogin", QStringLiteral("登录"));
    QPushButton *exit = addButton(this, buttons, "btnExit", QStringLiteral("退出"));
    layout->addLayout(buttons);
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    m_status = new QLabel(QStringLiteral("输入服务器IP地址"), bar);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    bar->addWidget(m_status, 1);
    layout->addWidget(bar);
    connect(login, &QPushButton::clicked, this, &TselServerFrm::btnLoginClick);
    connect(exit, &QPushButton::clicked, this, &TselServerFrm::btnExitClick);

    // The filter is installed on the four fields, so eventFilter sees their FocusIn events and can
    // set the matching prompt.
    for (QLineEdit *e : {m_fields->edtIP, m_fields->edtDBName, m_fields->edtUserName, m_fields->edtPassword})
        e->installEventFilter(this);

    // Builds a binding for a plain Return press in one field.
    const auto enterIn = [](QWidget *field, std::function<void()> action) {
        return KeyBinding{Qt::Key_Return, Qt::NoModifier, KeyBinding::Press, field, std::move(action)};
    };
    // Return runs down the fields in order: IP, database, user, password. Return in the password
    // field logs in, just like the login button.
    new KeyPreview(this, KeyMap{enterIn(m_fields->edtIP, [this] { m_fields->edtDBName->setFocus(); }),
                                enterIn(m_fields->edtDBName, [this] { m_fields->edtUserName->setFocus(); }),
                                enterIn(m_fields->edtUserName, [this] { m_fields->edtPassword->setFocus(); }),
                                enterIn(m_fields->edtPassword, [this] { connectServer(); })});

    // The fields are filled from the same config.ini object that gave the skin.
    m_fields->loadFrom(ini);
    // A fixed size: nothing in the window grows.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // adjustSize settles the fixed size before centreWindow runs.
    adjustSize();
    centreWindow(this);
}

bool TselServerFrm::eventFilter(QObject *watched, QEvent *event)
{
    // The window coming up (at start, after the lock) keeps the status it has.
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason) {
        // Focus that comes from Tab, a click or the Return bindings' setFocus replaces the status
        // with a prompt for that field.
        if (watched == m_fields->edtIP)
            setStatus(QStringLiteral("输入服务器地址"));
        else if (watched == m_fields->edtDBName)
            setStatus(QStringLiteral("输入数据库名称"));
        else if (watched == m_fields->edtUserName)
            setStatus(QStringLiteral("输入用户名"));
        else if (watched == m_fields->edtPassword)
            setStatus(QStringLiteral("输入密码"));
    }
    // The event is never consumed here, so the fields still handle their own focus.
    return QDialog::eventFilter(watched, event);
}

QString TselServerFrm::statusText() const
{
    return m_status->text();
}

void TselServerFrm::setStatus(const QString &text)
{
    m_status->setText(text);
    // repaint paints the label at once. connectServer sets a status and then blocks in dm->open()
    // without returning to the event loop, so a deferred update would not show the text in time.
    m_status->repaint();
}

void TselServerFrm::connectServer()
{
    setStatus(QStringLiteral("正在连接服务器"));
    TDMFrm *dm = m_dm;
    // Until setDataModule has been called, m_dm is null and the login only reports failure.
    if (!dm) {
        setStatus(QStringLiteral("登录服务器失败"));
        return;
    }
    // The module is closed first, so the new string is set while it is not open.
    dm->close();
    // The arguments go password, user, database, IP, which is the reverse of the on-screen order.
    const QString connection = buildConnectionString(m_fields->edtPassword->text(), m_fields->edtUserName->text(),
                                                     m_fields->edtDBName->text(), m_fields->edtIP->text());
    // The database name is trimmed here, while the connection string gets the field text as typed.
    setCurrentDatabaseName(m_fields->edtDBName->text().trimmed());
    dm->setConnectionString(connection);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = dm->open();
    // The cursor is restored before the result is checked, so the failure path restores it too.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        setStatus(QStringLiteral("登录服务器失败"));
        return;
    }
    setStatus(QStringLiteral("正在初始化主界面"));
    // The signal comes before hide(), so the main window appears before this one goes.
    emit connected();
    hide();
}

void TselServerFrm::showLocked()
{
    // Application-modal, so it is on top of a dialog that was open when the lock came and
    // takes the keyboard and mouse from it until the login succeeds.
    if (!isVisible())
        setWindowModality(Qt::ApplicationModal);
    // show, raise and activateWindow bring the window to the front and give it the keyboard.
    show();
    raise();
    activateWindow();
}

void TselServerFrm::btnExitClick()
{
    endApplication();
}

void TselServerFrm::closeEvent(QCloseEvent *event)
{
    // Reject is overridden to do nothing, so only this close path and the exit button end the
    // program.
    event->accept();
    endApplication();
}

} // namespace quorel
