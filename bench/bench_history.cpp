// The history and package figures: listing a module's 1,000 versions, and exporting 1,000
// modules, each against a plain fetch of the same rows.
#include "store/DM.h"
#include "store/History.h"
#include "store/Package.h"
#include "store/connection.h"
#include "store/schema.h"

#include <QElapsedTimer>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quorel;

namespace {

double ms(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// Interleaved pairs, so that both sides see the same state of a shared machine.
void reportPairs(const char *name, int runs, const std::function<void()> &measured, const std::function<void()> &bound)
{
    // Each vector is sorted on its own, so the printed medians of a and b can come from different
    // runs. Only the ratio column pairs values from the same run. The median index is size / 2: 7
    // for 15 runs, 4 for 9.
    std::vector<double> a, b, ratios;
    for (int i = 0; i < runs; ++i) {
        b.push_back(ms(bound));
        a.push_back(ms(measured));
        ratios.push_back(a.back() / b.back());
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::sort(ratios.begin(), ratios.end());
    std::printf("%s: %.2f ms vs lower bound %.2f ms = %.2f× median (min %.2f×, max %.2f×)\n", name, a[a.size() / 2],
                b[b.size() / 2], ratios[ratios.size() / 2], ratios.front(), ratios.back());
    std::fflush(stdout);
}

// A workflow definition of 30 fields and a few rule entries, as the designer writes them; `n`
// varies one field's length, so that consecutive versions differ as saves do.
QString workflowDocument(int n)
{
    // Version n differs from the others only in the length of field ZD(n % 30), which is 20 + n;
    // every other field has length 50. For example, n = 31 gives ZD1 a length of 51, so
    // consecutive versions always differ.
    QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<WorkFlowModule><Authentication>"
                                 "<Role-Auth><roleName>财务部</roleName><roleType>2</roleType><canAdd>true</canAdd>"
                                 "<canView>true</canView><canModify>false</canModify><viewType>2</viewType>"
                                 "<modifyType>1</modifyType></Role-Auth></Authentication><Warning/><Check><Check-Role>"
                                 "<roleName>部门经理</roleName><roleType>1</roleType><checkType>1</checkType>"
                                 "<limitTime>120</limitTime></Check-Role></Check><Data>");
    for (int f = 0; f < 30; ++f)
        doc += QStringLiteral("<Data-Field><type>TextBox</type><name>ZD%1</name><caption>字段%1说明</caption>"
                              "<canNull>true</canNull><isInListTable>true</isInListTable><length>%2</length>"
                              "</Data-Field>")
                   .arg(f)
                   .arg(f == n % 30 ? 20 + n : 50);
    return doc + QStringLiteral("</Data></WorkFlowModule>");
}

// Prints the error and returns false when the catalogue file cannot be made; otherwise returns
// whether the connection opened.
bool openFresh(TDMFrm &dm, const QString &path)
{
    QString error;
    if (!createCatalogueFile(path, false, &error)) {
        std::fprintf(stderr, "quorel-bench: %s\n", qPrintable(error));
        return false;
    }
    dm.setConnectionString(buildConnectionString(QString(), QString(), path, QStringLiteral("sqlite")));
    return dm.open(&error);
}

} // namespace

void historyFigures()
{
    QTemporaryDir dir;
    TDMFrm dm;
    if (!openFresh(dm, dir.filePath(QStringLiteral("history.db"))))
        return;
    QSqlQuery q(dm.database());
    // Group 2, named 导出, is the group the export below collects by name. The modules inserted
    // later join it through SmallClassId 2.
    q.exec(QStringLiteral("insert into system_ModuleGroup values (1, 0, '总部', '60000', ''), "
                          "(2, 1, '导出', '60000', '')"));

    // One module saved 1,000 times through the history's own recording.
    ModuleState state{QStringLiteral("BIG"), QStringLiteral("大模块"), 1, 1, QStringLiteral("2"), workflowDocument(0)};
    // One transaction around the 1,000 recordings, so saving the history is not dominated by a
    // commit per version.
    dm.database().transaction();
    for (int v = 1; v <= 1000; ++v) {
        // A copy of the state before the change, so each recording receives both the old and the
        // new document.
        const ModuleState before = state;
        state.configuration = workflowDocument(v);
        recordChange(&dm, QString::fromUtf8(historyAction::save), before, state);
    }
    dm.database().commit();
    // Stops before timing if the recordings did not yield exactly 1,000 versions, since the
    // figures would then compare unequal work.
    if (listVersions(&dm, QStringLiteral("BIG")).size() != 1000) {
        std::fprintf(stderr, "quorel-bench: the history does not hold 1,000 versions\n");
        return;
    }
    int listed = 0;
    // Both sides write listed, so the closing check sees the count from the last run whichever
    // side ran last.
    reportPairs(
        "history, a module of 1,000 versions listed vs fetching their rows", 15,
        [&] { listed = listVersions(&dm, QStringLiteral("BIG")).size(); },
        [&] {
            QSqlQuery fetch(dm.database());
            fetch.setForwardOnly(true);
            // The bound reads the same seven columns of the same module's rows, in version order,
            // without building the list.
            fetch.prepare(QStringLiteral("select Version,ChangedAt,UserName,MachineName,Action,Summary,Title from "
                                         "quorel_ModuleHistory where ModuleName = ? order by Version desc"));
            fetch.addBindValue(QStringLiteral("BIG"));
            fetch.exec();
            int rows = 0;
            while (fetch.next()) {
                // Converting every column to text makes the fetch pay for reading each value, as
                // building a list must.
                for (int c = 0; c < 7; ++c)
                    fetch.value(c).toString();
                ++rows;
            }
            listed = rows;
        });

    // 1,000 modules in one group, exported as the command does: read, packed, written.
    dm.database().transaction();
    QSqlQuery insert(dm.database());
    insert.prepare(QStringLiteral("insert into system_Modules(name,Title,AuthType,ModuleType,Configuration,"
                                  "SmallClassId) values (?, ?, 1, 1, ?, 2)"));
    // Names run MK0000 to MK0999, zero-padded to four digits.
    for (int m = 0; m < 1000; ++m) {
        insert.addBindValue(QStringLiteral("MK%1").arg(m, 4, 10, QLatin1Char('0')));
        insert.addBindValue(QStringLiteral("模块%1").arg(m));
        insert.addBindValue(workflowDocument(m));
        insert.exec();
    }
    dm.database().commit();
    const QString packagePath = dir.filePath(QStringLiteral("package.xml"));
    qsizetype exported = 0;
    // The measured side includes collecting, packing and committing the file to disk; the bound
    // only reads the group's rows.
    reportPairs(
        "export, 1,000 modules of a group to a package vs fetching their rows", 9,
        [&] {
            QVector<PackageModule> modules;
            collectGroup(&dm, QStringLiteral("导出"), modules, nullptr);
            QSaveFile file(packagePath);
            file.open(QIODevice::WriteOnly);
            file.write(writePackage(modules));
            file.commit();
            exported = modules.size();
        },
        [&] {
            QSqlQuery fetch(dm.database());
            fetch.setForwardOnly(true);
            fetch.prepare(QStringLiteral("select name,Title,AuthType,ModuleType,Configuration,SmallClassId from "
                                         "system_Modules where SmallClassId = ?"));
            fetch.addBindValue(2);
            fetch.exec();
            while (fetch.next())
                for (int c = 0; c < 6; ++c)
                    fetch.value(c).toString();
        });
    // Only a warning: the figures have already been printed by then.
    if (exported != 1000 || listed != 1000)
        std::fprintf(stderr, "quorel-bench: %lld modules exported, %d versions listed\n", qlonglong(exported), listed);
}
