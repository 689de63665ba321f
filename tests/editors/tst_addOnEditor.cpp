/*
 * Tests the add-on module editor: opening a stored AddOnModule document, editing its Url in the
 * line edit, opening the permission, warning and approval rule editors by button or shortcut,
 * saving, closing, and undo/redo. Before each test, init starts a logged-in program in a fresh
 * program directory and registers the editor factory; cleanup destroys the windows and then the
 * directory. Each test creates a module row, opens the editor, answers rule-editor dialogs through
 * runModal and message boxes through MessageRecorder, and compares the stored document's root with
 * the expected text.
 */
#include "TestSupport.h"
#include "app/AppWindows.h"
#include "app/mainFrm.h"
#include "catalogue/openModule.h"
#include "editors/editAddOnModule.h"
#include "rules/editCheck.h"
#include "rules/editRoleAuth.h"
#include "rules/editWarning.h"
#include "store/DM.h"
#include "store/catalogueOps.h"
#include "store/codes.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUndoStack>
#include <QtTest>

using namespace quorel;

namespace {
// The information text every successful save is expected to show under the caption 提醒.
const QString kSaved = QStringLiteral("配置信息保存成功!");

// Wraps children in the AddOnModule root; addOn("") is the empty document a new module starts
// with.
QString addOn(const QString &inner)
{
    return QStringLiteral("<AddOnModule>") + inner + QStringLiteral("</AddOnModule>");
}
} // namespace

class TestAddOnEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void documents_data();
    void documents();
    void closing_data();
    void closing();
    void brokenDocument();
    void documentWithoutElements_data();
    void documentWithoutElements();
    void aUsersPath();
    void undoRedo_data();
    void undoRedo();

private:
    void createAddOn(const QString &name, const QString &configuration);
    QString stored(const QString &name);
    TeditAddOnModuleFrm *openFromSearch(const QString &name);

    // A new program directory per test, so no module row or setting carries over between tests.
    std::unique_ptr<test::ProgramDir> m_dir;
};

void TestAddOnEditor::init()
{
    m_dir = std::make_unique<test::ProgramDir>();
    QVERIFY(test::startLoggedIn(*m_dir, QString(), true));
    // The factory makes editors->open and a search both create a TeditAddOnModuleFrm sharing the
    // application's rule editors.
    appWindows().editors->registerEditor(AddOnModule, [](TDMFrm *dm, QWidget *parent) {
        return new TeditAddOnModuleFrm(dm, appWindows().ruleEditors, parent);
    });
}

void TestAddOnEditor::cleanup()
{
    // Windows are destroyed before the directory that holds their catalogue is removed.
    destroyAppWindows();
    m_dir.reset();
}

void TestAddOnEditor::createAddOn(const QString &name, const QString &configuration)
{
    // The title 考勤查询 shows in the editor's caption as "WBKQ:考勤查询".
    QVERIFY(test::createModuleRow(name, QStringLiteral("考勤查询"), AddOnModule, configuration));
}

// The stored document's root as compact text, whatever declaration the writer put before it.
QString TestAddOnEditor::stored(const QString &name)
{
    return test::storedRoot(name);
}

TeditAddOnModuleFrm *TestAddOnEditor::openFromSearch(const QString &name)
{
    return test::openFromSearch<TeditAddOnModuleFrm>(name);
}

void TestAddOnEditor::documents_data()
{
    // Columns: the stored document, the address to type, the presses to make, the address shown on
    // opening, and the document stored after saving.
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("url");     // typed into the edit; "-" types nothing
    QTest::addColumn<QString>("presses"); // buttons and keys, in order
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("saved");

    // Saving a document without Url adds an empty Url element.
    QTest::newRow("a new module saved at once gains an empty Url") << addOn("") << "-"
                                                                   << ""
                                                                   << "" << addOn("<Url/>");
    // The address is stored as element text, so & is escaped as &amp;.
    QTest::newRow("a typed address is the text of Url") << addOn("") << "http://oa/kq.aspx?a=1&b=2"
                                                        << ""
                                                        << "" << addOn("<Url>http://oa/kq.aspx?a=1&amp;b=2</Url>");
    // 提醒 adds Warning, 审批 adds Check and 权限 adds Authentication, in order of first press; the
    // repeats add nothing.
    QTest::newRow("sections follow in the order of first use, each once")
        << addOn("") << "-"
        << "提醒 审批 权限 提醒 审批"
        << "" << addOn("<Url/><Warning/><Check/><Authentication/>");
    // Ctrl+C, Ctrl+A and Ctrl+W open the approval, permission and warning editors, so sections
    // follow the key order.
    QTest::newRow("the keys open the same editors") << addOn("") << "-"
                                                    << "Ctrl+C Ctrl+A Ctrl+W"
                                                    << "" << addOn("<Url/><Check/><Authentication/><Warning/>");
    // Check already exists and is not added again; only Authentication is appended, after the
    // unknown Other element.
    QTest::newRow("an existing Url and other children stay where they are")
        << addOn("<Check/><Url>/old.aspx</Url><Other>x</Other>") << "-"
        << "权限 审批"
        << "/old.aspx" << addOn("<Check/><Url>/old.aspx</Url><Other>x</Other><Authentication/>");
    // An empty typed address still stores an empty Url rather than removing it.
    QTest::newRow("clearing the address stores an empty Url") << addOn("<Url>/old.aspx</Url>") << ""
                                                              << ""
                                                              << "/old.aspx" << addOn("<Url/>");
}

