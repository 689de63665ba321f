#include "ConfigDocument.h"
#include "DM.h"
#include "StoreSupport.h"

#include <QtTest>

using namespace quorel;

class TestDocument : public QObject
{
    Q_OBJECT
private slots:
    void initialDocuments();
    void loadsWithAndWithoutDeclaration_data();
    void loadsWithAndWithoutDeclaration();
    void badTexts_data();
    void badTexts();
    void sectionsFoundByName();
    void propertyDefaultsComplete();
    void loadAndSaveThroughCatalogue();
};

void TestDocument::initialDocuments()
{
    QCOMPARE(initialDocument(1),
             QStringLiteral("<WorkFlowModule><Authentication /><Warning /><Check /></WorkFlowModule>"));
    QCOMPARE(initialDocument(2), QStringLiteral("<ReportModule></ReportModule>"));
    QCOMPARE(initialDocument(3), QStringLiteral("<ChartModule></ChartModule>"));
    QCOMPARE(initialDocument(4), QStringLiteral("<AddOnModule></AddOnModule>"));
    QCOMPARE(initialDocument(0), QString());
    QCOMPARE(initialDocument(5), QString());
    for (int type = 1; type <= 4; ++type) {
        ParsedDocument p = parseConfiguration(initialDocument(type), type);
        QVERIFY(p.ok());
        QCOMPARE(p.root.tagName(), rootElementName(type));
        QCOMPARE(p.root.childNodes().count(), type == 1 ? 3 : 0);
    }
}

void TestDocument::loadsWithAndWithoutDeclaration_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no declaration") << "<ReportModule><width>5</width></ReportModule>";
    QTest::newRow("gb2312 declaration")
        << "<?xml version=\"1.0\" encoding=\"gb2312\"?><ReportModule><width>5</width></ReportModule>";
    QTest::newRow("declaration without encoding")
        << "<?xml version=\"1.0\"?>\n<ReportModule>\n  <width>5</width>\n</ReportModule>";
    QTest::newRow("comment before root") << "<!-- c --><ReportModule><width>5</width></ReportModule>";
}

void TestDocument::loadsWithAndWithoutDeclaration()
{
    QFETCH(QString, text);
    ParsedDocument p = parseConfiguration(text, 2);
    QVERIFY2(p.ok(), qPrintable(p.error));
    QCOMPARE(getPropertyDef(p.root, QStringLiteral("width"), QStringLiteral("0")), QStringLiteral("5"));
    const QString saved = serializeDocument(p.doc);
    QVERIFY(saved.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>")));
    QVERIFY(!saved.contains(QStringLiteral("\n  ")));
    // What is stored reads back into the same document.
    ParsedDocument again = parseConfiguration(saved, 2);
    QVERIFY(again.ok());
    QCOMPARE(serializeDocument(again.doc), saved);
}

void TestDocument::badTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("errorPart");
    QTest::newRow("not well-formed") << "<WorkFlowModule><Data></WorkFlowModule>" << 1 << "不是合法的XML";
    QTest::newRow("empty text") << "" << 1 << "不是合法的XML";
    QTest::newRow("root of another type") << "<ReportModule></ReportModule>" << 1 << "缺少根元素WorkFlowModule";
}

void TestDocument::badTexts()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, errorPart);
    ParsedDocument p = parseConfiguration(text, type);
    QVERIFY(!p.ok());
    QVERIFY2(p.error.contains(errorPart), qPrintable(p.error));
}

void TestDocument::sectionsFoundByName()
{
    ParsedDocument p = parseConfiguration(
        QStringLiteral("<WorkFlowModule><Data/><Check><x>1</x></Check><Authentication/><Check/></WorkFlowModule>"), 1);
    QVERIFY(p.ok());
    QDomElement check = findSection(p.root, QStringLiteral("Check"));
    QCOMPARE(check.firstChildElement(QStringLiteral("x")).text(), QStringLiteral("1"));
    QVERIFY(findSectionReadOnly(p.root, QStringLiteral("Warning")).isNull());
    QDomElement w1 = findSection(p.root, QStringLiteral("Warning"));
    QDomElement w2 = findSection(p.root, QStringLiteral("Warning"));
    QCOMPARE(w1, w2);
    QCOMPARE(p.root.lastChildElement().tagName(), QStringLiteral("Warning"));
    QCOMPARE(p.root.elementsByTagName(QStringLiteral("Warning")).count(), 1);
}

void TestDocument::propertyDefaultsComplete()
{
    ParsedDocument p =
        parseConfiguration(QStringLiteral("<ReportModule><a attr=\"x\">1</a><a>2</a></ReportModule>"), 2);
    QCOMPARE(getPropertyDef(p.root, QStringLiteral("a"), QStringLiteral("d")), QStringLiteral("1"));
    QCOMPARE(getPropertyDef(p.root, QStringLiteral("b"), QStringLiteral("def")), QStringLiteral("def"));
    QCOMPARE(getPropertyDef(p.root, QStringLiteral("b"), QStringLiteral("other")), QStringLiteral("def"));
    WriteChildText(p.root, QStringLiteral("a"), QStringLiteral("<&>"));
    WriteChildText(p.root, QStringLiteral("c"), QStringLiteral("new"));
    WriteChildText(p.root, QStringLiteral("b"), QString());
    QCOMPARE(
        serializeDocument(p.doc),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<ReportModule><a attr=\"x\">&lt;&amp;></a><a>2</a>"
                       "<b/><c>new</c></ReportModule>"));
}

void TestDocument::loadAndSaveThroughCatalogue()
{
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    QVERIFY(test::queryRows(
                &dm, QStringLiteral("insert into system_Modules values ('M1', '标题', 1, 1, "
                                    "'<WorkFlowModule><Authentication /><Warning /><Check /></WorkFlowModule>', 1)"))
                .isEmpty());
    SqlComponent moduleDS(&dm, QStringLiteral("moduleDS"));
    EditedModule m;
    QCOMPARE(loadModuleForEditing(&moduleDS, QStringLiteral("M1"), 1, m), LoadStatus::Loaded);
    QCOMPARE(m.title, QStringLiteral("标题"));
    QCOMPARE(m.authType, 1);
    getPropertyDef(findSection(m.root, QStringLiteral("NumberFormat")), QStringLiteral("type"), QStringLiteral("auto"));
    QVERIFY(saveModuleConfiguration(&dm, m));
    const QString stored = test::queryRows(&dm, QStringLiteral("select Configuration from system_Modules")).value(0);
    QCOMPARE(stored, serializeDocument(m.doc));
    QVERIFY(stored.contains(QStringLiteral("<NumberFormat><type>auto</type></NumberFormat>")));

    // A module deleted meanwhile: the save reaches no row and says so.
    QVERIFY(test::queryRows(&dm, QStringLiteral("delete from system_Modules")).isEmpty());
    QString error;
    QVERIFY(!saveModuleConfiguration(&dm, m, &error));

    // A broken text is refused and nothing is written back.
    QVERIFY(
        test::queryRows(&dm, QStringLiteral("insert into system_Modules values ('M2', 't', 1, 2, '<ReportModule>', 1)"))
            .isEmpty());
    EditedModule bad;
    QCOMPARE(loadModuleForEditing(&moduleDS, QStringLiteral("M2"), 2, bad, &error), LoadStatus::BadDocument);
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select Configuration from system_Modules where name='M2'")),
             QStringList{QStringLiteral("<ReportModule>")});
}

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
