/*
 * Tests the configuration-document layer with Qt Test: parsing a module's XML text for a module
 * type, reading and writing child-element properties, serializing with a fixed declaration, and
 * loading and saving modules through a SQLite catalogue. Most cases take one path:
 * parseConfiguration yields a ParsedDocument whose ok(), error, doc and root are checked, then the
 * serializeDocument output is parsed again and must serialize to the same text. The write guards
 * (isXmlSafeText, WriteChildText, saveModuleConfiguration) are checked to refuse content that
 * would not load again, leaving the document or the stored row as it was. The file-level
 * g_messages list is shared only by recordMessage and savingPrintsNoWarning.
 */
#include "StoreSupport.h"
#include "store/ConfigDocument.h"
#include "store/DM.h"

#include <QtTest>

using namespace quorel;

// Each private slot is a Qt Test case; a slot ending in _data fills the rows that the slot of the
// same base name reads with QFETCH.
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
    void blankValuesKept_data();
    void blankValuesKept();
    void savingPrintsNoWarning();
    void depthLimit_data();
    void depthLimit();
    void unsafeTextsNeverWritten_data();
    void unsafeTextsNeverWritten();
    void saveRefusesWhatCannotLoad_data();
    void saveRefusesWhatCannotLoad();
    void whatLoadsSavesAndLoadsAgain_data();
    void whatLoadsSavesAndLoadsAgain();
};

namespace {

// The prefix that serializeDocument is expected to put before every saved document, newline
// included, so cases compare against declaration() plus the expected body.
QString declaration()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n");
}

// A report document `depth` elements deep, root included, written as the DOM writes it.
QString nested(int depth)
{
    // depth-2 wrappers, one empty leaf and the root give exactly `depth` levels, e.g. nested(4) is
    // <ReportModule><a><a><a/></a></a></ReportModule>; the leaf is written as <a/> so that saved
    // text compares equal to the input.
    return QStringLiteral("<ReportModule>") + QStringLiteral("<a>").repeated(depth - 2) + QStringLiteral("<a/>") +
           QStringLiteral("</a>").repeated(depth - 2) + QStringLiteral("</ReportModule>");
}

// Filled by recordMessage while it is the installed handler; savingPrintsNoWarning clears it first
// so only messages from its own steps are counted.
QStringList g_messages;

// Type and context are ignored, so any message of any severity counts as output.
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

} // namespace

// Types 1 to 4 map to fixed starting texts; 0 and 5, outside that range, give an empty string.
void TestDocument::initialDocuments()
{
    QCOMPARE(initialDocument(1),
             QStringLiteral("<WorkFlowModule><Authentication /><Warning /><Check /></WorkFlowModule>"));
    QCOMPARE(initialDocument(2), QStringLiteral("<ReportModule></ReportModule>"));
    QCOMPARE(initialDocument(3), QStringLiteral("<ChartModule></ChartModule>"));
    QCOMPARE(initialDocument(4), QStringLiteral("<AddOnModule></AddOnModule>"));
    QCOMPARE(initialDocument(0), QString());
    QCOMPARE(initialDocument(5), QString());
    // Each starting text must load under its own type with the root that rootElementName names;
    // only type 1 starts with sections, three of them.
    for (int type = 1; type <= 4; ++type) {
        ParsedDocument p = parseConfiguration(initialDocument(type), type);
        QVERIFY(p.ok());
        QCOMPARE(p.root.tagName(), rootElementName(type));
        QCOMPARE(p.root.childNodes().count(), type == 1 ? 3 : 0);
    }
}