void TestAddOnEditor::documents()
{
    QFETCH(QString, configuration);
    QFETCH(QString, url);
    QFETCH(QString, presses);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    createAddOn(QStringLiteral("WBKQ"), configuration);
    auto *w = qobject_cast<TeditAddOnModuleFrm *>(appWindows().editors->open(QStringLiteral("WBKQ"), AddOnModule));
    QVERIFY(w);
    QCOMPARE(w->edtUrl()->text(), shown);
    // With "-" the edit is left as opened; otherwise it is selected, deleted and typed into, so ""
    // clears it.
    if (url != QLatin1String("-")) {
        w->edtUrl()->selectAll();
        w->edtUrl()->del();
        QTest::keyClicks(w->edtUrl(), url);
    }
    test::MessageRecorder boxes;
    // Maps each button label to the object name of its action.
    const QHash<QString, const char *> buttons = {{QStringLiteral("权限"), "bsSkinSpeedButton2"},
                                                  {QStringLiteral("提醒"), "bsSkinSpeedButton3"},
                                                  {QStringLiteral("审批"), "bsSkinSpeedButton1"}};
    const QHash<QString, Qt::Key> keys = {{QStringLiteral("Ctrl+A"), Qt::Key_A},
                                          {QStringLiteral("Ctrl+C"), Qt::Key_C},
                                          {QStringLiteral("Ctrl+W"), Qt::Key_W}};
    for (const QString &press : presses.split(u' ', Qt::SkipEmptyParts)) {
        // Whichever rule editor opens is rejected at once; ran proves a dialog appeared for each
        // press.
        auto driver = test::runModal([](QWidget *dialog) {
            QVERIFY(qobject_cast<TeditRoleAuthFrm *>(dialog) || qobject_cast<TeditWarningFrm *>(dialog) ||
                    qobject_cast<TeditCheckFrm *>(dialog));
            qobject_cast<QDialog *>(dialog)->reject();
        });
        if (buttons.contains(press)) {
            w->findChild<QAction *>(QLatin1String(buttons.value(press)))->trigger();
        } else {
            QTest::keyPress(w->edtUrl(), keys.value(press), Qt::ControlModifier);
            QTest::keyRelease(w->edtUrl(), keys.value(press), Qt::ControlModifier);
        }
        QVERIFY2(driver->ran, qPrintable(press));
    }
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    // The save must show exactly the expected message box and no other.
    w->saveButtonClick();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(stored(QStringLiteral("WBKQ")), saved);
}

void TestAddOnEditor::closing_data()
{
    QTest::addColumn<bool>("esc");
    QTest::newRow("Esc discards a typed address without asking") << true;
    QTest::newRow("关闭 discards a typed address without asking") << false;
}

void TestAddOnEditor::closing()
{
    QFETCH(bool, esc);
    createAddOn(QStringLiteral("WBKQ"), addOn(""));
    auto *w = qobject_cast<TeditAddOnModuleFrm *>(appWindows().editors->open(QStringLiteral("WBKQ"), AddOnModule));
    QVERIFY(w);
    // A QPointer becomes null once the window is deleted, which may happen after the event loop
    // runs.
    QPointer<QWidget> window = w;
    QTest::keyClicks(w->edtUrl(), QStringLiteral("/kq.aspx"));
    test::MessageRecorder boxes;
    if (esc) {
        QTest::keyPress(w->edtUrl(), Qt::Key_Escape);
        QTest::keyRelease(w->edtUrl(), Qt::Key_Escape);
    } else {
        w->findChild<QAction *>(QStringLiteral("closeButton"))->trigger();
    }
    VERIFY_MESSAGES(boxes);
    // QTRY_VERIFY keeps processing events until the deferred deletion has happened.
    QTRY_VERIFY(window.isNull());
    QVERIFY(appWindows().mainFrm->mdiArea()->subWindowList().isEmpty());
    // Nothing was saved, so the stored root is still the empty AddOnModule, without even the Url a
    // save would add.
    QCOMPARE(stored(QStringLiteral("WBKQ")), QStringLiteral("<AddOnModule/>"));
}

