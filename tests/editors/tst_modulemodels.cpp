/*
 * Unit tests for the three document models that hold a report, add-on or chart module's
 * configuration as XML: how each completes missing elements when loaded or read, how it reads
 * values, and how its edits change the stored text or refuse it. Each test loads a text with
 * setText, calls the model, and compares text() after body() strips the declaration line. Most
 * cases are data rows giving the stored XML, the call, the expected result and the expected XML,
 * so a change in element order or placement shows as a text mismatch. No widgets are created, so
 * the run needs no GUI.
 */
#include "editors/model/AddOnModuleModel.h"
#include "editors/model/ChartModuleModel.h"
#include "editors/model/ReportModuleModel.h"
#include "store/codes.h"

#include <QtTest>

using namespace quorel;

// Needed so addColumn and QFETCH can carry these types in test rows.
Q_DECLARE_METATYPE(ReportColumn)
Q_DECLARE_METATYPE(ReportModuleModel::Result)

namespace {
// The stored text without its declaration line, which is the same for every document.
QString body(const QString &text)
{
    // For example "<?xml version...?>\n<R/>" gives "<R/>"; the +3 skips the three characters
    // "?>\n", and a text with no declaration is returned whole.
    const qsizetype end = text.indexOf(QLatin1String("?>\n"));
    return end < 0 ? text : text.mid(end + 3);
}

// A column written in full, as the editor writes one.
QString field(const QString &name, const QString &title, const QString &sum = QStringLiteral("false"))
{
    // The width, font and size are the defaults the model writes for a bare column, so a completed
    // column compares equal to this text.
    return QStringLiteral("<Data-Field><fieldName>%1</fieldName><title>%2</title><width>100</width>"
                          "<fontName>宋体</fontName><fontSize>9</fontSize><displaySum>%3</displaySum></Data-Field>")
        .arg(name, title, sum);
}

QString report(const QString &data)
{
    // An empty data gives "<Data></Data>", which the model writes back as "<Data/>".
    return QStringLiteral("<ReportModule><Data>%1</Data></ReportModule>").arg(data);
}

ReportColumn column(const QString &name, const QString &title)
{
    // The same defaults as field(), in the order name, title, width, font name, font size, sum
    // flag.
    return {name, title, QStringLiteral("100"), QStringLiteral("宋体"), QStringLiteral("9"), false};
}
} // namespace

class TestModuleModels : public QObject
{
    Q_OBJECT
private slots:
    void reportCompletesColumns_data();
    void reportCompletesColumns();
    void reportReadsColumns_data();
    void reportReadsColumns();
    void reportColumnEdits_data();
    void reportColumnEdits();
    void reportProperties();
    void addOnEdits_data();
    void addOnEdits();
    void chartCompletes_data();
    void chartCompletes();
    void chartEdits_data();
    void chartEdits();
    void chartValues();
};

void TestModuleModels::reportCompletesColumns_data()
{
    // count is both completeColumns' return and columnCount afterwards.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("completed");

    QTest::newRow("new module gains Data at the end")
        << "<ReportModule/>" << 0 << "<ReportModule><Data/></ReportModule>";
    QTest::newRow("Data appended after the other children")
        << "<ReportModule><selectSQL>select 1</selectSQL></ReportModule>" << 0
        << "<ReportModule><selectSQL>select 1</selectSQL><Data/></ReportModule>";
    // Missing values are appended after the present title in a fixed order, and a missing field
    // name becomes "#".
    QTest::newRow("missing values get their defaults after the present ones")
        << report("<Data-Field><title>T</title></Data-Field>") << 1
        << report("<Data-Field><title>T</title><fieldName>#</fieldName><width>100</width><fontName>宋体</fontName>"
                  "<fontSize>9</fontSize><displaySum>false</displaySum></Data-Field>");
    // Both the empty <Data-Field/> and <x/> are dropped, leaving one column.
    QTest::newRow("empty columns go, first and last")
        << report("<Data-Field/>" + field("a", "A") + "<x/>") << 1 << report(field("a", "A"));
    // Completion does not look at the tag name, so this full column is left as it was.
    QTest::newRow("any element name is a column") << report("<Col><fieldName>a</fieldName><title>A</title><width>"
                                                            "100</width><fontName>宋体</fontName><fontSize>9</"
                                                            "fontSize><displaySum>false</displaySum></Col>")
                                                  << 1
                                                  << report("<Col><fieldName>a</fieldName><title>A</title><width>"
                                                            "100</width><fontName>宋体</fontName><fontSize>9</"
                                                            "fontSize><displaySum>false</displaySum></Col>");
}

