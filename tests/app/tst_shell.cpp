/*
 * Qt Test suite that drives the program's windows from start to end: start-up and login, keyboard
 * shortcuts, the ways the program ends or restarts, locking when away, fitting to the screen,
 * skins and the settings dialogs. init gives each test a fresh program folder, and cleanup
 * destroys the app windows and clears the restart program before it drops the folder. A modal
 * dialog is driven by a test::runModal driver registered before the call that opens it. Message
 * boxes are checked against test::MessageRecorder expectations with VERIFY_MESSAGES.
 * test::runUntilEnded runs an action and returns an exit code; the tests expect 0 when the program
 * must end and -1, after a short wait, when it must keep running.
 */
#include "TestSupport.h"
#include "app/AppWindows.h"
#include "app/ServerFields.h"
#include "app/ShowSQL.h"
#include "app/abouts.h"
#include "app/configDB.h"
#include "app/configSystem.h"
#include "app/mainFrm.h"
#include "app/selServer.h"
#include "store/DM.h"
#include "store/IniFile.h"
#include "store/cipher.h"
#include "widgets/AwayTimer.h"
#include "widgets/appcontrol.h"
#include "widgets/skin.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

using namespace quorel;

class TestShell : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsWithLoginOnly();
    void restOfStartUpFollowsTheLoginWindow();
    void commandsShowTheirOwnIcons();
    void loginFieldsFromConfig_data();
    void loginFieldsFromConfig();
    void enterWalksTheLoginFields();
    void failedLoginShowsStatusOnly();
    void loginShowsMainWindow();
    void shortcutsOnlyWhileMainShows();
    void closeConfirmation_data();
    void closeConfirmation();
    void endingsEndAtOnce_data();
    void endingsEndAtOnce();
    void failedRestartKeepsRunning();
    void lockComesAboveOpenDialog();
    void closingLockedLoginEndsProgram();
    void windowsFitSmallScreen();
    void fieldStatesInEverySkin();
    void menuCaptions();
    void awayTimerFiresOncePerIdlePeriod();
    void sleepBringsLoginBack();
    void aboutClosesItself();
    void skins();
    void connectionSettingsSave();
    void skinSettings();
    void textViewerClosesOnEsc();
    void aboutPicture();
    void standardTextsAreChinese();

private:
    void startProgram(const QString &config);
    void login();

    // A stand-in executable for the new instance: it leaves a file behind when it ran.
    QString fakeProgram(QString *marker) const;

    // Program folder of the current test: the config, catalogue files, skins and the restart
    // marker are written under it.
    std::unique_ptr<test::ProgramDir> m_dir;
};

void TestShell::init()
{
    m_dir = std::make_unique<test::ProgramDir>();
}

void TestShell::cleanup()
{
    // Windows go first, while the folder they may still use exists; the restart program is reset
    // so the next test starts with the program's own executable.
    destroyAppWindows();
    setRestartProgram(QString());
    m_dir.reset();
}

