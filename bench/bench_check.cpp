// The catalogue checks over 10,000 modules of every type, against fetching and parsing them.
#include "checks/model/CatalogueCheck.h"
#include "store/ConfigDocument.h"
#include "store/DM.h"
#include "store/codes.h"
#include "store/connection.h"
#include "store/schema.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quorel;

namespace {

// subject picks from these tables with i % 6 and i % 5, so each table's length has to match its
// modulus; a shorter table would be read past its end.
const char *const kDepts[] = {"人力资源部", "财务部", "市场部", "技术研发部", "行政部"};
const char *const kPosts[] = {"会计", "出纳", "销售代表", "软件工程师", "行政主管", "部门经理"};

QString subject(const char *tag, int i)
{
    // kind = i % 3 chooses the subject: 0 a post from kPosts, 1 a department from kDepts, 2 a
    // numbered code. For example, i = 7 gives kind 1 and kDepts[2], and i = 5 gives kind 2 and
    // E0006, because 1 + 5 % 42 = 6 is padded to four digits.
    const int kind = i % 3;
    const QString name = kind == 0   ? QString::fromUtf8(kPosts[i % 6])
                         : kind == 1 ? QString::fromUtf8(kDepts[i % 5])
                                     : QStringLiteral("E%1").arg(1 + i % 42, 4, 10, QLatin1Char('0'));
    // The roleType written is kind + 1, so each of the three subject sources keeps its own type
    // value in the document.
    return QStringLiteral("<%1><roleName>%2</roleName><roleType>%3</roleType><canAdd>true</canAdd></%1>")
        .arg(QLatin1String(tag), name,
             QString::number(kind == 0   ? 1
                             : kind == 1 ? 2
                                         : 3));
}

// `more` is inserted into the element verbatim, so callers must pass XML that is already escaped,
// as the &lt;&gt; in the statements below are.
QString field(const QString &type, const QString &name, const QString &more = QString())
{
    return QStringLiteral("<Data-Field><type>%1</type><name>%2</name><caption>字段%2</caption><canNull>false</canNull>"
                          "<isInListTable>true</isInListTable><length>50</length>%3</Data-Field>")
        .arg(type, name, more);
}

// A workflow module as the designer writes them: a dozen fields, a dynamic drop-down and a pop-up
// with their own statements, a mapping, a sub-table, and rights, warnings and approval steps.
QString workflow(int i)
{
    // Eight plain fields named F0 to F7: TextBox for even k and IntBox for odd k.
    QString fields;
    for (int k = 0; k < 8; ++k)
        fields += field(k % 2 ? QStringLiteral("IntBox") : QStringLiteral("TextBox"), QStringLiteral("F%1").arg(k));
    // i % 500 makes the drop-down's statement text vary between modules but repeat every 500. The
    // pop-up's statement below repeats every 300.
    fields += field(QStringLiteral("DropDownList"), QStringLiteral("BM"),
                    QStringLiteral("<comboType>dynamic</comboType><comboSQL>select DeptName from HR_Dept where "
                                   "DeptName &lt;&gt; 'X%1'</comboSQL><comboValueField>DeptName</comboValueField>")
                        .arg(i % 500));
    fields += field(QStringLiteral("TextBox"), QStringLiteral("YG"),
                    QStringLiteral("<modelSelectSQL>select Number, Employee_Name from HR_Employees where GWMC = "
                                   "'P%1'</modelSelectSQL><ModelField-Mappings><Mapping><source>Number</source>"
                                   "<local>YG</local><title>员工</title></Mapping></ModelField-Mappings>")
                        .arg(i % 300));
    // The sub-table's name includes the module number, so no two modules share one.
    fields += field(QStringLiteral("SubTable"), QStringLiteral("M%1_MX").arg(i),
                    QStringLiteral("<subTable><Sub-Field><type>TextBox</type><name>A</name></Sub-Field><Sub-Field>"
                                   "<type>FloatBox</type><name>B</name></Sub-Field></subTable>"));
    // The four rights subjects use i to i + 3, so one module gets subjects of all three kinds.
    QString rights;
    for (int k = 0; k < 4; ++k)
        rights += subject("Role-Auth", i + k);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?><WorkFlowModule><Authentication>%1"
                          "</Authentication><Warning>%2</Warning><Check>%3</Check><NumberFormat><type>auto</type>"
                          "</NumberFormat><Data>%4</Data></WorkFlowModule>")
        .arg(rights, subject("Role-Warning", i + 1), subject("Check-Role", i + 2), fields);
}

QString report(int i)
{
    return QStringLiteral("<ReportModule><selectSQL>select BXR,BXJE,BXRQ from BXSQ where BXJE &gt; %1</selectSQL>"
                          "<Data><Data-Field><fieldName>BXR</fieldName><title>报销人</title></Data-Field><Data-Field>"
                          "<fieldName>BXJE</fieldName><title>金额</title></Data-Field></Data><Authentication>%2"
                          "</Authentication></ReportModule>")
        .arg(i % 1000)
        .arg(subject("Role-Auth", i));
}

