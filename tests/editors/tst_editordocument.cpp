/*
 * Tests how module editors open and save their stored configuration, and that each module has at
 * most one editor window in the main frame's MDI area. Most tests call startProgram for a fresh
 * program directory with a logged-in main window, then open modules through the search, the viewer
 * or the editor registry and check which frames exist and which one is active.
 * openAndSaveTellTheUser and namesAsTheCatalogueComparesThem build their own data module instead
 * and never create the main windows. A MessageRecorder states the message boxes a step must show
 * before that step runs, and runModal drives the modal dialogs a click opens. cleanup tears the
 * windows down before the directory goes.
 */
#include "TestSupport.h"
#include "app/AppWindows.h"
#include "app/mainFrm.h"
#include "designer/WorkFlowSaveAs.h"
#include "designer/editWorkFlow.h"
#include "editors/EditorDocument.h"
#include "store/DM.h"
#include "store/codes.h"
#include "viewer/ViewRole.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace quorel;

// Each private slot is one Qt Test case; a slot ending in _data supplies the rows its namesake
// runs once per row.
class TestEditorDocument : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function, whether that test passed or not.
    void cleanup();
    void openAndSaveTellTheUser();
    void oneWindowPerModule_data();
    void oneWindowPerModule();
    void namesAsTheCatalogueComparesThem_data();
    void namesAsTheCatalogueComparesThem();
    void viewerBringsTheOpenWindowForward();
    void saveAsOntoAnOpenModule();

private:
    // Must run before anything that uses appWindows(); the tests that never call it leave the main
    // frame unset.
    void startProgram();
    // Lists every subwindow, minimised ones included, so a count of 2 means exactly two editor
    // windows exist.
    static QList<QMdiSubWindow *> frames() { return appWindows().mainFrm->mdiArea()->subWindowList(); }
    // Returns the editor widget of the active subwindow, or nullptr when no subwindow is active.
    static QWidget *activeEditor()
    {
        QMdiSubWindow *sub = appWindows().mainFrm->mdiArea()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }

    // Held across a test so the program directory outlives the windows that use it; cleanup resets
    // it only after the windows are destroyed.
    std::unique_ptr<test::ProgramDir> m_dir;
};

void TestEditorDocument::cleanup()
{
    // Only set when startProgram ran, so tests that build their own TDMFrm skip the teardown.
    if (appWindows().mainFrm)
        destroyAppWindows();
    m_dir.reset();
}

void TestEditorDocument::startProgram()
{
    m_dir = std::make_unique<test::ProgramDir>();
    QVERIFY(test::startLoggedIn(*m_dir, QString(), true));
    // QFile::copy does not overwrite an existing file, so the old copy is removed first; a failed
    // copy fails the test.
    QFile::remove(m_dir->file(QStringLiteral("ChartClass.xml")));
    QVERIFY(QFile::copy(QStringLiteral(QUOREL_FIXTURES_DIR "/ChartClass.xml"),
                        m_dir->file(QStringLiteral("ChartClass.xml"))));
}

void TestEditorDocument::openAndSaveTellTheUser()
{
    // Uses a local catalogue and data module, so the save and load paths run without any main
    // window.
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    // The insert returns no rows; the Configuration column holds a module with three empty
    // sections.
    QVERIFY(test::queryRows(
                &dm, QStringLiteral("insert into system_Modules values ('M1', '标题', 1, 1, "
                                    "'<WorkFlowModule><Authentication /><Warning /><Check /></WorkFlowModule>', 1)"))
                .isEmpty());
    SqlComponent moduleDS(&dm, QStringLiteral("moduleDS"));
    test::MessageRecorder boxes;
    EditedModule m;
    // Reading M1 fills m with its parsed document and root element, which the save below writes
    // back.
    QVERIFY(openModuleDocument(nullptr, &moduleDS, QStringLiteral("M1"), 1, m));
    // Each expectation is set before the call that raises the box, so the recorder can match it as
    // it appears.
    boxes.expect(QStringLiteral("提醒"), QStringLiteral("配置信息保存成功!"), MsgOk, MsgIcon::Information);
    QVERIFY(saveModuleDocument(nullptr, &dm, m));
    // A value that could not be read back is refused with the reason, and nothing is written.
    const QString before = test::queryRows(&dm, QStringLiteral("select Configuration from system_Modules")).value(0);
    // Adds a text holding the control character 0x01, which XML 1.0 cannot hold.
    m.root.appendChild(m.doc.createElement(QStringLiteral("bad")))
        .appendChild(m.doc.createTextNode(QStringLiteral("a\x01b")));
    boxes.expect(QStringLiteral("错误"), QStringLiteral("配置信息保存失败!：内容含有不能保存的字符"), MsgOk,
                 MsgIcon::Error);
    QVERIFY(!saveModuleDocument(nullptr, &dm, m));
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select Configuration from system_Modules")).value(0), before);
    boxes.expect(QStringLiteral("错误"), QStringLiteral("数据库中找不到本模块的定义，窗体即将关闭!"), MsgOk,
                 MsgIcon::Error);
    EditedModule missing;
    // A name with no row makes the open fail and shows the error box expected just above.
    QVERIFY(!openModuleDocument(nullptr, &moduleDS, QStringLiteral("NOPE"), 1, missing));
    VERIFY_MESSAGES(boxes);
}