// Writes a shell script that creates the marker file when run, and makes it executable by its
// owner. When the script cannot be written, the empty path returned makes a restart start the
// program's own executable.
QString TestShell::fakeProgram(QString *marker) const
{
    *marker = m_dir->file(QStringLiteral("started"));
    const QString path = m_dir->file(QStringLiteral("fake-quorel.sh"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    // The marker path is single-quoted in the script, so spaces in the folder path do not split
    // it.
    f.write("#!/bin/sh\necho started > '" + marker->toUtf8() + "'\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void TestShell::startProgram(const QString &config)
{
    // A null config writes no file, which the "no file" row of loginFieldsFromConfig relies on.
    if (!config.isNull())
        m_dir->writeConfig(config);
    createAppWindows();
}

void TestShell::login()
{
    // A catalogue file named in an sqlite config lets connectServer succeed in the test.
    m_dir->makeCatalogue(QStringLiteral("cat.db"), true);
    startProgram(QStringLiteral("[DB]\nHost=sqlite\nDataBase=cat.db\n"));
    appWindows().selServerFrm->connectServer();
    QVERIFY(appWindows().mainFrm->isVisible());
}

void TestShell::startsWithLoginOnly()
{
    startProgram(QString());
    QVERIFY(appWindows().selServerFrm->isVisible());
    QVERIFY(!appWindows().mainFrm->isVisible());
    // The first field has the focus once the window is up, and the status is still the opening one.
    QVERIFY(QTest::qWaitForWindowActive(appWindows().selServerFrm));
    QCOMPARE(QApplication::focusWidget(), appWindows().selServerFrm->fields()->edtIP);
    QCOMPARE(appWindows().selServerFrm->statusText(), QStringLiteral("输入服务器IP地址"));
    QCOMPARE(appWindows().selServerFrm->windowTitle(), QStringLiteral("选择要连接的服务器"));
}

void TestShell::restOfStartUpFollowsTheLoginWindow()
{
    m_dir->makeCatalogue(QStringLiteral("cat.db"), true);
    m_dir->writeConfig(QStringLiteral("[DB]\nHost=sqlite\nDataBase=cat.db\n"));
    createAppWindowsBehindLogin();
    QVERIFY(appWindows().selServerFrm->isVisible());
    // At first only the login window exists; the other windows are still null.
    QVERIFY(!appWindows().DMFrm && !appWindows().mainFrm);
    // Once the login window has been painted, the rest comes, and a login works.
    QTRY_VERIFY(appWindows().hideModuleFrm);
    QVERIFY(appWindows().DMFrm && appWindows().editors && appWindows().confirmBuildDBFrm);
    // The tool bar's icons come with the rest.
    for (QAction *a : appWindows().mainFrm->findChild<QToolBar *>(QStringLiteral("ToolBar1"))->actions())
        QVERIFY2(!a->icon().pixmap(32).isNull(), qPrintable(a->objectName()));
    appWindows().selServerFrm->connectServer();
    QVERIFY(appWindows().mainFrm->isVisible());
}

// Every command has a picture of its own, the same in the menu and on the tool bar, read from the
// program rather than looked up in the desktop's icon theme.
void TestShell::commandsShowTheirOwnIcons()
{
    login();
    TmainFrm *main = appWindows().mainFrm;
    auto image = [main](const char *name) {
        auto *a = main->findChild<QAction *>(QLatin1String(name));
        // A missing action gives a null image, so the null checks below also catch a renamed
        // action; converting to ARGB32 makes equal pictures compare equal whatever their source
        // format.
        return a ? a->icon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
    };
    const char *menuItems[] = {"N2", "N3", "N4", "N6", "N7", "N9"};
    QList<QImage> seen;
    for (const char *name : menuItems) {
        const QImage i = image(name);
        QVERIFY2(!i.isNull(), name);
        // Each of the six menu commands must have a picture that no other command shares.
        QVERIFY2(!seen.contains(i), name);
        seen.append(i);
    }
    // The tool buttons for new, open and exit reuse the menu's pictures, while re-login and
    // view-role get pictures of their own.
    QCOMPARE(image("tbNew"), image("N2"));
    QCOMPARE(image("tbOpen"), image("N3"));
    QCOMPARE(image("tbExit"), image("N4"));
    for (const char *name : {"tbReLogin", "tbViewRole"}) {
        const QImage i = image(name);
        QVERIFY2(!i.isNull(), name);
        QVERIFY2(!seen.contains(i), name);
        seen.append(i);
    }
    // The open picture must match the one in the program's resources.
    QCOMPARE(image("tbOpen"),
             QPixmap(QStringLiteral(":/images/open.png")).toImage().convertToFormat(QImage::Format_ARGB32));
    // N10 is the one menu command without a picture.
    QVERIFY(main->findChild<QAction *>(QStringLiteral("N10"))->icon().isNull());
}

void TestShell::loginFieldsFromConfig_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QStringList>("fields");
    // Passwords in the config are enciphered with the program's default key unless [Security]
    // CipherKey names another; every row must read back as the plain password.
    const QString pw = encipherPassword(QStringLiteral("s3cret"), "quvistarelmonbe", 9);
    QTest::newRow("no file") << QString() << QStringList{"", "", "", ""};
    // The database name is written with spaces around it, and the test compares it trimmed.
    QTest::newRow("all keys") << "[DB]\nHost=db1\nDataBase= oa \nUserName=sa\nPassword=" + pw + "\n"
                              << QStringList{"db1", "oa", "sa", "s3cret"};
    // A password that is not cipher text leaves the password field empty but keeps the host.
    QTest::newRow("password not cipher text")
        << QStringLiteral("[DB]\nHost=db1\nPassword=nothex\n") << QStringList{"db1", "", "", ""};
    QTest::newRow("own cipher key") << "[DB]\nPassword=" + encipherPassword(QStringLiteral("pw"), "k2", 1) +
                                           "\n[Security]\nCipherKey=k2\n"
                                    << QStringList{"", "", "", "pw"};
}

void TestShell::loginFieldsFromConfig()
{
    QFETCH(QString, config);
    QFETCH(QStringList, fields);
    startProgram(config);
    ServerFields *f = appWindows().selServerFrm->fields();
    QCOMPARE(
        QStringList({f->edtIP->text(), f->edtDBName->text().trimmed(), f->edtUserName->text(), f->edtPassword->text()}),
        fields);
    QCOMPARE(f->edtPassword->echoMode(), QLineEdit::Password);
}

void TestShell::enterWalksTheLoginFields()
{
    startProgram(QStringLiteral("[DB]\nHost=sqlite\nDataBase=missing.db\n"));
    TselServerFrm *login = appWindows().selServerFrm;
    login->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(login));
    ServerFields *f = login->fields();
    f->edtIP->setFocus();
    // Return and keypad Enter both move to the next field, and the status line follows the focused
    // field.
    QTest::keyClick(f->edtIP, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f->edtDBName);
    QCOMPARE(login->statusText(), QStringLiteral("输入数据库名称"));
    QTest::keyClick(f->edtDBName, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), f->edtUserName);
    QTest::keyClick(f->edtUserName, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f->edtPassword);
    QCOMPARE(login->statusText(), QStringLiteral("输入密码"));
    test::MessageRecorder boxes;
    // Enter in the last field tries to log in, and fails because missing.db does not exist.
    QTest::keyClick(f->edtPassword, Qt::Key_Return);
    QCOMPARE(login->statusText(), QStringLiteral("登录服务器失败"));
    VERIFY_MESSAGES(boxes);
}

void TestShell::failedLoginShowsStatusOnly()
{
    startProgram(QStringLiteral("[DB]\nHost=sqlite\nPassword=") +
                 encipherPassword(QStringLiteral("hunter2"), "quvistarelmonbe", 5) + u'\n');
    // Spaces around the name show which parts of the login trim it.
    appWindows().selServerFrm->fields()->edtDBName->setText(QStringLiteral("  missing.db  "));
    test::MessageRecorder boxes;
    appWindows().selServerFrm->connectServer();
    QCOMPARE(appWindows().selServerFrm->statusText(), QStringLiteral("登录服务器失败"));
    QVERIFY(appWindows().selServerFrm->isVisible());
    QVERIFY(!appWindows().mainFrm->isVisible());
    // The current database name is trimmed, while the field and the connection string keep the
    // spaces as typed.
    QCOMPARE(currentDatabaseName(), QStringLiteral("missing.db"));
    QCOMPARE(appWindows().selServerFrm->fields()->edtDBName->text(), QStringLiteral("  missing.db  "));
    QVERIFY(appWindows().DMFrm->connectionString().contains(QStringLiteral("Initial Catalog=  missing.db  ;")));
    // A failed SQLite login must not create the missing database file.
    QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("missing.db"))));
    VERIFY_MESSAGES(boxes);
}

