/*
 * Tests the module history kept by the store. Saves, catalogue changes, renames, deletes and
 * imports each add a numbered version that holds the module row after the change and the
 * definition text before it, and restore or bring-back writes an old version back as a new
 * version. Each test starts from a fresh program directory and SQLite catalogue built in init and
 * dropped in cleanup. Some tests call the store functions directly; others run the command-line
 * tool as a separate process through tool() and check its exit code and output. The data-driven
 * change-list rows check how two definitions are compared line by line and summed up.
 */
#include "StoreSupport.h"
#include "store/ConfigDocument.h"
#include "store/DM.h"
#include "store/History.h"
#include "store/ModuleDiff.h"
#include "store/Package.h"
#include "store/Statements.h"
#include "store/catalogueOps.h"
#include "store/codes.h"

#include <QProcess>
#include <QSqlQuery>
#include <QSysInfo>
#include <QtTest>

using namespace quorel;

// QtTest runs each private slot as one test, calling init before it and cleanup after it; a slot
// ending in _data supplies the rows for the slot of the same name.
class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Compares the server-side SQL texts character for character, because the SQLite catalogue
    // used by the other tests never runs them.
    void sqlServerTexts();
    void savesAndRestoreAreExactVersions();
    void catalogueChangesAreRecorded_data();
    void catalogueChangesAreRecorded();
    void renameCarriesTheHistory();
    void deletedModuleComesBack_data();
    void deletedModuleComesBack();
    void unwritableHistoryNeverBreaksAChange();

    // Data-driven checks of compareDocuments and documentSummary on pairs of definition texts,
    // with no catalogue involved.
    void changeList_data();
    void changeList();

    // These three run the tool binary, so they depend on QUOREL_TOOL naming a built executable.
    void commandsListShowDiffRestore();
    void packageBetweenCatalogues();
    void refusedPackageWritesNothing_data();
    void refusedPackageWritesNothing();

private:
    // Result of one tool run. exit stays -1 and both texts stay empty when the process does not
    // finish in time, so any later check on exit 0 or 1 fails.
    struct Run
    {
        int exit = -1;
        QString out;
        QString err;
    };
    static Run tool(const QStringList &args);
    // Saves a document the way the editors do, then records it as their save does.
    void save(const QString &name, const QString &configuration);
    // Both are rebuilt for every test, so no catalogue change leaks from one test into the next.
    std::unique_ptr<test::ProgramDir> m_dir;
    std::unique_ptr<TDMFrm> m_dm;
};

void TestHistory::init()
{
    // Module names used below, such as HYSSQ, CCSQ and KQDK, are rows of the catalogue made here.
    m_dir = std::make_unique<test::ProgramDir>();
    m_dm = std::make_unique<TDMFrm>();
    QVERIFY(test::connectSqlite(m_dm.get(), m_dir->makeCatalogue(QStringLiteral("test.db"), true)));
}

void TestHistory::cleanup()
{
    // The connection object is released before the directory that holds its catalogue file.
    m_dm.reset();
    m_dir.reset();
}

void TestHistory::save(const QString &name, const QString &configuration)
{
    // The state before the save is read first, because recordChange needs it as the version's
    // "before" and the same state is copied to build "after".
    const std::optional<ModuleState> before = readModuleState(m_dm.get(), name);
    QVERIFY(before);
    EditedModule module;
    module.name = name;
    // Parsing uses the module's own type from the stored row, so a text that does not fit that
    // type fails the check here instead of being saved.
    ParsedDocument parsed = parseConfiguration(configuration, before->moduleType);
    QVERIFY(parsed.ok());
    module.doc = parsed.doc;
    QVERIFY(saveModuleConfiguration(m_dm.get(), module));
    // Only the configuration differs between before and after. It is the serialized document
    // rather than the caller's text, so the recorded version matches what saveModuleConfiguration
    // wrote.
    ModuleState after = *before;
    after.configuration = serializeDocument(module.doc);
    // Kept means the version row was written. The unwritable-history test shows the NotKept case.
    QCOMPARE(recordChange(m_dm.get(), QString::fromUtf8(historyAction::save), before, after), HistoryState::Kept);
}