// The rows differ only in what surrounds the root (a declaration with or without an encoding,
// indentation, a leading comment); every one must read width as 5.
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
    // Type 2 is the report type, so the root has to be ReportModule.
    ParsedDocument p = parseConfiguration(text, 2);
    QVERIFY2(p.ok(), qPrintable(p.error));
    QCOMPARE(getPropertyDef(p.root, QStringLiteral("width"), QStringLiteral("0")), QStringLiteral("5"));
    const QString saved = serializeDocument(p.doc);
    // For every row the declaration written is the gb2312 one, whatever the input had or lacked.
    QVERIFY(saved.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>")));
    // The indentation of the third row is not reproduced, because blanks between elements are
    // dropped as layout.
    QVERIFY(!saved.contains(QStringLiteral("\n  ")));
    // What is stored reads back into the same document.
    ParsedDocument again = parseConfiguration(saved, 2);
    QVERIFY(again.ok());
    // The second save must match the first text exactly, so one round of load and save reaches a
    // text that no further round changes.
    QCOMPARE(serializeDocument(again.doc), saved);
}

void TestDocument::badTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("errorPart");
    // Broken markup and empty text both give the well-formedness error; a well-formed text whose
    // root belongs to another type gives the missing-root error naming the expected root.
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
    // Only a part of the message is required, so other wording in the error may vary without
    // failing the case.
    QVERIFY2(p.error.contains(errorPart), qPrintable(p.error));
}

void TestDocument::sectionsFoundByName()
{
    // The document holds two Check sections, and only the first has an x child.
    ParsedDocument p = parseConfiguration(
        QStringLiteral("<WorkFlowModule><Data/><Check><x>1</x></Check><Authentication/><Check/></WorkFlowModule>"), 1);
    QVERIFY(p.ok());
    // findSection returns the first matching section, which is why x reads 1.
    QDomElement check = findSection(p.root, QStringLiteral("Check"));
    QCOMPARE(check.firstChildElement(QStringLiteral("x")).text(), QStringLiteral("1"));
    // The read-only lookup gives a null element for a missing section and adds nothing to the
    // document.
    QVERIFY(findSectionReadOnly(p.root, QStringLiteral("Warning")).isNull());
    // findSection creates a missing section; calling it twice returns the same element instead of
    // adding a second one, as the count of 1 confirms.
    QDomElement w1 = findSection(p.root, QStringLiteral("Warning"));
    QDomElement w2 = findSection(p.root, QStringLiteral("Warning"));
    QCOMPARE(w1, w2);
    // A created section is appended after the existing children.
    QCOMPARE(p.root.lastChildElement().tagName(), QStringLiteral("Warning"));
    QCOMPARE(p.root.elementsByTagName(QStringLiteral("Warning")).count(), 1);
}

