#include "DM.h"
#include "DatabaseBuild.h"
#include "Statements.h"
#include "StoreSupport.h"
#include "TableScript.h"
#include "WorkFlowModule.h"
#include "codes.h"

#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

using namespace quorel;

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
};

namespace {

QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(QUOREL_FIXTURES_DIR "/scripts/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

std::unique_ptr<TWorkFlowModule> load(const QString &text, const QString &name)
{
    QString error;
    auto m = TWorkFlowModule::fromConfiguration(text, name, QString(), 0, &error);
    if (!m)
        qWarning() << error;
    return m;
}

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

bool exec(TDMFrm *dm, const QString &statement)
{
    QSqlQuery q(dm->database());
    return q.exec(statement);
}

// Columns as SQLite describes them: name, type (upper case), notnull, default, pk.
QStringList columns(TDMFrm *dm, const QString &table)
{
    QStringList out = test::queryRows(dm, QString("select name, upper(type), \"notnull\", dflt_value, pk from "
                                                  "pragma_table_info('%1')")
                                              .arg(table));
    return out;
}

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
    QTest::newRow("two sub-tables, odd columns, one never opened") << "two-subtables"
                                                                   << "LYSQ" << QStringList{"MX1", "MX2", "LYSQ"};
}

void TestTableScript::goldenScripts()
{
    QFETCH(QString, file);
    QFETCH(QString, module);
    QFETCH(QStringList, tables);
    auto m = load(QString::fromUtf8(fixture(file + ".xml")), module);
    QVERIFY(m);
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
    const qsizetype end = lines.indexOf(") ON [PRIMARY]");
    QVERIFY(end > 0);
    QCOMPARE(lines.mid(end + 1, 3),
             (QStringList{"", "",
                          "if exists (select * from sysobjects where id = OBJECT_ID('[MXB]') and "
                          "OBJECTPROPERTY(id, 'IsUserTable') = 1)"}));
    QCOMPARE(lines.last(), "");
    QCOMPARE(lines.at(lines.size() - 2), ") ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]");
}

void TestTableScript::toolPrintsScript_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("golden");
    QTest::newRow("two sub-tables") << "LYSQ" << 0 << "two-subtables.sql";
    QTest::newRow("fields without names number from 0 in a fresh program") << "WMZ" << 0 << "unnamed-fields.sql";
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
        QVERIFY(insertModule(&dm, "BB", ReportModule, initialDocument(ReportModule)));
        QVERIFY(insertModule(&dm, "BAD", WorkflowModule, "<WorkFlowModule><Data>"));
    }
    QProcess tool;
    tool.start(QUOREL_TOOL, {"table-script", db, module});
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
    const BuildResult built = RunTableScript(&dm, *m);
    QVERIFY2(built.ok, qPrintable(built.error));
    QVERIFY(!dm.InTransaction());
    QCOMPARE(
        columns(&dm, "GOOD"),
        (QStringList{"Number|VARCHAR(50)|1|NULL|1", "XM|VARCHAR(20)|1|NULL|0", "SL|INT|0|NULL|0", "BZ|TEXT|0|NULL|0",
                     "QR|VARCHAR(5)|1|NULL|0", "NextChecker|VARCHAR(50)|0|NULL|0", "CheckState|SMALLINT|1|0|0",
                     "CreateUser|VARCHAR(50)|1|0|0", "CreateTime|DATETIME|1|CURRENT_TIMESTAMP|0",
                     "CheckLimitTime|DATETIME|1|CURRENT_TIMESTAMP|0"}));
    QCOMPARE(columns(&dm, "GOOD_MX"),
             (QStringList{"id|INTEGER|0|NULL|1", "parentNumber|VARCHAR(50)|1|NULL|0", "RQ|DATETIME|1|NULL|0",
                          "JE|FLOAT|0|NULL|0", "LX|VARCHAR(50)|1|NULL|0"}));
    QCOMPARE(columns(&dm, "GOOD_EMPTY"), (QStringList{"id|INTEGER|0|NULL|1", "parentNumber|VARCHAR(50)|1|NULL|0"}));

    // The defaults fill a record, the key refuses a second Number, the sub-table numbers its rows.
    QVERIFY(exec(&dm, "insert into GOOD (Number, XM, QR) values ('N1', 'a', 'b')"));
    QCOMPARE(test::queryRows(&dm, "select CheckState, CreateUser, CreateTime is not null from GOOD"),
             QStringList{"0|0|1"});
    QVERIFY(!exec(&dm, "insert into GOOD (Number, XM, QR) values ('N1', 'c', 'd')"));
    QVERIFY(exec(&dm, "insert into GOOD_MX (parentNumber, RQ, LX) values ('N1', '2024-01-01', 'x')"));
    QVERIFY(exec(&dm, "insert into GOOD_MX (parentNumber, RQ, LX) values ('N1', '2024-01-02', 'y')"));
    QCOMPARE(test::queryRows(&dm, "select id from GOOD_MX"), (QStringList{"1", "2"}));

    // Building again drops the records.
    QVERIFY(RunTableScript(&dm, *m).ok);
    QCOMPARE(test::queryRows(&dm, "select count(*) from GOOD"), QStringList{"0"});
}

