/*
 * Tests that table synchronisation brings a workflow module's tables in line with a changed
 * design. Most cases build the module in use in a fresh SQLite catalogue and fill three rows and
 * three sub-table rows. They then load a changed design and check the plan lines from planSync,
 * what runSync leaves in the rows and columns, and that a second plan holds only the unticked
 * steps. Server cases touch no database: serverInUse describes the live tables, compareTables
 * plans against them for the SqlServer dialect, and statements and measure queries are compared as
 * text. Other cases check that a failing run or a refused design leaves the catalogue untouched,
 * and drive the command-line tool as a separate process.
 */
#include "StoreSupport.h"
#include "designer/model/DatabaseBuild.h"
#include "designer/model/TableSync.h"
#include "designer/model/WorkFlowModule.h"
#include "store/DM.h"
#include "store/Statements.h"
#include "store/codes.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace quorel;

// Each slot with a matching _data slot is data-driven: QtTest runs the _data slot first and then
// the test once per row, with QFETCH reading that row's columns.
class TestTableSync : public QObject
{
    Q_OBJECT
private slots:
    void sqliteKeepsRows_data();
    void sqliteKeepsRows();
    void failurePartWayChangesNothing();
    void serverStatements_data();
    void serverStatements();
    void serverMeasures();
    void refusedModules_data();
    void refusedModules();
    void tool_data();
    void tool();
};

namespace {

// The length element is written only when a length is given, so field("IntBox", "SL", "true")
// carries none and the design leaves the size to the type.
QString field(const QString &type, const QString &name, const QString &canNull, const QString &length = QString())
{
    return QStringLiteral("<Data-Field><type>%1</type><name>%2</name><canNull>%3</canNull>%4</Data-Field>")
        .arg(type, name, canNull, length.isEmpty() ? QString() : "<length>" + length + "</length>");
}

// Unlike field, a length is always written, 50 unless the caller gives one.
QString subColumn(const QString &type, const QString &name, const QString &canNull, const QString &length = "50")
{
    return QStringLiteral("<Sub-Field><type>%1</type><name>%2</name><canNull>%3</canNull><length>%4</length>"
                          "</Sub-Field>")
        .arg(type, name, canNull, length);
}

// The sub-table's name is used as written for its table, so "SYNC_MX" stays the same whatever
// module loads it; columns may be empty, as in one refused case.
QString subTable(const QString &name, const QString &columns)
{
    return "<Data-Field><type>SubTable</type><name>" + name + "</name><subTable>" + columns +
           "</subTable></Data-Field>";
}

// Every design shares the same NumberFormat, so two documents differ only in their fields.
QString document(const QString &fields)
{
    return "<WorkFlowModule><NumberFormat><type>auto</type></NumberFormat><Data>" + fields + "</Data></WorkFlowModule>";
}

// The module in use: a name, a number, a memo and a sub-table of amounts.
const QString kXM = field("TextBox", "XM", "false", "20");
// SL and BZ allow NULL and XM does not; the rows from buildInUse put a NULL in SL and keep data in
// BZ, which the plan reasons count.
const QString kSL = field("IntBox", "SL", "true");
const QString kBZ = field("MutiLineTextBox", "BZ", "true");
const QString kMX = subTable("SYNC_MX", subColumn("FloatBox", "JE", "true"));
// The in-use order is XM, SL, BZ, then the sub-table; cases that change one field rebuild the
// document with the others left as they are here.
const QString kInUse = document(kXM + kSL + kBZ + kMX);

// The module is always loaded under the name "SYNC", which is why its main table is SYNC; on
// failure the parser's error is printed and a null pointer returned for the caller to check.
std::unique_ptr<TWorkFlowModule> load(const QString &text)
{
    QString error;
    auto m = TWorkFlowModule::fromConfiguration(text, "SYNC", QString(), 0, &error);
    if (!m)
        qWarning() << error;
    return m;
}

// Returns false with the driver's error printed, so it serves both to set rows up and to assert
// that a statement is refused.
bool exec(TDMFrm *dm, const QString &statement)
{
    QSqlQuery q(dm->database());
    if (q.exec(statement))
        return true;
    qWarning() << q.lastError().text();
    return false;
}

// Builds the module in use and fills it.
bool buildInUse(TDMFrm *dm)
{
    // Builds the tables of kInUse through RunTableScript, as the designer would before any sync.
    auto m = load(kInUse);
    const BuildResult built = RunTableScript(dm, *m);
    if (!built.ok) {
        qWarning() << built.error;
        return false;
    }
    // Three SYNC rows: N2 has NULL SL and BZ, and XM's longest value, 张三丰, is 3 characters long.
    // SYNC_MX gets ids 1 to 3, with JE NULL only in id 2. These give the counts in the plan
    // reasons: 3 rows, 1 NULL in SL, 2 rows with BZ data, 1 XM value over 2 characters.
    return exec(dm, "insert into SYNC (Number, XM, SL, BZ) values ('N1', '张三丰', 5, '备注'), ('N2', '李四', NULL, "
                    "NULL), ('N3', '王', 7, 'x')") &&
           exec(dm, "insert into SYNC_MX (parentNumber, JE) values ('N1', 1.5), ('N1', NULL), ('N3', 2)");
}

// Each step becomes "mark|description|reason", so a whole plan compares as one list and a mismatch
// shows the differing step.
QStringList planLines(const SyncPlan &plan)
{
    QStringList out;
    for (const SyncStep &s : plan.steps)
        out << s.mark() + u'|' + s.description() + u'|' + s.reason();
    return out;
}

// The user columns of a table as SQLite describes them: name, type, notnull.
QStringList userColumns(TDMFrm *dm, const QString &table)
{
    static const QStringList fixed{"Number",     "NextChecker",    "CheckState", "CreateUser",
                                   "CreateTime", "CheckLimitTime", "id",         "parentNumber"};
    QSqlQuery q(dm->database());
    q.prepare("select name, upper(type), \"notnull\" from pragma_table_info(?)");
    q.addBindValue(table);
    QStringList out;
    // A failing query returns its error as the only entry, so the comparison fails and shows why.
    if (!q.exec())
        return {q.lastError().text()};
    while (q.next())
        if (!fixed.contains(q.value(0).toString()))
            out << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
    return out;
}

// Everything a catalogue file holds of the module: its tables' DDL and rows.
QStringList snapshot(TDMFrm *dm)
{
    // Names like quorel_sync% are included so that a working table left behind by a rebuild makes
    // the snapshot differ.
    QStringList out = test::queryRows(dm, "select name, sql from sqlite_master where name like 'SYNC%' or name like "
                                          "'quorel_sync%' order by name");
    // Each table's rows follow its DDL, ordered by the first column; two snapshots are equal only
    // if neither structure nor data changed.
    for (const QString &t : test::queryRows(dm, "select name from sqlite_master where type = 'table' and name like "
                                                "'SYNC%' order by name"))
        out << test::queryRows(dm, "select * from \"" + t + "\" order by 1");
    return out;
}

LiveColumn liveColumn(const QString &name, const QString &type, int length, bool nullable)
{
    LiveColumn c;
    c.name = name;
    c.type = type;
    c.length = length;
    c.nullable = nullable;
    return c;
}

// The module in use as the server's catalogue views describe it.
QList<LiveTable> serverInUse(const QList<DesignedTable> &design, qlonglong rows)
{
    QList<LiveTable> out;
    for (const DesignedTable &t : design) {
        LiveTable l;
        l.name = t.name;
        l.rows = rows;
        if (t.name == "SYNC") {
            l.exists = true;
            // BZ is a text column with length 2147483647, the size the memo field has in use; it
            // is what a type change away from text starts from.
            l.columns << liveColumn("Number", "varchar", 50, false) << liveColumn("XM", "varchar", 20, false)
                      << liveColumn("SL", "int", 0, true) << liveColumn("BZ", "text", 2147483647, true)
                      << liveColumn("NextChecker", "varchar", 50, true)
                      << liveColumn("CheckState", "smallint", 0, false)
                      << liveColumn("CreateUser", "varchar", 50, false)
                      << liveColumn("CreateTime", "datetime", 0, false)
                      << liveColumn("CheckLimitTime", "datetime", 0, false);
        } else if (t.name == "SYNC_MX") {
            l.exists = true;
            l.columns << liveColumn("id", "int", 0, false) << liveColumn("parentNumber", "varchar", 50, false)
                      << liveColumn("JE", "float", 0, true);
        }
        out << l;
    }
    return out;
}

// A line end of "\n\r" follows every line, the last included, because the expected text is
// compared with the statements joined with no separator.
QString script(const QStringList &lines)
{
    QString s;
    for (const QString &l : lines)
        s += l + "\n\r";
    return s;
}

} // namespace