void TestModuleModels::reportCompletesColumns()
{
    QFETCH(QString, stored);
    QFETCH(int, count);
    QFETCH(QString, completed);
    ReportModuleModel model;
    QVERIFY(model.setText(stored));
    QCOMPARE(model.completeColumns(), count);
    QCOMPARE(model.columnCount(), count);
    QCOMPARE(body(model.text()), completed);
}

void TestModuleModels::reportReadsColumns_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("displaySum");

    // Entries count from 1; the sixth text is a mark for the sum flag, one mark for true and
    // another for false.
    QTest::newRow("defaults for a bare column")
        << report("<c><title>T</title></c>") << 1 << QStringList{"#", "T", "100", "宋体", "9", "×"} << false;
    QTest::newRow("TRUE in any case counts as true")
        << report(field("a", "A", "TRUE")) << 1 << QStringList{"a", "A", "100", "宋体", "9", "√"} << true;
    QTest::newRow("other text counts as false")
        << report(field("a", "A", "yes")) << 1 << QStringList{"a", "A", "100", "宋体", "9", "×"} << false;
    QTest::newRow("last entry") << report(field("a", "A") + field("b", "B")) << 2
                                << QStringList{"b", "B", "100", "宋体", "9", "×"} << false;
    // With one column, entry 2 is the blank row after it and reads as an empty list.
    QTest::newRow("blank row after the last is no entry") << report(field("a", "A")) << 2 << QStringList() << false;
    QTest::newRow("entry 0 is none") << report(field("a", "A")) << 0 << QStringList() << false;
}

void TestModuleModels::reportReadsColumns()
{
    QFETCH(QString, stored);
    QFETCH(int, entry);
    QFETCH(QStringList, texts);
    QFETCH(bool, displaySum);
    ReportModuleModel model;
    QVERIFY(model.setText(stored));
    QCOMPARE(model.columnTexts(entry), texts);
    const ReportColumn c = model.column(entry);
    QCOMPARE(c.displaySum, displaySum);
    // An empty list means no entry, so only the sum flag, which then reads false, is checked.
    if (!texts.isEmpty()) {
        QCOMPARE(c.fieldName, texts.at(0));
        QCOMPARE(c.width, texts.at(2));
    }
}