void TestTableScript::failedBuildChangesNothing_data()
{
    QTest::addColumn<QString>("document");
    auto doc = [](const QString &numbering, const QString &fields) {
        return "<WorkFlowModule><NumberFormat><type>" + numbering + "</type></NumberFormat><Data>" + fields +
               "</Data></WorkFlowModule>";
    };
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
    QTest::newRow("duplicate column in a sub-table, after the main table was rebuilt")
        << doc("auto", "<Data-Field><type>SubTable</type><name>GOOD_MX</name><subTable>"
                       "<Sub-Field><type>IntBox</type><name>A</name><canNull>false</canNull></Sub-Field>"
                       "<Sub-Field><type>IntBox</type><name>a</name><canNull>false</canNull></Sub-Field>"
                       "</subTable></Data-Field>");
    QTest::newRow("sub-table named like a catalogue table")
        << doc("auto", "<Data-Field><type>SubTable</type><name>system_Modules</name></Data-Field>");
}

void TestTableScript::failedBuildChangesNothing()
{
    QFETCH(QString, document);
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    auto good = load(kGood, "GOOD");
    QVERIFY(RunTableScript(&dm, *good).ok);
    QVERIFY(exec(&dm, "insert into GOOD (Number, XM, QR) values ('N1', 'a', 'b')"));
    QVERIFY(exec(&dm, "insert into GOOD_MX (parentNumber, RQ, LX) values ('N1', '2024-01-01', 'x')"));
    auto snapshot = [&] {
        return QStringList{columns(&dm, "GOOD").join(u';'), columns(&dm, "GOOD_MX").join(u';'),
                           test::queryRows(&dm, "select Number, XM, QR from GOOD").join(u';'),
                           test::queryRows(&dm, "select id, parentNumber, LX from GOOD_MX").join(u';'),
                           test::queryRows(&dm, "select count(*) from system_Modules").join(u';')};
    };
    const QStringList before = snapshot();

    auto bad = load(document, "GOOD");
    const BuildResult r = RunTableScript(&dm, *bad);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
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

    RecordsReport r = ReportRecords(&dm, {"MISSING", "empty_t", "FULL_T "});
    QVERIFY(r.error.isEmpty());
    QCOMPARE(r.text, QString("没有表MISSING//\n\r表empty_t有记录0行 //\n\r表FULL_T 有记录3行 //\n\r"));
    QVERIFY(!r.safe);
    QVERIFY(ReportRecords(&dm, {"MISSING", "EMPTY_T"}).safe);
    QVERIFY(TableExists(&dm, " full_t "));
    QVERIFY(!TableExists(&dm, "MISSING"));
}

QTEST_GUILESS_MAIN(TestTableScript)
#include "tst_tablescript.moc"
