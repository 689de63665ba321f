#include "StoreSupport.h"
#include "designer/model/DatabaseBuild.h"
#include "designer/model/SqliteTables.h"
#include "designer/model/TableScript.h"
#include "designer/model/WorkFlowModule.h"
#include "designer/model/WorkFlowSubTable.h"
#include "store/DM.h"
#include "store/Statements.h"
#include "store/codes.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace quorel;

// QtTest runs every private slot as a test, and each slot ending in _data supplies the rows for
// the slot of the same name without that suffix; Q_OBJECT and the moc include at the end are
// needed for the slots to be found.
class TestTableScript : public QObject
{
    Q_OBJECT
private slots:
    void goldenScripts_data();
    void goldenScripts();
    void sqlViewLines();
    void toolPrintsScript_data();
    void toolPrintsScript();
    void buildCreatesTables();
    void failedBuildChangesNothing_data();
    void failedBuildChangesNothing();
    void recordsReport();
    void subFieldsCompletedOnLoad_data();
    void subFieldsCompletedOnLoad();
    void demoTripModuleHasEveryColumn();
    void hostileNamesStayNames_data();
    void hostileNamesStayNames();
    void lengthsThatAreNoWord_data();
    void lengthsThatAreNoWord();
};

namespace {

// Reads a golden or input file from the scripts fixture directory. qFatal stops the whole run when
// the file is missing, so a lost golden never gets compared as an empty array.
QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(QUOREL_FIXTURES_DIR "/scripts/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// Wraps fromConfiguration with an empty third argument and 0. When parsing fails it logs the error
// text and returns null, so callers test the pointer before using it.
std::unique_ptr<TWorkFlowModule> load(const QString &text, const QString &name)
{
    QString error;
    auto m = TWorkFlowModule::fromConfiguration(text, name, QString(), 0, &error);
    if (!m)
        qWarning() << error;
    return m;
}

// Registers a module in the catalogue through the prepared statement. The title repeats the name,
// and the auth type and small class id are fixed at 1. Every value is bound rather than spliced,
// so names with quotes or brackets go in as data; the result is whether exec succeeded.
bool insertModule(TDMFrm *dm, const QString &name, int type, const QString &configuration)
{
    QSqlQuery q(dm->database());
    q.prepare(QString::fromUtf8(sql::insertModule));
    q.bindValue(":name", name);
    q.bindValue(":Title", name);
    q.bindValue(":AuthType", 1);
    q.bindValue(":ModuleType", type);
    q.bindValue(":Configuration", configuration);
    q.bindValue(":SmallClassId", 1);
    return q.exec();
}

// Runs one raw statement and returns false on any SQL error, which lets tests assert that a
// constraint refused an insert.
bool exec(TDMFrm *dm, const QString &statement)
{
    QSqlQuery q(dm->database());
    return q.exec(statement);
}

// Columns as SQLite describes them: name, type (upper case), notnull, default, pk.
QStringList columns(TDMFrm *dm, const QString &table)
{
    // The table name is spliced into a quoted literal, so this is only used for plain names; as
    // the expected rows show, a missing default reads as NULL and each row's fields are joined
    // with '|'.
    QStringList out = test::queryRows(dm, QString("select name, upper(type), \"notnull\", dflt_value, pk from "
                                                  "pragma_table_info('%1')")
                                              .arg(table));
    return out;
}

// Columns of a table of any name, as SQLite describes them: name, type (upper case), notnull.
QStringList boundColumns(TDMFrm *dm, const QString &table)
{
    QSqlQuery q(dm->database());
    q.prepare("select name, upper(type), \"notnull\" from pragma_table_info(?)");
    q.addBindValue(table);
    QStringList out;
    // On failure the error text comes back as the only element, so the caller's comparison fails
    // and prints the message.
    if (!q.exec())
        return {q.lastError().text()};
    while (q.next())
        out << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
    return out;
}

// The lines of a sub-table's script between parentNumber and the key: one per column.
QStringList subTableColumnLines(const QString &script, const QString &subTable)
{
    const QStringList lines = scriptLines(script);
    // Only an exact header line matches; a name that the script writes with doubled brackets would
    // not be found this way.
    qsizetype i = lines.indexOf("CREATE TABLE [" + subTable + "] (");
    if (i < 0)
        return {"no table " + subTable};
    // Skips the header line and the two lines after it, which are the id and parentNumber columns,
    // so i lands on the first column taken from the document.
    i += 3;
    QStringList out;
    // Stops at the key constraint line; if there is none, collection runs to the end of the
    // script.
    for (; i < lines.size() && !lines.at(i).startsWith("\tCONSTRAINT"); ++i)
        out << lines.at(i);
    return out;
}

// The script with every bracketed name and every string literal emptied: what is left is the
// shape of its statements. The names and literals, unescaped, go to `tokens` in order.
QString skeleton(const QString &script, QStringList *tokens)
{
    QString out;
    // Single pass over the script. Outside a name or literal every character is copied; inside
    // one, only the matching close character is special.
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar open = script.at(i);
        if (open != u'[' && open != u'\'') {
            out += open;
            continue;
        }
        // Square brackets close with ']' and string literals close with the quote itself. A '['
        // inside a literal or a quote inside brackets is therefore just part of the token.
        const QChar close = open == u'[' ? u']' : u'\'';
        QString token;
        for (++i; i < script.size(); ++i) {
            if (script.at(i) != close) {
                token += script.at(i);
            } else if (i + 1 < script.size() && script.at(i + 1) == close) {
                token += close;
                ++i;
            } else {
                // A single close character ends the token. If the script ends first, the token
                // takes the rest of it.
                break;
            }
        }
        // The emptied pair keeps the statement shape. For example "DROP TABLE [x];" becomes "DROP
        // TABLE [];" with "x" pushed to tokens.
        out += open;
        out += close;
        *tokens << token;
    }
    return out;
}

// A module with automatic numbering, fields of several kinds, a sub-table with four columns and a
// sub-table without a subTable element. The build test expects the AddOnFiles field and the
// sub-table's CheckBoxs column to produce no column. It also expects "True" in any letter case to
// make a column nullable.
const char kGood[] =
    "<WorkFlowModule><NumberFormat><type>auto</type></NumberFormat><Data>"
    "<Data-Field><type>TextBox</type><name>XM</name><canNull>false</canNull><length>20</length></Data-Field>"
    "<Data-Field><type>IntBox</type><name>SL</name><canNull>True</canNull></Data-Field>"
    "<Data-Field><type>AddOnFiles</type><name>FJ</name></Data-Field>"
    "<Data-Field><type>MutiLineTextBox</type><name>BZ</name><canNull>true</canNull></Data-Field>"
    "<Data-Field><type>CheckBoxs</type><name>QR</name><canNull>false</canNull><length>5</length></Data-Field>"
    "<Data-Field><type>SubTable</type><name>GOOD_MX</name><subTable>"
    "<Sub-Field><type>DateSelectBox</type><name>RQ</name><canNull>false</canNull></Sub-Field>"
    "<Sub-Field><type>FloatBox</type><name>JE</name><canNull>true</canNull></Sub-Field>"
    "<Sub-Field><type>DropDownList</type><name>LX</name><canNull>false</canNull></Sub-Field>"
    "<Sub-Field><type>CheckBoxs</type><name>XZ</name><canNull>false</canNull></Sub-Field>"
    "</subTable></Data-Field>"
    "<Data-Field><type>SubTable</type><name>GOOD_EMPTY</name></Data-Field>"
    "</Data></WorkFlowModule>";

} // namespace