void TestModuleModels::reportColumnEdits_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("entry");
    QTest::addColumn<ReportColumn>("values");
    QTest::addColumn<ReportModuleModel::Result>("result");
    QTest::addColumn<QString>("after");

    using R = ReportModuleModel::Result;
    // Entries 1 to 3 are a, b and c, so entry 4 is the blank row; summed differs from x in its sum
    // flag and width.
    const QString three = field("a", "A") + field("b", "B") + field("c", "C");
    const ReportColumn x = column("x", "X");
    ReportColumn summed = x;
    summed.displaySum = true;
    summed.width = "80";

    // Add ignores the entry and always appends.
    QTest::newRow("add to an empty list") << report("") << "add" << 0 << x << R::Done << report(field("x", "X"));
    QTest::newRow("add goes last") << report(three) << "add" << 1 << x << R::Done << report(three + field("x", "X"));
    // Neither trimmed nor checked for duplicates: " a " is stored beside "a".
    QTest::newRow("add keeps texts as typed, duplicates too")
        << report(field("a", "A")) << "add" << 0 << column(" a ", "A") << R::Done
        << report(field("a", "A") + field(" a ", "A"));
    // The checks run field name, then title, then unsafe text, and a refused add writes nothing.
    QTest::newRow("add without field name")
        << report("") << "add" << 0 << column("", "X") << R::NoFieldName << report("");
    QTest::newRow("add without title") << report("") << "add" << 0 << column("x", "") << R::NoTitle << report("");
    QTest::newRow("add with a control character")
        << report("") << "add" << 0 << column("x\x01", "X") << R::Unsafe << report("");
    // The unsafe check covers the font name too, not only the name and title.
    QTest::newRow("add with an unsafe font writes nothing")
        << report("") << "add" << 0 << ReportColumn{"x", "X", "100", "f\x02", "9", false} << R::Unsafe << report("");

    QTest::newRow("modify first") << report(three) << "modify" << 1 << summed << R::Done
                                  << report("<Data-Field><fieldName>x</fieldName><title>X</title><width>80</width>"
                                            "<fontName>宋体</fontName><fontSize>9</fontSize><displaySum>true</"
                                            "displaySum></Data-Field>" +
                                            field("b", "B") + field("c", "C"));
    QTest::newRow("modify last") << report(three) << "modify" << 3 << x << R::Done
                                 << report(field("a", "A") + field("b", "B") + field("x", "X"));
    QTest::newRow("modify TRUE writes lower case")
        << report(field("a", "A", "TRUE")) << "modify" << 1 << summed << R::Done
        << report("<Data-Field><fieldName>x</fieldName><title>X</title><width>80</width><fontName>宋体</fontName>"
                  "<fontSize>9</fontSize><displaySum>true</displaySum></Data-Field>");
    // completeColumns has already appended the missing values; modify then finds fieldName and
    // title by tag, writes them where they stand and keeps the unknown extra.
    QTest::newRow("modify finds values by name, keeps their places")
        << report("<c><title>T</title><fieldName>f</fieldName><extra>e</extra></c>") << "modify" << 1 << x << R::Done
        << report("<c><title>X</title><fieldName>x</fieldName><extra>e</extra><width>100</width><fontName>宋体</"
                  "fontName><fontSize>9</fontSize><displaySum>false</displaySum></c>");
    // Entry 4 is the blank row after the three columns, so nothing is changed.
    QTest::newRow("modify the blank row is ignored")
        << report(three) << "modify" << 4 << x << R::NoEntry << report(three);
    QTest::newRow("modify with no entry") << report(three) << "modify" << 0 << x << R::NoEntry << report(three);
    // Entry 0 would be NoEntry, yet NoFieldName comes back: the values are checked before the
    // entry is looked up.
    QTest::newRow("modify checks before the entry")
        << report(three) << "modify" << 0 << column("", "X") << R::NoFieldName << report(three);
    // U+FFFF is not a character XML may carry, so it is refused like a control character.
    QTest::newRow("modify refuses unsafe text")
        << report(three) << "modify" << 2 << column("x", "X\uFFFF") << R::Unsafe << report(three);

    QTest::newRow("delete first") << report(three) << "delete" << 1 << x << R::Done
                                  << report(field("b", "B") + field("c", "C"));
    QTest::newRow("delete last") << report(three) << "delete" << 3 << x << R::Done
                                 << report(field("a", "A") + field("b", "B"));
    QTest::newRow("delete the only one") << report(field("a", "A")) << "delete" << 1 << x << R::Done
                                         << "<ReportModule><Data/></ReportModule>";
    QTest::newRow("delete the blank row is ignored")
        << report(three) << "delete" << 4 << x << R::NoEntry << report(three);
    QTest::newRow("delete with no entry") << report(three) << "delete" << 0 << x << R::NoEntry << report(three);
    // The expected text is written already collapsed; the replace below leaves it unchanged.
    QTest::newRow("delete from an empty list")
        << report("") << "delete" << 1 << x << R::NoEntry << "<ReportModule><Data/></ReportModule>";
}

void TestModuleModels::reportColumnEdits()
{
    QFETCH(QString, stored);
    QFETCH(QString, edit);
    QFETCH(int, entry);
    QFETCH(ReportColumn, values);
    QFETCH(ReportModuleModel::Result, result);
    QFETCH(QString, after);

    ReportModuleModel model;
    QVERIFY(model.setText(stored));
    // Completed as the editor window does on opening, so every expected text includes the
    // defaults.
    model.completeColumns();
    const ReportModuleModel::Result r = edit == "add"      ? model.addColumn(values)
                                        : edit == "modify" ? model.modifyColumn(entry, values)
                                                           : model.deleteColumn(entry);
    QCOMPARE(r, result);
    // "<Data></Data>" of the fixture reads back as "<Data/>".
    QCOMPARE(body(model.text()), after.replace("<Data></Data>", "<Data/>"));
    // A successful add or modify must read back as the values given; an added column is the last
    // one, numbered columnCount.
    if (r == ReportModuleModel::Result::Done && edit != "delete") {
        const int n = edit == "add" ? model.columnCount() : entry;
        QCOMPARE(model.column(n), values);
    }
}