void TestDocument::propertyDefaultsComplete()
{
    ParsedDocument p =
        parseConfiguration(QStringLiteral("<ReportModule><a attr=\"x\">1</a><a>2</a></ReportModule>"), 2);
    // The first <a> wins, and its attribute does not affect reading the text.
    QCOMPARE(getPropertyDef(p.root, QStringLiteral("a"), QStringLiteral("d")), QStringLiteral("1"));
    QCOMPARE(getPropertyDef(p.root, QStringLiteral("b"), QStringLiteral("def")), QStringLiteral("def"));
    // The earlier call for a missing "b" stored its default in the document, so a later call with
    // another default returns "def".
    QCOMPARE(getPropertyDef(p.root, QStringLiteral("b"), QStringLiteral("other")), QStringLiteral("def"));
    // Replaces the text of the first <a> and keeps its attribute; on save, < and & are escaped
    // while > is left as is, as the expected text shows.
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
    // The catalogue is built in a temporary program directory and reached through the TDMFrm
    // connection.
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    QVERIFY(test::queryRows(
                &dm, QStringLiteral("insert into system_Modules values ('M1', '标题', 1, 1, "
                                    "'<WorkFlowModule><Authentication /><Warning /><Check /></WorkFlowModule>', 1)"))
                .isEmpty());
    SqlComponent moduleDS(&dm, QStringLiteral("moduleDS"));
    EditedModule m;
    // Loading M1 as type 1 fills title, authType, doc and root from the row.
    QCOMPARE(loadModuleForEditing(&moduleDS, QStringLiteral("M1"), 1, m), LoadStatus::Loaded);
    QCOMPARE(m.title, QStringLiteral("标题"));
    QCOMPARE(m.authType, 1);
    // Called for its side effect: the NumberFormat section and its type child are created holding
    // "auto", giving the save something new to write.
    getPropertyDef(findSection(m.root, QStringLiteral("NumberFormat")), QStringLiteral("type"), QStringLiteral("auto"));
    QVERIFY(saveModuleConfiguration(&dm, m));
    const QString stored = test::queryRows(&dm, QStringLiteral("select Configuration from system_Modules")).value(0);
    // The stored column holds exactly the serializeDocument text, declaration included.
    QCOMPARE(stored, serializeDocument(m.doc));
    QVERIFY(stored.contains(QStringLiteral("<NumberFormat><type>auto</type></NumberFormat>")));

    // A module deleted meanwhile: the save reaches no row and says so.
    QVERIFY(test::queryRows(&dm, QStringLiteral("delete from system_Modules")).isEmpty());
    QString error;
    // With no row left to update, the save returns false and fills the error.
    QVERIFY(!saveModuleConfiguration(&dm, m, &error));

    // A broken text is refused and nothing is written back.
    QVERIFY(
        test::queryRows(&dm, QStringLiteral("insert into system_Modules values ('M2', 't', 1, 2, '<ReportModule>', 1)"))
            .isEmpty());
    EditedModule bad;
    // '<ReportModule>' is not well-formed, so loading reports BadDocument.
    QCOMPARE(loadModuleForEditing(&moduleDS, QStringLiteral("M2"), 2, bad, &error), LoadStatus::BadDocument);
    // The broken text is still in the row, so a failed load writes nothing back.
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select Configuration from system_Modules where name='M2'")),
             QStringList{QStringLiteral("<ReportModule>")});
}

void TestDocument::blankValuesKept_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value"); // of <v>
    QTest::addColumn<QString>("saved"); // after the declaration
    // In every row, whitespace-only content inside an element is a value and survives two rounds;
    // only the blanks between elements are layout.
    QTest::newRow("one blank") << "<ReportModule><v> </v></ReportModule>"
                               << " "
                               << "<ReportModule><v> </v></ReportModule>";
    QTest::newRow("line break and tab") << "<ReportModule><v>\n\t</v></ReportModule>"
                                        << "\n\t"
                                        << "<ReportModule><v>\n\t</v></ReportModule>";
    // The reader normalizes a literal CR to LF, so the serializer writes CR as &#xd; while LF
    // stays literal, and "\r\n" survives both rounds.
    QTest::newRow("CR kept through a character reference") << "<ReportModule><v>&#13;&#10;</v></ReportModule>"
                                                           << "\r\n"
                                                           << "<ReportModule><v>&#xd;\n</v></ReportModule>";
    // CDATA content comes back as plain text with the same blanks.
    QTest::newRow("blank CDATA is a blank value") << "<ReportModule><v><![CDATA[  ]]></v></ReportModule>"
                                                  << "  "
                                                  << "<ReportModule><v>  </v></ReportModule>";
    // The processing instruction inside <v> is dropped on load, so repeated saves cannot add to
    // it.
    QTest::newRow("an instruction inside the root adds nothing on each save")
        << "<ReportModule><v>x<?pi d?></v></ReportModule>"
        << "x"
        << "<ReportModule><v>x</v></ReportModule>";
    QTest::newRow("blanks between elements are layout") << "<ReportModule>\n  <v>1</v>\n  <w> </w>\n</ReportModule>"
                                                        << "1"
                                                        << "<ReportModule><v>1</v><w> </w></ReportModule>";
}