// Each row names a fixture pair (.xml input and .sql golden), the module name, and the expected
// TableNames; in every row with sub-tables they come before the module's own table.
void TestTableScript::goldenScripts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QStringList>("tables");
    QTest::newRow("no fields, automatic numbering") << "no-fields"
                                                    << "KONG" << QStringList{"KONG"};
    QTest::newRow("manual numbering without a Number field") << "manual-without-number"
                                                             << "KHXX" << QStringList{"KHXX"};
    QTest::newRow("manual numbering with a Number field") << "manual-with-number"
                                                          << "DDXX" << QStringList{"DDXX"};
    QTest::newRow("attachments between two text boxes: an empty line") << "addon-between-textboxes"
                                                                       << "FJSQ" << QStringList{"FJSQ"};
    QTest::newRow("memo only in the sub-table") << "memo-in-subtable"
                                                << "MXSQ" << QStringList{"MXB", "MXSQ"};
    QTest::newRow("check boxes and nullability words") << "checkboxs"
                                                       << "DXK" << QStringList{"DXK"};
    QTest::newRow("two sub-tables, odd and incomplete columns, one never opened")
        << "two-subtables"
        << "LYSQ" << QStringList{"MX1", "MX2", "LYSQ"};
}

void TestTableScript::goldenScripts()
{
    QFETCH(QString, file);
    QFETCH(QString, module);
    QFETCH(QStringList, tables);
    auto m = load(QString::fromUtf8(fixture(file + ".xml")), module);
    QVERIFY(m);
    // The comparison is on UTF-8 bytes, so line endings and encoding must match the golden
    // exactly.
    QCOMPARE(m->TableScript().toUtf8(), fixture(file + ".sql"));
    QCOMPARE(m->TableNames(), tables);
    // Writing the script never touches the document.
    const QString document = m->DocumentText();
    m->TableScript();
    QCOMPARE(m->DocumentText(), document);
}