void TestShell::loginShowsMainWindow()
{
    login();
    QVERIFY(!appWindows().selServerFrm->isVisible());
    QCOMPARE(appWindows().selServerFrm->statusText(), QStringLiteral("正在初始化主界面"));
    QCOMPARE(appWindows().mainFrm->windowTitle(), QStringLiteral("Quorel Manager-1.41"));
    // The design's client area where the screen has room; the test screen is smaller, so there
    // the window shrinks to it (windowsFitSmallScreen).
    const QSize design(1120, 775);
    TmainFrm *main = appWindows().mainFrm;
    // With more than 900 pixels of free height the client area keeps 1120 × 775; otherwise it must
    // come out shorter.
    if (main->screen()->availableGeometry().height() > 900)
        QCOMPARE(main->mdiArea()->size(), design);
    else
        QVERIFY(main->mdiArea()->height() < design.height());
}

void TestShell::shortcutsOnlyWhileMainShows()
{
    m_dir->makeCatalogue(QStringLiteral("cat.db"), true);
    startProgram(QStringLiteral("[DB]\nHost=sqlite\nDataBase=cat.db\n"));
    QWidget *login = appWindows().selServerFrm;
    // Sends a full press and release, with Ctrl held unless other modifiers are given.
    const auto chord = [](QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        QTest::keyPress(w, key, mods);
        QTest::keyRelease(w, key, mods);
    };
    // Before login, Ctrl+Q and Ctrl+N on the login window do nothing: the program does not end
    // within 300 ms.
    QCOMPARE(test::runUntilEnded(
                 [&] {
                     chord(login, Qt::Key_Q);
                     chord(login, Qt::Key_N);
                 },
                 300),
             -1);
    appWindows().selServerFrm->connectServer();
    // Shift held as well still counts; the key may come from any window of the program.
    QCOMPARE(test::runUntilEnded(
                 [&] { chord(appWindows().ShowSQLFrm, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier); }),
             0);
    // Q without Ctrl does not end it.
    QCOMPARE(test::runUntilEnded([&] { chord(appWindows().mainFrm, Qt::Key_Q, Qt::NoModifier); }, 300), -1);
    // The driver is registered before the key that opens the modal dialog, because the key press
    // returns only once that dialog has closed.
    auto driver = test::runModal([](QWidget *w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("新建模块"));
        w->close();
    });
    chord(appWindows().mainFrm, Qt::Key_N);
    QVERIFY(driver->ran);
    driver = test::runModal([](QWidget *w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("打开模块"));
        w->close();
    });
    chord(appWindows().mainFrm, Qt::Key_O);
    QVERIFY(driver->ran);
}

