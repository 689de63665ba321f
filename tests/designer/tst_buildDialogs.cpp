/*
 * Drives the designer's build dialogs in a program that is freshly logged in for each test: the
 * capital-OK build confirmation, the guard against building on a production database, save-as with
 * its group chooser, the designer's refusal to save tables named twice, builds that fail, the
 * warning about tables holding records, and the sync plan that keeps rows. init makes a new
 * program directory and logs in, and cleanup destroys the windows before removing that directory.
 * A modal dialog is driven by a test::runModal callback set up before the call that opens it.
 * Message boxes are checked against MessageRecorder expectations with VERIFY_MESSAGES. Each test
 * writes a module row and opens the real designer on it through openDesigner.
 */
#include "TestSupport.h"
#include "app/AppWindows.h"
#include "app/selServer.h"
#include "catalogue/selectModuleGroup.h"
#include "designer/ShareMess.h"
#include "designer/WorkFlowSaveAs.h"
#include "designer/confirmBuildDB.h"
#include "designer/editWorkFlow.h"
#include "designer/model/DatabaseBuild.h"
#include "designer/syncTables.h"
#include "store/DM.h"
#include "store/codes.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace quorel;

class TestBuildDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void confirmationNeedsCapitalOK_data();
    void confirmationNeedsCapitalOK();
    void productionGuard_data();
    void productionGuard();
    void saveAsCopiesTheDocument();
    void saveRefusesTablesNamedTwice_data();
    void saveRefusesTablesNamedTwice();
    void failedBuildGivesTheReason_data();
    void failedBuildGivesTheReason();
    void recordsWarningShowsOneLinePerTable();
    void syncKeepsRows_data();
    void syncKeepsRows();

private:
    // Runs SQL on the application's data module; the tests also use it for create and insert
    // statements, ignoring the empty result.
    QStringList rows(const QString &sql) { return test::queryRows(appWindows().DMFrm, sql); }
    QString stored(const QString &name)
    {
        // The stored configuration of a module, or an empty string when no row matches, through
        // value(0).
        return rows(QStringLiteral("select Configuration from system_Modules where name='%1'").arg(name)).value(0);
    }
    // The real designer on a module, with the program's build confirmation or, when `build` is
    // false, none (the save then ends without asking about the tables).
    std::unique_ptr<TeditWorkFlowFrm> openDesigner(const QString &name, bool build);

    // Recreated in init for every test function and every data row, so each starts from its own
    // directory.
    std::unique_ptr<test::ProgramDir> m_dir;
    // What the recording editor writes when a workflow module is opened, as "1:COPY" after
    // save-as.
    QStringList m_opened;
};

void TestBuildDialogs::init()
{
    m_dir = std::make_unique<test::ProgramDir>();
    QVERIFY(test::startLoggedIn(*m_dir));
    m_opened.clear();
    // Workflow modules open in a recording editor instead of the real one, so save-as can be
    // checked for opening its copy.
    appWindows().editors->registerEditor(
        WorkflowModule, [this](TDMFrm *, QWidget *parent) { return new test::RecordingEditor(1, &m_opened, parent); });
}

void TestBuildDialogs::cleanup()
{
    // Windows are destroyed before the directory they work in is removed.
    destroyAppWindows();
    m_dir.reset();
}

void TestBuildDialogs::confirmationNeedsCapitalOK_data()
{
    // `enabled` is the Generate button's state after typing; a choice of -1 means the dialog must
    // stay open.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("choice");
    // Only "OK" exactly unlocks Generate; "ok" and "OK " leave it locked, and Enter then does
    // nothing.
    QTest::newRow("OK, then Enter generates") << "OK"
                                              << "enter" << true << int(TconfirmBuildDBFrm::Generate);
    QTest::newRow("lower-case ok keeps it locked; Enter does nothing") << "ok"
                                                                       << "enter" << false << -1;
    QTest::newRow("OK with a blank is not OK") << "OK "
                                               << "enter" << false << -1;
    // Show SQL and Sync take effect with nothing typed.
    QTest::newRow("查看SQL needs no OK") << ""
                                         << "btnShowSql" << false << int(TconfirmBuildDBFrm::ShowSql);
    QTest::newRow("同步(保留数据) needs no OK") << ""
                                                << "btnSync" << false << int(TconfirmBuildDBFrm::Sync);
    // Close with OK typed still chooses nothing.
    QTest::newRow("关闭 chooses nothing") << "OK"
                                          << "btnClose" << true << int(TconfirmBuildDBFrm::None);
}

