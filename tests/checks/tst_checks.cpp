// The catalogue checks without a window: a demo catalogue with one module per mistake, the clean
// demo modules, statements prepared and never run, and `quorel-tool check`.
#include "StoreSupport.h"
#include "checks/model/CatalogueCheck.h"
#include "store/DM.h"
#include "store/codes.h"

#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

using namespace quorel;

namespace {

// One row for system_Modules as the tests insert it: the name fills both name and Title, type and
// auth go to ModuleType and AuthType, and doc is the Configuration text.
struct Module
{
    QString name;
    int type = WorkflowModule;
    // Authenticated by default; only the WK case sets 0, which is what turns its rights into a
    // hint.
    int auth = 1;
    QString doc;
};

// Builds one Data-Field; `more` follows the caption, so callers use it for canNull, mappings,
// combo or pop-up SQL. The three-argument arg fills %1 to %3 in one pass, so a name holding "%2"
// is not substituted again.
QString field(const QString &type, const QString &name, const QString &more = QString())
{
    return QStringLiteral("<Data-Field><type>%1</type><name>%2</name><caption>c</caption>%3</Data-Field>")
        .arg(type, name, more);
}

// A SubTable field whose column elements, empty by default, sit inside its own subTable element.
QString subTable(const QString &name, const QString &columns = QString())
{
    return field(QStringLiteral("SubTable"), name, QStringLiteral("<subTable>%1</subTable>").arg(columns));
}

// By default the three role sections are empty and numbering is "auto"; the manual-numbering cases
// pass "manual", and the rights cases replace the sections.
QString workflow(const QString &fields, const QString &numbering = QStringLiteral("auto"),
                 const QString &sections = QStringLiteral("<Authentication /><Warning /><Check />"))
{
    // Arguments go in the order sections, numbering, fields, matching %1, %2, %3 in the text.
    return QStringLiteral("<WorkFlowModule>%1<NumberFormat><type>%2</type></NumberFormat><Data>%3</Data>"
                          "</WorkFlowModule>")
        .arg(sections, numbering, fields);
}

// A single pop-up mapping from source S; `local` names the field or column the checker must find
// in this module.
QString mapping(const QString &local)
{
    return QStringLiteral("<ModelField-Mappings><Mapping><source>S</source><local>%1</local><title>t</title>"
                          "</Mapping></ModelField-Mappings>")
        .arg(local);
}

// %2 is the type and %3 the name, so subject("Role-Auth", "2", "财务部") gives roleName 财务部 and
// roleType 2. In the expected lines, type 1 reads as a post, 2 as a department and 3 as an
// employee number.
QString subject(const QString &tag, const QString &type, const QString &name)
{
    return QStringLiteral("<%1><roleName>%3</roleName><roleType>%2</roleType></%1>").arg(tag, type, name);
}

// The SQL is escaped because it sits inside XML; each listed column becomes a Data-Field naming
// one field the SQL must return.
QString report(const QString &sql, const QStringList &columns, const QString &auth = QString())
{
    QString data;
    for (const QString &c : columns)
        data += QStringLiteral("<Data-Field><fieldName>%1</fieldName><title>t</title></Data-Field>").arg(c);
    return QStringLiteral("<ReportModule><selectSQL>%1</selectSQL><Data>%2</Data><Authentication>%3</Authentication>"
                          "</ReportModule>")
        .arg(sql.toHtmlEscaped(), data, auth);
}

// A chart with one series, one group and one data field. An empty name, as in the CA case, leaves
// that element's fieldName empty.
QString chart(const QString &sql, const QString &seria, const QString &group, const QString &value)
{
    return QStringLiteral("<ChartModule><Seria-Field><fieldName>%2</fieldName><title /></Seria-Field>"
                          "<Group-Field><fieldName>%3</fieldName><title /></Group-Field><Data-Fields><Data-Field>"
                          "<fieldName>%4</fieldName><title /></Data-Field></Data-Fields><Authentication />"
                          "<selectSQL>%1</selectSQL><type>Column</type><subtype>2D</subtype></ChartModule>")
        .arg(sql.toHtmlEscaped(), seria, group, value);
}

// Returns exec's result, so the callers' QVERIFY catches a row the database rejects. SmallClassId
// is fixed at 1.
bool insert(TDMFrm *dm, const Module &m)
{
    QSqlQuery q(dm->database());
    q.prepare(QStringLiteral("insert into system_Modules(name,Title,AuthType,ModuleType,Configuration,SmallClassId) "
                             "values (?, ?, ?, ?, ?, 1)"));
    // Bind order follows the column list: name, Title, AuthType, ModuleType, Configuration.
    for (const QVariant &v : {QVariant(m.name), QVariant(m.name), QVariant(m.auth), QVariant(m.type), QVariant(m.doc)})
        q.addBindValue(v);
    return q.exec();
}

// Joins each finding's cells with tabs, giving lines of the form severity, module, place, message
// that compare directly with the expected strings.
QStringList lines(const QList<Finding> &findings)
{
    QStringList out;
    for (const Finding &f : findings)
        out << f.cells().join(QLatin1Char('\t'));
    return out;
}

using Modules = QList<Module>;

// One data row: its test name, the modules it inserts and the findings expected, in the checker's
// order.
struct Case
{
    const char *name;
    Modules modules;
    QStringList expected;
};
// Declared ahead so the data function and the tool test can use the table, which is defined after
// demoCatalogueIsClean.
QList<Case> cases();

} // namespace