// Columns: the changed design, the expected plan lines, whether every step is ticked, a query and
// its rows afterwards, and a table with its user columns afterwards.
void TestTableSync::sqliteKeepsRows_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QStringList>("plan");
    QTest::addColumn<bool>("tickLoss");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");

    // keptRows and keptColumns are the SYNC rows and columns as built; refused cases expect
    // exactly these back.
    const QString rowsQuery = "select Number, XM, SL, BZ from SYNC order by Number";
    const QStringList keptRows{"N1|张三丰|5|备注", "N2|李四|NULL|NULL", "N3|王|7|x"};
    const QStringList keptColumns{"XM|VARCHAR(20)|1", "SL|INT|0", "BZ|TEXT|0"};

    // Both additions are lossless: the NULL column is NULL in all 3 rows, and the NOT NULL one is
    // filled with empty text of type text rather than NULL.
    QTest::newRow("gains a NULL field and a NOT NULL one: rows kept, the new ones NULL and empty")
        << document(kXM + kSL + kBZ + field("IntBox", "NL", "true") + field("TextBox", "DZ", "false", "30") + kMX)
        << QStringList{"无损|表SYNC 增加字段NL：int NULL|已有3行，新字段为NULL",
                       "无损|表SYNC 增加字段DZ：varchar(30) NOT NULL|已有3行，新字段取空文本"}
        << false << "select Number, XM, SL, BZ, NL, DZ, typeof(DZ) from SYNC order by Number"
        << QStringList{"N1|张三丰|5|备注|NULL||text", "N2|李四|NULL|NULL|NULL||text", "N3|王|7|x|NULL||text"} << "SYNC"
        << QStringList{"XM|VARCHAR(20)|1", "SL|INT|0", "BZ|TEXT|0", "NL|INT|0", "DZ|VARCHAR(30)|1"};
    QTest::newRow("widens a field") << document(field("TextBox", "XM", "false", "40") + kSL + kBZ + kMX)
                                    << QStringList{"无损|表SYNC 加宽字段XM：varchar(20) NOT NULL → varchar(40) NOT "
                                                   "NULL|加宽不改变任何值"}
                                    << false << rowsQuery << keptRows << "SYNC"
                                    << QStringList{"XM|VARCHAR(40)|1", "SL|INT|0", "BZ|TEXT|0"};
    // Narrowing XM to 2 cuts 张三丰, 3 characters and the only value over 2, so the reason counts 1
    // row and the step is marked as a possible loss.
    const QString narrowed = document(field("TextBox", "XM", "false", "2") + kSL + kBZ + kMX);
    const QStringList narrowPlan{"可能丢失数据|表SYNC 缩短字段XM：varchar(20) NOT NULL → varchar(2) NOT "
                                 "NULL|最长的值长3，超过新长度2的有1行，将被截断"};
    // With tickLoss false the default choice leaves the loss step out, so nothing runs and rows
    // and columns stay as built.
    QTest::newRow("narrows below its data: refused")
        << narrowed << narrowPlan << false << rowsQuery << keptRows << "SYNC" << keptColumns;
    // Ticked, the cut keeps the first 2 characters: 张三丰 becomes 张三, while 李四 and 王 fit and are
    // unchanged.
    QTest::newRow("narrows below its data: ticked, the value cut as planned")
        << narrowed << narrowPlan << true << rowsQuery
        << QStringList{"N1|张三|5|备注", "N2|李四|NULL|NULL", "N3|王|7|x"} << "SYNC"
        << QStringList{"XM|VARCHAR(2)|1", "SL|INT|0", "BZ|TEXT|0"};
    // N2's NULL in SL breaks NOT NULL, so the step counts 1 row and is left out by default.
    QTest::newRow("NOT NULL over NULLs: refused")
        << document(kXM + field("IntBox", "SL", "false") + kBZ + kMX)
        << QStringList{"可能丢失数据|表SYNC 字段SL改为不可空：int NULL → int NOT NULL|1行为NULL，与NOT NULL不符"}
        << false << rowsQuery << keptRows << "SYNC" << keptColumns;
    // Dropping NOT NULL changes no value, so it is lossless and runs by default.
    QTest::newRow("NULL allowed where NULL was refused")
        << document(field("TextBox", "XM", "true", "20") + kSL + kBZ + kMX)
        << QStringList{"无损|表SYNC 字段XM改为可空：varchar(20) NOT NULL → varchar(20) NULL|改为可空不改变任何值"}
        << false << rowsQuery << keptRows << "SYNC" << QStringList{"XM|VARCHAR(20)|0", "SL|INT|0", "BZ|TEXT|0"};
    // BZ holds data in N1 and N3, so dropping it counts 2 rows; N2's NULL does not count.
    const QString dropped = document(kXM + kSL + kMX);
    const QStringList dropPlan{"可能丢失数据|表SYNC 删除字段BZ：text NULL|2行在此字段存有数据，将随字段删除"};
    QTest::newRow("drops a field holding data: refused")
        << dropped << dropPlan << false << rowsQuery << keptRows << "SYNC" << keptColumns;
    QTest::newRow("drops a field holding data: ticked")
        << dropped << dropPlan << true << "select Number, XM, SL from SYNC order by Number"
        << QStringList{"N1|张三丰|5", "N2|李四|NULL", "N3|王|7"} << "SYNC"
        << QStringList{"XM|VARCHAR(20)|1", "SL|INT|0"};
    // The values 5 and 7 are one character each, so varchar(1) fits them and the step is lossless;
    // they come back as text and N2's NULL stays null.
    QTest::newRow("a number becomes text: every value converts")
        << document(kXM + field("TextBox", "SL", "true", "1") + kBZ + kMX)
        << QStringList{"无损|表SYNC 改变字段SL的类型：int NULL → varchar(1) NULL|最长的值长1，不超过新长度1"} << false
        << "select Number, SL, typeof(SL) from SYNC order by Number"
        << QStringList{"N1|5|text", "N2|NULL|null", "N3|7|text"} << "SYNC"
        << QStringList{"XM|VARCHAR(20)|1", "SL|VARCHAR(1)|0", "BZ|TEXT|0"};
    // Neither 备注 nor x reads as a float, so 2 values are counted; ticked, both become NULL and N2
    // was NULL already.
    QTest::newRow("a memo becomes a number: what does not convert becomes NULL when ticked")
        << document(kXM + kSL + field("FloatBox", "BZ", "true") + kMX)
        << QStringList{"可能丢失数据|表SYNC 改变字段BZ的类型：text NULL → float NULL|2个值不能转换为float，将变为NULL"}
        << true << rowsQuery << QStringList{"N1|张三丰|5|NULL", "N2|李四|NULL|NULL", "N3|王|7|NULL"} << "SYNC"
        << QStringList{"XM|VARCHAR(20)|1", "SL|INT|0", "BZ|FLOAT|0"};
    // The narrowing forces a rebuild, and both the rebuild and the added column must keep a name
    // containing a double quote; the query doubles the quote to name it.
    QTest::newRow("names with quotes stay names, through a rebuild too")
        << document(field("TextBox", "XM", "false", "2") + kSL + kBZ + field("IntBox", "a\"b", "true") + kMX)
        << QStringList{"可能丢失数据|表SYNC 缩短字段XM：varchar(20) NOT NULL → varchar(2) NOT "
                       "NULL|最长的值长3，超过新长度2的有1行，将被截断",
                       "无损|表SYNC 增加字段a\"b：int NULL|已有3行，新字段为NULL"}
        << true << "select Number, XM, \"a\"\"b\" from SYNC order by Number"
        << QStringList{"N1|张三|NULL", "N2|李四|NULL", "N3|王|NULL"} << "SYNC"
        << QStringList{"XM|VARCHAR(2)|1", "SL|INT|0", "BZ|TEXT|0", "a\"b|INT|0"};
    // A rename is planned as a lossless add of BZ2 followed by a lossy drop of BZ, each reason
    // naming the other column. Unticked, only the add runs, so BZ keeps its data and BZ2 is NULL.
    QTest::newRow("a rename is a drop and an add, with the hint")
        << document(kXM + kSL + field("MutiLineTextBox", "BZ2", "true") + kMX)
        << QStringList{"无损|表SYNC 增加字段BZ2：text NULL|已有3行，新字段为NULL；可能由BZ改名而来，不按改名处理",
                       "可能丢失数据|表SYNC 删除字段BZ：text NULL|2行在此字段存有数据，将随字段删除；可能改名为BZ2，"
                       "不按改名处理，数据不会移过去"}
        << false << "select Number, BZ, BZ2 from SYNC order by Number"
        << QStringList{"N1|备注|NULL", "N2|NULL|NULL", "N3|x|NULL"} << "SYNC"
        << QStringList{"XM|VARCHAR(20)|1", "SL|INT|0", "BZ|TEXT|0", "BZ2|TEXT|0"};
    // The new sub-table is a lossless create, and SYNC_MX must keep ids 1 to 3 unchanged, not
    // renumbered.
    QTest::newRow("gains a sub-table; the other sub-table's rows and ids are kept")
        << document(kXM + kSL + kBZ + kMX + subTable("SYNC_MX2", subColumn("TextBox", "MC", "false", "10")))
        << QStringList{"无损|新建表SYNC_MX2|数据库中没有此表"} << false
        << "select id, parentNumber, JE from SYNC_MX order by id" << QStringList{"1|N1|1.5", "2|N1|NULL", "3|N3|2"}
        << "SYNC_MX2" << QStringList{"MC|VARCHAR(10)|1"};
    // JE's NOT NULL meets id 2's NULL and is listed before the added SL column; left unticked, JE
    // keeps NULL allowed while SL is still added.
    QTest::newRow("a sub-table column gained and one made NOT NULL over a NULL, refused")
        << document(kXM + kSL + kBZ +
                    subTable("SYNC_MX", subColumn("FloatBox", "JE", "false") + subColumn("IntBox", "SL", "true")))
        << QStringList{"可能丢失数据|表SYNC_MX 字段JE改为不可空：float NULL → float NOT NULL|1行为NULL，与NOT NULL不符",
                       "无损|表SYNC_MX 增加字段SL：int NULL|已有3行，新字段为NULL"}
        << false << "select id, parentNumber, JE, SL from SYNC_MX order by id"
        << QStringList{"1|N1|1.5|NULL", "2|N1|NULL|NULL", "3|N3|2|NULL"} << "SYNC_MX"
        << QStringList{"JE|FLOAT|0", "SL|INT|0"};
}