void TestDocument::blankValuesKept()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, saved);
    ParsedDocument p = parseConfiguration(text, 2);
    QVERIFY2(p.ok(), qPrintable(p.error));
    // <v> always exists here, so "default" is never returned; the value checks that blanks were
    // not trimmed.
    QCOMPARE(getPropertyDef(p.root, QStringLiteral("v"), QStringLiteral("default")), value);
    QCOMPARE(serializeDocument(p.doc), declaration() + saved);
    ParsedDocument again = parseConfiguration(serializeDocument(p.doc), 2);
    QVERIFY2(again.ok(), qPrintable(again.error));
    QCOMPARE(getPropertyDef(again.root, QStringLiteral("v"), QStringLiteral("default")), value);
    QCOMPARE(serializeDocument(again.doc), declaration() + saved);
}

void TestDocument::savingPrintsNoWarning()
{
    g_messages.clear();
    // The previous handler is restored before the assertions, so only the parse, write and save
    // steps are recorded.
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    ParsedDocument p = parseConfiguration(initialDocument(1), 1);
    // The starting document has no NumberFormat, so findSection creates it as the last section
    // before the write.
    WriteChildText(findSection(p.root, QStringLiteral("NumberFormat")), QStringLiteral("head"), QStringLiteral("CC"));
    const QString saved = serializeDocument(p.doc);
    qInstallMessageHandler(previous);
    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'\n')));
    // <Authentication /> with a blank comes back as <Authentication/>.
    QCOMPARE(saved, declaration() + QStringLiteral("<WorkFlowModule><Authentication/><Warning/><Check/>"
                                                   "<NumberFormat><head>CC</head></NumberFormat></WorkFlowModule>"));
}

void TestDocument::depthLimit_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("loads");
    // The limit counts the root, so 256 levels load and 257 do not; the last row checks that a
    // very deep text is refused the same way.
    QTest::newRow("256 levels load") << 256 << true;
    QTest::newRow("257 levels refused") << 257 << false;
    QTest::newRow("100000 levels refused") << 100000 << false;
}

void TestDocument::depthLimit()
{
    QFETCH(int, depth);
    QFETCH(bool, loads);
    ParsedDocument p = parseConfiguration(nested(depth), 2);
    QCOMPARE(p.ok(), loads);
    if (!loads) {
        QVERIFY2(p.error.contains(QStringLiteral("嵌套超过256层")), qPrintable(p.error));
        return;
    }
    const QString saved = serializeDocument(p.doc);
    // At the limit the saved text is the input behind the declaration, and it loads again.
    QCOMPARE(saved, declaration() + nested(depth));
    QVERIFY(parseConfiguration(saved, 2).ok());
}

void TestDocument::unsafeTextsNeverWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("safe");
    // Safe rows: tab, LF, CR, paired surrogates, U+FFFD, U+E000 and the empty string. Unsafe rows:
    // other C0 controls, U+FFFE, U+FFFF, and surrogates left unpaired or in the wrong order.
    QTest::newRow("chinese and symbols") << QStringLiteral("出差<&>\"'") << true;
    QTest::newRow("tab, LF and CR") << QStringLiteral("a\tb\nc\rd") << true;
    QTest::newRow("paired surrogates") << QStringLiteral("😀") << true;
    QTest::newRow("U+FFFD and U+E000") << QString(QChar(0xFFFD)) + QChar(0xE000) << true;
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("U+0000") << QString(QChar(0)) << false;
    QTest::newRow("U+0008") << QStringLiteral("a") + QChar(0x08) << false;
    QTest::newRow("U+000B") << QString(QChar(0x0B)) << false;
    QTest::newRow("U+000C") << QString(QChar(0x0C)) << false;
    QTest::newRow("U+000E") << QString(QChar(0x0E)) << false;
    QTest::newRow("U+001F") << QString(QChar(0x1F)) << false;
    QTest::newRow("U+FFFE") << QString(QChar(0xFFFE)) << false;
    QTest::newRow("U+FFFF") << QString(QChar(0xFFFF)) << false;
    QTest::newRow("lone high surrogate at the end") << QStringLiteral("a") + QChar(0xD83D) << false;
    QTest::newRow("lone high surrogate before a letter") << QString(QChar(0xD83D)) + u'a' << false;
    QTest::newRow("lone low surrogate") << QString(QChar(0xDE00)) << false;
    QTest::newRow("surrogates in the wrong order") << QString(QChar(0xDE00)) + QChar(0xD83D) << false;
}