// Lets QTest columns and QFETCH carry a list of Module.
Q_DECLARE_METATYPE(Modules)

class TestChecks : public QObject
{
    Q_OBJECT
private slots:
    void demoCatalogueIsClean();
    void mistakes_data();
    void mistakes();
    void everyMistakeFromTheTool();
    void statementsArePreparedNotRun();
    void gbk_data();
    void gbk();
};

// The demo catalogue must give six modules and no findings, both from CatalogueCheck in process
// and from the tool, which prints nothing and exits 0.
void TestChecks::demoCatalogueIsClean()
{
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue(QStringLiteral("demo.db"), true)));
    CatalogueCheck checker(&dm);
    QVERIFY(checker.load());
    QCOMPARE(checker.modules().size(), 6);
    QCOMPARE(lines(checker.check()), QStringList());

    QProcess p;
    p.start(QStringLiteral(QUOREL_TOOL), {QStringLiteral("check"), dir.file(QStringLiteral("demo.db"))});
    // A false result, meaning the tool did not finish within 60 seconds, fails the test.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    QCOMPARE(p.exitCode(), 0);
}

namespace {
// One module or two per mistake, and the findings expected of them.
QList<Case> cases()
{
    QList<Case> out;
    // Appends one Case; with the two prefixes below, each expected line reads as severity, then
    // the rest.
    const auto row = [&out](const char *name, const Modules &modules, const QStringList &expected) {
        out.append({name, modules, expected});
    };
    const QString e = QStringLiteral("错误\t");
    const QString w = QStringLiteral("警告\t");

    // SHARED and shared clash despite case, and each module's finding names the other module.
    row("one sub-table in two modules",
        {{"WA", WorkflowModule, 1, workflow(subTable("SHARED"))},
         {"WB", WorkflowModule, 1, workflow(subTable("shared"))}},
        {e + "WA\t表格 SHARED\t表格名与模块 WB 的表格相同，生成一个会替换另一个的表",
         e + "WB\t表格 shared\t表格名与模块 WA 的表格相同，生成一个会替换另一个的表"});
    // The expected message names a module BXTJB, whose data table this sub-table would replace.
    row("sub-table named like a module", {{"WC", WorkflowModule, 1, workflow(subTable("BXTJB"))}},
        {e + "WC\t表格 BXTJB\t表格名与模块 BXTJB 的数据表同名，生成一个会替换另一个的表"});
    // hr_dept is flagged against the catalogue table although its letter case differs from
    // HR_Dept.
    row("sub-table named like a catalogue table", {{"WD", WorkflowModule, 1, workflow(subTable("hr_dept"))}},
        {e + "WD\t表格 hr_dept\t表格名与目录表同名，生成表格会替换目录表"});
    // The exact duplicate KHMC gives one line; khmc, differing in case only, gives a second line
    // of its own.
    row("two fields of one name, and one differing in case only",
        {{"WE", WorkflowModule, 1,
          workflow(field("TextBox", "KHMC") + field("IntBox", "KHMC") + field("TextBox", "khmc"))}},
        {e + "WE\t字段 KHMC\t字段名重复", e + "WE\t字段 khmc\t字段名与 KHMC 只有大小写不同，SQL Server视为同名"});
    // 129 characters is one past the 128 limit; a name of two blanks counts as empty.
    row("names SQL Server cannot take",
        {{"WF", WorkflowModule, 1, workflow(field("TextBox", QString(129, u'A')) + field("TextBox", "  "))}},
        {e + "WF\t字段 " + QString(129, u'A') + "\t名称超过128个字符，SQL Server不能用作表名或列名",
         e + "WF\t字段   \t名称为空或只有空格，SQL Server不能用作表名或列名"});
    // A field named Number exists, but as an IntBox, so manual numbering is still flagged.
    row("manual numbering without a Number field",
        {{"WG", WorkflowModule, 1, workflow(field("IntBox", "Number"), "manual")}},
        {e + "WG\t单号生成规则\t手工编号需要名为Number的文本框字段，生成表会失败"});
    // A TextBox Number that may be null is refused too, since it cannot be the primary key.
    row("manual numbering with a nullable Number",
        {{"WH", WorkflowModule, 1, workflow(field("TextBox", "Number", "<canNull>True</canNull>"), "manual")}},
        {e + "WH\t字段 Number\t手工编号的Number字段可为空，不能作主键，生成表会失败"});
    // Of the field's two mappings, only KHMC is missing; KH maps to the field itself and is not
    // reported. The sub-field's mapping to JE is a warning about a missing table column.
    row("pop-up mappings to a missing field and a missing column",
        {{"WI", WorkflowModule, 1,
          workflow(
              field("TextBox", "KH", mapping("KHMC") + mapping("KH")) +
              subTable("WI_MX", "<Sub-Field><type>TextBox</type><name>SL</name>" + mapping("JE") + "</Sub-Field>"))}},
        {w + "WI\t字段 KH 弹窗映射 第1条\t本模块字段 KHMC 不存在",
         w + "WI\t表格 WI_MX 字段 SL 弹窗映射 第1条\t表格列 JE 不存在"});
    // 财务部 and 会计 are expected to be known, so only 撤销部, 撤销岗 and E9999 are reported. Positions
    // count within each section, hence E9999 is approval no. 2.
    row("rights, warnings and approvals naming no one",
        {{"WJ", WorkflowModule, 1,
          workflow(field("TextBox", "KH"), "auto",
                   "<Authentication>" + subject("Role-Auth", "2", "撤销部") + subject("Role-Auth", "2", "财务部") +
                       "</Authentication><Warning>" + subject("Role-Warning", "1", "撤销岗") + "</Warning><Check>" +
                       subject("Check-Role", "1", "会计") + subject("Check-Role", "3", "E9999") + "</Check>")}},
        {w + "WJ\t权限 第1条\t部门 撤销部 不在组织表中", w + "WJ\t提醒 第1条\t岗位 撤销岗 不在组织表中",
         w + "WJ\t审批 第2条\t员工编号 E9999 不在组织表中"});
    row("report rights naming no one",
        {{"RA", ReportModule, 1,
          report("select DeptName from HR_Dept", {"DeptName"}, subject("Role-Auth", "3", "X1"))}},
        {w + "RA\t报表权限 第1条\t员工编号 X1 不在组织表中"});
    // With auth 0, the rights give a hint (提示), not an error or a warning.
    row("rights on a module that is not authenticated",
        {{"WK", WorkflowModule, 0,
          workflow(QString(), "auto",
                   "<Authentication>" + subject("Role-Auth", "2", "财务部") +
                       "</Authentication><Warning /><Check />")}},
        {"提示\tWK\t权限\t模块不验证，这些权限不起作用"});
    // Only the dynamic combo's SQL and the plain pop-up SQL are prepared. The static combo and the
    // pop-up with another connection type are not reported, though their SQL is invalid. The
    // messages quote SQLite's own errors.
    row("drop-down and pop-up SQL the database refuses",
        {{"WL", WorkflowModule, 1,
          workflow(field("DropDownList", "BM",
                         "<comboType>dynamic</comboType><comboSQL>select DeptName from NOPE</comboSQL>") +
                   field("DropDownList", "GW", "<comboType>static</comboType><comboSQL>select nothing</comboSQL>") +
                   field("TextBox", "YG", "<modelSelectSQL>selec Number from HR_Employees</modelSelectSQL>") +
                   field("TextBox", "WB",
                         "<modelSelectSQL>select x from elsewhere</modelSelectSQL>"
                         "<conStrType>TARNEX</conStrType>"))}},
        {e + "WL\t字段 BM 下拉框SQL\t数据库不能准备这条SQL：no such table: NOPE",
         e + "WL\t字段 YG 弹窗SQL\t数据库不能准备这条SQL：near \"selec\": syntax error"});
    row("report SQL refused", {{"RB", ReportModule, 1, report("select BXR from NOPE", {"BXR"})}},
        {e + "RB\t报表SQL\t数据库不能准备这条SQL：no such table: NOPE"});
    // The alias je satisfies the expected column JE, so columns match regardless of case; only
    // BXRQ is missing.
    row("report columns the SQL does not give",
        {{"RC", ReportModule, 1, report("select BXR, BXJE as je from BXSQ", {"BXR", "JE", "BXRQ"})}},
        {e + "RC\t报表列 BXRQ\tSQL的结果中没有字段 BXRQ"});
    row("chart SQL refused", {{"CA", ChartModule, 1, chart("select BM from HR_Nope", "BM", "", "")}},
        {e + "CA\t图表SQL\t数据库不能准备这条SQL：no such table: HR_Nope"});
    // The series BM and the value RS come from the SQL; the group NF does not.
    row("chart fields the SQL does not give",
        {{"CB", ChartModule, 1, chart("select BM, count(*) as RS from HR_Stat group by BM", "BM", "NF", "RS")}},
        {e + "CB\t分组字段\tSQL的结果中没有字段 NF"});
    // The Data element is never closed; the finding quotes the parser's line, column and message.
    row("a document that does not parse", {{"WM", WorkflowModule, 1, "<WorkFlowModule><Data></WorkFlowModule>"}},
        {e + "WM\t文档\t配置信息不是合法的XML（第1行第39列：Opening and ending tag mismatch.）"});
    // The caption is patched to hold an emoji, and the finding quotes that character.
    row("text GBK cannot hold",
        {{"WN", WorkflowModule, 1, workflow(field("TextBox", "KH").replace("<caption>c<", "<caption>客户😀<"))}},
        {e + "WN\t文档\t含有GBK不能保存的字符“😀”，文档声明为gb2312"});
    // The delete is only described, never run; mistakes() confirms afterwards that HR_Dept still
    // has its rows.
    row("a statement that changes data has no result, and is not run",
        {{"RD", ReportModule, 1, report("delete from HR_Dept", {"DeptName"})}}, {e + "RD\t报表SQL\tSQL没有返回结果集"});
    return out;
}
} // namespace

