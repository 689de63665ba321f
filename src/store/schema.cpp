/*
 * Creates the catalogue's SQLite schema and can fill it with a demo data set: groups, departments,
 * posts, generated employees, one class pair, six modules with their configuration documents, and
 * the data the demo report and chart read. createCatalogueFile opens a new file under a uniquely
 * named connection, creates the schema, optionally fills it, then removes the connection.
 * fillDemoCatalogue runs every insert in one transaction and rolls back at the first failure,
 * leaving the driver's error text in `error`. isCatalogueTableName recognises the tables the
 * catalogue treats as its own.
 */
#include "store/schema.h"

#include "store/Statements.h"
#include "store/codes.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>

namespace quorel {

namespace {

// One query object is reused for each statement. On failure its lastError text is handed back.
bool run(QSqlQuery &q, const QString &statement, QString *error)
{
    if (q.exec(statement))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

// Each row gets a fresh prepared query with positional binds in list order. The list must
// therefore match the placeholders of `statement` one for one.
bool insertRow(QSqlDatabase db, const QString &statement, const QVariantList &values, QString *error)
{
    QSqlQuery q(db);
    q.prepare(statement);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

// The demo modules' Configuration documents, stored as they are; each root element matches the
// module's type.
const char kWorkflowTrip[] = R"(<?xml version="1.0" encoding="gb2312"?>
<WorkFlowModule><Authentication><Role-Auth><roleName>人力资源部</roleName><roleType>2</roleType><canAdd>true</canAdd><canView>true</canView><canModify>true</canModify><viewType>2</viewType><modifyType>1</modifyType></Role-Auth><Role-Auth><roleName>财务经理</roleName><roleType>1</roleType><canAdd>false</canAdd><canView>true</canView><canModify>false</canModify><viewType>3</viewType><modifyType>1</modifyType></Role-Auth><Role-Auth><roleName>E0007</roleName><roleType>3</roleType><canAdd>true</canAdd><canView>true</canView><canModify>true</canModify><viewType>1</viewType><modifyType>1</modifyType></Role-Auth></Authentication><Warning><Role-Warning><roleName>部门经理</roleName><roleType>1</roleType><warningType>1</warningType><grade>1</grade><warningContext>有新的出差申请待处理</warningContext><sMobileEnable>0</sMobileEnable></Role-Warning><Role-Warning><roleName>E0003</roleName><roleType>3</roleType><warningType>4</warningType><grade>2</grade><warningContext>出差申请已超时未审批</warningContext><sMobileEnable>1</sMobileEnable></Role-Warning></Warning><Check><Check-Role><roleName>部门经理</roleName><roleType>1</roleType><checkType>1</checkType><limitTime>120</limitTime><cMobileEnable>0</cMobileEnable></Check-Role><Check-Role><roleName>财务部</roleName><roleType>2</roleType><checkType>2</checkType><limitTime>60</limitTime><cMobileEnable>1</cMobileEnable></Check-Role></Check><NumberFormat><type>auto</type><head>CC</head><dateFormat>yymm</dateFormat><seqLength>6</seqLength></NumberFormat><Data><Data-Field><type>TextBox</type><name>SQR</name><caption>申请人</caption><canNull>false</canNull><isInListTable>true</isInListTable><length>20</length></Data-Field><Data-Field><type>DropDownList</type><name>SSBM</name><caption>所属部门</caption><canNull>false</canNull><isInListTable>true</isInListTable><length>50</length><comboType>dynamic</comboType><comboSQL>select DeptName from HR_Dept</comboSQL><comboValueField>DeptName</comboValueField></Data-Field><Data-Field><type>DateSelectBox</type><name>CFRQ</name><caption>出发日期</caption><canNull>false</canNull><isInListTable>true</isInListTable></Data-Field><Data-Field><type>IntBox</type><name>CCTS</name><caption>出差天数</caption><canNull>false</canNull><minValue>1</minValue><maxValue>90</maxValue></Data-Field><Data-Field><type>FloatBox</type><name>YJFY</name><caption>预计费用</caption><canNull>true</canNull><defaultValue>0</defaultValue></Data-Field><Data-Field><type>DropDownList</type><name>JTGJ</name><caption>交通工具</caption><comboType>static</comboType><items>飞机,火车,汽车,其他</items></Data-Field><Data-Field><type>MutiLineTextBox</type><name>CCSY</name><caption>出差事由</caption><length>500</length><isInListTable>false</isInListTable></Data-Field><Data-Field><type>CheckBoxs</type><name>XYJD</name><caption>需要借款</caption><items>是</items></Data-Field><Data-Field><type>AddOnFiles</type><name>FJ</name><caption>附件</caption><isInListTable>false</isInListTable></Data-Field><Data-Field><type>SubTable</type><name>CCSQ_XC</name><caption>行程安排</caption><subconStrType></subconStrType><subTable><Sub-Field><type>DateSelectBox</type><name>RQ</name><caption>日期</caption><canNull>false</canNull></Sub-Field><Sub-Field><type>TextBox</type><name>DD</name><caption>地点</caption><length>100</length></Sub-Field><Sub-Field><type>FloatBox</type><name>FY</name><caption>费用</caption></Sub-Field></subTable></Data-Field></Data></WorkFlowModule>)";

const char kWorkflowMeeting[] =
    R"(<WorkFlowModule><Authentication /><Warning /><Check><Check-Role><roleName>行政主管</roleName><roleType>1</roleType><checkType>1</checkType><limitTime>30</limitTime><cMobileEnable>0</cMobileEnable></Check-Role></Check><NumberFormat><type>manual</type><head>HY</head><dateFormat>none</dateFormat><seqLength>4</seqLength></NumberFormat><Data><Data-Field><type>TextBox</type><name>Number</name><caption>会议编号</caption><canNull>false</canNull><length>20</length></Data-Field><Data-Field><type>TextBox</type><name>HYZT</name><caption>会议主题</caption><canNull>false</canNull><length>100</length></Data-Field><Data-Field><type>DropDownList</type><name>HYS</name><caption>会议室</caption><comboType>static</comboType><items>一号会议室,二号会议室,多功能厅</items></Data-Field><Data-Field><type>DateSelectBox</type><name>HYRQ</name><caption>会议日期</caption></Data-Field><Data-Field><type>IntBox</type><name>CHRS</name><caption>参会人数</caption></Data-Field></Data></WorkFlowModule>)";

const char kReportExpenses[] =
    R"(<ReportModule><selectSQL>select BXR,BXJE,BXRQ from BXSQ</selectSQL><reportHeader>报销统计表</reportHeader><width>800</width><height>600</height><Data><Data-Field><fieldName>BXR</fieldName><title>报销人</title><width>120</width><fontName>宋体</fontName><fontSize>9</fontSize><displaySum>false</displaySum></Data-Field><Data-Field><fieldName>BXJE</fieldName><title>报销金额</title><width>100</width><fontName>宋体</fontName><fontSize>9</fontSize><displaySum>true</displaySum></Data-Field><Data-Field><fieldName>BXRQ</fieldName><title>报销日期</title><width>100</width><fontName>宋体</fontName><fontSize>9</fontSize><displaySum>false</displaySum></Data-Field></Data><Authentication><Role-Auth><roleName>财务部</roleName><roleType>2</roleType></Role-Auth><Role-Auth><roleName>总经理</roleName><roleType>1</roleType></Role-Auth></Authentication></ReportModule>)";

const char kChartStaff[] =
    R"(<ChartModule><Seria-Field><fieldName>BM</fieldName><title>部门</title></Seria-Field><Group-Field><fieldName>NF</fieldName><title>年份</title></Group-Field><Data-Fields><Data-Field><fieldName>RS</fieldName><title>人数</title></Data-Field><Data-Field><fieldName></fieldName><title></title></Data-Field><Data-Field><fieldName></fieldName><title></title></Data-Field><Data-Field><fieldName></fieldName><title></title></Data-Field></Data-Fields><Authentication><Role-Auth><roleName>人力资源部</roleName><roleType>2</roleType></Role-Auth></Authentication><selectSQL>select BM,NF,count(*) as RS from HR_Stat group by BM,NF</selectSQL><type>Column</type><subtype>2D</subtype><reportHeader>各部门人员统计</reportHeader><width>800</width><height>500</height><chartWidth>760</chartWidth><chartHeight>420</chartHeight></ChartModule>)";

const char kAddOnAttendance[] =
    R"(<AddOnModule><Url>/addon/attendance.aspx</Url><Authentication><Role-Auth><roleName>人力资源部</roleName><roleType>2</roleType><canAdd>true</canAdd><canView>true</canView><canModify>true</canModify><viewType>3</viewType><modifyType>3</modifyType></Role-Auth></Authentication><Warning /><Check /></AddOnModule>)";

} // namespace

// The name is trimmed and compared without case. Any "HR_" prefix counts, so " hr_stat " is one of
// the catalogue's tables, like the listed ones.
bool isCatalogueTableName(const QString &name)
{
    static const char *const tables[] = {"system_Modules",    "system_ModuleGroup", "system_BigClass",
                                         "system_SmallClass", "absolutenessModule", "HR_Dept",
                                         "HR_Jobs",           "HR_Employees"};
    const QString n = name.trimmed();
    if (n.startsWith(QLatin1String("HR_"), Qt::CaseInsensitive))
        return true;
    for (const char *t : tables)
        if (n.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Statements run in order and stop at the first failure. No transaction wraps them, so tables
// created before the failing statement remain.
bool createCatalogueSchema(QSqlDatabase db, QString *error)
{
    static const char *const statements[] = {
        "create table system_Modules (name varchar(100) not null primary key, Title varchar(200), "
        "AuthType int, ModuleType int, Configuration text, SmallClassId int)",
        "create table system_ModuleGroup (id int, parentid int, title varchar(100), orderno varchar(20), "
        "show varchar(10))",
        "create table system_BigClass (id int, name varchar(100))",
        "create table system_SmallClass (id int, BigClassId int, ClassName varchar(100))",
        "create table absolutenessModule (moduleName varchar(100))",
        "create table HR_Dept (DeptName varchar(50))",
        "create table HR_Jobs (JobName varchar(50), Job_Dept varchar(50))",
        "create table HR_Employees (Number varchar(20), Employee_Name varchar(50), GWMC varchar(50))",
        // The pickers, the name look-ups and the quick-setting tree find people and posts by
        // these columns; without an index every look-up reads the whole table. One column each,
        // so rows of equal key still come in the order they were stored. HR_Dept has none: its
        // statements read it whole, and an index would change the order of their results.
        "create index HR_Jobs_Job_Dept on HR_Jobs (Job_Dept)",
        "create index HR_Jobs_JobName on HR_Jobs (JobName)",
        "create index HR_Employees_GWMC on HR_Employees (GWMC)",
        "create index HR_Employees_Number on HR_Employees (Number)",
    };
    QSqlQuery q(db);
    for (const char *s : statements)
        if (!run(q, QString::fromLatin1(s), error))
            return false;
    return true;
}

bool fillDemoCatalogue(QSqlDatabase db, QString *error)
{
    // Every demo row goes into one transaction, so a failed fill leaves only the empty schema.
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // Each failing step returns through this lambda after insertRow or run has already set the
    // error text.
    auto fail = [&db]() {
        db.rollback();
        return false;
    };

    struct Group
    {
        int id, parent;
        const char *title, *show;
    };
    // Parents always refer to groups listed earlier. Group 10 sits under 4, which sits under 1,
    // and 9 sits under 8. The show column mixes null, empty text and a non-empty text.
    static const Group groups[] = {
        {1, 0, "办公管理", ""},      {2, 0, "人事管理", nullptr}, {3, 0, "财务管理", ""}, {4, 1, "公文流转", ""},
        {5, 1, "会议管理", nullptr}, {6, 2, "人员统计", ""},      {7, 3, "费用报销", ""}, {8, 0, "旧版归档", "隐藏"},
        {9, 8, "历史报表", "隐藏"},  {10, 4, "收文登记", "隐藏"},
    };
    const QString insertGroup = QString::fromLatin1(sql::seedGroup);
    for (const Group &g : groups)
        if (!insertRow(db, insertGroup,
                       {g.id, g.parent, QString::fromUtf8(g.title),
                        g.show ? QVariant(QString::fromUtf8(g.show)) : QVariant(QMetaType(QMetaType::QString))},
                       error))
            return fail();

    struct Post
    {
        const char *name, *dept;
    };
    static const char *const depts[] = {"总经理办公室", "人力资源部", "财务部", "市场部", "技术研发部", "行政部"};
    static const Post posts[] = {
        {"总经理", "总经理办公室"},   {"副总经理", "总经理办公室"}, {"总经理秘书", "总经理办公室"},
        {"人事经理", "人力资源部"},   {"招聘专员", "人力资源部"},   {"薪酬专员", "人力资源部"},
        {"财务经理", "财务部"},       {"会计", "财务部"},           {"出纳", "财务部"},
        {"市场经理", "市场部"},       {"销售代表", "市场部"},       {"技术总监", "技术研发部"},
        {"软件工程师", "技术研发部"}, {"测试工程师", "技术研发部"}, {"行政主管", "行政部"},
        {"部门经理", "行政部"},       {"前台文员", "行政部"},
    };
    // Departments go in before posts, and every post's department is one of the listed names.
    for (const char *d : depts)
        if (!insertRow(db, QString::fromLatin1(sql::seedDept), {QString::fromUtf8(d)}, error))
            return fail();
    for (const Post &p : posts)
        if (!insertRow(db, QString::fromLatin1(sql::seedPost), {QString::fromUtf8(p.name), QString::fromUtf8(p.dept)},
                       error))
            return fail();

    static const char *const surnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"};
    static const char *const given[] = {"伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊",   "军",
                                        "洋", "勇", "艳", "杰",   "娟", "涛", "明", "超", "秀兰", "霞"};
    // This is 17, so employees cycle through the posts.
    const int postCount = int(std::size(posts));
    // Worked case: i = 12 gives number "E0013", surname index 2, given-name index (84 + 1) % 20 =
    // 5, and post index 12 % 17 = 12.
    for (int i = 0; i < 42; ++i) {
        const QString number = QStringLiteral("E%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        const QString name = QString::fromUtf8(surnames[i % 10]) + QString::fromUtf8(given[(i * 7 + i / 10) % 20]);
        if (!insertRow(db, QString::fromLatin1(sql::seedEmployee),
                       {number, name, QString::fromUtf8(posts[i % postCount].name)}, error))
            return fail();
    }

    // A single big class with id 1 and one small class under it.
    if (!insertRow(db, QString::fromLatin1(sql::seedBigClass), {1, QStringLiteral("综合")}, error) ||
        !insertRow(db, QString::fromLatin1(sql::seedSmallClass), {1, 1, QStringLiteral("日常办公")}, error))
        return fail();

    struct Module
    {
        const char *name, *title;
        int auth, type;
        const char *doc;
        int group;
    };
    // The last field is the group id. Module LSGD sits in group 9, whose show text matches its
    // parent 8's. Only HYSSQ has auth 0.
    const Module modules[] = {
        {"CCSQ", "出差申请", 1, WorkflowModule, kWorkflowTrip, 7},
        {"HYSSQ", "会议室申请", 0, WorkflowModule, kWorkflowMeeting, 5},
        {"BXTJB", "报销统计表", 1, ReportModule, kReportExpenses, 7},
        {"GBMRYTJ", "各部门人员统计", 1, ChartModule, kChartStaff, 6},
        {"KQDK", "考勤打卡", 1, AddOnModule, kAddOnAttendance, 2},
        {"LSGD", "历史归档", 1, ReportModule, "<ReportModule></ReportModule>", 9},
    };
    for (const Module &m : modules) {
        // Values are bound in the order name, title, auth, type, document, group. The group is
        // bound as text.
        if (!insertRow(db, QString::fromLatin1(sql::seedModule),
                       {QString::fromUtf8(m.name), QString::fromUtf8(m.title), m.auth, m.type, QString::fromUtf8(m.doc),
                        QString::number(m.group)},
                       error))
            return fail();
        // An auth-0 module also gets its absolutenessModule row inside the same transaction.
        if (m.auth == 0 &&
            !insertRow(db, QString::fromLatin1(sql::seedAbsoluteness), {QString::fromUtf8(m.name)}, error))
            return fail();
    }
    // What the demo report and chart read. The report's is a view, so every table stays one of the
    // catalogue's own (HR_ tables included).
    static const char *const data[] = {
        "create view BXSQ as select column1 as BXR, column2 as BXJE, column3 as BXRQ from (values "
        "('王伟', 1280.5, '2024-03-04'), ('李芳', 356.0, '2024-03-11'), ('张娜', 2150.0, '2024-03-18'), "
        "('刘秀英', 98.6, '2024-03-25'), ('陈敏', 764.2, '2024-04-02'), ('杨静', 1630.0, '2024-04-09'))",
        "create table HR_Stat (BM varchar(50), NF varchar(10), GH varchar(20))",
        "insert into HR_Stat select B.Job_Dept, case when A.rowid % 3 = 0 then '2023' else '2024' end, A.Number "
        "from HR_Employees A join HR_Jobs B on A.GWMC = B.JobName",
    };
    // SQLite names the columns of a bare VALUES list column1, column2 and column3, which the view
    // renames. In HR_Stat, the year follows the employee's rowid: rowid 3 gives "2023" and rowid 4
    // gives "2024". Post names are unique and every employee's post exists, so the join adds
    // exactly 42 rows.
    QSqlQuery q(db);
    for (const char *v : data)
        if (!run(q, QString::fromUtf8(v), error))
            return fail();
    // A failed commit only reports the driver's error text.
    if (!db.commit()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    return true;
}

bool createCatalogueFile(const QString &path, bool demo, QString *error)
{
    // An existing file is refused, so a catalogue is never created over or added to an existing
    // one.
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("%1 already exists").arg(path);
        return false;
    }
    // A unique connection name keeps this connection apart from any other the program holds.
    // removeDatabase then drops only this one.
    const QString connection = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
        } else {
            // The demo fill runs only after the schema was created.
            ok = createCatalogueSchema(db, error) && (!demo || fillDemoCatalogue(db, error));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace quorel