void TestTableScript::sqlViewLines()
{
    auto m = load(QString::fromUtf8(fixture("memo-in-subtable.xml")), "MXSQ");
    const QStringList lines = scriptLines(m->TableScript());
    // The first line that is exactly ") ON [PRIMARY]" ends a table without a TEXTIMAGE clause.
    const qsizetype end = lines.indexOf(") ON [PRIMARY]");
    QVERIFY(end > 0);
    // Two blank lines separate that table's statements from the existence test that opens the
    // statements for the sub-table MXB.
    QCOMPARE(lines.mid(end + 1, 3),
             (QStringList{"", "",
                          "if exists (select * from sysobjects where id = OBJECT_ID('[MXB]') and "
                          "OBJECTPROPERTY(id, 'IsUserTable') = 1)"}));
    // The last table's closing line carries TEXTIMAGE_ON and is followed by one empty element, so
    // the script ends with a line break.
    QCOMPARE(lines.last(), "");
    QCOMPARE(lines.at(lines.size() - 2), ") ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]");
}

// Rows with exit code 0 compare standard output to a golden. Rows with exit code 1 need empty
// output and the module name somewhere in standard error.
void TestTableScript::toolPrintsScript_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("golden");
    QTest::newRow("two sub-tables") << "LYSQ" << 0 << "two-subtables.sql";
    // The tool is a new process, so its unnamed-field counter starts at 0, unlike the shared
    // in-process counter used in subFieldsCompletedOnLoad.
    QTest::newRow("fields without names number from 0 in a fresh program") << "WMZ" << 0 << "unnamed-fields.sql";
    QTest::newRow("columns without names number from 0 over the module's sub-tables")
        << "WMZL" << 0 << "unnamed-columns.sql";
    QTest::newRow("unknown module") << "NOPE" << 1 << "";
    QTest::newRow("report module") << "BB" << 1 << "";
    QTest::newRow("document that does not load") << "BAD" << 1 << "";
}

void TestTableScript::toolPrintsScript()
{
    QFETCH(QString, module);
    QFETCH(int, exitCode);
    QFETCH(QString, golden);
    test::ProgramDir dir;
    const QString db = dir.makeCatalogue();
    {
        TDMFrm dm;
        QVERIFY(test::connectSqlite(&dm, db));
        QVERIFY(insertModule(&dm, "LYSQ", WorkflowModule, QString::fromUtf8(fixture("two-subtables.xml"))));
        QVERIFY(insertModule(&dm, "WMZ", WorkflowModule,
                             "<WorkFlowModule><Data><Data-Field><type>IntBox</type></Data-Field>"
                             "<Data-Field><type>FloatBox</type></Data-Field></Data></WorkFlowModule>"));
        QVERIFY(insertModule(&dm, "WMZL", WorkflowModule,
                             "<WorkFlowModule><Data><Data-Field><type>SubTable</type><name>WMZ_MX</name><subTable>"
                             "<Sub-Field><type>IntBox</type></Sub-Field>"
                             "<Sub-Field><type>TextBox</type><name>B</name><canNull>true</canNull></Sub-Field>"
                             "<Sub-Field><type>FloatBox</type></Sub-Field></subTable></Data-Field>"
                             "<Data-Field><type>SubTable</type><name>WMZ_MX2</name><subTable><Sub-Field/>"
                             "</subTable></Data-Field></Data></WorkFlowModule>"));
        // A report module with its initial document: the tool must refuse it because it is not a
        // workflow module.
        QVERIFY(insertModule(&dm, "BB", ReportModule, initialDocument(ReportModule)));
        // Unclosed XML, so the stored document fails to load in the tool.
        QVERIFY(insertModule(&dm, "BAD", WorkflowModule, "<WorkFlowModule><Data>"));
    }
    QProcess tool;
    tool.start(QUOREL_TOOL, {"table-script", db, module});
    // Thirty seconds is the limit; a tool that hangs fails the test instead of blocking it.
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), exitCode);
    const QByteArray out = tool.readAllStandardOutput();
    const QByteArray err = tool.readAllStandardError();
    if (exitCode == 0) {
        QCOMPARE(out, fixture(golden));
        QCOMPARE(err, QByteArray());
    } else {
        QCOMPARE(out, QByteArray());
        QVERIFY(err.contains(module.toUtf8()));
    }
}