void TestTableSync::sqliteKeepsRows()
{
    QFETCH(QString, design);
    QFETCH(QStringList, plan);
    QFETCH(bool, tickLoss);
    QFETCH(QString, query);
    QFETCH(QStringList, rows);
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    QVERIFY(buildInUse(&dm));

    auto m = load(design);
    QVERIFY(m);
    SyncPlan p;
    QString error;
    QVERIFY2(planSync(&dm, *m, &p, &error), qPrintable(error));
    QCOMPARE(planLines(p), plan);
    // defaultChoice ticks the lossless steps only; tickLoss overrides it to run every step.
    QList<bool> chosen = defaultChoice(p);
    if (tickLoss)
        chosen.fill(true);
    const SyncResult result = runSync(&dm, p, chosen);
    QVERIFY2(result.ok, qPrintable(result.error));
    // A run, whether it succeeds or not, must not leave the connection inside a transaction.
    QVERIFY(!dm.InTransaction());
    // result.lines must report exactly the steps chosen, as resultLines derives them from the plan
    // and the choice.
    QCOMPARE(result.lines, resultLines(p, chosen));
    QCOMPARE(test::queryRows(&dm, query), rows);
    QCOMPARE(userColumns(&dm, table), columns);
    // The key and the defaults of the rebuilt tables are the build's.
    QVERIFY(!exec(&dm, "insert into SYNC (Number, XM) values ('N1', 'a')"));
    // No quorel_sync working table may be left after a rebuild.
    QCOMPARE(test::queryRows(&dm, "select count(*) from sqlite_master where name like 'quorel_sync%'"),
             QStringList{"0"});

    // Planned again, only the steps left unticked remain.
    SyncPlan again;
    QVERIFY2(planSync(&dm, *m, &again, &error), qPrintable(error));
    QStringList left, remaining;
    // Collects the unticked steps' descriptions in plan order; when every step was ticked this is
    // empty and so must the new plan be.
    for (qsizetype i = 0; i < p.steps.size(); ++i)
        if (!chosen.at(i))
            left << p.steps.at(i).description();
    for (const SyncStep &s : std::as_const(again.steps))
        remaining << s.description();
    QCOMPARE(remaining, left);
}