void TestHistory::sqlServerTexts()
{
    // The server runs these texts as they stand: a typo shows only there.
    QCOMPARE(QString::fromUtf8(sql::historyCreateTable),
             QStringLiteral("if object_id(N'quorel_ModuleHistory', N'U') is null create table quorel_ModuleHistory "
                            "(Id int identity(1,1) not null primary key, ModuleName nvarchar(100) not null, Version "
                            "int not null, ChangedAt varchar(30) not null, UserName nvarchar(128) null, MachineName "
                            "nvarchar(128) null, Action nvarchar(20) not null, Summary nvarchar(1000) null, Title "
                            "nvarchar(200) null, ModuleType int null, AuthType int null, GroupId nvarchar(20) null, "
                            "DocBefore nvarchar(max) null, DocAfter nvarchar(max) null)"));
    // The index is on (ModuleName, Version), the pair by which versions are listed and loaded.
    QCOMPARE(QString::fromUtf8(sql::historyCreateIndex),
             QStringLiteral("if not exists (select * from sys.indexes where name = N'IX_quorel_ModuleHistory_Module') "
                            "create index IX_quorel_ModuleHistory_Module on quorel_ModuleHistory (ModuleName, "
                            "Version)"));
}

void TestHistory::savesAndRestoreAreExactVersions()
{
    const QString first = QStringLiteral("<WorkFlowModule><Authentication/><Warning/><Check/><Data><Data-Field><type>"
                                         "TextBox</type><name>SL</name><length>10</length></Data-Field></Data>"
                                         "</WorkFlowModule>");
    const QString second = QStringLiteral("<WorkFlowModule><Authentication/><Warning/><Check/><Data><Data-Field><type>"
                                          "TextBox</type><name>SL</name><length>20</length></Data-Field></Data>"
                                          "</WorkFlowModule>");
    // The configuration before any save becomes the "before" text of version 1.
    const QString original = readModuleState(m_dm.get(), QStringLiteral("HYSSQ"))->configuration;
    save(QStringLiteral("HYSSQ"), first);
    // The stored text is read back and used as the reference, so the checks do not depend on how
    // the literal is written or re-serialized.
    const QString firstStored = readModuleState(m_dm.get(), QStringLiteral("HYSSQ"))->configuration;
    save(QStringLiteral("HYSSQ"), second);
    const QString secondStored = readModuleState(m_dm.get(), QStringLiteral("HYSSQ"))->configuration;
    // Restoring version 1 does not rewind the numbering. It adds version 3 whose configuration
    // equals version 1's.
    QCOMPARE(restoreVersion(m_dm.get(), QStringLiteral("HYSSQ"), 1), RestoreResult::Restored);
    QCOMPARE(readModuleState(m_dm.get(), QStringLiteral("HYSSQ"))->configuration, firstStored);

    bool ok = false;
    const QVector<VersionInfo> versions = listVersions(m_dm.get(), QStringLiteral("HYSSQ"), &ok);
    QVERIFY(ok);
    // Two saves plus one restore give three versions.
    QCOMPARE(versions.size(), 3);
    // The list is newest first: index 0 is version 3, the restore, and index 2 is version 1.
    QCOMPARE(versions.at(0).version, 3);
    QCOMPARE(versions.at(0).action, QStringLiteral("恢复"));
    QCOMPARE(versions.at(1).action, QStringLiteral("保存"));
    QCOMPARE(versions.at(2).version, 1);
    // The time is kept as ISO text, matching the varchar ChangedAt column in the server table.
    QVERIFY(QDateTime::fromString(versions.at(0).time, Qt::ISODate).isValid());
    QCOMPARE(versions.at(0).machine, QSysInfo::machineHostName());

    // Version v holds expected[v-1] as its row and before[v-1] as its prior text. For v = 3 that
    // is firstStored after and secondStored before, which is the restore undoing the second save.
    const QStringList expected{firstStored, secondStored, firstStored};
    const QStringList before{original, firstStored, secondStored};
    for (int v = 1; v <= 3; ++v) {
        const std::optional<Version> version = loadVersion(m_dm.get(), QStringLiteral("HYSSQ"), v);
        QVERIFY(version);
        QCOMPARE(version->module.configuration, expected.at(v - 1));
        QCOMPARE(version->before, before.at(v - 1));
    }
    QCOMPARE(latestVersion(m_dm.get(), QStringLiteral("HYSSQ"))->version, 3);
    // Asking for a number past the newest version gives no result rather than the nearest one.
    QVERIFY(!loadVersion(m_dm.get(), QStringLiteral("HYSSQ"), 4));
    QCOMPARE(restoreVersion(m_dm.get(), QStringLiteral("HYSSQ"), 9), RestoreResult::NoSuchVersion);
    // CCSQ is never touched here, so it has no history at all and latestVersion is empty.
    QVERIFY(!latestVersion(m_dm.get(), QStringLiteral("CCSQ")));
}

void TestHistory::catalogueChangesAreRecorded_data()
{
    // change picks the case of the switch in catalogueChangesAreRecorded; action and summary are
    // what the single resulting version must show.
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("summary");
    QTest::newRow("title") << 0 << "更改中文名称"
                           << "中文名称 会议室申请 → 会议预订";
    QTest::newRow("group") << 1 << "更改栏目"
                           << "栏目 5 → 3";
    QTest::newRow("authentication") << 2 << "更改验证方式"
                                    << "验证方式 不验证 → 验证";
    // Save-as creates a new module, so its summary is a fixed text instead of an old → new pair.
    QTest::newRow("save as") << 3 << "另存为"
                             << "新建模块";
}