void TestBuildDialogs::confirmationNeedsCapitalOK()
{
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(bool, enabled);
    QFETCH(int, choice);
    // The program's one shared confirmation, reused by every row, which is why prepare must reset
    // it.
    TconfirmBuildDBFrm *dlg = appWindows().confirmBuildDBFrm;
    QCOMPARE(dlg->windowTitle(), QStringLiteral("确认"));
    dlg->prepare();
    dlg->show();
    QTest::keyClicks(dlg->edit(), typed);
    QCOMPARE(dlg->generateButton()->isEnabled(), enabled);
    if (button == QLatin1String("enter"))
        QTest::keyClick(dlg->edit(), Qt::Key_Return);
    else
        dlg->findChild<QPushButton *>(button)->click();
    // The dialog closes exactly when a choice was made; while it stays open, its choice reads
    // None.
    QCOMPARE(dlg->isVisible(), choice == -1);
    QCOMPARE(int(dlg->choice()), choice == -1 ? int(TconfirmBuildDBFrm::None) : choice);
    // Each use starts locked and empty.
    dlg->prepare();
    QVERIFY(dlg->edit()->text().isEmpty());
    QVERIFY(!dlg->generateButton()->isEnabled());
    QCOMPARE(dlg->choice(), TconfirmBuildDBFrm::None);
    dlg->close();
}

void TestBuildDialogs::productionGuard_data()
{
    QTest::addColumn<QString>("config"); // null: no config.ini at all
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("answer"); // 0: no question expected
    QTest::addColumn<bool>("allowed");
    // Without config.ini the name newQRVT is guarded, and answering Yes lets the build go ahead.
    QTest::newRow("no config.ini guards the built-in name") << QString() << "newQRVT" << int(MsgYes) << true;
    QTest::newRow("built-in name, No") << QString() << "newQRVT" << int(MsgNo) << false;
    QTest::newRow("another database is not asked about") << QString() << "oa_test" << 0 << true;
    QTest::newRow("the configured name") << "[danger]\nDBName=生产库\n"
                                         << "生产库" << int(MsgNo) << false;
    // The configured name is compared with letter case: Prod in config.ini does not guard prod.
    QTest::newRow("letter case differs: not the guarded one") << "[danger]\nDBName=Prod\n"
                                                              << "prod" << 0 << true;
    // A config.ini lacking the danger key guards nothing, not even newQRVT.
    QTest::newRow("config.ini without the key guards nothing") << "[DB]\nHost=x\n"
                                                               << "newQRVT" << 0 << true;
}