void TestTableSync::failurePartWayChangesNothing()
{
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    QVERIFY(buildInUse(&dm));
    // Taken before planning so the comparison after the failed run covers both tables' DDL and
    // rows.
    const QStringList before = snapshot(&dm);
    // The module's table gains a column first; the sub-table's copy then meets a NULL where the
    // design wants none.
    auto m = load(document(kXM + kSL + kBZ + field("IntBox", "NL", "true") +
                           subTable("SYNC_MX", subColumn("FloatBox", "JE", "false"))));
    SyncPlan p;
    QString error;
    QVERIFY2(planSync(&dm, *m, &p, &error), qPrintable(error));
    // The two steps are the lossless NL addition and JE made NOT NULL over id 2's NULL.
    QCOMPARE(p.steps.size(), 2);
    // Both are ticked so the failing step runs after the one that succeeds alone.
    QList<bool> chosen{true, true};
    const QStringList statements = syncStatements(p, chosen);
    // The first statement is a plain ALTER that works on its own; the unchanged snapshot
    // afterwards shows it was undone along with the failing step.
    QCOMPARE(statements.first(), "ALTER TABLE \"SYNC\" ADD COLUMN \"NL\" int NULL");
    const SyncResult result = runSync(&dm, p, chosen);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains("NOT NULL"), qPrintable(result.error));
    QVERIFY(!dm.InTransaction());
    QCOMPARE(snapshot(&dm), before);
}