void TestHistory::catalogueChangesAreRecorded()
{
    QFETCH(int, change);
    QFETCH(QString, action);
    QFETCH(QString, summary);
    TDMFrm *dm = m_dm.get();
    QString name = QStringLiteral("HYSSQ");
    // Each case makes exactly one change through a different store call, and each must leave
    // exactly one version.
    switch (change) {
    case 0:
        QCOMPARE(changeModuleTitle(dm, name, QStringLiteral("会议预订"), nullptr), ModuleChangeResult::Done);
        break;
    case 1:
        QVERIFY(updateModuleGroup(dm, name, QStringLiteral("3")));
        break;
    case 2:
        QCOMPARE(changeAuthentication(dm, name, true), AuthChangeResult::Changed);
        break;
    case 3:
        // The new module's name replaces HYSSQ, so the checks below read the history of the copy,
        // not of its source.
        name = QStringLiteral("HYSSQ2");
        QCOMPARE(createModule(dm, {name, QStringLiteral("副本"), 1, WorkflowModule, QStringLiteral("5"),
                                   QStringLiteral("<WorkFlowModule><Data/></WorkFlowModule>")}),
                 ModuleChangeResult::Done);
        break;
    }
    // This call passes no ok pointer; the test relies only on the returned list.
    const QVector<VersionInfo> versions = listVersions(dm, name);
    QCOMPARE(versions.size(), 1);
    QCOMPARE(versions.at(0).action, action);
    QCOMPARE(versions.at(0).summary, summary);
    // The version keeps the whole row as the change left it.
    const std::optional<ModuleState> now = readModuleState(dm, name);
    const std::optional<Version> v = loadVersion(dm, name, 1);
    QCOMPARE(v->module.title, now->title);
    QCOMPARE(v->module.groupId, now->groupId);
    QCOMPARE(v->module.authType, now->authType);
    QCOMPARE(v->module.configuration, now->configuration);
}

// A rename moves the module's versions to the new name and records the rename as one more version.
void TestHistory::renameCarriesTheHistory()
{
    TDMFrm *dm = m_dm.get();
    // A group change first gives HYSSQ version 1, so the rename has something to carry.
    QVERIFY(updateModuleGroup(dm, QStringLiteral("HYSSQ"), QStringLiteral("3")));
    const QString newName = QStringLiteral("HYYD");
    QCOMPARE(changeModuleTitle(dm, QStringLiteral("HYSSQ"), QStringLiteral("会议预订"), &newName),
             ModuleChangeResult::Done);
    // After the rename nothing is left under the old name.
    QVERIFY(listVersions(dm, QStringLiteral("HYSSQ")).isEmpty());
    const QVector<VersionInfo> versions = listVersions(dm, newName);
    QCOMPARE(versions.size(), 2);
    QCOMPARE(versions.at(0).action, QStringLiteral("更改名称"));
    // One version can record several changes; here the summary lists the name change first and the
    // title change second.
    QCOMPARE(versions.at(0).summary, QStringLiteral("名称 HYSSQ → HYYD，中文名称 会议室申请 → 会议预订"));

    // Renamed onto the name of a deleted module: its versions come first, the moved ones after.
    QVERIFY(deleteModuleRow(dm, QStringLiteral("CCSQ")));
    const QString ccsq = QStringLiteral("CCSQ");
    // CCSQ now has its own version 1, the delete. HYYD's two versions are renumbered 2 and 3, and
    // this rename becomes 4.
    QCOMPARE(changeModuleTitle(dm, newName, QStringLiteral("出差申请"), &ccsq), ModuleChangeResult::Done);
    QStringList actions;
    for (const VersionInfo &v : listVersions(dm, ccsq))
        actions << QString::number(v.version) + u' ' + v.action;
    QCOMPARE(actions, (QStringList{"4 更改名称", "3 更改名称", "2 更改栏目", "1 删除"}));
    // Version 1 is the delete, which keeps the row CCSQ had when it was removed.
    QCOMPARE(loadVersion(dm, ccsq, 1)->module.title, QStringLiteral("出差申请"));
    // Version 2 is HYYD's old version 1, the group change, with its row unchanged by the
    // renumbering.
    QCOMPARE(loadVersion(dm, ccsq, 2)->module.groupId, QStringLiteral("3"));
}

void TestHistory::deletedModuleComesBack_data()
{
    // absoluteness lists the absolutenessModule rows expected for the module once it comes back:
    // one for HYSSQ, none for CCSQ.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("absoluteness");
    QTest::newRow("unauthenticated, with its absolutenessModule row") << "HYSSQ" << QStringList{"HYSSQ"};
    QTest::newRow("authenticated") << "CCSQ" << QStringList{};
}