void TestBuildDialogs::productionGuard()
{
    QFETCH(QString, config);
    QFETCH(QString, database);
    QFETCH(int, answer);
    QFETCH(bool, allowed);
    // Removed first so that only the row's own config, if any, is present.
    QFile::remove(m_dir->file(QStringLiteral("config.ini")));
    if (!config.isNull())
        m_dir->writeConfig(config);
    setCurrentDatabaseName(database);
    // The text mimics a line of the records warning; the guard itself depends only on the database
    // name.
    TfShareMess dlg(QStringLiteral("表M有记录3行 //"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("提示"));
    dlg.show();
    // The OK button stays disabled until OK is typed, as in the build confirmation.
    QVERIFY(!dlg.okButton()->isEnabled());
    QTest::keyClicks(dlg.edit(), QStringLiteral("OK"));
    QVERIFY(dlg.okButton()->isEnabled());
    test::MessageRecorder boxes;
    // The question is expected only on a guarded name, and is answered with the row's button.
    if (answer)
        boxes.expect(QStringLiteral("确认"),
                     QStringLiteral("这可能是正式库") + database + QStringLiteral("，确实要生成吗?"), MsgButton(answer),
                     MsgIcon::Question);
    // Enter confirms; allowed() then carries the answer, and the dialog closes either way.
    QTest::keyClick(dlg.edit(), Qt::Key_Return);
    VERIFY_MESSAGES(boxes);
    QCOMPARE(dlg.allowed(), allowed);
    QVERIFY(!dlg.isVisible());
}

// Group 3 and an existing module OLD are written straight into the tables before the dialog is
// used.
void TestBuildDialogs::saveAsCopiesTheDocument()
{
    // The first thing after logging in: the new-module dialog was never used.
    test::queryRows(appWindows().DMFrm,
                    QStringLiteral("insert into system_ModuleGroup values (3,0,'人事','60000','')"));
    test::queryRows(appWindows().DMFrm,
                    QStringLiteral("insert into system_Modules values ('OLD','旧',1,1,'<WorkFlowModule/>',3)"));
    TWorkFlowSaveAsFrm *dlg = appWindows().WorkFlowSaveAsFrm;
    QCOMPARE(dlg->windowTitle(), QStringLiteral("另存为..."));
    const QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?><WorkFlowModule><Data><Data-Field>"
                                       "<type>TextBox</type><name>KHMC</name></Data-Field></Data></WorkFlowModule>");
    dlg->setDocumentText(doc);
    dlg->moduleName()->setText(QStringLiteral("OLD"));
    dlg->cName()->setText(QStringLiteral("副本"));
    // Set up before btnGroupClick, which opens the chooser modally; the callback checks save-as
    // mode and picks group 3.
    auto driver = test::runModal([](QWidget *w) {
        auto *chooser = static_cast<TselectModuleGroupFrm *>(w);
        QCOMPARE(chooser->mode(), TselectModuleGroupFrm::Mode::SaveAs);
        chooser->tree()->setCurrentItem(chooser->findGroup(3));
        chooser->btnOKClick();
    });
    dlg->btnGroupClick();
    QVERIFY(driver->ran);
    QCOMPARE(dlg->moduleGroup()->text(), QStringLiteral("人事"));
    test::MessageRecorder boxes;
    // Saving under the existing name OLD gives a warning and stores nothing, so the table still
    // holds one row.
    boxes.expect(QStringLiteral("警告"), QStringLiteral("模块名已经存在！"), MsgOk, MsgIcon::Warning);
    dlg->saveModule();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(rows(QStringLiteral("select count(*) from system_Modules")), QStringList{"1"});

    dlg->moduleName()->setText(QStringLiteral("COPY"));
    // Index 1 of the auth-type combo is stored as AuthType 1 in the check below.
    dlg->authType()->setCurrentIndex(1);
    dlg->show();
    dlg->saveModule();
    VERIFY_MESSAGES(boxes);
    // Title comes from cName and SmallClassId 3 from the chosen group.
    QCOMPARE(rows(QStringLiteral("select name, Title, AuthType, ModuleType, SmallClassId from system_Modules "
                                 "where name='COPY'")),
             QStringList{"COPY|副本|1|1|3"});
    // The configuration is stored character for character, XML declaration included.
    QCOMPARE(rows(QStringLiteral("select Configuration from system_Modules where name='COPY'")), QStringList{doc});
    // After the save, the copy is opened once in the editor, and the dialog is hidden.
    QCOMPARE(m_opened, QStringList{"1:COPY"});
    QVERIFY(!dlg->isVisible());
}