void TestShell::closeConfirmation_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stays");
    QTest::newRow("No keeps the window") << int(MsgNo) << true;
    QTest::newRow("Yes ends the program") << int(MsgYes) << false;
}

void TestShell::closeConfirmation()
{
    QFETCH(int, answer);
    QFETCH(bool, stays);
    login();
    test::MessageRecorder boxes;
    boxes.expect(QStringLiteral("确认"), QStringLiteral("确定要退出系统吗?"), MsgButton(answer), MsgIcon::Question);
    // An ending is given up to 5000 ms; staying needs only 300 ms to show that nothing ended.
    const int rc = test::runUntilEnded([] { appWindows().mainFrm->close(); }, stays ? 300 : 5000);
    VERIFY_MESSAGES(boxes);
    QCOMPARE(appWindows().mainFrm->isVisible(), stays);
    // No keeps the window and the program running (-1); Yes ends with 0.
    QCOMPARE(rc, stays ? -1 : 0);
}

void TestShell::endingsEndAtOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("restarts");
    // Each row names an action's object name or a special way of ending handled in the lambda;
    // loggedIn chooses between login() and the login window alone, and restarts says whether the
    // marker must appear.
    QTest::newRow("menu 退出(&Q)") << "N4" << true << false;
    QTest::newRow("tool button 退出") << "tbExit" << true << false;
    QTest::newRow("Ctrl+Q in an editor's frame") << "ctrl+q" << true << false;
    QTest::newRow("re-login") << "tbReLogin" << true << true;
    QTest::newRow("保存并重启") << "saveRestart" << true << true;
    QTest::newRow("login window 退出") << "btnExit" << false << false;
    QTest::newRow("login window closed") << "closeLogin" << false << false;
}