void TestHistory::deletedModuleComesBack()
{
    QFETCH(QString, name);
    QFETCH(QStringList, absoluteness);
    TDMFrm *dm = m_dm.get();
    // The row is snapshotted with SmallClassId, so the group link is checked as well as the
    // definition after bring-back. The names come from the data rows above.
    const QString rowQuery =
        QStringLiteral("select name,Title,AuthType,ModuleType,Configuration,SmallClassId from system_Modules where "
                       "name = '%1'")
            .arg(name);
    const QStringList row = test::queryRows(dm, rowQuery);
    QVERIFY(deleteModuleRow(dm, name));
    // The search deletes the absolutenessModule row on its own after the module's.
    QVERIFY(deleteAbsoluteness(dm, name));
    QVERIFY(test::queryRows(dm, rowQuery).isEmpty());

    bool ok = false;
    // Only one module is deleted in each row, so the list holds exactly that one, with the delete
    // as its latest action.
    const QVector<Version> deleted = listDeletedModules(dm, &ok);
    QVERIFY(ok);
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted.at(0).module.name, name);
    QCOMPARE(deleted.at(0).info.action, QStringLiteral("删除"));

    // bringBackModule rebuilds the row from the delete version. The query must give back the same
    // row, and the absolutenessModule table must give back the same entries.
    QCOMPARE(bringBackModule(dm, name), RestoreResult::Restored);
    QCOMPARE(test::queryRows(dm, rowQuery), row);
    QCOMPARE(test::queryRows(
                 dm, QStringLiteral("select moduleName from absolutenessModule where moduleName = '%1'").arg(name)),
             absoluteness);
    // Once the module exists again it is no longer listed as deleted, and its newest version
    // records the bring-back.
    QVERIFY(listDeletedModules(dm).isEmpty());
    QCOMPARE(listVersions(dm, name).at(0).action, QStringLiteral("找回"));
    // A second bring-back is refused because a module of that name now exists.
    QCOMPARE(bringBackModule(dm, name), RestoreResult::NameTaken);
}

void TestHistory::unwritableHistoryNeverBreaksAChange()
{
    // A view of that name takes the table's place and refuses every record.
    QSqlQuery q(m_dm->database());
    // The view has no columns matching the history table, so recording a version fails while the
    // module change itself goes ahead.
    QVERIFY(q.exec(QStringLiteral("create view quorel_ModuleHistory as select 1 as x")));
    // The title change still reports Done and is written, so a history failure never undoes or
    // blocks the change.
    QCOMPARE(changeModuleTitle(m_dm.get(), QStringLiteral("HYSSQ"), QStringLiteral("会议预订"), nullptr),
             ModuleChangeResult::Done);
    QCOMPARE(readModuleState(m_dm.get(), QStringLiteral("HYSSQ"))->title, QStringLiteral("会议预订"));
    // The failure shows only through lastHistoryState, which the caller can check after the
    // change.
    QCOMPARE(lastHistoryState(m_dm.get()), HistoryState::NotKept);
    // Deleting also goes through when its delete version cannot be written.
    QVERIFY(deleteModuleRow(m_dm.get(), QStringLiteral("CCSQ")));
    QVERIFY(!readModuleState(m_dm.get(), QStringLiteral("CCSQ")));
}