// Returns nullptr when the module does not load, which callers catch with QVERIFY(w).
std::unique_ptr<TeditWorkFlowFrm> TestBuildDialogs::openDesigner(const QString &name, bool build)
{
    DesignerServices services;
    services.dm = appWindows().DMFrm;
    // A null confirmation means a save skips the build question altogether.
    services.confirmBuild = build ? appWindows().confirmBuildDBFrm : nullptr;
    auto w = std::make_unique<TeditWorkFlowFrm>(services);
    if (!w->loadModule(name))
        return nullptr;
    return w;
}

namespace {

// Unlike the checks' helper, every field is written with canNull false, so its column is NOT NULL.
QString fieldXml(const QString &type, const QString &name, const QString &more = QString())
{
    return QStringLiteral("<Data-Field><type>%1</type><name>%2</name><canNull>false</canNull>%3</Data-Field>")
        .arg(type, name, more);
}

QString moduleXml(const QString &fields)
{
    return QStringLiteral("<WorkFlowModule><Authentication /><Warning /><Check /><Data>") + fields +
           QStringLiteral("</Data></WorkFlowModule>");
}

// Types OK into the build confirmation and generates.
std::shared_ptr<test::ModalDriver> generateOnConfirmation()
{
    return test::runModal([](QWidget *d) {
        auto *confirm = qobject_cast<TconfirmBuildDBFrm *>(d);
        QVERIFY(confirm);
        QTest::keyClicks(confirm->edit(), QStringLiteral("OK"));
        confirm->btnGenerateClick();
    });
}

} // namespace

void TestBuildDialogs::saveRefusesTablesNamedTwice_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<bool>("refused");
    const QString sub = QStringLiteral("SubTable");
    QTest::newRow("two sub-tables of one name, letter case aside")
        << fieldXml(sub, "MX") + fieldXml("TextBox", "XM") + fieldXml(sub, "mx") << true;
    QTest::newRow("a sub-table named like the module") << fieldXml(sub, "DUP") << true;
    // " dup " matches the module name DUP once blanks and case are ignored.
    QTest::newRow("a sub-table named like the module but for case and blanks") << fieldXml(sub, " dup ") << true;
    // A text field named DUP is accepted; the rows show only sub-tables compared with the module
    // name.
    QTest::newRow("a text field may share the module's name")
        << fieldXml("TextBox", "DUP") + fieldXml(sub, "MX") << false;
    QTest::newRow("sub-tables of names of their own") << fieldXml(sub, "MX") + fieldXml(sub, "MX2") << false;
}

// Opened without a build confirmation, so a save that succeeds shows only the success box.
void TestBuildDialogs::saveRefusesTablesNamedTwice()
{
    QFETCH(QString, fields);
    QFETCH(bool, refused);
    QVERIFY(test::createModuleRow(QStringLiteral("DUP"), QStringLiteral("重名"), WorkflowModule, moduleXml(fields)));
    const QString before = stored(QStringLiteral("DUP"));
    auto w = openDesigner(QStringLiteral("DUP"), false);
    QVERIFY(w);
    test::MessageRecorder boxes;
    if (refused)
        boxes.expect(QStringLiteral("错误"), QStringLiteral("数据未被保存：字段名重复"), MsgOk, MsgIcon::Error);
    else
        boxes.expect(QStringLiteral("提醒"), QStringLiteral("配置信息保存成功!"), MsgOk, MsgIcon::Information);
    w->btnSaveClick();
    VERIFY_MESSAGES(boxes);
    // Loading completed the document, so a save would have changed the stored text.
    QCOMPARE(stored(QStringLiteral("DUP")) == before, refused);
}

void TestBuildDialogs::failedBuildGivesTheReason_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("reason");
    // Expected to fail with the database's duplicate column message, since KHMC and khmc are both
    // columns.
    QTest::newRow("a duplicate column, as a caption can propose it")
        << fieldXml("TextBox", "KHMC") + fieldXml("IntBox", "khmc") << "duplicate column name";
    QTest::newRow("a column named by blanks") << fieldXml("IntBox", "   ") << "字段名为空";
    QTest::newRow("a length that is no size")
        << fieldXml("TextBox", "KHMC", "<length>abc</length>") << "字段KHMC的长度“abc”不是有效的长度";
}