void TestAddOnEditor::brokenDocument()
{
    // The stored root is ReportModule, not AddOnModule, so the document cannot be read as an
    // add-on.
    createAddOn(QStringLiteral("WBKQ"), QStringLiteral("<ReportModule></ReportModule>"));
    test::MessageRecorder boxes;
    // Opening fails with exactly one error box naming the module, opens no window and leaves the
    // row as it was.
    QVERIFY(!appWindows().editors->open(QStringLiteral("WBKQ"), AddOnModule));
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().value(0).caption, QStringLiteral("错误"));
    QVERIFY(boxes.requests().value(0).text.startsWith(QStringLiteral("模块WBKQ的配置信息无法读取")));
    boxes.clear();
    QVERIFY(appWindows().mainFrm->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(stored(QStringLiteral("WBKQ")), QStringLiteral("<ReportModule/>"));
}

void TestAddOnEditor::documentWithoutElements_data()
{
    // Each value is an SQL expression written straight into the update, so NULL can be stored as
    // well as text.
    QTest::addColumn<QString>("configuration"); // an SQL expression
    QTest::newRow("an empty text") << "''";
    QTest::newRow("no text at all") << "NULL";
    QTest::newRow("blanks and line breaks") << "'  ' || char(13) || char(10) || char(9) || ' '";
    QTest::newRow("a declaration alone") << "'<?xml version=\"1.0\" encoding=\"gb2312\"?>'";
    QTest::newRow("a comment alone") << "'<!-- nothing yet -->'";
}

// A document without any element has no root: opening adds AddOnModule as its root.
void TestAddOnEditor::documentWithoutElements()
{
    QFETCH(QString, configuration);
    createAddOn(QStringLiteral("WBKQ"), addOn(""));
    // An update returns no rows; an empty result means it ran.
    QVERIFY(test::queryRows(
                appWindows().DMFrm,
                QStringLiteral("update system_Modules set Configuration=%1 where name='WBKQ'").arg(configuration))
                .isEmpty());
    test::MessageRecorder boxes;
    TeditAddOnModuleFrm *w = openFromSearch(QStringLiteral("WBKQ"));
    QVERIFY(w);
    // Opening a document without elements must show no message box at all.
    VERIFY_MESSAGES(boxes);
    QCOMPARE(w->windowTitle(), QStringLiteral("配置自定义模块 WBKQ:考勤查询"));
    QCOMPARE(w->edtUrl()->text(), QString());
    QTest::keyClicks(w->edtUrl(), QStringLiteral("/kq.aspx"));
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    w->saveButtonClick();
    VERIFY_MESSAGES(boxes);
    // The saved document gets AddOnModule as its root with the typed Url as its only child.
    QCOMPARE(stored(QStringLiteral("WBKQ")), addOn("<Url>/kq.aspx</Url>"));
}

void TestAddOnEditor::aUsersPath()
{
    createAddOn(QStringLiteral("WBKQ"), addOn(""));
    TeditAddOnModuleFrm *w = openFromSearch(QStringLiteral("WBKQ"));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("配置自定义模块 WBKQ:考勤查询"));
    test::MessageRecorder boxes;
    QTest::keyClicks(w->edtUrl(), QStringLiteral("/kq/list.aspx"));
    // The warning editor gets its text and two of its buttons are clicked inside the dialog.
    auto driver = test::runModal([](QWidget *d) {
        auto *e = qobject_cast<TeditWarningFrm *>(d);
        QVERIFY(e);
        e->findChild<QLineEdit *>(QStringLiteral("edtWarningContext"))->setText(QStringLiteral("有新的考勤异常"));
        e->bsSkinSpeedButton1Click();
        e->bsSkinSpeedButton4Click();
    });
    w->findChild<QAction *>(QStringLiteral("bsSkinSpeedButton3"))->trigger();
    QVERIFY(driver->ran);
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    // Ctrl+S in the address edit saves like the save button.
    QTest::keyPress(w->edtUrl(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyRelease(w->edtUrl(), Qt::Key_S, Qt::ControlModifier);
    VERIFY_MESSAGES(boxes);

    QPointer<QWidget> closing = w;
    w->closeButtonClick();
    QTRY_VERIFY(closing.isNull());
    // Reopening reads the stored row again, so the Url and the Warning text must have been saved,
    // not only held in the editor.
    w = openFromSearch(QStringLiteral("WBKQ"));
    QVERIFY(w);
    QCOMPARE(w->edtUrl()->text(), QStringLiteral("/kq/list.aspx"));
    const QDomElement warning = w->document().documentElement().firstChildElement(QStringLiteral("Warning"));
    QVERIFY(warning.text().contains(QStringLiteral("有新的考勤异常")));
}

void TestAddOnEditor::undoRedo_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("steps");
    // steps of -1 skips the count check, and an empty step skips the check of the undo action's
    // text.
    QTest::addColumn<QString>("step"); // the latest step's name; empty where the rule editor names its own
    QTest::newRow("typing on in the address is one step") << "type" << 1 << "修改 URL";
    // The section is appended for the editor even when it is left at once.
    QTest::newRow("the permission editor left at once") << "permissions" << 1 << "修改 权限";
    QTest::newRow("the approval editor left at once") << "approvals" << 1 << "修改 审批";
    QTest::newRow("a warning added in its editor") << "warning" << -1 << "";
}