void TestTableScript::buildCreatesTables()
{
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    auto m = load(kGood, "GOOD");
    // The build runs the module's script against the connected catalogue and reports success and
    // an error text in BuildResult.
    const BuildResult built = RunTableScript(&dm, *m);
    QVERIFY2(built.ok, qPrintable(built.error));
    // A successful build must not leave a transaction open on the connection.
    QVERIFY(!dm.InTransaction());
    // Number comes first as the VARCHAR(50) key, FJ is absent, and five bookkeeping columns follow
    // the document's fields. Of these, CheckState and CreateUser default to 0 and the two times
    // default to CURRENT_TIMESTAMP.
    QCOMPARE(
        columns(&dm, "GOOD"),
        (QStringList{"Number|VARCHAR(50)|1|NULL|1", "XM|VARCHAR(20)|1|NULL|0", "SL|INT|0|NULL|0", "BZ|TEXT|0|NULL|0",
                     "QR|VARCHAR(5)|1|NULL|0", "NextChecker|VARCHAR(50)|0|NULL|0", "CheckState|SMALLINT|1|0|0",
                     "CreateUser|VARCHAR(50)|1|0|0", "CreateTime|DATETIME|1|CURRENT_TIMESTAMP|0",
                     "CheckLimitTime|DATETIME|1|CURRENT_TIMESTAMP|0"}));
    // id is declared INTEGER PRIMARY KEY, which SQLite numbers itself, and the CheckBoxs column XZ
    // produces no column.
    QCOMPARE(columns(&dm, "GOOD_MX"),
             (QStringList{"id|INTEGER|0|NULL|1", "parentNumber|VARCHAR(50)|1|NULL|0", "RQ|DATETIME|1|NULL|0",
                          "JE|FLOAT|0|NULL|0", "LX|VARCHAR(50)|1|NULL|0"}));
    QCOMPARE(columns(&dm, "GOOD_EMPTY"), (QStringList{"id|INTEGER|0|NULL|1", "parentNumber|VARCHAR(50)|1|NULL|0"}));

    // The defaults fill a record, the key refuses a second Number, the sub-table numbers its rows.
    QVERIFY(exec(&dm, "insert into GOOD (Number, XM, QR) values ('N1', 'a', 'b')"));
    // Only Number, XM and QR are given, so the other values come from the defaults: CheckState 0,
    // CreateUser 0 and a filled CreateTime.
    QCOMPARE(test::queryRows(&dm, "select CheckState, CreateUser, CreateTime is not null from GOOD"),
             QStringList{"0|0|1"});
    // A second record with Number N1 breaks the primary key and must be refused.
    QVERIFY(!exec(&dm, "insert into GOOD (Number, XM, QR) values ('N1', 'c', 'd')"));
    QVERIFY(exec(&dm, "insert into GOOD_MX (parentNumber, RQ, LX) values ('N1', '2024-01-01', 'x')"));
    QVERIFY(exec(&dm, "insert into GOOD_MX (parentNumber, RQ, LX) values ('N1', '2024-01-02', 'y')"));
    // Rows inserted without an id get 1 and then 2.
    QCOMPARE(test::queryRows(&dm, "select id from GOOD_MX"), (QStringList{"1", "2"}));

    // Building again drops the records.
    QVERIFY(RunTableScript(&dm, *m).ok);
    QCOMPARE(test::queryRows(&dm, "select count(*) from GOOD"), QStringList{"0"});
}