void TestEditorDocument::oneWindowPerModule_data()
{
    QTest::addColumn<int>("moduleType");
    QTest::newRow("designer") << int(WorkflowModule);
    QTest::newRow("report editor") << int(ReportModule);
    QTest::newRow("chart editor") << int(ChartModule);
    QTest::newRow("add-on editor") << int(AddOnModule);
}

// A second window on an open module would let each save overwrite the other's work.
void TestEditorDocument::oneWindowPerModule()
{
    // Every row repeats the same checks for one module type, so each editor kind keeps the
    // one-window rule.
    QFETCH(int, moduleType);
    startProgram();
    // One title for both: the search keeps the texts of the row it opened as its criteria.
    QVERIFY(test::createModuleRow(QStringLiteral("ONE"), QStringLiteral("模块"), moduleType, QString()));
    QVERIFY(test::createModuleRow(QStringLiteral("TWO"), QStringLiteral("模块"), moduleType, QString()));
    test::MessageRecorder boxes;
    // Opens through the search window and returns the editor it showed, or null.
    ModuleEditor *one = test::openFromSearch(QStringLiteral("ONE"));
    QVERIFY(one);
    ModuleEditor *two = test::openFromSearch(QStringLiteral("TWO"));
    QVERIFY(two && two != one);
    QCOMPARE(frames().size(), 2);
    QCOMPARE(activeEditor(), two);

    // Opened again while behind another window and minimised: the same window, restored, in front.
    auto *frame = qobject_cast<QMdiSubWindow *>(one->parentWidget());
    QVERIFY(frame);
    frame->showMinimized();
    // Reopening returns the very same editor object and adds no frame.
    QCOMPARE(test::openFromSearch(QStringLiteral("ONE")), one);
    QCOMPARE(frames().size(), 2);
    QCOMPARE(activeEditor(), one);
    QVERIFY(!frame->isMinimized());
    // The same through the one opening step the other openers use.
    QCOMPARE(appWindows().editors->open(QStringLiteral("TWO"), moduleType), two);
    QCOMPARE(frames().size(), 2);
    QCOMPARE(activeEditor(), two);
    VERIFY_MESSAGES(boxes);
}

void TestEditorDocument::namesAsTheCatalogueComparesThem_data()
{
    QTest::addColumn<bool>("sqlite");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("sameModule");
    QTest::newRow("the same name") << false << "BXTJB"
                                   << "BXTJB" << true;
    QTest::newRow("SQL Server: letter case reaches the same row") << false << "BXTJB"
                                                                  << "bxtjb" << true;
    QTest::newRow("SQL Server: trailing blanks reach the same row") << false << "BXTJB"
                                                                    << "BXTJB  " << true;
    QTest::newRow("SQL Server: a leading blank is another name") << false << "BXTJB"
                                                                 << " BXTJB" << false;
    QTest::newRow("SQLite: the same name") << true << "BXTJB"
                                           << "BXTJB" << true;
    QTest::newRow("SQLite: letter case is another row") << true << "BXTJB"
                                                        << "bxtjb" << false;
    QTest::newRow("SQLite: trailing blanks are another row") << true << "BXTJB"
                                                             << "BXTJB " << false;
}