void TestShell::endingsEndAtOnce()
{
    QFETCH(QString, how);
    QFETCH(bool, loggedIn);
    QFETCH(bool, restarts);
    if (loggedIn)
        login();
    else
        startProgram(QString());
    QString marker;
    // Every row points the restart at the script, so the rows that must not restart can check that
    // the marker is absent.
    setRestartProgram(fakeProgram(&marker));
    TmainFrm *main = appWindows().mainFrm;
    // No "确定要退出系统吗?": only the caption button asks.
    test::MessageRecorder boxes;
    if (how == QLatin1String("saveRestart"))
        boxes.expect(QStringLiteral("消息"), QStringLiteral("保存成功"), MsgOk, MsgIcon::Information);
    std::shared_ptr<test::ModalDriver> driver;
    const int rc = test::runUntilEnded([&] {
        if (how == QLatin1String("ctrl+q")) {
            QTest::keyPress(main->mdiArea(), Qt::Key_Q, Qt::ControlModifier);
            QTest::keyRelease(main->mdiArea(), Qt::Key_Q, Qt::ControlModifier);
        } else if (how == QLatin1String("saveRestart")) {
            // The driver presses save-and-restart inside the connection dialog that ConfigDBClick
            // opens modally.
            driver = test::runModal([](QWidget *w) { static_cast<TconfigDBFrm *>(w)->btnSaveRestartClick(); });
            main->ConfigDBClick();
        } else if (how == QLatin1String("btnExit")) {
            appWindows().selServerFrm->btnExitClick();
        } else if (how == QLatin1String("closeLogin")) {
            appWindows().selServerFrm->close();
        } else {
            main->findChild<QAction *>(how)->trigger();
        }
    });
    // Every way of ending returns code 0 without asking to close.
    QCOMPARE(rc, 0);
    VERIFY_MESSAGES(boxes);
    // The logged-in rows still show the main window after the ending, because ending closes no
    // window.
    QCOMPARE(main->isVisible(), loggedIn);
    if (restarts)
        QTRY_VERIFY(QFile::exists(marker));
    else
        QVERIFY(!QFile::exists(marker));
}

void TestShell::failedRestartKeepsRunning()
{
    login();
    // The restart points at a path with no file behind it, so starting it fails.
    setRestartProgram(m_dir->file(QStringLiteral("no-such-program")));
    test::MessageRecorder boxes;
    // The message carries the error text of the failed restart, with the path in full.
    boxes.expect(QStringLiteral("错误"), QStringLiteral("无法启动 ") + m_dir->file(QStringLiteral("no-such-program")),
                 MsgOk, MsgIcon::Error);
    // The program keeps running: it does not end within 300 ms.
    QCOMPARE(test::runUntilEnded([] { appWindows().mainFrm->ReLoginClick(); }, 300), -1);
    VERIFY_MESSAGES(boxes);
    QVERIFY(appWindows().mainFrm->isVisible());
}

void TestShell::lockComesAboveOpenDialog()
{
    login();
    TselServerFrm *loginWindow = appWindows().selServerFrm;
    QWidget *under = nullptr;
    // Runs while the system settings dialog is modal.
    auto driver = test::runModal([&](QWidget *dialog) {
        under = dialog;
        // Going to sleep hides the main window and shows the login window while the dialog stays
        // open.
        appWindows().mainFrm->awayTimer()->sleep();
        QVERIFY(!appWindows().mainFrm->isVisible());
        QVERIFY(loginWindow->isVisible());
        QVERIFY(dialog->isVisible());
        // The login window is the one that takes input, above the dialog.
        QCOMPARE(QApplication::activeModalWidget(), loginWindow);
        loginWindow->connectServer();
        QVERIFY(appWindows().mainFrm->isVisible());
        QVERIFY(!loginWindow->isVisible());
        // After the login, the dialog is the active modal widget again.
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        dialog->close();
    });
    appWindows().mainFrm->ConfigSystemClick();
    QVERIFY(driver->ran);
    // Confirms that the dialog the driver saw was the system settings one.
    QCOMPARE(under, appWindows().configSystemFrm);
}

void TestShell::closingLockedLoginEndsProgram()
{
    login();
    std::shared_ptr<test::ModalDriver> driver;
    const int rc = test::runUntilEnded([&] {
        driver = test::runModal([](QWidget *) {
            appWindows().mainFrm->awayTimer()->sleep();
            // Closing the login window while locked ends the program even with a module dialog
            // open, so rc must be 0.
            appWindows().selServerFrm->close();
        });
        appWindows().mainFrm->OpenModuleClick();
    });
    QCOMPARE(rc, 0);
    QVERIFY(driver->ran);
}

void TestShell::windowsFitSmallScreen()
{
    login();
    const QRect area = appWindows().mainFrm->screen()->availableGeometry();
    for (QWidget *w : std::initializer_list<QWidget *>{appWindows().mainFrm, appWindows().selServerFrm}) {
        w->show();
        // A frame rectangle includes the caption bar, so the whole window must lie inside the free
        // area.
        QVERIFY2(area.contains(w->frameGeometry()), qPrintable(w->objectName()));
    }
    // The login window keeps its size.
    TselServerFrm *loginWindow = appWindows().selServerFrm;
    QCOMPARE(loginWindow->minimumSize(), loginWindow->maximumSize());
}