// The save succeeds first, then the build fails. The error box's detail must hold the reason, and
// no table SB may exist afterwards.
void TestBuildDialogs::failedBuildGivesTheReason()
{
    QFETCH(QString, fields);
    QFETCH(QString, reason);
    QVERIFY(test::createModuleRow(QStringLiteral("SB"), QStringLiteral("失败"), WorkflowModule, moduleXml(fields)));
    auto w = openDesigner(QStringLiteral("SB"), true);
    QVERIFY(w);
    test::MessageRecorder boxes;
    boxes.expect(QStringLiteral("提醒"), QStringLiteral("配置信息保存成功!"))
        .expect(QStringLiteral("错误"), QStringLiteral("数据库生成失败!"), MsgOk, MsgIcon::Error);
    auto driver = generateOnConfirmation();
    w->btnSaveClick();
    QVERIFY(driver->ran);
    VERIFY_MESSAGES(boxes);
    // The failure box is the last request recorded, after the success box.
    const MessageRequest failed = boxes.requests().last();
    QVERIFY2(failed.detail.contains(reason), qPrintable(failed.detail));
    QCOMPARE(rows(QStringLiteral("select count(*) from sqlite_master where name='SB'")), QStringList{"0"});
}

void TestBuildDialogs::recordsWarningShowsOneLinePerTable()
{
    // REC will hold two rows and REC_MX2 none, while REC_MX does not exist, so the warning has one
    // line per table.
    QVERIFY(test::createModuleRow(QStringLiteral("REC"), QStringLiteral("记录"), WorkflowModule,
                                  moduleXml(fieldXml("SubTable", "REC_MX") + fieldXml("SubTable", "REC_MX2"))));
    rows(QStringLiteral("create table REC (a int)"));
    rows(QStringLiteral("insert into REC values (1), (2)"));
    rows(QStringLiteral("create table REC_MX2 (a int)"));
    auto w = openDesigner(QStringLiteral("REC"), true);
    QVERIFY(w);
    test::MessageRecorder boxes;
    boxes.expect(QStringLiteral("提醒"), QStringLiteral("配置信息保存成功!"))
        .expect(QStringLiteral("提示"), QStringLiteral("取消生成!"), MsgOk, MsgIcon::Warning);
    QString shown;
    int lines = 0;
    std::shared_ptr<test::ModalDriver> warningDriver;
    // The warning's driver is set up inside the confirmation's callback, before Generate opens
    // that warning, so it catches the second modal dialog.
    auto driver = test::runModal([&](QWidget *d) {
        auto *confirm = qobject_cast<TconfirmBuildDBFrm *>(d);
        QTest::keyClicks(confirm->edit(), QStringLiteral("OK"));
        warningDriver = test::runModal([&](QWidget *m) {
            auto *memo = m->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
            QVERIFY(memo);
            shown = memo->toPlainText();
            lines = memo->document()->blockCount();
            // Cancelling the warning ends the build with the 取消生成 box and leaves REC's two rows in
            // place.
            m->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        });
        confirm->btnGenerateClick();
    });
    w->btnSaveClick();
    QVERIFY(driver->ran);
    QVERIFY(warningDriver && warningDriver->ran);
    VERIFY_MESSAGES(boxes);
    // Three blocks: the missing REC_MX, then REC_MX2 with 0 rows, then REC with 2.
    QCOMPARE(shown, QStringLiteral("没有表REC_MX//\n表REC_MX2有记录0行 //\n表REC有记录2行 //"));
    QCOMPARE(lines, 3);
    QCOMPARE(rows(QStringLiteral("select count(*) from REC")), QStringList{"2"});
}