void TestHistory::changeList_data()
{
    // before and after are definition texts; lines is the expected list of change lines in order,
    // and summary is the expected one-line summary.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("summary");

    // The base definition has one role right and two fields: SL, a TextBox of length 10, and JE,
    // an IntBox.
    const QString fields = QStringLiteral(
        "<WorkFlowModule><Authentication><Role-Auth><roleName>人力资源部</roleName><roleType>2</roleType><canView>true"
        "</canView></Role-Auth></Authentication><Warning/><Check/><Data>"
        "<Data-Field><type>TextBox</type><name>SL</name><length>10</length></Data-Field>"
        "<Data-Field><type>IntBox</type><name>JE</name></Data-Field></Data></WorkFlowModule>");
    // Lines come in a fixed order: rights first, then changed fields, added fields and removed
    // fields. The summary counts rights by places changed and fields by +, − and ~.
    QTest::newRow("field added, one removed, one widened, a right added")
        << fields
        << QStringLiteral("<WorkFlowModule><Authentication><Role-Auth><roleName>人力资源部</roleName><roleType>2"
                          "</roleType><canView>true</canView></Role-Auth><Role-Auth><roleName>财务部</roleName>"
                          "<roleType>2</roleType><canView>true</canView></Role-Auth></Authentication><Warning/><Check/>"
                          "<Data><Data-Field><type>TextBox</type><name>SL</name><length>20</length></Data-Field>"
                          "<Data-Field><type>TextBox</type><name>BZ</name></Data-Field></Data></WorkFlowModule>")
        << QStringList{"+ 权限：增加 部门 财务部", "~ 字段 SL：字段长度 10 → 20", "+ 字段：增加 BZ", "- 字段：删除 JE"}
        << "权限 1 处，+1 字段 −1 字段 ~1 字段";
    QTest::newRow("layout and declaration only")
        << fields
        << QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n") +
               QString(fields).replace(QStringLiteral("><"), QStringLiteral(">\n  <"))
        << QStringList{} << "定义未变";
    // Swapping the two fields gives one order line, not a removal and an addition, and the right
    // change names the role and the flag that changed.
    QTest::newRow("a right narrowed, fields moved")
        << fields
        << QString(fields)
               .replace(QStringLiteral("<canView>true</canView>"), QStringLiteral("<canView>false</canView>"))
               .replace(QStringLiteral("<Data-Field><type>TextBox</type><name>SL</name><length>10</length>"
                                       "</Data-Field><Data-Field><type>IntBox</type><name>JE</name></Data-Field>"),
                        QStringLiteral("<Data-Field><type>IntBox</type><name>JE</name></Data-Field><Data-Field>"
                                       "<type>TextBox</type><name>SL</name><length>10</length></Data-Field>"))
        << QStringList{"~ 权限 部门 人力资源部：可查看 true → false", "~ 字段：顺序改变"} << "权限 1 处，~1 字段";
    // An empty element, self-closed or open and closed, counts as absent, so adding one is no
    // change.
    QTest::newRow("empty elements filled in or left out")
        << fields
        << QString(fields)
               .replace(QStringLiteral("<name>JE</name>"), QStringLiteral("<name>JE</name><caption/>"))
               .replace(QStringLiteral("<name>SL</name>"), QStringLiteral("<name>SL</name><items></items>"))
        << QStringList{} << "定义未变";
    // A change inside a sub-table is reported under its parent field XC. Module-level elements
    // such as SP_OnAdd and Spec_Name are reported as properties, and the summary counts both
    // property lines.
    QTest::newRow("sub-table field and module property")
        << QStringLiteral("<WorkFlowModule><SP_OnAdd>a</SP_OnAdd><Data><Data-Field><type>SubTable</type><name>XC</name>"
                          "<subTable><Sub-Field><name>DD</name><length>100</length></Sub-Field></subTable>"
                          "</Data-Field></Data></WorkFlowModule>")
        << QStringLiteral("<WorkFlowModule><SP_OnAdd>b</SP_OnAdd><Data><Data-Field><type>SubTable</type><name>XC</name>"
                          "<subTable><Sub-Field><name>DD</name><length>200</length></Sub-Field></subTable>"
                          "</Data-Field></Data><Spec_Name>x</Spec_Name></WorkFlowModule>")
        << QStringList{"~ 属性 SP_OnAdd：a → b", "~ 字段 XC：子表字段 DD 字段长度 100 → 200",
                       "+ 属性：增加 Spec_Name = x"}
        << "属性 2 处，~1 字段";
    // An empty before text is treated as a definition with nothing in it, so every field in after
    // is an addition.
    QTest::newRow("a new module: everything added")
        << "" << QStringLiteral("<WorkFlowModule><Data><Data-Field><name>A</name></Data-Field></Data></WorkFlowModule>")
        << QStringList{"+ 字段：增加 A"} << "+1 字段";
    // The after text is not well-formed, so instead of item lines there is a single line asking to
    // compare the raw texts.
    QTest::newRow("unreadable text: compared as a whole")
        << fields << "<WorkFlowModule><Data>" << QStringList{"~ 定义：无法逐项比较，请对照原文"} << "定义 1 处";
}

void TestHistory::changeList()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, lines);
    QFETCH(QString, summary);
    QStringList got;
    // The third argument is the module type the definitions are read as.
    for (const ModuleChange &c : compareDocuments(before, after, WorkflowModule))
        got << c.line();
    QCOMPARE(got, lines);
    QCOMPARE(documentSummary(before, after, WorkflowModule), summary);
}