void TestShell::fieldStatesInEverySkin()
{
    m_dir->copySkins();
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    QLineEdit editable(QStringLiteral("x")), readOnly(QStringLiteral("x")), disabled(QStringLiteral("x"));
    readOnly.setReadOnly(true);
    disabled.setEnabled(false);
    for (QLineEdit *e : {&editable, &readOnly, &disabled})
        layout->addWidget(e);
    form.show();
    const auto background = [](QLineEdit *e) {
        // Samples 4 pixels in from the right edge at mid-height, inside the field and away from
        // the text at its left.
        return e->grab().toImage().pixelColor(e->width() - 4, e->height() / 2);
    };
    for (const QString &name : skinNames()) {
        // Every listed skin must load from the copied skins folder and keep read-only and disabled
        // fields unlike editable ones.
        QVERIFY(loadSkin(name));
        QVERIFY2(background(&readOnly) != background(&editable), qPrintable(name + QStringLiteral(": read-only")));
        QVERIFY2(background(&disabled) != background(&editable), qPrintable(name + QStringLiteral(": disabled")));
    }
}

void TestShell::menuCaptions()
{
    startProgram(QString());
    QStringList menus;
    for (QAction *a : appWindows().mainFrm->menuBar()->actions())
        menus << a->text();
    // The top-level menu captions carry four trailing spaces.
    QCOMPARE(menus, QStringList({"模块(&B)    ", "系统设置(&S)    ", "关于(&A)    "}));
    QStringList tools;
    for (QAction *a : appWindows().mainFrm->findChild<QToolBar *>(QStringLiteral("ToolBar1"))->actions())
        tools << a->text();
    QCOMPARE(tools, QStringList({"打开", "新建", "重新登录", "查看权限", "退出"}));
}

void TestShell::awayTimerFiresOncePerIdlePeriod()
{
    qint64 now = 1000;
    std::optional<QPoint> cursor = QPoint(10, 10);
    // Interval of 300000 ms; the clock and cursor are injected so the test sets the time by hand,
    // and with polling off only check() looks.
    AwayTimer timer(nullptr, 300000, 100);
    timer.setPolling(false);
    timer.setClock([&] { return now; });
    timer.setCursorSource([&] { return cursor; });
    QSignalSpy slept(&timer, &AwayTimer::sleep);

    // With the clock at 301000 the idle time of 300000 ms brings no sleep; at 301001 the first
    // sleep comes.
    now += 300000;
    timer.check();
    QCOMPARE(slept.count(), 0); // exactly the interval is not more than it
    now += 1;
    timer.check();
    QCOMPARE(slept.count(), 1);
    now += 600000;
    timer.check();
    QCOMPARE(slept.count(), 1); // once per idle period
    cursor = std::nullopt;      // a failed position query is no movement
    timer.check();
    QVERIFY(timer.sleeping());
    cursor = QPoint(11, 10);
    timer.check();
    QVERIFY(!timer.sleeping());
    // After the cursor has moved, another 300001 ms brings the second sleep.
    now += 300001;
    timer.check();
    QCOMPARE(slept.count(), 2);
    // A key press anywhere in the program is activity too.
    QWidget w;
    QTest::keyClick(&w, Qt::Key_A);
    // The key press wakes the timer without check() and counts as activity at the current clock
    // value, so 300000 ms later is again not enough.
    QVERIFY(!timer.sleeping());
    now += 300000;
    timer.check();
    QCOMPARE(slept.count(), 2);
}

void TestShell::sleepBringsLoginBack()
{
    login();
    appWindows().mainFrm->awayTimer()->sleep();
    QVERIFY(!appWindows().mainFrm->isVisible());
    QVERIFY(appWindows().selServerFrm->isVisible());
    // The database connection stays open while the program is locked.
    QVERIFY(appWindows().DMFrm->connected());
    // Shortcuts are dead until a new login.
    QCOMPARE(test::runUntilEnded(
                 [] {
                     QTest::keyPress(appWindows().selServerFrm, Qt::Key_Q, Qt::ControlModifier);
                     QTest::keyRelease(appWindows().selServerFrm, Qt::Key_Q, Qt::ControlModifier);
                 },
                 300),
             -1);
    appWindows().selServerFrm->connectServer();
    QVERIFY(appWindows().mainFrm->isVisible());
}