void TestDocument::unsafeTextsNeverWritten()
{
    QFETCH(QString, text);
    QFETCH(bool, safe);
    // isXmlSafeText decides it, and WriteChildText returns the same answer for an existing child
    // and for a new one.
    QCOMPARE(isXmlSafeText(text), safe);
    ParsedDocument p = parseConfiguration(QStringLiteral("<ReportModule><v>old</v></ReportModule>"), 2);
    QCOMPARE(WriteChildText(p.root, QStringLiteral("v"), text), safe);
    QCOMPARE(WriteChildText(p.root, QStringLiteral("w"), text), safe);
    // Whatever was asked, the document saves into a text that loads again.
    ParsedDocument again = parseConfiguration(serializeDocument(p.doc), 2);
    QVERIFY2(again.ok(), qPrintable(again.error));
    // A refused write leaves <v> holding "old".
    QCOMPARE(getPropertyDef(again.root, QStringLiteral("v"), QString()), safe ? text : QStringLiteral("old"));
    // A refused write to a missing child creates no <w> at all.
    QCOMPARE(again.root.firstChildElement(QStringLiteral("w")).isNull(), !safe);
}

void TestDocument::saveRefusesWhatCannotLoad_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("error");
    // Each problem is put into the loaded document with direct DOM calls that bypass
    // WriteChildText, so only the check in saveModuleConfiguration can stop it; depth has its own
    // message, every other row shares kUnsafeTextMessage.
    QTest::newRow("control character put into a text node") << "control" << QString::fromUtf8(kUnsafeTextMessage);
    QTest::newRow("lone surrogate in an attribute") << "attribute" << QString::fromUtf8(kUnsafeTextMessage);
    QTest::newRow("257 levels built in memory") << "deep" << QStringLiteral("配置信息嵌套超过256层");
    QTest::newRow("instruction target with a backquote") << "target" << QString::fromUtf8(kUnsafeTextMessage);
    QTest::newRow("instruction named xml after the declaration") << "xml" << QString::fromUtf8(kUnsafeTextMessage);
    QTest::newRow("comment holding a double hyphen") << "comment" << QString::fromUtf8(kUnsafeTextMessage);
    QTest::newRow("element name with a blank") << "element" << QString::fromUtf8(kUnsafeTextMessage);
}