TestHistory::Run TestHistory::tool(const QStringList &args)
{
    QProcess p;
    // QUOREL_TOOL must expand to a string literal because it is wrapped in QStringLiteral.
    p.start(QStringLiteral(QUOREL_TOOL), args);
    Run r;
    // Waits up to 30 seconds; on a timeout the default Run with exit -1 is returned and the output
    // is never read.
    if (!p.waitForFinished(30000))
        return r;
    r.exit = p.exitCode();
    // Both streams are decoded as UTF-8, so the checks below compare the tool's non-ASCII text
    // directly.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void TestHistory::commandsListShowDiffRestore()
{
    // The tool is given the same catalogue file this test's connection uses, so what it writes is
    // read back through m_dm.
    const QString db = m_dm->database().databaseName();
    const QString first = QStringLiteral("<WorkFlowModule><Authentication/><Warning/><Check/><Data><Data-Field><type>"
                                         "TextBox</type><name>SL</name><length>10</length></Data-Field><Data-Field>"
                                         "<name>JE</name></Data-Field></Data></WorkFlowModule>");
    const QString second = QStringLiteral("<WorkFlowModule><Authentication><Role-Auth><roleName>财务部</roleName>"
                                          "<roleType>2</roleType></Role-Auth></Authentication><Warning/><Check/><Data>"
                                          "<Data-Field><type>TextBox</type><name>SL</name><length>20</length>"
                                          "</Data-Field><Data-Field><name>BZ</name></Data-Field></Data>"
                                          "</WorkFlowModule>");
    save(QStringLiteral("HYSSQ"), first);
    const QString firstStored = readModuleState(m_dm.get(), QStringLiteral("HYSSQ"))->configuration;
    save(QStringLiteral("HYSSQ"), second);
    const QString secondStored = readModuleState(m_dm.get(), QStringLiteral("HYSSQ"))->configuration;

    // Restoring version 1 through the tool must leave the same configuration as the store call
    // does in savesAndRestoreAreExactVersions.
    Run r = tool({QStringLiteral("restore"), db, QStringLiteral("HYSSQ"), QStringLiteral("1")});
    QCOMPARE(r.exit, 0);
    QCOMPARE(readModuleState(m_dm.get(), QStringLiteral("HYSSQ"))->configuration, firstStored);

    r = tool({QStringLiteral("history"), db, QStringLiteral("HYSSQ")});
    QCOMPARE(r.exit, 0);
    // history prints one line per version, newest first; empty parts are skipped so a trailing
    // newline does not count as a line.
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QStringList numbers, actions, summaries;
    for (const QString &line : lines) {
        // Each line has five tab-separated cells: number, ISO time, a cell left unchecked here,
        // action and summary.
        const QStringList cells = line.split(u'\t');
        QCOMPARE(cells.size(), 5);
        QVERIFY(QDateTime::fromString(cells.at(1), Qt::ISODate).isValid());
        numbers << cells.at(0);
        actions << cells.at(3);
        summaries << cells.at(4);
    }
    QCOMPARE(numbers, (QStringList{"3", "2", "1"}));
    QCOMPARE(actions, (QStringList{"恢复", "保存", "保存"}));
    // Version 3 goes from the second save back to the first, so its summary counts one right
    // changed and one field each added, removed and widened.
    QCOMPARE(summaries.at(0), QStringLiteral("权限 1 处，+1 字段 −1 字段 ~1 字段"));

    const QStringList expected{firstStored, secondStored, firstStored};
    for (int v = 1; v <= 3; ++v) {
        r = tool({QStringLiteral("show"), db, QStringLiteral("HYSSQ"), QString::number(v)});
        QCOMPARE(r.exit, 0);
        // show prints the stored definition exactly, with nothing added after it.
        QCOMPARE(r.out, expected.at(v - 1));
    }
    r = tool({QStringLiteral("diff"), db, QStringLiteral("HYSSQ"), QStringLiteral("1"), QStringLiteral("2")});
    QCOMPARE(r.exit, 0);
    // diff between versions 1 and 2 prints the same change lines as compareDocuments, one per
    // line, each ending with a newline.
    QCOMPARE(r.out, QStringLiteral(
                        "+ 权限：增加 部门 财务部\n~ 字段 SL：字段长度 10 → 20\n+ 字段：增加 BZ\n- 字段：删除 JE\n"));
    // An unknown version gives exit 1 and nothing on standard output.
    r = tool({QStringLiteral("show"), db, QStringLiteral("HYSSQ"), QStringLiteral("4")});
    QCOMPARE(r.exit, 1);
    QVERIFY(r.out.isEmpty());

    // Restoring a deleted module brings it back, then gives it that version.
    QVERIFY(deleteModuleRow(m_dm.get(), QStringLiteral("HYSSQ")));
    r = tool({QStringLiteral("restore"), db, QStringLiteral("HYSSQ"), QStringLiteral("2")});
    QCOMPARE(r.exit, 0);
    QCOMPARE(readModuleState(m_dm.get(), QStringLiteral("HYSSQ"))->configuration, secondStored);
    r = tool({QStringLiteral("history"), db, QStringLiteral("HYSSQ")});
    // The delete, the bring-back and the restore add three lines to the three already there, and
    // the restore is the newest at number 6.
    QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts).size(), 6);
    QVERIFY(r.out.startsWith(QStringLiteral("6\t")));
    QVERIFY(r.out.contains(QStringLiteral("\t恢复\t")) && r.out.contains(QStringLiteral("\t找回\t")));
}