void TestModuleModels::reportProperties()
{
    ReportModuleModel model;
    QVERIFY(model.setText("<ReportModule><height>5</height></ReportModule>"));
    // Reading never creates.
    QCOMPARE(model.property("selectSQL"), QString());
    QCOMPARE(model.property("height"), "5");
    // Data is present though only reads happened, while selectSQL was not created.
    QCOMPARE(body(model.text()), "<ReportModule><height>5</height><Data/></ReportModule>");

    // The three together; a width alone also creates the header, empty.
    QVERIFY(model.setHeaderAndSize("", "300", "5"));
    QCOMPARE(body(model.text()), "<ReportModule><height>5</height><Data/><reportHeader/><width>300</width>"
                                 "</ReportModule>");
    // A refused header keeps its value; the others are written all the same.
    QVERIFY(model.setHeaderAndSize("H", "300", "5"));
    // The call returns false because the header is refused, yet width and height become 400 and 6.
    QVERIFY(!model.setHeaderAndSize("bad\x07", "400", "6"));
    QCOMPARE(model.property("reportHeader"), "H");
    QCOMPARE(model.property("width"), "400");
    QCOMPARE(model.property("height"), "6");

    // A newline is accepted in the query; the control character is refused and the earlier query
    // stays.
    QVERIFY(model.setSelectSql("select *\nfrom t"));
    QVERIFY(!model.setSelectSql("x\x01"));
    QCOMPARE(model.property("selectSQL"), "select *\nfrom t");

    // The permission section is appended once, at the end.
    QDomElement auth = model.authentication();
    QCOMPARE(auth.tagName(), "Authentication");
    QCOMPARE(model.authentication(), auth);
    QCOMPARE(model.root().lastChildElement().tagName(), "Authentication");

    // A text that is not a report keeps the document as it was.
    const QString before = model.text();
    // A different root and an unclosed element are both refused before anything is replaced.
    QVERIFY(!model.setText("<ChartModule/>"));
    QVERIFY(!model.setText("<ReportModule>"));
    QCOMPARE(model.text(), before);
}

void TestModuleModels::addOnEdits_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("after");

    // A null url means setUrl is never called; loading alone appends an empty Url.
    QTest::newRow("new module: Url first, empty")
        << "<AddOnModule/>" << QString() << QStringList() << true << "<AddOnModule><Url/></AddOnModule>";
    // Leading and trailing blanks stay, and the ampersand is escaped only when the text is written
    // out.
    QTest::newRow("address stored as typed") << "<AddOnModule/>"
                                             << " http://h/a?b=1&c " << QStringList() << true
                                             << "<AddOnModule><Url> http://h/a?b=1&amp;c </Url></AddOnModule>";
    // section() appends a section on first use and returns it afterwards, so Check appears once
    // though asked for twice.
    QTest::newRow("sections in the order of first use")
        << "<AddOnModule/>"
        << "p.aspx" << QStringList{"Check", "Authentication", "Check", "Warning"} << true
        << "<AddOnModule><Url>p.aspx</Url><Check/><Authentication/><Warning/></AddOnModule>";
    QTest::newRow("Url appended after the stored children")
        << "<AddOnModule><Warning><w/></Warning></AddOnModule>"
        << "p" << QStringList{"Warning"} << true << "<AddOnModule><Warning><w/></Warning><Url>p</Url></AddOnModule>";
    // Only the first Url is rewritten; the second stays as stored.
    QTest::newRow("the first Url is the address")
        << "<AddOnModule><Url>a</Url><Url>b</Url></AddOnModule>"
        << "c" << QStringList() << true << "<AddOnModule><Url>c</Url><Url>b</Url></AddOnModule>";
    QTest::newRow("emptied address") << "<AddOnModule><Url>a</Url></AddOnModule>"
                                     << "" << QStringList() << true << "<AddOnModule><Url/></AddOnModule>";
    QTest::newRow("unsafe address keeps the stored one")
        << "<AddOnModule><Url>a</Url></AddOnModule>"
        << "b\x01" << QStringList() << false << "<AddOnModule><Url>a</Url></AddOnModule>";
}

void TestModuleModels::addOnEdits()
{
    QFETCH(QString, stored);
    QFETCH(QString, url);
    QFETCH(QStringList, sections);
    QFETCH(bool, written);
    QFETCH(QString, after);

    AddOnModuleModel model;
    // Before any text is loaded the model has no document, and setUrl refuses.
    QVERIFY(!model.isLoaded());
    QVERIFY(!model.setUrl("x"));
    QVERIFY(model.setText(stored));
    QVERIFY(model.isLoaded());
    if (!url.isNull())
        QCOMPARE(model.setUrl(url), written);
    for (const QString &name : sections)
        QCOMPARE(model.section(name).tagName(), name);
    QCOMPARE(body(model.text()), after);
    // After a write url() is the typed text; otherwise it is the text of the first stored Url.
    QCOMPARE(model.url(), written && !url.isNull() ? url : model.root().firstChildElement("Url").text());
}