void TestDocument::saveRefusesWhatCannotLoad()
{
    QFETCH(QString, problem);
    QFETCH(QString, error);
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    const QString stored = QStringLiteral("<ReportModule><v>1</v></ReportModule>");
    QVERIFY(
        test::queryRows(&dm, QStringLiteral("insert into system_Modules values ('M1', 't', 1, 2, '%1', 1)").arg(stored))
            .isEmpty());
    SqlComponent moduleDS(&dm, QStringLiteral("moduleDS"));
    EditedModule m;
    QCOMPARE(loadModuleForEditing(&moduleDS, QStringLiteral("M1"), 2, m), LoadStatus::Loaded);
    QDomElement v = m.root.firstChildElement(QStringLiteral("v"));
    if (problem == QLatin1String("control")) {
        v.appendChild(m.doc.createTextNode(QStringLiteral("a") + QChar(0x01)));
    } else if (problem == QLatin1String("attribute")) {
        v.setAttribute(QStringLiteral("x"), QString(QChar(0xD800)));
    } else if (problem == QLatin1String("target")) {
        // The instruction goes before the root, at document level.
        m.doc.insertBefore(m.doc.createProcessingInstruction(QStringLiteral("a`b"), QString()), m.root);
    } else if (problem == QLatin1String("xml")) {
        // An instruction target of "XML" in upper case must be refused as well.
        m.doc.insertBefore(m.doc.createProcessingInstruction(QStringLiteral("XML"), QStringLiteral("v=\"1\"")), m.root);
    } else if (problem == QLatin1String("comment")) {
        v.appendChild(m.doc.createComment(QStringLiteral("a--b")));
    } else if (problem == QLatin1String("element")) {
        v.appendChild(m.doc.createElement(QStringLiteral("a b")));
    } else {
        QDomElement e = v;
        // The root is level 1 and <v> level 2, so levels 3 to 257 add 255 nested elements and
        // reach 257, one over the limit.
        for (int level = 3; level <= 257; ++level)
            e = e.appendChild(m.doc.createElement(QStringLiteral("a"))).toElement();
    }
    QString why;
    QVERIFY(!saveModuleConfiguration(&dm, m, &why));
    QCOMPARE(why, error);
    // The refused save leaves the stored row exactly as it was inserted.
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select Configuration from system_Modules")), QStringList{stored});
}

void TestDocument::whatLoadsSavesAndLoadsAgain_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("saved"); // after the declaration; empty: not compared

    const QString root = QStringLiteral("<ReportModule><v>1</v></ReportModule>");
    // The rows cover instructions and comments outside the root: some bad targets are dropped on
    // load, some texts are refused, and name targets and comments are kept.
    QTest::newRow("instruction target with a backquote is dropped") << "<?a`b?>" + root << true << root;
    QTest::newRow("instruction target with a backquote and data is refused")
        << "<?a`b c?>" + root << false << QString();
    QTest::newRow("instruction target with a control character is dropped")
        << QStringLiteral("<?a") + QChar(0x01) + QStringLiteral("b?>") + root << true << root;
    QTest::newRow("instruction target starting with a digit is refused") << "<?1a?>" + root << false << QString();
    // A target that the reader would refuse once written is dropped on load rather than carried
    // into the saved text.
    QTest::newRow("instruction target the reader refuses once written is dropped")
        << QStringLiteral("<?\uFFFD\uFFFDb?>") + root << true << root;
    QTest::newRow("instruction after the root with a bad target is dropped") << root + "<?a`b?>" << true << root;
    // Kept nodes before the root are each followed by a newline in the saved text.
    QTest::newRow("instruction with a name target is kept") << "<?pi data?>" + root << true << "<?pi data?>\n" + root;
    QTest::newRow("instruction with a Chinese target is kept")
        << QStringLiteral("<?处理 x?>") + root << true << QStringLiteral("<?处理 x?>\n") + root;
    QTest::newRow("comment before the root is kept") << "<!--c-->" + root << true << "<!--c-->\n" + root;
}

// The rule for every document: a text that loads is saved into one that loads again, the same.
void TestDocument::whatLoadsSavesAndLoadsAgain()
{
    QFETCH(QString, text);
    QFETCH(bool, loads);
    QFETCH(QString, saved);
    const ParsedDocument p = parseConfiguration(text, 2);
    QCOMPARE(p.ok(), loads);
    if (!p.ok())
        return;
    // An empty string means no saving problem is found in any document that loaded.
    QCOMPARE(documentSavingProblem(p.doc), QString());
    const QString once = serializeDocument(p.doc);
    if (!saved.isEmpty())
        QCOMPARE(once, declaration() + saved);
    const ParsedDocument again = parseConfiguration(once, 2);
    QVERIFY2(again.ok(), qPrintable(again.error));
    // The reloaded document must serialize to the same text, so what loads survives one full round
    // unchanged.
    QCOMPARE(serializeDocument(again.doc), once);
}

// QTEST_MAIN supplies main and runs every slot; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestDocument)
#include "tst_document.moc"