void TestBuildDialogs::syncKeepsRows_data()
{
    // `tick` says whether loss steps are ticked before Run; a single result means the sync failed.
    QTest::addColumn<QString>("from"); // the tool bar's action or the build confirmation's button
    QTest::addColumn<QString>("fields");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<bool>("hint");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QStringList>("rows");
    // `in` repeats the built XM; `narrow` shortens it to 2; `added` is the new nullable NL; `sl`
    // repeats the built SL.
    const QString in = fieldXml("TextBox", "XM", "<length>20</length>");
    const QString narrow = fieldXml("TextBox", "XM", "<length>2</length>");
    const QString added = QStringLiteral("<Data-Field><type>IntBox</type><name>NL</name><canNull>true</canNull>"
                                         "</Data-Field>");
    const QString sl =
        QStringLiteral("<Data-Field><type>IntBox</type><name>SL</name><canNull>true</canNull></Data-Field>");
    // The rows a failed sync must leave untouched.
    const QStringList kept{"N1|张三丰", "N2|李四"};
    // With the shortening unticked, only adding NL runs, and NL is NULL for both existing rows.
    QTest::newRow("tool bar, the loss step left unticked: only the lossless one runs")
        << "btnSync" << narrow + sl + added << false << QStringList{"可能丢失数据", "无损"} << false
        << QStringList{"未执行：表SYNC 缩短字段XM：varchar(20) NOT NULL → varchar(2) NOT NULL",
                       "已完成：表SYNC 增加字段NL：int NULL"}
        << QStringList{"N1|NULL|张三丰", "N2|NULL|李四"};
    // With the shortening ticked, 张三丰 (three characters) is cut to 张三, which fits varchar(2).
    QTest::newRow("build confirmation, the loss step ticked: the value cut as planned")
        << "confirmation" << narrow + sl + added << true << QStringList{"可能丢失数据", "无损"} << false
        << QStringList{"已完成：表SYNC 缩短字段XM：varchar(20) NOT NULL → varchar(2) NOT NULL",
                       "已完成：表SYNC 增加字段NL：int NULL"}
        << QStringList{"N1|NULL|张三", "N2|NULL|李四"};
    // Renaming XM to MC plans an add of MC and a drop of XM; the drop is unticked, so XM keeps its
    // values and MC holds empty strings.
    QTest::newRow("a rename shows a drop and an add, with the hint; the drop refused")
        << "btnSync" << fieldXml("TextBox", "MC", "<length>20</length>") + sl << false
        << QStringList{"无损", "可能丢失数据"} << true
        << QStringList{"已完成：表SYNC 增加字段MC：varchar(20) NOT NULL",
                       "未执行：表SYNC 删除字段XM：varchar(20) NOT NULL"}
        << QStringList{"N1||张三丰", "N2||李四"};
    // SL becomes NOT NULL while N2's SL is NULL. The ticked step fails, and the whole sync leaves
    // both rows as they were.
    QTest::newRow("ticked NOT NULL over a NULL fails: nothing changes")
        << "btnSync" << in + fieldXml("IntBox", "SL") + added << true << QStringList{"可能丢失数据", "无损"} << false
        << QStringList{"同步失败，数据库没有任何改变!"} << kept;
}