void TestShell::aboutClosesItself()
{
    Tabout box;
    QCOMPARE(box.windowTitle(), QStringLiteral("关于"));
    QVERIFY(box.timer()->isActive());
    QVERIFY(box.timer()->isSingleShot());
    // By default the box closes itself with a single-shot 4000 ms timer.
    QCOMPARE(box.timer()->interval(), 4000);
    box.show();
    // An about box made with 20 as its second argument hides itself within QTRY_VERIFY's wait.
    Tabout quick(nullptr, 20);
    quick.show();
    QTRY_VERIFY(!quick.isVisible());
    // Calling the timer's handler directly hides the box.
    box.Timer1Timer();
    QVERIFY(!box.isVisible());
}

void TestShell::skins()
{
    m_dir->copySkins();
    // The Skin key of the config's [Skin] section chooses the skin applied at start.
    startProgram(QStringLiteral("[Skin]\nSkin=MacX\n"));
    QCOMPARE(currentSkin(), QStringLiteral("MacX"));
    for (const QString &name : skinNames())
        QVERIFY2(QFile::exists(m_dir->file(QStringLiteral("skins/") + name + QStringLiteral("/skin.ini"))),
                 qPrintable(name));
    // An unknown skin and a relative path that reaches outside skins/ are both refused, and the
    // current skin stays.
    QVERIFY(!loadSkin(QStringLiteral("NoSuchSkin")));
    QVERIFY(!loadSkin(QStringLiteral("../skins/MacX")));
    QCOMPARE(currentSkin(), QStringLiteral("MacX"));
    QVERIFY(loadSkin(QStringLiteral("Win9X")));
    QCOMPARE(currentSkin(), QStringLiteral("Win9X"));
}

void TestShell::connectionSettingsSave()
{
    startProgram(QString());
    TconfigDBFrm *dlg = appWindows().configDBFrm;
    QCOMPARE(dlg->windowTitle(), QStringLiteral("设置默认连接的数据库"));
    dlg->fields()->edtIP->setText(QStringLiteral("db1,1433"));
    dlg->fields()->edtDBName->setText(QStringLiteral("oa"));
    dlg->fields()->edtPassword->setText(QStringLiteral("pw"));
    IniFile ini(m_dir->file(QStringLiteral("config.ini")));
    QStringList stored;
    // Saves twice, so that both stored values can be checked to decipher to the same password.
    for (int i = 0; i < 2; ++i) {
        test::MessageRecorder boxes;
        boxes.expect(QStringLiteral("消息"), QStringLiteral("保存成功"), MsgOk, MsgIcon::Information);
        dlg->btnSaveClick();
        VERIFY_MESSAGES(boxes);
        stored << ini.readString(QStringLiteral("DB"), QStringLiteral("Password"));
    }
    QCOMPARE(ini.readString(QStringLiteral("DB"), QStringLiteral("Host")), QStringLiteral("db1,1433"));
    QCOMPARE(decipherPassword(stored[0], "quvistarelmonbe"), QStringLiteral("pw"));
    QCOMPARE(decipherPassword(stored[1], "quvistarelmonbe"), QStringLiteral("pw"));
    // A two-character password is stored as six characters.
    QCOMPARE(stored[0].size(), 6);
    // An empty password is stored as two hexadecimal digits; Ctrl+S saves too.
    dlg->fields()->edtPassword->clear();
    test::MessageRecorder boxes;
    boxes.expect(QStringLiteral("消息"), QStringLiteral("保存成功"));
    // Ctrl+S in any field of the dialog saves as well.
    QTest::keyPress(dlg->fields()->edtUserName, Qt::Key_S, Qt::ControlModifier);
    QTest::keyRelease(dlg->fields()->edtUserName, Qt::Key_S, Qt::ControlModifier);
    VERIFY_MESSAGES(boxes);
    QCOMPARE(ini.readString(QStringLiteral("DB"), QStringLiteral("Password")).size(), 2);
    // A password the cipher cannot give back is refused and nothing is written.
    dlg->fields()->edtPassword->setText(QStringLiteral("pw") + QChar(0xF8F5));
    // The host changed along with the password lets the check below show that the refused save
    // wrote nothing at all.
    dlg->fields()->edtIP->setText(QStringLiteral("other"));
    boxes.expect(QStringLiteral("警告"), QStringLiteral("密码中有不能保存的字符，请换一个密码"), MsgOk,
                 MsgIcon::Warning);
    dlg->btnSaveClick();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(ini.readString(QStringLiteral("DB"), QStringLiteral("Host")), QStringLiteral("db1,1433"));
}