void TestTableScript::failedBuildChangesNothing_data()
{
    QTest::addColumn<QString>("document");
    // Wraps a numbering kind and field markup into a full module document.
    auto doc = [](const QString &numbering, const QString &fields) {
        return "<WorkFlowModule><NumberFormat><type>" + numbering + "</type></NumberFormat><Data>" + fields +
               "</Data></WorkFlowModule>";
    };
    // A valid sub-table appended to some rows, so the build must also undo its work on a second
    // table.
    const QString sub = "<Data-Field><type>SubTable</type><name>GOOD_MX</name><subTable>"
                        "<Sub-Field><type>IntBox</type><name>N</name><canNull>false</canNull></Sub-Field>"
                        "</subTable></Data-Field>";
    QTest::newRow("manual numbering without a Number field")
        << doc("manual", "<Data-Field><type>TextBox</type><name>XM</name><length>9</length></Data-Field>" + sub);
    QTest::newRow("manual numbering with a nullable Number field")
        << doc("manual", "<Data-Field><type>TextBox</type><name>Number</name><canNull>TRUE</canNull></Data-Field>");
    QTest::newRow("empty length") << doc("auto", "<Data-Field><type>TextBox</type><name>XM</name><length></length>"
                                                 "</Data-Field>" +
                                                     sub);
    QTest::newRow("length that is no size")
        << doc("auto", "<Data-Field><type>CheckBoxs</type><name>XM</name><length>5) , x int</length></Data-Field>");
    // A and a clash only because SQLite compares column names without regard to case. The failure
    // comes after the main table's statements have run, so they must be rolled back.
    QTest::newRow("duplicate column in a sub-table, after the main table was rebuilt")
        << doc("auto", "<Data-Field><type>SubTable</type><name>GOOD_MX</name><subTable>"
                       "<Sub-Field><type>IntBox</type><name>A</name><canNull>false</canNull></Sub-Field>"
                       "<Sub-Field><type>IntBox</type><name>a</name><canNull>false</canNull></Sub-Field>"
                       "</subTable></Data-Field>");
    // Table names also clash without regard to letter case.
    QTest::newRow("two sub-tables of one name, letter case aside")
        << doc("auto", sub + "<Data-Field><type>SubTable</type><name>good_mx</name></Data-Field>");
    QTest::newRow("a sub-table named like the module")
        << doc("auto", "<Data-Field><type>SubTable</type><name>GOOD</name></Data-Field>");
    // A sub-table may not take the name of a catalogue table the program itself relies on.
    QTest::newRow("sub-table named like a catalogue table")
        << doc("auto", "<Data-Field><type>SubTable</type><name>system_Modules</name></Data-Field>");
}

void TestTableScript::failedBuildChangesNothing()
{
    QFETCH(QString, document);
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    // A good build plus one record in each table gives the failed build something it must leave
    // alone.
    auto good = load(kGood, "GOOD");
    QVERIFY(RunTableScript(&dm, *good).ok);
    QVERIFY(exec(&dm, "insert into GOOD (Number, XM, QR) values ('N1', 'a', 'b')"));
    QVERIFY(exec(&dm, "insert into GOOD_MX (parentNumber, RQ, LX) values ('N1', '2024-01-01', 'x')"));
    // Captures both schemas, their rows and the catalogue's module count, each list joined into
    // one string so they can be compared as a whole.
    auto snapshot = [&] {
        return QStringList{columns(&dm, "GOOD").join(u';'), columns(&dm, "GOOD_MX").join(u';'),
                           test::queryRows(&dm, "select Number, XM, QR from GOOD").join(u';'),
                           test::queryRows(&dm, "select id, parentNumber, LX from GOOD_MX").join(u';'),
                           test::queryRows(&dm, "select count(*) from system_Modules").join(u';')};
    };
    const QStringList before = snapshot();

    // The bad document uses the same module name, so its build targets the tables just filled.
    auto bad = load(document, "GOOD");
    const BuildResult r = RunTableScript(&dm, *bad);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    // A failed build must end its transaction too, not leave it open.
    QVERIFY(!dm.InTransaction());
    QCOMPARE(snapshot(), before);
}

void TestTableScript::recordsReport()
{
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    QVERIFY(exec(&dm, "create table EMPTY_T (a int)"));
    QVERIFY(exec(&dm, "create table FULL_T (a int)"));
    QVERIFY(exec(&dm, "insert into FULL_T values (1), (2), (3)"));

    // The names cover a missing table, a different letter case and a trailing blank. The expected
    // text shows tables are matched without regard to case or surrounding blanks, while each name
    // is echoed exactly as given.
    RecordsReport r = ReportRecords(&dm, {"MISSING", "empty_t", "FULL_T "});
    QVERIFY(r.error.isEmpty());
    QCOMPARE(r.text, QString("没有表MISSING//\n\r表empty_t有记录0行 //\n\r表FULL_T 有记录3行 //\n\r"));
    // safe is false as soon as any named table holds records.
    QVERIFY(!r.safe);
    // Missing and empty tables both count as safe to rebuild.
    QVERIFY(ReportRecords(&dm, {"MISSING", "EMPTY_T"}).safe);
    // TableExists also ignores blanks around the name and letter case.
    QVERIFY(TableExists(&dm, " full_t "));
    QVERIFY(!TableExists(&dm, "MISSING"));
}