namespace {
// Sections setText appends when missing, as completeLines fills them: series and group lines with
// empty name and title, four data lines, then the permission section.
const QString kCompletedChart = QStringLiteral(
    "<Seria-Field><fieldName/><title/></Seria-Field><Group-Field><fieldName/><title/></Group-Field>"
    "<Data-Fields><Data-Field><fieldName/><title/></Data-Field><Data-Field><fieldName/><title/></Data-Field>"
    "<Data-Field><fieldName/><title/></Data-Field><Data-Field><fieldName/><title/></Data-Field></Data-Fields>"
    "<Authentication/>");
// Reading each of these names appends its element when missing, in this order, after what the
// document already holds.
const QStringList kChartValues = {"selectSQL", "type",   "subtype",    "reportHeader",
                                  "width",     "height", "chartWidth", "chartHeight"};
} // namespace

void TestModuleModels::chartCompletes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("completed");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("new module: sections, four data fields, then the values in reading order")
        << "<ChartModule/>"
        << "<ChartModule>" + kCompletedChart +
               "<selectSQL/><type/><subtype/><reportHeader/><width/><height/><chartWidth/><chartHeight/>"
               "</ChartModule>"
        << QStringList(6, QString());
    // Data-Fields was stored, so it stays first and the other sections follow it; only the first
    // four children a to d get missing fieldName and title, while e and f stay as stored.
    QTest::newRow("six data fields are kept, the first four shown")
        << "<ChartModule><Data-Fields><a><fieldName>1</fieldName></a><b><fieldName>2</fieldName></b><c/><d/>"
           "<e><fieldName>5</fieldName></e><f/></Data-Fields></ChartModule>"
        << "<ChartModule><Data-Fields><a><fieldName>1</fieldName><title/></a><b><fieldName>2</fieldName><title/></b>"
           "<c><fieldName/><title/></c><d><fieldName/><title/></d><e><fieldName>5</fieldName></e><f/></Data-Fields>"
           "<Seria-Field><fieldName/><title/></Seria-Field><Group-Field><fieldName/><title/></Group-Field>"
           "<Authentication/><selectSQL/><type/><subtype/><reportHeader/><width/><height/><chartWidth/>"
           "<chartHeight/></ChartModule>"
        << QStringList{"", "", "1", "2", "", ""};
    // The stored type text is kept and not appended again; the series line is read by name though
    // title comes first.
    QTest::newRow("values read by name, stored codes kept")
        << "<ChartModule><type>gone</type><Seria-Field><title>T</title><fieldName>s</fieldName></Seria-Field>"
           "</ChartModule>"
        << "<ChartModule><type>gone</type><Seria-Field><title>T</title><fieldName>s</fieldName></Seria-Field>"
           "<Group-Field><fieldName/><title/></Group-Field><Data-Fields><Data-Field><fieldName/><title/></Data-Field>"
           "<Data-Field><fieldName/><title/></Data-Field><Data-Field><fieldName/><title/></Data-Field><Data-Field>"
           "<fieldName/><title/></Data-Field></Data-Fields><Authentication/><selectSQL/><subtype/><reportHeader/>"
           "<width/><height/><chartWidth/><chartHeight/></ChartModule>"
        << QStringList{"s", "", "", "", "", ""};
}

void TestModuleModels::chartCompletes()
{
    QFETCH(QString, stored);
    QFETCH(QString, completed);
    QFETCH(QStringList, fields);

    ChartModuleModel model;
    QVERIFY(!model.isLoaded());
    QVERIFY(model.setText(stored));
    // As the window opens it: the sections, the lines, then the inspector's values.
    model.completeLines();
    for (const QString &name : kChartValues)
        model.value(name);
    QCOMPARE(body(model.text()), completed);
    QStringList shown;
    for (int line = 0; line < ChartModuleModel::kLineCount; ++line)
        shown << model.lineField(line);
    QCOMPARE(shown, fields);
    // The permission section is the one setText appended, not a second copy.
    QCOMPARE(model.authentication(), model.root().firstChildElement("Authentication"));
}