void TestTableSync::serverStatements_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("expected");
    // DZ is added NOT NULL with a named DEFAULT ('') so existing rows get empty text, then the
    // constraint is dropped so no default stays on the table.
    QTest::newRow("gains a NULL field and a NOT NULL one")
        << document(kXM + kSL + kBZ + field("IntBox", "NL", "true") + field("TextBox", "DZ", "false", "30") + kMX)
        << script({"SET XACT_ABORT ON;", "BEGIN TRANSACTION;", "ALTER TABLE [SYNC] ADD [NL] [int] NULL;",
                   "ALTER TABLE [SYNC] ADD [DZ] [varchar] (30) COLLATE Chinese_PRC_CI_AS NOT NULL CONSTRAINT "
                   "[DF_quorel_SYNC_DZ] DEFAULT ('');",
                   "ALTER TABLE [SYNC] DROP CONSTRAINT [DF_quorel_SYNC_DZ];", "COMMIT TRANSACTION;"});
    QTest::newRow("widens a field")
        << document(field("TextBox", "XM", "false", "40") + kSL + kBZ + kMX)
        << script({"SET XACT_ABORT ON;", "BEGIN TRANSACTION;",
                   "ALTER TABLE [SYNC] ALTER COLUMN [XM] [varchar] (40) COLLATE Chinese_PRC_CI_AS NOT NULL;",
                   "COMMIT TRANSACTION;"});
    // Values longer than 2 bytes are cut by UPDATE before the ALTER, which would otherwise meet
    // data that does not fit.
    QTest::newRow("narrows a field: the longer values cut first")
        << document(field("TextBox", "XM", "false", "2") + kSL + kBZ + kMX)
        << script({"SET XACT_ABORT ON;", "BEGIN TRANSACTION;",
                   "UPDATE [SYNC] SET [XM] = CAST([XM] AS varchar(2)) WHERE DATALENGTH([XM]) > 2;",
                   "ALTER TABLE [SYNC] ALTER COLUMN [XM] [varchar] (2) COLLATE Chinese_PRC_CI_AS NOT NULL;",
                   "COMMIT TRANSACTION;"});
    QTest::newRow("NOT NULL") << document(kXM + field("IntBox", "SL", "false") + kBZ + kMX)
                              << script({"SET XACT_ABORT ON;", "BEGIN TRANSACTION;",
                                         "ALTER TABLE [SYNC] ALTER COLUMN [SL] [int] NOT NULL;",
                                         "COMMIT TRANSACTION;"});
    QTest::newRow("drops a field") << document(kXM + kSL + kMX)
                                   << script({"SET XACT_ABORT ON;", "BEGIN TRANSACTION;",
                                              "ALTER TABLE [SYNC] DROP COLUMN [BZ];", "COMMIT TRANSACTION;"});
    // Values that TRY_CONVERT cannot read as float are set to NULL first, then the column passes
    // through varchar(max) before becoming float.
    QTest::newRow("a memo becomes a number: through varchar(max), what does not convert NULL first")
        << document(kXM + kSL + field("FloatBox", "BZ", "true") + kMX)
        << script({"SET XACT_ABORT ON;", "BEGIN TRANSACTION;",
                   "UPDATE [SYNC] SET [BZ] = NULL WHERE [BZ] IS NOT NULL AND TRY_CONVERT(float, CAST([BZ] AS "
                   "varchar(max))) IS NULL;",
                   "ALTER TABLE [SYNC] ALTER COLUMN [BZ] [varchar] (max) NULL;",
                   "ALTER TABLE [SYNC] ALTER COLUMN [BZ] [float] NULL;", "COMMIT TRANSACTION;"});
    // Values whose text would be longer than 1 are set to NULL before the column becomes
    // varchar(1).
    QTest::newRow("a number becomes text")
        << document(kXM + field("TextBox", "SL", "true", "1") + kBZ + kMX)
        << script({"SET XACT_ABORT ON;", "BEGIN TRANSACTION;",
                   "UPDATE [SYNC] SET [SL] = NULL WHERE DATALENGTH(CAST([SL] AS varchar(max))) > 1;",
                   "ALTER TABLE [SYNC] ALTER COLUMN [SL] [varchar] (1) COLLATE Chinese_PRC_CI_AS NULL;",
                   "COMMIT TRANSACTION;"});
    // A missing table gets the same CREATE TABLE the build writes, with the identity id, the
    // parentNumber link and the primary key.
    QTest::newRow("gains a sub-table: the build's CREATE TABLE")
        << document(kXM + kSL + kBZ + kMX + subTable("SYNC_MX2", subColumn("TextBox", "MC", "false", "10")))
        << script({"SET XACT_ABORT ON;", "BEGIN TRANSACTION;", "CREATE TABLE [SYNC_MX2] (",
                   "\t[id] [int]  IDENTITY (1, 1)  NOT NULL,",
                   "\t[parentNumber] [varchar] (50) COLLATE Chinese_PRC_CI_AS NOT NULL ,",
                   "\t[MC] [varchar] (10) COLLATE Chinese_PRC_CI_AS NOT NULL,",
                   "\tCONSTRAINT [PK_SYNC_MX2] PRIMARY KEY  CLUSTERED", "\t(", "\t\t[id]", "\t)  ON [PRIMARY]",
                   ") ON [PRIMARY];", "COMMIT TRANSACTION;"});
    // The check-box column is added NULL with length 5, and the NOT NULL datetime RQ gets a
    // temporary default of 19000101 that is dropped once existing rows hold it.
    QTest::newRow("a sub-table column gained and a check box column added to the module")
        << document(
               kXM + kSL + kBZ + field("CheckBoxs", "QR", "true", "5") +
               subTable("SYNC_MX", subColumn("FloatBox", "JE", "true") + subColumn("DateSelectBox", "RQ", "false")))
        << script({"SET XACT_ABORT ON;", "BEGIN TRANSACTION;", "ALTER TABLE [SYNC] ADD [QR][varchar] (5) NULL;",
                   "ALTER TABLE [SYNC_MX] ADD [RQ] [datetime] NOT NULL CONSTRAINT [DF_quorel_SYNC_MX_RQ] DEFAULT "
                   "('19000101');",
                   "ALTER TABLE [SYNC_MX] DROP CONSTRAINT [DF_quorel_SYNC_MX_RQ];", "COMMIT TRANSACTION;"});
    // A closing bracket in a name is doubled inside the brackets; BZ is absent from this design,
    // so it is also dropped.
    QTest::newRow("names with brackets stay names")
        << document(kXM + kSL + field("IntBox", "a]b", "true") + kMX)
        << script({"SET XACT_ABORT ON;", "BEGIN TRANSACTION;", "ALTER TABLE [SYNC] ADD [a]]b] [int] NULL;",
                   "ALTER TABLE [SYNC] DROP COLUMN [BZ];", "COMMIT TRANSACTION;"});
    // The design in use produces no steps, and the joined statements are then empty, not a bare
    // transaction.
    QTest::newRow("nothing to do: no script") << kInUse << QString();
}

