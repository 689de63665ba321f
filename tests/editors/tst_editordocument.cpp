#include "DM.h"
#include "TestSupport.h"
#include "editors/EditorDocument.h"

#include <QtTest>

using namespace quorel;

class TestEditorDocument : public QObject
{
    Q_OBJECT
private slots:
    void openAndSaveTellTheUser();
};

void TestEditorDocument::openAndSaveTellTheUser()
{
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    QVERIFY(test::queryRows(
                &dm, QStringLiteral("insert into system_Modules values ('M1', '标题', 1, 1, "
                                    "'<WorkFlowModule><Authentication /><Warning /><Check /></WorkFlowModule>', 1)"))
                .isEmpty());
    SqlComponent moduleDS(&dm, QStringLiteral("moduleDS"));
    test::MessageRecorder boxes;
    EditedModule m;
    QVERIFY(openModuleDocument(nullptr, &moduleDS, QStringLiteral("M1"), 1, m));
    boxes.expect(QStringLiteral("提醒"), QStringLiteral("配置信息保存成功!"), MsgOk, MsgIcon::Information);
    QVERIFY(saveModuleDocument(nullptr, &dm, m));
    // A value that could not be read back is refused with the reason, and nothing is written.
    const QString before = test::queryRows(&dm, QStringLiteral("select Configuration from system_Modules")).value(0);
    m.root.appendChild(m.doc.createElement(QStringLiteral("bad")))
        .appendChild(m.doc.createTextNode(QStringLiteral("a\x01b")));
    boxes.expect(QStringLiteral("错误"), QStringLiteral("配置信息保存失败!：内容含有不能保存的字符"), MsgOk,
                 MsgIcon::Error);
    QVERIFY(!saveModuleDocument(nullptr, &dm, m));
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select Configuration from system_Modules")).value(0), before);
    boxes.expect(QStringLiteral("错误"), QStringLiteral("数据库中找不到本模块的定义，窗体即将关闭!"), MsgOk,
                 MsgIcon::Error);
    EditedModule missing;
    QVERIFY(!openModuleDocument(nullptr, &moduleDS, QStringLiteral("NOPE"), 1, missing));
    VERIFY_MESSAGES(boxes);
}

QTEST_MAIN(TestEditorDocument)
#include "tst_editordocument.moc"