void TestShell::skinSettings()
{
    m_dir->copySkins();
    startProgram(QString());
    TconfigSystemFrm *dlg = appWindows().configSystemFrm;
    // With no config the combo shows Default among the seven listed skins.
    QCOMPARE(dlg->skinCmb()->currentText(), QStringLiteral("Default"));
    QCOMPARE(dlg->skinCmb()->count(), 7);
    const QString before = currentSkin();
    dlg->skinCmb()->setCurrentText(QStringLiteral("OfficeXP"));
    test::MessageRecorder boxes;
    boxes.expect(QStringLiteral("消息"), QStringLiteral("保存成功!"), MsgOk, MsgIcon::Information);
    dlg->btnSaveClick();
    VERIFY_MESSAGES(boxes);
    IniFile ini(m_dir->file(QStringLiteral("config.ini")));
    QCOMPARE(ini.readString(QStringLiteral("Skin"), QStringLiteral("Skin")), QStringLiteral("OfficeXP"));
    // Save writes the choice but does not apply it.
    QCOMPARE(currentSkin(), before);
    dlg->skinCmb()->setCurrentText(QStringLiteral("Wistler"));
    // Apply applies the skin without writing it.
    dlg->btnApplyClick();
    QCOMPARE(currentSkin(), QStringLiteral("Wistler"));
    QCOMPARE(ini.readString(QStringLiteral("Skin"), QStringLiteral("Skin")), QStringLiteral("OfficeXP"));
    // Opened again, the dialog shows the saved skin, not the one only applied.
    dlg->show();
    QCOMPARE(dlg->skinCmb()->currentText(), QStringLiteral("OfficeXP"));
    dlg->close();
}

void TestShell::textViewerClosesOnEsc()
{
    startProgram(QString());
    TShowSQLFrm *v = appWindows().ShowSQLFrm;
    // The viewer has no close button, so Esc is the way to close it.
    QVERIFY(!(v->windowFlags() & Qt::WindowCloseButtonHint));
    v->show();
    QTest::keyPress(v->memo(), Qt::Key_Escape);
    // It closes on the release of Esc, not on the press.
    QVERIFY(v->isVisible());
    QTest::keyRelease(v->memo(), Qt::Key_Escape);
    QVERIFY(!v->isVisible());
}

void TestShell::aboutPicture()
{
    Tabout box;
    const QPixmap picture = box.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap();
    QVERIFY(!picture.isNull());
    // The label must hold a picture at least 48 pixels wide.
    QVERIFY(picture.width() >= 48);
}

void TestShell::standardTextsAreChinese()
{
    const QLocale locale;
    const bool quitOnLastClosed = QApplication::quitOnLastWindowClosed();
    // Later tests see the texts and settings they started with.
    const auto restore = qScopeGuard([&] {
        for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QLocale::setDefault(locale);
        QApplication::setQuitOnLastWindowClosed(quitOnLastClosed);
    });
    // prepareApplication sets the translations and locale checked below.
    prepareApplication();

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    for (const QAction *a : menu->actions())
        actions << a->text().section(u'\t', 0, 0);
    QVERIFY2(actions.contains(QStringLiteral("复制(&C)")) && actions.contains(QStringLiteral("全选")),
             qPrintable(actions.join(u'|')));

    // The default locale gives long dates in Chinese.
    QCOMPARE(QLocale().toString(QDate(2024, 3, 5), QLocale::LongFormat), QStringLiteral("2024年3月5日星期二"));

    QFileDialog files;
    // The Qt dialog rather than the platform's, so that its button box can be found.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    auto *fileButtons = files.findChild<QDialogButtonBox *>();
    QVERIFY(fileButtons);
    QCOMPARE(fileButtons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // The Save button is checked with contains, as its text may carry more than the word.
    QVERIFY2(fileButtons->button(QDialogButtonBox::Save)->text().contains(QStringLiteral("保存")),
             qPrintable(fileButtons->button(QDialogButtonBox::Save)->text()));
}

// Creates the application object and runs every test slot in order.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