void TestTableSync::serverStatements()
{
    QFETCH(QString, design);
    QFETCH(QString, expected);
    auto m = load(design);
    QVERIFY(m);
    QList<DesignedTable> tables;
    QString error;
    QVERIFY(designedTables(*m, &tables, &error));
    SyncPlan p;
    // serverInUse gives every table 3 rows; no statement runs here, so nothing is measured and the
    // plan's counts stay zero.
    QVERIFY2(compareTables(*m, serverInUse(tables, 3), Dialect::SqlServer, &p, &error), qPrintable(error));
    // Every step is ticked so the script holds all of them.
    QList<bool> all(p.steps.size(), true);
    QCOMPARE(syncStatements(p, all).join(QString()), expected);
    // Loss steps are left out unless ticked: the measured plan here holds none.
    QCOMPARE(defaultChoice(p), all);
}

void TestTableSync::serverMeasures()
{
    // XM is narrowed to 2, SL becomes a float and BZ is absent, giving three steps: a narrowing, a
    // type change and a drop.
    auto m = load(document(field("TextBox", "XM", "false", "2") + field("FloatBox", "SL", "true") + kMX));
    QList<DesignedTable> tables;
    QString error;
    QVERIFY(designedTables(*m, &tables, &error));
    SyncPlan p;
    QVERIFY(compareTables(*m, serverInUse(tables, 3), Dialect::SqlServer, &p, &error));
    QCOMPARE(p.steps.size(), 3);
    // The six values are the row count, the NULLs, the values over the new length, the longest
    // length, the values that do not convert, and the non-empty values; a narrowing has no
    // conversion, so it selects 0 there.
    QCOMPARE(measureStatement(p.steps.at(0), Dialect::SqlServer),
             "SELECT COUNT(*), SUM(CASE WHEN [XM] IS NULL THEN 1 ELSE 0 END), SUM(CASE WHEN DATALENGTH([XM]) > 2 THEN "
             "1 ELSE 0 END), MAX(DATALENGTH([XM])), 0, SUM(CASE WHEN DATALENGTH([XM]) > 0 THEN 1 ELSE 0 END) FROM "
             "[SYNC]");
    // The type change measures length through a varchar(max) cast and counts values TRY_CONVERT
    // cannot read as float; nothing can be too long, so it selects 0 there.
    QCOMPARE(measureStatement(p.steps.at(1), Dialect::SqlServer),
             "SELECT COUNT(*), SUM(CASE WHEN [SL] IS NULL THEN 1 ELSE 0 END), 0, MAX(DATALENGTH(CAST([SL] AS "
             "varchar(max)))), SUM(CASE WHEN [SL] IS NOT NULL AND NOT (TRY_CONVERT(float, [SL]) IS NOT NULL) THEN 1 "
             "ELSE 0 END), SUM(CASE WHEN DATALENGTH([SL]) > 0 THEN 1 ELSE 0 END) FROM [SYNC]");
    // What the rows hold decides the mark: a value cut, a value that does not convert, data in a
    // dropped column.
    QCOMPARE(p.steps.at(2).kind, SyncStepKind::DropColumn);
    // Unmeasured, every step counts as lossless.
    for (SyncStep &s : p.steps)
        QVERIFY(s.lossless());
    // One count per step, a cut value, an unconvertible value and data in the dropped column, is
    // enough to make each a loss step.
    p.steps[0].tooLong = 1;
    p.steps[1].unconvertible = 2;
    p.steps[2].holding = 3;
    // With every step a loss step, none is ticked by default and no statement is produced.
    QCOMPARE(defaultChoice(p), (QList<bool>{false, false, false}));
    QVERIFY(syncStatements(p, defaultChoice(p)).isEmpty());
}