void TestTableScript::subFieldsCompletedOnLoad_data()
{
    // "#k" stands for the column counter's number at loading plus k.
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("sqlite");
    // A sub-field with no canNull becomes NOT NULL.
    QTest::newRow("no canNull: not NULL") << "<Sub-Field><type>IntBox</type><name>A</name></Sub-Field>"
                                          << QStringList{"\t[A] [int] NOT NULL,"} << QStringList{"A|INT|1"};
    QTest::newRow("no type: a text column of length 50")
        << "<Sub-Field><name>B</name><canNull>true</canNull></Sub-Field>"
        << QStringList{"\t[B] [varchar] (50) COLLATE Chinese_PRC_CI_AS NULL,"} << QStringList{"B|VARCHAR(50)|0"};
    // Unnamed sub-fields take field plus the counter, and named ones still advance it. That is why
    // the third field gets #2 here even though the second is named C.
    QTest::newRow("no name: field and the column counter, in document order")
        << "<Sub-Field><type>TextBox</type><canNull>false</canNull><length>8</length></Sub-Field>"
           "<Sub-Field><type>FloatBox</type><name>C</name></Sub-Field>"
           "<Sub-Field><type>DateSelectBox</type></Sub-Field>"
        << QStringList{"\t[field#0] [varchar] (8) COLLATE Chinese_PRC_CI_AS NOT NULL,", "\t[C] [float] NOT NULL,",
                       "\t[field#2] [datetime] NOT NULL,"}
        << QStringList{"field#0|VARCHAR(8)|1", "C|FLOAT|1", "field#2|DATETIME|1"};
    QTest::newRow("a bare Sub-Field") << "<Sub-Field/>"
                                      << QStringList{"\t[field#0] [varchar] (50) COLLATE Chinese_PRC_CI_AS NOT NULL,"}
                                      << QStringList{"field#0|VARCHAR(50)|1"};
    // Only Sub-Field children are completed; the Note element must stay without a canNull.
    QTest::newRow("another child lacking canNull stays out and is not completed")
        << "<Note><type>IntBox</type><name>N</name></Note><Sub-Field><type>IntBox</type><name>D</name></Sub-Field>"
        << QStringList{"\t[D] [int] NOT NULL,"} << QStringList{"D|INT|1"};
}

void TestTableScript::subFieldsCompletedOnLoad()
{
    QFETCH(QString, columns);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, sqlite);
    // Read before loading, since loading constructs the sub-table controls that advance the
    // counter. Earlier tests in the same process move it on, so the expected names are computed
    // rather than fixed.
    const int n = TWorkFlowSubTableControl::constructedCount();
    // Each #k in the expectations becomes n + k. For example, with n = 7, "[field#0]" becomes
    // "[field7]" and "field#2|DATETIME|1" becomes "field9|DATETIME|1".
    for (QStringList *list : {&lines, &sqlite})
        for (QString &l : *list)
            for (int k = 0; k < 3; ++k)
                l.replace(QString("#%1").arg(k), QString::number(n + k));
    const QString document = "<WorkFlowModule><Data><Data-Field><type>SubTable</type><name>SUB_MX</name><subTable>" +
                             columns + "</subTable></Data-Field></Data></WorkFlowModule>";
    auto m = load(document, "SUB");
    QVERIFY(m);
    const QString script = m->TableScript();
    QCOMPARE(subTableColumnLines(script, "SUB_MX"), lines);
    const QDomElement note = m->fields().at(0)->subTableElement().firstChildElement("Note");
    // Either the Note was dropped, or it is still there and still lacks canNull.
    QVERIFY(note.isNull() || note.firstChildElement("canNull").isNull());

    // Opening the sub-table window changes nothing of the tables any more.
    auto columnsText = [&] {
        QString text;
        QTextStream out(&text);
        m->fields().at(0)->subTableElement().save(out, -1);
        return text;
    };
    const QString before = columnsText();
    {
        // Building the window and destroying it at the end of this scope must not alter the
        // sub-table's XML or the script.
        TWorkFlowSubTable window(m->fields().at(0)->element());
    }
    QCOMPARE(m->TableScript(), script);
    QCOMPARE(columnsText(), before);

    // The tables the build makes have those columns.
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    const BuildResult built = RunTableScript(&dm, *m);
    QVERIFY2(built.ok, qPrintable(built.error));
    // The first two columns are id and parentNumber; only the document's columns are compared.
    QCOMPARE(boundColumns(&dm, "SUB_MX").mid(2), sqlite);
}