void TestHistory::packageBetweenCatalogues()
{
    const QString from = m_dm->database().databaseName();
    // The second catalogue is made without the flag passed in init, so its contents come only from
    // what this test writes into it.
    const QString to = m_dir->makeCatalogue(QStringLiteral("target.db"));
    const QString package = m_dir->file(QStringLiteral("modules.xml"));
    const QString partial = m_dir->file(QStringLiteral("partial.xml"));
    // A definition with CR LF in a value travels as it is.
    QSqlQuery q(m_dm->database());
    // SQLite's char(13, 10) puts a carriage return and line feed inside the Url value.
    QVERIFY(q.exec(QStringLiteral("update system_Modules set Configuration = "
                                  "'<AddOnModule><Url>/a' || char(13, 10) || '/b</Url></AddOnModule>' "
                                  "where name = 'KQDK'")));

    // The target already holds HYSSQ as it is and KQDK as it was.
    Run r = tool({QStringLiteral("export"), from, partial, QStringLiteral("HYSSQ")});
    QCOMPARE(r.exit, 0);
    QCOMPARE(tool({QStringLiteral("import"), to, partial}).exit, 0);
    TDMFrm target;
    QVERIFY(test::connectSqlite(&target, to));
    // KQDK is created in the target with an older Url, group "99" and a separate
    // recordAuthentication call, so all three of these differ from the source in the dry run.
    QCOMPARE(
        createModule(&target, {QStringLiteral("KQDK"), QStringLiteral("考勤打卡"), 0, AddOnModule, QStringLiteral("99"),
                               QStringLiteral("<AddOnModule><Url>/old</Url></AddOnModule>")}),
        ModuleChangeResult::Done);
    QVERIFY(recordAuthentication(&target, QStringLiteral("KQDK"), true));

    r = tool({QStringLiteral("export"), from, package, QStringLiteral("CCSQ"), QStringLiteral("HYSSQ"),
              QStringLiteral("KQDK")});
    QCOMPARE(r.exit, 0);
    const QString modulesQuery = QStringLiteral("select name,Title,AuthType,ModuleType,Configuration from "
                                                "system_Modules order by name");
    const QStringList targetBefore = test::queryRows(&target, modulesQuery);

    // --dry-run prints one line per module with its status, name, title and planned action. A
    // differing module is followed by tab-indented change lines, and then one line per group path
    // saying whether it will be created or already exists.
    r = tool({QStringLiteral("import"), to, package, QStringLiteral("--dry-run")});
    QCOMPARE(r.exit, 0);
    // The line break inside the Url value shows as ↵, and the target's group id 99 shows as no
    // group.
    QCOMPARE(r.out, QStringLiteral("新增\tCCSQ\t出差申请\t导入\n"
                                   "相同\tHYSSQ\t会议室申请\t跳过\n"
                                   "不同\tKQDK\t考勤打卡\t跳过\n"
                                   "\t~ 属性 Url：/old → /a↵/b\n"
                                   "\t~ 栏目：（无） → 人事管理\n"
                                   "\t~ 验证方式：不验证 → 验证\n"
                                   "栏目\t财务管理/费用报销\t新建\n"
                                   "栏目\t办公管理/会议管理\t已有\n"
                                   "栏目\t人事管理\t新建\n"));
    // After the dry run the target's module rows are unchanged.
    QCOMPARE(test::queryRows(&target, modulesQuery), targetBefore);

    // With rename:_2 a differing module is imported under its name plus the suffix, while the
    // identical HYSSQ is still skipped.
    r = tool({QStringLiteral("import"), to, package, QStringLiteral("--on-conflict"), QStringLiteral("rename:_2")});
    QCOMPARE(r.exit, 0);
    QVERIFY(r.out.contains(QStringLiteral("不同\tKQDK\t考勤打卡\t改名为 KQDK_2\n")));
    const QString rowQuery = QStringLiteral("select m.name,m.Title,m.AuthType,m.ModuleType,m.Configuration,g.title,"
                                            "p.title from system_Modules m left join system_ModuleGroup g on "
                                            "m.SmallClassId = g.id left join system_ModuleGroup p on g.parentid = p.id "
                                            "where m.name = '%1'");
    // Each module lands with its definition exact and under the same group path.
    for (const auto &[source, copy] : {std::pair{"CCSQ", "CCSQ"}, std::pair{"KQDK", "KQDK_2"}}) {
        QStringList want = test::queryRows(m_dm.get(), rowQuery.arg(QLatin1String(source)));
        want[0].replace(QLatin1String(source), QLatin1String(copy));
        QCOMPARE(test::queryRows(&target, rowQuery.arg(QLatin1String(copy))), want);
    }
    // The renamed import adds no absolutenessModule entry; KQDK's entry is the one
    // recordAuthentication added to the target.
    QCOMPARE(test::queryRows(&target, QStringLiteral("select moduleName from absolutenessModule order by 1")),
             (QStringList{"HYSSQ", "KQDK"}));
    // The group path is created once, even though two imports run against this target.
    QCOMPARE(
        test::queryRows(&target, QStringLiteral("select count(*) from system_ModuleGroup where title = '人事管理'")),
        QStringList{"1"});
    QCOMPARE(listVersions(&target, QStringLiteral("KQDK_2")).at(0).action, QStringLiteral("导入"));

    // replace overwrites the differing KQDK in place. Its row, group path and authentication
    // setting then match the source, so its absolutenessModule entry goes.
    r = tool({QStringLiteral("import"), to, package, QStringLiteral("--on-conflict"), QStringLiteral("replace")});
    QCOMPARE(r.exit, 0);
    QCOMPARE(test::queryRows(&target, rowQuery.arg(QStringLiteral("KQDK"))),
             test::queryRows(m_dm.get(), rowQuery.arg(QStringLiteral("KQDK"))));
    QCOMPARE(test::queryRows(&target, QStringLiteral("select moduleName from absolutenessModule order by 1")),
             QStringList{"HYSSQ"});
    const QVector<VersionInfo> replaced = listVersions(&target, QStringLiteral("KQDK"));
    // The create version plus the import version; the import keeps the overwritten definition as
    // its before text.
    QCOMPARE(replaced.size(), 2);
    QCOMPARE(replaced.at(0).action, QStringLiteral("导入"));
    QCOMPARE(loadVersion(&target, QStringLiteral("KQDK"), 2)->before,
             QStringLiteral("<AddOnModule><Url>/old</Url></AddOnModule>"));
}