void TestTableSync::refusedModules_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("error");
    // A sub-table may not take the name of a catalogue table such as system_Modules.
    QTest::newRow("a sub-table named like a catalogue table")
        << document(kXM + subTable("system_Modules", subColumn("IntBox", "A", "true")))
        << "system_Modules是目录表，不能同步";
    // "sync" clashes with the module's table SYNC even though the case differs.
    QTest::newRow("a sub-table named like the module") << document(kXM + subTable("sync", "")) << "表SYNC重复";
    // xm and XM count as the same column.
    QTest::newRow("a column named twice") << document(kXM + field("IntBox", "xm", "true")) << "表SYNC的字段xm重复";
    // A length must be a size; "abc" is refused with the text quoted in the error.
    QTest::newRow("a length that is no size")
        << document(field("TextBox", "XM", "false", "abc")) << "字段XM的长度“abc”不是有效的长度";
}

void TestTableSync::refusedModules()
{
    QFETCH(QString, design);
    QFETCH(QString, error);
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    QVERIFY(buildInUse(&dm));
    // Snapshot and system_Modules count are taken before planning, so a refusal is shown to have
    // written nothing anywhere.
    const QStringList before = snapshot(&dm);
    const QStringList catalogue = test::queryRows(&dm, "select count(*) from system_Modules");
    auto m = load(design);
    SyncPlan p;
    QString why;
    // Planning itself refuses, and the error text must match exactly.
    QVERIFY(!planSync(&dm, *m, &p, &why));
    QCOMPARE(why, error);
    QCOMPARE(snapshot(&dm), before);
    QCOMPARE(test::queryRows(&dm, "select count(*) from system_Modules"), catalogue);
}