// Going back through the history to the opened state shows and stores it again; forward to the
// latest step shows and stores the edits.
void TestAddOnEditor::undoRedo()
{
    QFETCH(QString, action);
    QFETCH(int, steps);
    QFETCH(QString, step);
    createAddOn(QStringLiteral("WBKQ"), addOn("<Url>/old.aspx</Url>"));
    TeditAddOnModuleFrm *w = openFromSearch(QStringLiteral("WBKQ"));
    QVERIFY(w);
    const QString caption = QStringLiteral("配置自定义模块 WBKQ:考勤查询");
    auto *undo = w->findChild<QAction *>(QStringLiteral("actUndo"));
    // Undo starts disabled because opening leaves the history empty.
    QVERIFY(undo && !undo->isEnabled());
    const QString beforeText = w->documentText();
    if (action == QLatin1String("type")) {
        QTest::keyClicks(w->edtUrl(), QStringLiteral("?a=1"));
    } else {
        // The warning case fills in text and clicks the first button before closing; the
        // permission and approval editors are closed at once.
        auto driver = test::runModal([action](QWidget *d) {
            if (action == QLatin1String("warning")) {
                d->findChild<QLineEdit *>(QStringLiteral("edtWarningContext"))->setText(QStringLiteral("考勤异常"));
                qobject_cast<TeditWarningFrm *>(d)->bsSkinSpeedButton1Click();
            }
            d->close();
        });
        const char *button = action == QLatin1String("permissions") ? "bsSkinSpeedButton2"
                             : action == QLatin1String("approvals") ? "bsSkinSpeedButton1"
                                                                    : "bsSkinSpeedButton3";
        w->findChild<QAction *>(QLatin1String(button))->trigger();
        QVERIFY(driver->ran);
    }
    const QString afterText = w->documentText();
    const QString afterUrl = w->edtUrl()->text();
    QVERIFY(afterText != beforeText);
    // A modified document adds '*' to the caption.
    QCOMPARE(w->windowTitle(), caption + u'*');
    QUndoStack *stack = w->undoStack();
    if (steps > 0)
        QCOMPARE(stack->count(), steps);
    if (!step.isEmpty())
        QCOMPARE(undo->text(), QStringLiteral("撤销 ") + step);
    if (action == QLatin1String("type")) {
        // The run of typing goes back whole.
        undo->trigger();
        QCOMPARE(w->edtUrl()->text(), QStringLiteral("/old.aspx"));
        stack->redo();
    }

    // Index 0 is the opened state: document, address and caption without '*' all come back.
    stack->setIndex(0);
    QCOMPARE(w->documentText(), beforeText);
    QCOMPARE(w->edtUrl()->text(), QStringLiteral("/old.aspx"));
    QCOMPARE(w->windowTitle(), caption);
    // Moving to the end of the history restores the edited document and the '*'.
    stack->setIndex(stack->count());
    QCOMPARE(w->documentText(), afterText);
    QCOMPARE(w->edtUrl()->text(), afterUrl);
    QCOMPARE(w->windowTitle(), caption + u'*');

    test::MessageRecorder boxes;
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    w->saveButtonClick();
    VERIFY_MESSAGES(boxes);
    // Saving clears the '*'.
    QCOMPARE(w->windowTitle(), caption);
    // The stored configuration, parsed and serialised again, must equal the edited document text,
    // so what is saved is the redone state.
    const ParsedDocument saved =
        parseConfiguration(test::queryRows(appWindows().DMFrm, "select Configuration from system_Modules "
                                                               "where name='WBKQ'")
                               .value(0),
                           AddOnModule);
    QVERIFY(saved.ok());
    QCOMPARE(serializeDocument(saved.doc), afterText);
}

QTEST_MAIN(TestAddOnEditor)
#include "tst_addOnEditor.moc"