void TestEditorDocument::namesAsTheCatalogueComparesThem()
{
    QFETCH(bool, sqlite);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, sameModule);
    test::ProgramDir dir;
    TDMFrm dm;
    // Without this the data module stays unconnected; those rows carry the SQL Server comparison
    // rules named in their titles.
    if (sqlite)
        QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    QMdiArea area;
    // A registry over a local MDI area, separate from the main windows.
    ModuleEditors editors(&area, &dm);
    QStringList opened;
    // Every editor the factory builds appends to opened, so its size counts how many windows were
    // really created rather than found.
    editors.registerEditor(
        ReportModule, [&opened](TDMFrm *, QWidget *parent) { return new test::RecordingEditor(2, &opened, parent); });
    ModuleEditor *a = editors.open(first, ReportModule);
    ModuleEditor *b = editors.open(second, ReportModule);
    QVERIFY(a && b);
    QCOMPARE(a == b, sameModule);
    QCOMPARE(area.subWindowList().size(), sameModule ? 1 : 2);
    QCOMPARE(opened.size(), sameModule ? 1 : 2);
    // openEditor only looks up an existing window for a name and builds nothing.
    QCOMPARE(editors.openEditor(second), b);
    // A closed window no longer stands for its module.
    area.closeAllSubWindows();
    QVERIFY(!editors.openEditor(first));
    ModuleEditor *again = editors.open(first, ReportModule);
    QVERIFY(again);
    // Same module: one creation before and one after closing, 2; different names: two before plus
    // one, 3.
    QCOMPARE(opened.size(), sameModule ? 2 : 3);
}

void TestEditorDocument::viewerBringsTheOpenWindowForward()
{
    startProgram();
    // BXTJB comes from the catalogue that startLoggedIn sets up.
    ModuleEditor *report = test::openFromSearch(QStringLiteral("BXTJB"));
    QVERIFY(report);
    TfmViewRole *viewer = appWindows().fmViewRole;
    // The callback runs on the dialog once it is shown modally; driver->ran tells afterwards
    // whether it ran at all.
    auto driver = test::runModal([viewer](QWidget *w) {
        QCOMPARE(w, viewer);
        const auto groups =
            viewer->tree()->findItems(QStringLiteral("费用报销"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(groups.size(), 1);
        viewer->tree()->setCurrentItem(groups.first());
        viewer->TreeView1Click();
        // Row 1 of the group's module list is BXTJB in the fixture data; the next check makes sure
        // of it.
        viewer->moduleList()->setCurrentIndex(viewer->moduleList()->model()->index(1, 0));
        QCOMPARE(viewer->moduleList()->currentIndex().data().toString(), QStringLiteral("BXTJB"));
        // The double-click opens the chosen module, which must reuse the report window opened
        // above.
        viewer->DBAdvGrid1DblClick();
    });
    // Shows the viewer modally; the driver callback runs while this call waits.
    appWindows().mainFrm->ViewRoleClick();
    QVERIFY(driver->ran);
    QCOMPARE(frames().size(), 1);
    QCOMPARE(activeEditor(), report);
}

// Save As under the name of a module whose window is still open (its row was deleted meanwhile)
// brings that window forward instead of opening a second one on the new row.
void TestEditorDocument::saveAsOntoAnOpenModule()
{
    startProgram();
    QVERIFY(test::createModuleRow(QStringLiteral("ONE"), QStringLiteral("模块"), WorkflowModule, QString()));
    QVERIFY(test::createModuleRow(QStringLiteral("TWO"), QStringLiteral("模块"), WorkflowModule, QString()));
    auto *one = test::openFromSearch<TeditWorkFlowFrm>(QStringLiteral("ONE"));
    ModuleEditor *two = test::openFromSearch(QStringLiteral("TWO"));
    QVERIFY(one && two);
    // TWO's row goes but its window stays open, so the name is free in the catalogue while an
    // editor still claims it.
    test::queryRows(appWindows().DMFrm, QStringLiteral("delete from system_Modules where name='TWO'"));
    test::MessageRecorder boxes;
    auto driver = test::runModal([](QWidget *w) {
        auto *saveAs = qobject_cast<TWorkFlowSaveAsFrm *>(w);
        QVERIFY(saveAs);
        saveAs->moduleName()->setText(QStringLiteral("TWO"));
        saveAs->cName()->setText(QStringLiteral("副本"));
        saveAs->groupChosen(QStringLiteral("1"), QStringLiteral("办公管理"));
        saveAs->saveModule();
    });
    // Shows the Save As dialog modally; the driver fills it in and saves.
    one->btnSaveAsClick();
    QVERIFY(driver->ran);
    VERIFY_MESSAGES(boxes);
    // Saving wrote a new TWO row with the new title.
    QCOMPARE(test::queryRows(appWindows().DMFrm, QStringLiteral("select Title from system_Modules where name='TWO'")),
             QStringList{QStringLiteral("副本")});
    // No third frame: the old TWO window is the one brought forward.
    QCOMPARE(frames().size(), 2);
    QCOMPARE(activeEditor(), two);
}

// Creates the QApplication the editor windows need, then runs every slot.
QTEST_MAIN(TestEditorDocument)
#include "tst_editordocument.moc"