void TestTableSync::tool_data()
{
    // Columns: the tool's arguments after its program, its exit code, its standard output, and the
    // module's XM values afterwards.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QStringList>("rows"); // the module's rows afterwards
    const QStringList kept{"N1|张三丰", "N2|李四", "N3|王"};
    // sync-script prints each plan step as mark, description and reason separated by tabs, then a
    // blank line, then only the statements the default choice would run, here the NL addition.
    QTest::newRow("sync-script prints the plan, then what runs by default")
        << QStringList{"sync-script", "NARROW"} << 0
        << "无损\t表NARROW 增加字段NL：int NULL\t已有3行，新字段为NULL\n"
           "可能丢失数据\t表NARROW 缩短字段XM：varchar(20) NOT NULL → varchar(2) NOT "
           "NULL\t最长的值长3，超过新长度2的有1行，将被截断\n"
           "\n"
           "ALTER TABLE \"NARROW\" ADD COLUMN \"NL\" int NULL\n"
        << kept;
    // Exit code 2 is the refusal: nothing runs, stdout stays empty, and stderr must name the loss
    // mark.
    QTest::newRow("sync refuses a loss step and runs nothing") << QStringList{"sync", "NARROW"} << 2 << "" << kept;
    // --allow-loss ticks every step, and each completed step is printed; 张三丰 is cut to 张三.
    QTest::newRow("sync --allow-loss runs every step")
        << QStringList{"sync", "NARROW", "--allow-loss"} << 0
        << "已完成：表NARROW 增加字段NL：int NULL\n"
           "已完成：表NARROW 缩短字段XM：varchar(20) NOT NULL → varchar(2) NOT NULL\n"
        << QStringList{"N1|张三", "N2|李四", "N3|王"};
    // A module whose tables match its design prints a single line and exits 0.
    QTest::newRow("sync of a module in step with its tables")
        << QStringList{"sync", "SYNC"} << 0 << "表结构已与设计一致\n"
        << kept;
    // FAILS is the design from failurePartWayChangesNothing; exit code 1 and unchanged rows show
    // the run was undone.
    QTest::newRow("sync failing part-way: nothing changed")
        << QStringList{"sync", "FAILS", "--allow-loss"} << 1 << "" << kept;
    // An unknown module fails with exit code 1 and leaves SYNC as it was.
    QTest::newRow("unknown module") << QStringList{"sync-script", "NOPE"} << 1 << "" << kept;
}

void TestTableSync::tool()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QStringList, rows);
    test::ProgramDir dir;
    // Every case gets a fresh catalogue file whose path is passed to the tool.
    const QString db = dir.makeCatalogue();
    {
        TDMFrm dm;
        QVERIFY(test::connectSqlite(&dm, db));
        QVERIFY(buildInUse(&dm));
        // Inserts a module row through the insert statement from Statements.h, with the document
        // as its Configuration.
        auto add = [&](const QString &name, const QString &doc) {
            QSqlQuery q(dm.database());
            q.prepare(QString::fromUtf8(sql::insertModule));
            q.bindValue(":name", name);
            q.bindValue(":Title", name);
            q.bindValue(":AuthType", 1);
            q.bindValue(":ModuleType", int(WorkflowModule));
            q.bindValue(":Configuration", doc);
            q.bindValue(":SmallClassId", 1);
            return q.exec();
        };
        // The sub-table carries its own name, so every module here works on SYNC's tables.
        QVERIFY(add("SYNC", kInUse));
        // NARROW is kInUse with XM cut from 20 to 2 and NL placed as the first field, which is why
        // its plan lists the addition before the narrowing.
        QVERIFY(add("NARROW", QString(kInUse)
                                  .replace("<name>XM</name><canNull>false</canNull><length>20</length>",
                                           "<name>XM</name><canNull>false</canNull><length>2</length>")
                                  .replace("<Data>", "<Data>" + field("IntBox", "NL", "true"))));
        // FAILS adds NL and makes JE NOT NULL over id 2's NULL.
        QVERIFY(add("FAILS", document(kXM + kSL + kBZ + field("IntBox", "NL", "true") +
                                      subTable("SYNC_MX", subColumn("FloatBox", "JE", "false")))));
    }
    // The tool works on the module's own tables: NARROW and FAILS name theirs like SYNC's.
    QStringList toolArgs = args;
    // The catalogue path goes right after the command, before the module name.
    toolArgs.insert(1, db);
    // SYNC and NOPE keep the table named SYNC; NOPE has no module to rename it for.
    if (args.value(1) != "SYNC" && args.value(1) != "NOPE") {
        TDMFrm dm;
        QVERIFY(test::connectSqlite(&dm, db));
        QVERIFY(exec(&dm, "alter table SYNC rename to " + args.value(1)));
    }
    QProcess tool;
    // QUOREL_TOOL supplies the tool's path; the wait is 30 seconds.
    tool.start(QUOREL_TOOL, toolArgs);
    QVERIFY(tool.waitForFinished(30000));
    const QByteArray err = tool.readAllStandardError();
    // On a wrong exit code the tool's stderr is shown.
    QVERIFY2(tool.exitCode() == exitCode, err.constData());
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), out);
    if (exitCode == 2)
        QVERIFY(QString::fromUtf8(err).contains("可能丢失数据"));
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, db));
    // NOPE has no table of its own, so SYNC is checked to be unchanged instead.
    const QString table = args.value(1) == "NOPE" ? "SYNC" : args.value(1);
    QCOMPARE(test::queryRows(&dm, "select Number, XM from \"" + table + "\" order by Number"), rows);
}

QTEST_GUILESS_MAIN(TestTableSync)
#include "tst_tablesync.moc"