void TestHistory::refusedPackageWritesNothing_data()
{
    // from is replaced by to in the exported package text to damage it in one way per row; message
    // is the error the tool must print.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    // The first three rows break the package in different ways and all expect the same message.
    QTest::newRow("a definition changed by hand") << "人力资源部"
                                                  << "人力资源处"
                                                  << "包已损坏，不能导入";
    QTest::newRow("cut short") << "</QuorelPackage>"
                               << ""
                               << "包已损坏，不能导入";
    QTest::newRow("a module taken out") << "<Module type=\"4\""
                                        << "<Other type=\"4\""
                                        << "包已损坏，不能导入";
    // A higher formatVersion is refused with a message naming both the package's version and the
    // one this program reads.
    QTest::newRow("a newer format") << "formatVersion=\"1\""
                                    << "formatVersion=\"2\""
                                    << "模块包的格式版本 2 比本程序能读的版本 1 新，请用新版程序导入";
    QTest::newRow("no package at all") << "QuorelPackage"
                                       << "Package"
                                       << "不是模块包，不能导入";
}

void TestHistory::refusedPackageWritesNothing()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    const QString package = m_dir->file(QStringLiteral("modules.xml"));
    // Exporting by --group puts every module of that group path into the package.
    QCOMPARE(tool({QStringLiteral("export"), m_dm->database().databaseName(), package, QStringLiteral("--group"),
                   QStringLiteral("人事管理")})
                 .exit,
             0);
    QFile f(package);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QString text = QString::fromUtf8(f.readAll());
    // The text to replace must be present, or the row would test an untouched package.
    QVERIFY(text.contains(from));
    text.replace(from, to);
    // The file is truncated before the new text is written, so a shorter text, as in the cut-short
    // row, leaves no tail of old bytes.
    f.resize(0);
    f.write(text.toUtf8());
    f.close();

    const QString target = m_dir->makeCatalogue(QStringLiteral("target.db"));
    // Both the dry run and a real import with --on-conflict replace must refuse, with exit 1,
    // nothing on standard output and the message on standard error after the tool's name.
    for (const QString &option : {QStringLiteral("--dry-run"), QStringLiteral("--on-conflict")}) {
        QStringList args{QStringLiteral("import"), target, package, option};
        if (option == QLatin1String("--on-conflict"))
            args << QStringLiteral("replace");
        const Run r = tool(args);
        QCOMPARE(r.exit, 1);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err, QStringLiteral("quorel-tool: %1\n").arg(message));
    }
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, target));
    // No modules and no groups in the target show that neither refused import wrote anything.
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select count(*) from system_Modules")), QStringList{"0"});
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select count(*) from system_ModuleGroup")), QStringList{"0"});
}

// Runs the tests without creating a GUI application; the moc include provides the meta-object code
// for the slots.
QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