void TestModuleModels::chartEdits_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("after");

    // Cast to int so the rows need no metatype for LineWrite.
    const auto written = int(ChartModuleModel::LineWrite::Written);
    const auto unsafe = int(ChartModuleModel::LineWrite::Unsafe);
    const auto noTarget = int(ChartModuleModel::LineWrite::NoTarget);
    const QString dataFields = "<Data-Fields><Data-Field><fieldName>p1</fieldName><title>t1</title></Data-Field>"
                               "<Data-Field><fieldName/><title/></Data-Field></Data-Fields>";

    // A name write (title false) replaces the first child's text.
    QTest::newRow("series field") << "<Seria-Field><fieldName>a</fieldName><title>b</title></Seria-Field>"
                                  << int(ChartModuleModel::kSeriaLine) << false << "ab" << written
                                  << "<Seria-Field><fieldName>ab</fieldName><title>b</title></Seria-Field>";
    QTest::newRow("group title emptied") << "<Group-Field><fieldName>a</fieldName><title>b</title></Group-Field>"
                                         << int(ChartModuleModel::kGroupLine) << true << "" << written
                                         << "<Group-Field><fieldName>a</fieldName><title/></Group-Field>";
    QTest::newRow("first data field") << dataFields << 2 << true << "T" << written
                                      << "<Data-Fields><Data-Field><fieldName>p1</fieldName><title>T</title>"
                                         "</Data-Field><Data-Field><fieldName/><title/></Data-Field></Data-Fields>";
    QTest::newRow("last data field present") << dataFields << 3 << false << "f" << written
                                             << "<Data-Fields><Data-Field><fieldName>p1</fieldName><title>t1</title>"
                                                "</Data-Field><Data-Field><fieldName>f</fieldName><title/>"
                                                "</Data-Field></Data-Fields>";
    // A write goes by child position: the first child is written as the name whatever its tag, so
    // the title element gets x.
    QTest::newRow("by position, whatever the names")
        << "<Seria-Field><title>t</title><fieldName>f</fieldName></Seria-Field>" << int(ChartModuleModel::kSeriaLine)
        << false << "x" << written << "<Seria-Field><title>x</title><fieldName>f</fieldName></Seria-Field>";
    QTest::newRow("a data field not there") << dataFields << 4 << false << "x" << noTarget << dataFields;
    // The lines run 0 to 5, so 6 names no line at all.
    QTest::newRow("no line after the fourth data field") << dataFields << 6 << false << "x" << noTarget << dataFields;
    // A title write needs a second child; with only fieldName there is none.
    QTest::newRow("no second child for the title")
        << "<Seria-Field><fieldName>a</fieldName></Seria-Field>" << int(ChartModuleModel::kSeriaLine) << true << "x"
        << noTarget << "<Seria-Field><fieldName>a</fieldName></Seria-Field>";
    QTest::newRow("unsafe text keeps the value")
        << "<Seria-Field><fieldName>a</fieldName><title>b</title></Seria-Field>" << int(ChartModuleModel::kSeriaLine)
        << false << "a\x01" << unsafe << "<Seria-Field><fieldName>a</fieldName><title>b</title></Seria-Field>";
}

void TestModuleModels::chartEdits()
{
    QFETCH(QString, stored);
    QFETCH(int, line);
    QFETCH(bool, title);
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(QString, after);

    ChartModuleModel model;
    QVERIFY(model.setText("<ChartModule>" + stored + "</ChartModule>"));
    // The sections the model appended follow what was stored.
    const QString appended = body(model.text()).mid(QString("<ChartModule>" + stored).size());
    QCOMPARE(int(model.setLineText(line, title, text)), result);
    QCOMPARE(body(model.text()), "<ChartModule>" + after + appended);
}

void TestModuleModels::chartValues()
{
    ChartModuleModel model;
    // A stored type is read as is, whatever its text.
    QVERIFY(model.setText("<ChartModule><type>gone</type></ChartModule>"));
    QCOMPARE(model.value("type"), "gone");
    QVERIFY(model.setValue("type", "bar"));
    QVERIFY(model.setValue("chartWidth", "300"));
    // An empty value is written as an empty element, not removed.
    QVERIFY(model.setValue("type", ""));
    // A refused text is not written, and its element is not appended either.
    QVERIFY(!model.setValue("subtype", "x\x01"));
    // type keeps its place, the empty sections follow as setText appended them, and chartWidth is
    // appended last by setValue.
    QCOMPARE(body(model.text()), "<ChartModule><type/><Seria-Field/><Group-Field/><Data-Fields/><Authentication/>"
                                 "<chartWidth>300</chartWidth></ChartModule>");
    QCOMPARE(model.value("chartWidth"), "300");
}

// The models need no widgets, so no GUI application is created.
QTEST_GUILESS_MAIN(TestModuleModels)
#include "tst_modulemodels.moc"