void TestChecks::mistakes_data()
{
    QTest::addColumn<Modules>("modules");
    QTest::addColumn<QStringList>("expected");
    for (const Case &c : cases())
        QTest::newRow(c.name) << c.modules << c.expected;
}

// Each row starts from a fresh catalogue. Checking only the inserted modules, and then every
// module, must give the same lines, so the rest of the catalogue adds nothing.
void TestChecks::mistakes()
{
    QFETCH(Modules, modules);
    QFETCH(QStringList, expected);
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue(QStringLiteral("c.db"), true)));
    for (const Module &m : modules)
        QVERIFY(insert(&dm, m));
    CatalogueCheck checker(&dm);
    QVERIFY(checker.load());
    QStringList names;
    for (const Module &m : modules)
        names << m.name;
    QCOMPARE(lines(checker.check(names)), expected);
    // The other modules stay clean, whatever was added beside them.
    QCOMPARE(lines(checker.check()), expected);
    // Six rows, as the catalogue holds them, show that no statement the checker looked at was
    // executed.
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select count(*) from HR_Dept")), QStringList{"6"});
}

// The module names in cases() are all distinct, so every case fits in one catalogue without
// clashing inserts.
void TestChecks::everyMistakeFromTheTool()
{
    // One catalogue holding every mistake at once: the tool prints each, and only those.
    test::ProgramDir dir;
    TDMFrm dm;
    const QString file = dir.makeCatalogue(QStringLiteral("all.db"), true);
    QVERIFY(test::connectSqlite(&dm, file));
    QStringList expected;
    for (const Case &c : cases()) {
        for (const Module &m : c.modules)
            QVERIFY(insert(&dm, m));
        expected += c.expected;
    }
    // Both lists are sorted, so the comparison does not depend on the order the tool prints in.
    expected.sort();
    QProcess p;
    p.start(QStringLiteral(QUOREL_TOOL), {QStringLiteral("check"), file});
    QVERIFY(p.waitForFinished(60000));
    QStringList printed = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    printed.sort();
    QCOMPARE(printed, expected);
    // Exit code 1 when errors or warnings are present.
    QCOMPARE(p.exitCode(), 1);

    // Named modules only; a module whose findings are hints alone exits 0.
    p.start(QStringLiteral(QUOREL_TOOL), {QStringLiteral("check"), file, QStringLiteral("WK"), QStringLiteral("CCSQ")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
             QStringLiteral("提示\tWK\t权限\t模块不验证，这些权限不起作用\n"));
    QCOMPARE(p.exitCode(), 0);

    // An unknown module name fails with exit code 1 and is named on standard error.
    p.start(QStringLiteral(QUOREL_TOOL), {QStringLiteral("check"), file, QStringLiteral("NOSUCH")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(p.readAllStandardError().contains("NOSUCH"));
}

// describeStatement on data- or schema-changing SQL succeeds with no result columns, and the table
// is compared before and after to prove nothing ran.
void TestChecks::statementsArePreparedNotRun()
{
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue(QStringLiteral("c.db"), true)));
    const QStringList before = test::queryRows(&dm, QStringLiteral("select * from HR_Dept"));
    for (const char *sql : {"delete from HR_Dept", "drop table HR_Dept", "update HR_Dept set DeptName = 'x'",
                            "insert into HR_Dept values ('y')"}) {
        const StatementShape s = describeStatement(dm.database(), Dialect::Sqlite, QString::fromLatin1(sql));
        QVERIFY2(s.ok, sql);
        QCOMPARE(s.columns, QStringList());
    }
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select * from HR_Dept")), before);
    const StatementShape s = describeStatement(dm.database(), Dialect::Sqlite,
                                               QStringLiteral("select Number, Employee_Name as N from HR_Employees"));
    QVERIFY(s.ok);
    // An alias is reported under its alias: Employee_Name as N gives N.
    QCOMPARE(s.columns, (QStringList{"Number", "N"}));
    // Two statements at once are refused rather than half run.
    QVERIFY(!describeStatement(dm.database(), Dialect::Sqlite, QStringLiteral("select 1; delete from HR_Dept")).ok);
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select * from HR_Dept")), before);
    // SQL Server describes the statement, handed over as a parameter, without running it.
    QCOMPARE(QString::fromLatin1(kDescribeFirstResultSet),
             QStringLiteral("exec sp_describe_first_result_set @tsql = ?"));
}

// A null `first` means no offending character is expected.
void TestChecks::gbk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::newRow("ASCII and common Chinese") << "<a>客户名称 KHMC</a>" << QString();
    // Both symbols are in GBK, so nothing is found.
    QTest::newRow("GBK's own symbols") << "〇№" << QString();
    // The emoji is a surrogate pair in UTF-16; the expected result is the whole character, not one
    // half.
    QTest::newRow("an emoji outside the plane") << "名😀称"
                                                << "😀";
    QTest::newRow("Hangul") << "abc한"
                            << "한";
}

// has_value must agree with whether an expected character was given; the value is then compared
// exactly.
void TestChecks::gbk()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    const std::optional<QString> found = firstNonGbkCharacter(text);
    QCOMPARE(found.has_value(), !first.isNull());
    if (found)
        QCOMPARE(*found, first);
}

// Runs without a GUI application, since these checks use no widgets.
QTEST_GUILESS_MAIN(TestChecks)
#include "tst_checks.moc"