QString chart(int i)
{
    return QStringLiteral("<ChartModule><Seria-Field><fieldName>BM</fieldName><title/></Seria-Field><Group-Field>"
                          "<fieldName>NF</fieldName><title/></Group-Field><Data-Fields><Data-Field><fieldName>RS"
                          "</fieldName><title/></Data-Field></Data-Fields><Authentication>%2</Authentication>"
                          "<selectSQL>select BM,NF,count(*) as RS from HR_Stat where GH &lt;&gt; 'E%1' group by "
                          "BM,NF</selectSQL><type>Column</type><subtype>2D</subtype></ChartModule>")
        .arg(i % 700)
        .arg(subject("Role-Auth", i));
}

// Inserts every module in one transaction through a single prepared statement, binding fresh
// values for each row. It stops with false at the first insert that fails; otherwise it returns
// the result of the commit.
bool fill(TDMFrm &dm, int count)
{
    QSqlDatabase db = dm.database();
    if (!db.transaction())
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into system_Modules(name,Title,AuthType,ModuleType,Configuration,SmallClassId) "
                             "values (?, ?, 1, ?, ?, 1)"));
    for (int i = 0; i < count; ++i) {
        // i % 20 sets the mix: 14 of every 20 modules are workflow, 3 report, 2 chart and 1
        // add-on. For 10,000 modules that is 7,000, 1,500, 1,000 and 500.
        const int type = i % 20 < 14   ? WorkflowModule
                         : i % 20 < 17 ? ReportModule
                         : i % 20 < 19 ? ChartModule
                                       : AddOnModule;
        const QString doc = type == WorkflowModule ? workflow(i)
                            : type == ReportModule ? report(i)
                            : type == ChartModule  ? chart(i)
                                                   : QStringLiteral("<AddOnModule><Url>/a%1.aspx</Url>"
                                                                     "<Authentication>%2</Authentication></AddOnModule>")
                                                        .arg(i)
                                                        .arg(subject("Role-Auth", i));
        // Values are bound in the order of the placeholders: name, Title, ModuleType and
        // Configuration. AuthType and SmallClassId are fixed at 1 in the statement itself.
        q.addBindValue(QStringLiteral("M%1").arg(i));
        q.addBindValue(QStringLiteral("模块%1").arg(i));
        q.addBindValue(type);
        q.addBindValue(doc);
        if (!q.exec())
            return false;
    }
    return db.commit();
}

// Times one call of work and returns milliseconds, converting the elapsed nanoseconds by dividing
// by 1e6.
double ms(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

void checkFigures()
{
    constexpr int kModules = 10000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("check.db"));
    TDMFrm dm;
    if (!createCatalogueFile(file, true)) {
        std::puts("check: cannot make the catalogue");
        return;
    }
    dm.setConnectionString(buildConnectionString(QString(), QString(), file, QStringLiteral("sqlite")));
    if (!dm.open() || !fill(dm, kModules)) {
        std::puts("check: cannot fill the catalogue");
        return;
    }

    // Both timed lambdas add to sink, and the final printf reads it, so neither loop's results go
    // unused.
    qsizetype sink = 0;
    // The lower bound: every row fetched and every document parsed, as the checks must do at least.
    const auto fetchAndParse = [&] {
        QSqlQuery q(dm.database());
        // Forward-only lets the driver drop each row once it is passed, instead of keeping all
        // 10,000 for scrolling back.
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select name,Title,AuthType,ModuleType,Configuration from system_Modules"));
        while (q.next()) {
            // Column 4 is the Configuration text and column 3 the ModuleType it is parsed as,
            // following the select list's order.
            const ParsedDocument parsed = parseConfiguration(q.value(4).toString(), q.value(3).toInt());
            sink += parsed.ok() ? 1 : 0;
        }
    };
    // A new checker is made and loaded on every run, so loading the catalogue is counted in the
    // measured time, not only the check.
    const auto checkAll = [&] {
        CatalogueCheck checker(&dm);
        checker.load();
        sink += checker.check().size();
    };
    std::vector<double> measured;
    std::vector<double> bound;
    std::vector<double> ratios;
    // Five interleaved pairs, with the bound timed first in each. The ratio is taken within each
    // pair, so both sides of a ratio ran under the same machine conditions.
    for (int i = 0; i < 5; ++i) {
        bound.push_back(ms(fetchAndParse));
        measured.push_back(ms(checkAll));
        ratios.push_back(measured.back() / bound.back());
    }
    // One more, untimed run supplies the number of findings printed with the figures.
    CatalogueCheck checker(&dm);
    checker.load();
    const qsizetype findings = checker.check().size();
    // Takes its vector by value, sorts the copy and returns the middle element; with five runs
    // that is index 2.
    const auto med = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // The printed ratio is the median of the per-pair ratios, which need not equal the ratio of
    // the two medians printed beside it.
    std::printf("check %d modules: median %.0f ms vs fetching and parsing %.0f ms = %.2f× (min %.2f×, max %.2f×), "
                "goal ≤ 5×; %lld findings%s\n",
                kModules, med(measured), med(bound), med(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), qlonglong(findings), sink < 0 ? "" : "");
}
