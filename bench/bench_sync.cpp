// The sync figure: planning how a 1,000-field module in use reaches its changed design.
#include "designer/model/DatabaseBuild.h"
#include "designer/model/TableSync.h"
#include "designer/model/WorkFlowModule.h"
#include "store/DM.h"
#include "store/connection.h"
#include "store/schema.h"
#include "store/sqldialect.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quorel;

namespace {

// 1,000 fields of every kind, a sub-table of four columns every 50th; `changed` widens every
// 10th text field, narrows every 25th, makes every 15th number NOT NULL, drops every 40th field
// and adds 20.
QString syncModule(bool changed)
{
    // Ordinary fields take their type from this table with i % 12; sub-table columns use its first
    // four entries.
    static const char *const kinds[] = {"TextBox",       "IntBox",  "TextBox",         "DropDownList",
                                        "FloatBox",      "TextBox", "MutiLineTextBox", "CheckBoxs",
                                        "DateSelectBox", "TextBox", "AddOnFiles",      "IntBox"};
    QString text = QStringLiteral("<WorkFlowModule><NumberFormat><type>auto</type></NumberFormat><Data>");
    for (int i = 0; i < 1000; ++i) {
        // In the changed design every 40th field (i = 39, 79, ...) is dropped, 25 in all. This
        // test comes first, so a sub-table at i = 199, 399, 599, 799 or 999 is dropped whole.
        if (changed && i % 40 == 39)
            continue;
        const QString name = QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0'));
        // Every 50th field is a sub-table, named with the SYNCB_ prefix and four columns S0 to S3.
        // The changed design widens S0 from 20 to 40.
        if (i % 50 == 49) {
            text += QStringLiteral("<Data-Field><type>SubTable</type><name>SYNCB_%1</name><subTable>").arg(name);
            for (int k = 0; k < 4; ++k)
                text += QStringLiteral("<Sub-Field><type>%1</type><name>S%2</name><length>%3</length>"
                                       "<canNull>true</canNull></Sub-Field>")
                            .arg(QString::fromLatin1(kinds[k]))
                            .arg(k)
                            .arg(changed && k == 0 ? 40 : 20);
            text += QStringLiteral("</subTable></Data-Field>");
            continue;
        }
        // The widening test runs first, so i = 30 becomes 40 even though it is not narrowed. A
        // field is narrowed to 4 only when i % 25 == 5 and i % 10 != 0, as with i = 5 or 55.
        int length = 20;
        if (changed && i % 10 == 0)
            length = 40;
        else if (changed && i % 25 == 5)
            length = 4;
        const QString type = QString::fromLatin1(kinds[i % 12]);
        // Only IntBox fields, at i % 12 of 1 or 11, can become NOT NULL, and then only when i % 15
        // == 1. For example, i = 1 and i = 61 qualify.
        const bool notNull = changed && type == QLatin1String("IntBox") && i % 15 == 1;
        text += QStringLiteral("<Data-Field><type>%1</type><name>%2</name><canNull>%3</canNull><length>%4</length>"
                               "</Data-Field>")
                    .arg(type, name, notNull ? QStringLiteral("false") : QStringLiteral("true"))
                    .arg(length);
    }
    // The changed design adds 20 new TextBox fields, N0 to N19, each of length 30.
    if (changed)
        for (int i = 0; i < 20; ++i)
            text += QStringLiteral("<Data-Field><type>TextBox</type><name>N%1</name><canNull>true</canNull>"
                                   "<length>30</length></Data-Field>")
                        .arg(i);
    return text + QStringLiteral("</Data></WorkFlowModule>");
}

double elapsed(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

// Planning (live columns read, compared, every changed column measured on 500 rows, the statements
// written) against the lower bound of any plan: the changed module's table script, which the plan
// takes its column texts from, one read of every table's columns and one of the values of the
// columns it changes. Min / median / max of 9
// interleaved pairs.
void syncFigure()
{
    QTemporaryDir dir;
    TDMFrm dm;
    const QString file = dir.filePath(QStringLiteral("sync.db"));
    QString error;
    if (!createCatalogueFile(file, false, &error)) {
        std::fprintf(stderr, "quorel-bench: %s\n", qPrintable(error));
        return;
    }
    dm.setConnectionString(buildConnectionString(QString(), QString(), file, QStringLiteral("sqlite")));
    if (!dm.open(&error)) {
        std::fprintf(stderr, "quorel-bench: %s\n", qPrintable(error));
        return;
    }
    // Both designs are parsed under the name SYNCB, the table the rows below are written to.
    auto original = TWorkFlowModule::fromConfiguration(syncModule(false), QStringLiteral("SYNCB"));
    auto changed = TWorkFlowModule::fromConfiguration(syncModule(true), QStringLiteral("SYNCB"));
    // The live table is built from the original design, so the plan compares that table against
    // the changed design.
    const BuildResult built = RunTableScript(&dm, *original);
    if (!built.ok) {
        std::fprintf(stderr, "quorel-bench: %s\n", qPrintable(built.error));
        return;
    }
    // F0000 is widened in the changed design. F0001, an IntBox made NOT NULL, is null wherever r %
    // 3 == 0. F0005, narrowed to 4, holds 0 to 8 characters (r % 9), so some of its values are
    // longer than the new length.
    dm.runInTransaction([&] {
        QSqlQuery q(dm.database());
        q.prepare(QStringLiteral("insert into SYNCB (Number, F0000, F0001, F0005) values (?, ?, ?, ?)"));
        for (int r = 0; r < 500; ++r) {
            q.addBindValue(QStringLiteral("N%1").arg(r));
            q.addBindValue(QStringLiteral("值%1").arg(r));
            q.addBindValue(r % 3 ? QVariant(r) : QVariant());
            q.addBindValue(QStringLiteral("abcdefgh").left(r % 9));
            q.exec();
        }
        return true;
    });

    QList<DesignedTable> tables;
    // The changed design's tables, which the bound reads column by column.
    designedTables(*changed, &tables, &error);
    int steps = 0;
    // One timed plan reads the live columns, plans, writes the statements for the default choice
    // and keeps the number of steps for the printout.
    auto plan = [&] {
        SyncPlan p;
        if (!planSync(&dm, *changed, &p, &error))
            std::fprintf(stderr, "quorel-bench: %s\n", qPrintable(error));
        syncStatements(p, defaultChoice(p));
        steps = int(p.steps.size());
    };
    // Every value of the columns the plan changes or drops, read once: no measure can look at less.
    SyncPlan first;
    // An untimed plan lists which live columns change. Steps without a live column name are
    // skipped, so only columns already in the table are read.
    planSync(&dm, *changed, &first, &error);
    QHash<QString, QStringList> touched;
    for (const SyncStep &s : std::as_const(first.steps))
        if (!s.live.name.isEmpty())
            touched[s.table] << quoteIdentifier(s.live.name, Dialect::Sqlite);
    // The bound builds the table script and discards it. It then reads each table's column list
    // and, only for tables with touched columns, every value of those columns.
    auto bound = [&] {
        changed->TableScript();
        for (const DesignedTable &t : std::as_const(tables)) {
            QSqlQuery q(dm.database());
            // The column rows are stepped through without being used, which only pays for fetching
            // them.
            q.prepare(QStringLiteral("select name, type, \"notnull\" from pragma_table_info(?)"));
            q.addBindValue(t.name);
            q.exec();
            while (q.next()) {
            }
            if (!touched.contains(t.name))
                continue;
            QSqlQuery values(dm.database());
            values.setForwardOnly(true);
            values.exec(
                QStringLiteral("select %1 from %2")
                    .arg(touched.value(t.name).join(QStringLiteral(", ")), quoteIdentifier(t.name, Dialect::Sqlite)));
            const int columns = int(touched.value(t.name).size());
            while (values.next())
                for (int c = 0; c < columns; ++c)
                    values.value(c);
        }
    };
    std::vector<double> measured, lower, ratios;
    // Nine interleaved pairs, with the bound timed first in each.
    for (int i = 0; i < 9; ++i) {
        lower.push_back(elapsed(bound));
        measured.push_back(elapsed(plan));
        ratios.push_back(measured.back() / lower.back());
    }
    std::sort(measured.begin(), measured.end());
    std::sort(lower.begin(), lower.end());
    std::sort(ratios.begin(), ratios.end());
    // Index 4 is the median of nine sorted values; it must change if the number of runs does.
    std::printf("sync plan, 1,000 fields, %d steps, 500 rows: median %.2f ms vs table script and column reads %.2f ms "
                "= %.2f× (min %.2f×, max %.2f×)\n",
                steps, measured[4], lower[4], ratios[4], ratios.front(), ratios.back());
    std::fflush(stdout);
}