void TestTableScript::demoTripModuleHasEveryColumn()
{
    test::ProgramDir dir;
    // The demo catalogue holds a CCSQ module whose stored configuration is the input here.
    const QString db = dir.makeCatalogue("demo.db", true);
    QString configuration;
    {
        TDMFrm dm;
        QVERIFY(test::connectSqlite(&dm, db));
        // value(0) gives an empty string when no row matches, so a missing module shows up as a
        // failed load below.
        configuration = test::queryRows(&dm, "select Configuration from system_Modules where name='CCSQ'").value(0);
    }
    auto m = load(configuration, "CCSQ");
    QVERIFY(m);
    // DD and FY have no canNull in the demo.
    const QStringList lines = subTableColumnLines(m->TableScript(), "CCSQ_XC");
    QCOMPARE(lines,
             (QStringList{"\t[RQ] [datetime] NOT NULL,", "\t[DD] [varchar] (100) COLLATE Chinese_PRC_CI_AS NOT NULL,",
                          "\t[FY] [float] NOT NULL,"}));
    // The whole script must also match its golden, and the tool's output below must match the same
    // file.
    QCOMPARE(m->TableScript().toUtf8(), fixture("ccsq.sql"));

    QProcess tool;
    tool.start(QUOREL_TOOL, {"table-script", db, "CCSQ"});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(tool.readAllStandardOutput(), fixture("ccsq.sql"));
}

void TestTableScript::hostileNamesStayNames_data()
{
    // Module, a text field, a check-box field, a sub-table and one of its columns.
    QTest::addColumn<QStringList>("names");
    QTest::newRow("a module name ending the brackets early")
        << QStringList{"ZZ];DROP TABLE HR_Jobs;--", "A", "B", "MX", "C"};
    // Each name mixes brackets and quotes, including already doubled ones, so escaping must be
    // applied exactly once.
    QTest::newRow("brackets and quotes in every name") << QStringList{"M]'", "a]b", "c'd]", "O'Brien]]", "x]]'y"};
    QTest::newRow("a bracket or a quote alone") << QStringList{"]", "'", "]]", "''", "[x"};
    // SQLite also accepts double quotes around identifiers, so these names must stay literal too.
    QTest::newRow("double quotes, which SQLite quotes with")
        << QStringList{"M\"; DROP TABLE HR_Jobs; --", "a\"b", "\"", "S\"]'", "\"\""};
}

void TestTableScript::hostileNamesStayNames()
{
    QFETCH(QStringList, names);
    auto document = [](const QStringList &n) {
        // Names are HTML-escaped so the XML stays well formed and the parser returns each name
        // exactly as written.
        auto esc = [](QString t) { return t.toHtmlEscaped(); };
        return "<WorkFlowModule><Data>"
               "<Data-Field><type>TextBox</type><name>" +
               esc(n.at(1)) +
               "</name><canNull>false</canNull></Data-Field>"
               "<Data-Field><type>CheckBoxs</type><name>" +
               esc(n.at(2)) +
               "</name><canNull>true</canNull></Data-Field>"
               "<Data-Field><type>SubTable</type><name>" +
               esc(n.at(3)) + "</name><subTable><Sub-Field><type>IntBox</type><name>" + esc(n.at(4)) +
               "</name><canNull>false</canNull></Sub-Field></subTable></Data-Field></Data></WorkFlowModule>";
    };
    // Plain names are distinct and free of brackets and quotes, so each token in the plain script
    // maps back to one position in names.
    const QStringList plain{"M0", "F1", "F2", "S3", "C4"};
    auto ordinary = load(document(plain), plain.at(0));
    auto hostile = load(document(names), names.at(0));
    QVERIFY(ordinary && hostile);

    // The statements keep their shape; every name comes back whole where the plain one stood.
    QStringList plainTokens, tokens;
    const QString script = hostile->TableScript();
    // Equal skeletons mean the hostile names closed no bracket or literal early and added no
    // statements.
    QCOMPARE(skeleton(script, &tokens), skeleton(ordinary->TableScript(), &plainTokens));
    QCOMPARE(tokens.size(), plainTokens.size());
    auto bracketedName = [](QString n) { return "[" + n.replace("]", "]]") + "]"; };
    // Each plain token maps to the name in the same position: as is, with the PK_ prefix of a key
    // constraint, or as a bracketed name inside a string literal. For example, with "a]b" the
    // literal holding "[F1]" must hold "[a]]b]" once its quotes are undone.
    for (int i = 0; i < plainTokens.size(); ++i) {
        QString expected = plainTokens.at(i);
        for (int k = 0; k < plain.size(); ++k) {
            if (expected == plain.at(k))
                expected = names.at(k);
            else if (expected == "PK_" + plain.at(k))
                expected = "PK_" + names.at(k);
            else if (expected == "[" + plain.at(k) + "]")
                expected = bracketedName(names.at(k));
        }
        QCOMPARE(tokens.at(i), expected);
    }
    // The first row's name must survive whole inside the DROP statement with its bracket doubled.
    if (names.at(0) == "ZZ];DROP TABLE HR_Jobs;--")
        QVERIFY(scriptLines(script).contains("DROP TABLE [ZZ]];DROP TABLE HR_Jobs;--];"));

    // quorel-tool prints what the build runs.
    test::ProgramDir dir;
    const QString db = dir.makeCatalogue();
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, db));
    // The module is stored under the hostile name through bound values.
    QVERIFY(insertModule(&dm, names.at(0), WorkflowModule, document(names)));
    QProcess tool;
    tool.start(QUOREL_TOOL, {"table-script", db, names.at(0)});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), script);

    // SQLite's build makes the tables of exactly these names and drops nothing else.
    const QStringList jobs = test::queryRows(&dm, "select count(*) from HR_Jobs");
    const BuildResult built = RunTableScript(&dm, *hostile);
    QVERIFY2(built.ok, qPrintable(built.error));
    // Index 0 is Number. The text field must be NOT NULL VARCHAR(50) and the check-box field
    // nullable VARCHAR(50).
    QCOMPARE(boundColumns(&dm, names.at(0)).mid(1, 2),
             (QStringList{names.at(1) + "|VARCHAR(50)|1", names.at(2) + "|VARCHAR(50)|0"}));
    QCOMPARE(boundColumns(&dm, names.at(3)).mid(2), QStringList{names.at(4) + "|INT|1"});
    // HR_Jobs still exists and keeps its count.
    QCOMPARE(test::queryRows(&dm, "select count(*) from HR_Jobs"), jobs);
}