void TestBuildDialogs::syncKeepsRows()
{
    QFETCH(QString, from);
    QFETCH(QString, fields);
    QFETCH(bool, tick);
    QFETCH(QStringList, marks);
    QFETCH(bool, hint);
    QFETCH(QStringList, results);
    QFETCH(QStringList, rows);
    // The module in use: its table built from the first design and holding two records.
    TDMFrm *dm = appWindows().DMFrm;
    const QString before =
        moduleXml(fieldXml("TextBox", "XM", "<length>20</length>") +
                  QStringLiteral("<Data-Field><type>IntBox</type><name>SL</name><canNull>true</canNull></Data-Field>"));
    // The table SYNC is built from the first design and given two records; the new design is then
    // stored, so the designer sees the difference.
    auto built = TWorkFlowModule::fromConfiguration(before, QStringLiteral("SYNC"));
    QVERIFY(built && RunTableScript(dm, *built).ok);
    this->rows(QStringLiteral("insert into SYNC (Number, XM, SL) values ('N1', '张三丰', 5), ('N2', '李四', NULL)"));
    QVERIFY(test::createModuleRow(QStringLiteral("SYNC"), QStringLiteral("同步"), WorkflowModule, moduleXml(fields)));
    auto w = openDesigner(QStringLiteral("SYNC"), true);
    QVERIFY(w);

    test::MessageRecorder boxes;
    boxes.expect(QStringLiteral("提醒"), QStringLiteral("配置信息保存成功!"));
    // A failed sync also shows its message in an error box after the success box.
    if (results.size() == 1)
        boxes.expect(QStringLiteral("错误"), results.first(), MsgOk, MsgIcon::Error);
    QStringList shownMarks, shownResults;
    bool checkable = false;
    bool hintShown = false;
    // Records each step's mark and ticks the loss steps if the row asks, then runs the plan,
    // collects the result lines and closes.
    auto drivePlan = [&](QWidget *d) {
        auto *plan = qobject_cast<TsyncTablesFrm *>(d);
        QVERIFY(plan);
        QCOMPARE(plan->windowTitle(), QStringLiteral("同步(保留数据)"));
        hintShown = plan->renameHint()->isVisibleTo(plan);
        QTreeWidget *steps = plan->steps();
        for (int i = 0; i < steps->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = steps->topLevelItem(i);
            shownMarks << item->text(0);
            const bool loss = item->text(0) == QStringLiteral("可能丢失数据");
            // Only loss steps can be ticked, and none is ticked to begin with.
            QCOMPARE(bool(item->flags() & Qt::ItemIsUserCheckable), loss);
            if (loss) {
                checkable = true;
                QCOMPARE(item->checkState(0), Qt::Unchecked);
                if (tick)
                    item->setCheckState(0, Qt::Checked);
            }
        }
        plan->findChild<QPushButton *>(QStringLiteral("btnRun"))->click();
        for (int i = 0; i < plan->results()->count(); ++i)
            shownResults << plan->results()->item(i)->text();
        plan->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    };
    std::shared_ptr<test::ModalDriver> planDriver;
    std::shared_ptr<test::ModalDriver> confirmDriver;
    // From the confirmation, the save opens the confirmation first, and its callback sets up the
    // plan's driver before clicking Sync. Otherwise the designer's btnSync action opens the plan
    // directly.
    if (from == QLatin1String("confirmation")) {
        confirmDriver = test::runModal([&](QWidget *d) {
            auto *confirm = qobject_cast<TconfirmBuildDBFrm *>(d);
            QVERIFY(confirm);
            planDriver = test::runModal(drivePlan);
            confirm->findChild<QPushButton *>(QStringLiteral("btnSync"))->click();
        });
        w->btnSaveClick();
        QVERIFY(confirmDriver->ran);
    } else {
        planDriver = test::runModal(drivePlan);
        w->findChild<QAction *>(from)->trigger();
    }
    QVERIFY(planDriver && planDriver->ran);
    VERIFY_MESSAGES(boxes);
    QCOMPARE(shownMarks, marks);
    // Every row has at least one loss step, so at least one item must have been tickable.
    QVERIFY(checkable);
    QCOMPARE(hintShown, hint);
    // On failure, only the first result line is compared.
    if (results.size() == 1)
        QCOMPARE(shownResults.value(0), results.first());
    else
        QCOMPARE(shownResults, results);
    // Only the columns among XM, NL and MC that exist are selected, in name order, so each
    // expected row lists Number, then MC, NL, XM as present.
    const QStringList columns = this->rows(QStringLiteral("select name from pragma_table_info('SYNC') where name in "
                                                          "('XM', 'NL', 'MC') order by name"));
    QCOMPARE(this->rows("select Number, " + columns.join(", ") + " from SYNC order by Number"), rows);
}

// A full application, since the tests show widgets.
QTEST_MAIN(TestBuildDialogs)
#include "tst_buildDialogs.moc"
