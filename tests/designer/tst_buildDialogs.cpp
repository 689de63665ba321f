#include "AppWindows.h"
#include "DM.h"
#include "TestSupport.h"
#include "catalogue/selectModuleGroup.h"
#include "codes.h"
#include "designer/ShareMess.h"
#include "designer/WorkFlowSaveAs.h"
#include "designer/confirmBuildDB.h"
#include "selServer.h"

#include <QComboBox>
#include <QLineEdit>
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

private:
    QStringList rows(const QString &sql) { return test::queryRows(appWindows().DMFrm, sql); }

    std::unique_ptr<test::ProgramDir> m_dir;
    QStringList m_opened;
};

void TestBuildDialogs::init()
{
    m_dir = std::make_unique<test::ProgramDir>();
    QVERIFY(test::startLoggedIn(*m_dir));
    m_opened.clear();
    appWindows().editors->registerEditor(WorkflowModule,
                                         [this](TDMFrm *) { return new test::RecordingEditor(1, &m_opened); });
}

void TestBuildDialogs::cleanup()
{
    destroyAppWindows();
    m_dir.reset();
}

void TestBuildDialogs::confirmationNeedsCapitalOK_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("choice");
    QTest::newRow("OK, then Enter generates") << "OK"
                                              << "enter" << true << int(TconfirmBuildDBFrm::Generate);
    QTest::newRow("lower-case ok keeps it locked; Enter does nothing") << "ok"
                                                                       << "enter" << false << -1;
    QTest::newRow("OK with a blank is not OK") << "OK "
                                               << "enter" << false << -1;
    QTest::newRow("查看SQL needs no OK") << ""
                                         << "btnShowSql" << false << int(TconfirmBuildDBFrm::ShowSql);
    QTest::newRow("关闭 chooses nothing") << "OK"
                                          << "btnClose" << true << int(TconfirmBuildDBFrm::None);
}

void TestBuildDialogs::confirmationNeedsCapitalOK()
{
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(bool, enabled);
    QFETCH(int, choice);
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
    QTest::newRow("no config.ini guards the built-in name") << QString() << "newQRVT" << int(MsgYes) << true;
    QTest::newRow("built-in name, No") << QString() << "newQRVT" << int(MsgNo) << false;
    QTest::newRow("another database is not asked about") << QString() << "oa_test" << 0 << true;
    QTest::newRow("the configured name") << "[danger]\nDBName=生产库\n"
                                         << "生产库" << int(MsgNo) << false;
    QTest::newRow("letter case differs: not the guarded one") << "[danger]\nDBName=Prod\n"
                                                              << "prod" << 0 << true;
    QTest::newRow("config.ini without the key guards nothing") << "[DB]\nHost=x\n"
                                                               << "newQRVT" << 0 << true;
}

void TestBuildDialogs::productionGuard()
{
    QFETCH(QString, config);
    QFETCH(QString, database);
    QFETCH(int, answer);
    QFETCH(bool, allowed);
    QFile::remove(m_dir->file(QStringLiteral("config.ini")));
    if (!config.isNull())
        m_dir->writeConfig(config);
    setCurrentDatabaseName(database);
    TfShareMess dlg(QStringLiteral("表M有记录3行 //"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("提示"));
    dlg.show();
    QVERIFY(!dlg.okButton()->isEnabled());
    QTest::keyClicks(dlg.edit(), QStringLiteral("OK"));
    QVERIFY(dlg.okButton()->isEnabled());
    test::MessageRecorder boxes;
    if (answer)
        boxes.expect(QStringLiteral("确认"),
                     QStringLiteral("这可能是正式库") + database + QStringLiteral("，确实要生成吗?"), MsgButton(answer),
                     MsgIcon::Question);
    QTest::keyClick(dlg.edit(), Qt::Key_Return);
    VERIFY_MESSAGES(boxes);
    QCOMPARE(dlg.allowed(), allowed);
    QVERIFY(!dlg.isVisible());
}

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
    boxes.expect(QStringLiteral("警告"), QStringLiteral("模块名已经存在！"), MsgOk, MsgIcon::Warning);
    dlg->saveModule();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(rows(QStringLiteral("select count(*) from system_Modules")), QStringList{"1"});

    dlg->moduleName()->setText(QStringLiteral("COPY"));
    dlg->authType()->setCurrentIndex(1);
    dlg->show();
    dlg->saveModule();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(rows(QStringLiteral("select name, Title, AuthType, ModuleType, SmallClassId from system_Modules "
                                 "where name='COPY'")),
             QStringList{"COPY|副本|1|1|3"});
    QCOMPARE(rows(QStringLiteral("select Configuration from system_Modules where name='COPY'")), QStringList{doc});
    QCOMPARE(m_opened, QStringList{"1:COPY"});
    QVERIFY(!dlg->isVisible());
}

QTEST_MAIN(TestBuildDialogs)
#include "tst_buildDialogs.moc"