void TestTableScript::lengthsThatAreNoWord_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("refused"); // empty: every length may run
    // A sub-table with one text column whose length is filled in through %1.
    const QString sub = "<Data-Field><type>SubTable</type><name>MX</name><subTable><Sub-Field><type>TextBox</type>"
                        "<name>S</name><canNull>false</canNull><length>%1</length></Sub-Field></subTable></Data-Field>";
    // The length is HTML-escaped so quotes and parentheses reach the parser as text.
    auto text = [](const QString &type, const QString &length) {
        return "<Data-Field><type>" + type + "</type><name>F</name><length>" + length.toHtmlEscaped() +
               "</length></Data-Field>";
    };
    // Digits, max, digits with blanks around them and an empty length all count as plain.
    QTest::newRow("numbers, max, blanks and an empty length run")
        << text("TextBox", "20") + text("DropDownList", "max") + text("CheckBoxs", " 10 ") + text("TextBox", "") +
               sub.arg("50")
        << "";
    QTest::newRow("a parenthesis in a text field's length") << text("TextBox", "5) , x int") << "5) , x int";
    QTest::newRow("a quote in a check box's length") << text("CheckBoxs", "5'") << "5'";
    QTest::newRow("a semicolon in a sub-table column's length")
        << sub.arg("5);DROP TABLE HR_Jobs;--") << "5);DROP TABLE HR_Jobs;--";
    // Integer and memo fields take no length, so even an unbalanced parenthesis there is never
    // checked.
    QTest::newRow("lengths of kinds without one are never read")
        << text("IntBox", "x)") + text("MutiLineTextBox", "x)") << "";
}

void TestTableScript::lengthsThatAreNoWord()
{
    QFETCH(QString, fields);
    QFETCH(QString, refused);
    auto m = load("<WorkFlowModule><Data>" + fields + "</Data></WorkFlowModule>", "LEN");
    QVERIFY(m);
    QString error;
    // The check returns true only when every length it reads is plain.
    QCOMPARE(scriptLengthsArePlain(*m, &error), refused.isEmpty());
    // The error quotes the refused length inside curly quotes, and names nothing when every length
    // passes.
    QCOMPARE(error.contains("“" + refused + "”"), !refused.isEmpty());
}

// Supplies a main that creates a QCoreApplication, with no GUI application, and runs every slot of
// the test object.
QTEST_GUILESS_MAIN(TestTableScript)
#include "tst_tablescript.moc"
