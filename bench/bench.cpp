// quorel-bench: the work that grows with the data, each figure a ratio to a lower bound measured
// in the same run on the same machine.
#include "designer/editWorkFlow.h"
#include "designer/model/WorkFlowModule.h"
#include "editors/ModuleEditors.h"
#include "rules/QuickSettingTree.h"
#include "store/ConfigDocument.h"
#include "store/DM.h"
#include "store/Drafts.h"
#include "store/Pinyin.h"
#include "store/SqlComponent.h"
#include "store/Statements.h"
#include "store/SystemModules.h"
#include "store/catalogueOps.h"
#include "store/codes.h"
#include "store/connection.h"
#include "store/schema.h"
#include "store/sqldialect.h"
#include "store/textcodec.h"
#include "widgets/DataSetModel.h"
#include "widgets/skin.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <vector>

using namespace quorel;

namespace {

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

struct Pair
{
    double measured;
    double bound;
};

// Runs the two alternately, so that both see the same state of a shared machine; the best run of each.
Pair bestOf(int runs, const std::function<void()> &measured, const std::function<void()> &bound)
{
    Pair best{1e300, 1e300};
    for (int i = 0; i < runs; ++i) {
        best.bound = std::min(best.bound, elapsedMs(bound));
        best.measured = std::min(best.measured, elapsedMs(measured));
    }
    return best;
}

void report(const char *name, Pair p, double goal = 0)
{
    std::printf("%s: %.2f ms vs lower bound %.2f ms = %.2f×", name, p.measured, p.bound, p.measured / p.bound);
    if (goal > 0)
        std::printf(" (goal ≤ %.1f×%s)", goal, p.measured / p.bound <= goal ? "" : ", missed");
    std::printf("\n");
    std::fflush(stdout);
}

// The ratio of each of `runs` interleaved pairs, and the medians of both sides.
struct Spread
{
    double measured;
    double bound;
    double min;
    double median;
    double max;
};

Spread pinyinPairs(int runs, const std::function<void()> &measured, const std::function<void()> &bound)
{
    std::vector<double> a, b, ratios;
    for (int i = 0; i < runs; ++i) {
        b.push_back(elapsedMs(bound));
        a.push_back(elapsedMs(measured));
        ratios.push_back(a.back() / b.back());
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::sort(ratios.begin(), ratios.end());
    return {a[a.size() / 2], b[b.size() / 2], ratios.front(), ratios[ratios.size() / 2], ratios.back()};
}

void reportSpread(const char *name, const Spread &s, double goal = 0)
{
    std::printf("%s: %.2f ms vs lower bound %.2f ms = %.2f× median (min %.2f×, max %.2f×)", name, s.measured, s.bound,
                s.median, s.min, s.max);
    if (goal > 0)
        std::printf(" (goal ≤ %.1f× on the median%s)", goal, s.median <= goal ? "" : ", missed");
    std::printf("\n");
    std::fflush(stdout);
}

// The 3,755 common characters: GBK rows 0xB0 to 0xD7, cells 0xA1 to 0xFE, bar the five empty
// cells that end row 0xD7.
QString commonHanzi()
{
    QByteArray gbk;
    for (int lead = 0xB0; lead <= 0xD7; ++lead)
        for (int trail = 0xA1; trail <= (lead == 0xD7 ? 0xF9 : 0xFE); ++trail)
            gbk += char(lead) + QByteArray(1, char(trail));
    return fromGbk(gbk);
}

void pinyinFigures()
{
    // Real titles are mostly common characters, each as likely as any other here: no position is
    // turned away just because its character is rare.
    const QString chars = commonHanzi();
    if (chars.size() != 3755) {
        std::fprintf(stderr, "quorel-bench: %lld common characters instead of 3,755\n", qlonglong(chars.size()));
        return;
    }
    QRandomGenerator rng(7);
    QString text;
    for (qsizetype i = 0; i < (1 << 20) / 2; ++i)
        text += chars.at(rng.bounded(int(chars.size())));
    const QByteArray gbk = toGbk(text);
    QByteArray encoded;
    QByteArray out;
    const auto encode = [&] { encoded = toGbk(text); };
    const int runs = 15;

    PhraseList empty;
    reportSpread("pinyin, no phrase list, 1 MiB vs GBK encoding (15 pairs)",
                 pinyinPairs(
                     runs, [&] { out = PinyinInitials(gbk, empty); }, encode));

    // 10,000 phrases of 2 to 16 characters, either drawn at random or cut out of the text, so
    // that many of them stand in it.
    const auto phrases = [&](bool fromText) {
        PhraseList list;
        for (int i = 0; i < 10000; ++i) {
            const int n = 2 + rng.bounded(15);
            QString phrase;
            if (fromText)
                phrase = text.mid(rng.bounded(int(text.size() - n)), n);
            else
                for (int k = 0; k < n; ++k)
                    phrase += chars.at(rng.bounded(int(chars.size())));
            list.append(phrase, QStringLiteral("x ").repeated(n));
        }
        return list;
    };
    const PhraseList random = phrases(false);
    reportSpread("pinyin, 10,000 random phrases, 1 MiB vs GBK encoding (15 pairs)",
                 pinyinPairs(
                     runs, [&] { out = PinyinInitials(gbk, random); }, encode),
                 3.0);
    const PhraseList cut = phrases(true);
    reportSpread("pinyin, 10,000 phrases cut from the text, 1 MiB vs GBK encoding (15 pairs)",
                 pinyinPairs(
                     runs, [&] { out = PinyinInitials(gbk, cut); }, encode),
                 3.0);
}

bool fillModules(QSqlDatabase db, int count)
{
    static const char *const words[] = {"出差", "申请", "会议", "报销", "统计", "人员", "考勤", "合同",
                                        "采购", "审批", "档案", "借阅", "车辆", "调度", "培训", "计划"};
    QRandomGenerator rng(11);
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into system_Modules(name,Title,AuthType,ModuleType,Configuration,SmallClassId) "
                             "values (?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < count; ++i) {
        QString title;
        for (int k = 0; k < 3; ++k)
            title += QString::fromUtf8(words[rng.bounded(16)]);
        const int type = 1 + i % 4;
        q.addBindValue(QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0')));
        q.addBindValue(title);
        q.addBindValue(i % 3 == 0 ? 0 : 1);
        q.addBindValue(type);
        q.addBindValue(initialDocument(type));
        // Group 0 is no group: such modules pass both group filters through the outer join.
        q.addBindValue(QString::number(i % 11));
        if (!q.exec()) {
            std::fprintf(stderr, "quorel-bench: %s\n", qPrintable(q.lastError().text()));
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

// A fresh catalogue file (with the demo rows or without) opened by `dm` as the login opens it;
// false, having said why, when it cannot be made.
bool openNewCatalogue(const QString &file, bool demo, TDMFrm &dm)
{
    QString error;
    if (!createCatalogueFile(file, demo, &error)) {
        std::fprintf(stderr, "quorel-bench: %s\n", qPrintable(error));
        return false;
    }
    dm.setConnectionString(buildConnectionString(QString(), QString(), file, QStringLiteral("sqlite")));
    if (!dm.open(&error)) {
        std::fprintf(stderr, "quorel-bench: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

void searchFigure()
{
    const int modules = 100000;
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("bench.db"));
    TDMFrm dm;
    if (!openNewCatalogue(file, true, dm))
        return;
    if (!fillModules(dm.database(), modules)) {
        std::fprintf(stderr, "quorel-bench: cannot fill the catalogue\n");
        return;
    }

    // The search window's Find with every field empty: the search through its dataset, with the
    // grid's model attached, and the cells of the grid's first screen.
    SqlComponent *ds = dm.ModulesDS;
    DataSetModel model(ds);
    model.setDisplayText([](int column, const QString &value) {
        if (column == 2)
            return authTypeDisplay(value);
        if (column == 3)
            return moduleTypeDisplay(value);
        return value;
    });
    SearchFields all;
    all.authType = QStringLiteral("所有方式");
    qsizetype cells = 0;
    auto readGrid = [&](int rows) {
        rows = std::min(rows, model.rowCount());
        for (int r = 0; r < rows; ++r)
            for (int c = 0, columns = model.columnCount(); c < columns; ++c)
                cells += model.data(model.index(r, c), Qt::DisplayRole).toString().size();
    };
    const auto find = [&] {
        searchModules(ds, all);
        readGrid(40);
    };
    // Scrolling through the whole result asks the model for every cell.
    const auto findAndScroll = [&] {
        searchModules(ds, all);
        readGrid(model.rowCount());
    };
    // The same statement and parameters, every row read straight off the query.
    const auto bare = [&] {
        QSqlQuery q(dm.database());
        q.setForwardOnly(true);
        q.prepare(adaptStatement(moduleSearchStatement(), dm.dialect()));
        for (const char *name : {":title", ":auth", ":gtitle", ":gid", ":name"})
            q.bindValue(QString::fromLatin1(name), QStringLiteral("%%"));
        q.exec();
        while (q.next())
            for (int c = 0; c < 6; ++c)
                cells += q.value(c).toString().size();
    };
    QSqlQuery count(dm.database());
    count.exec(QStringLiteral("select count(*) from system_Modules"));
    const int expected = count.next() ? count.value(0).toInt() : -1;
    find();
    if (ds->recordCount() != expected || expected < modules) {
        std::fprintf(stderr, "quorel-bench: the search found %d of %d modules\n", ds->recordCount(), expected);
        return;
    }
    reportSpread("module search, 100,000 modules, grid's first screen vs the statement alone (9 pairs)",
                 pinyinPairs(9, find, bare), 1.1);
    reportSpread("module search, 100,000 modules, every cell through the grid's model vs the statement alone (9 pairs)",
                 pinyinPairs(9, findAndScroll, bare));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs the two alternately like bestOf, the median of each; `prepare` runs untimed before each,
// so that freeing the previous run's result is not counted.
Pair medianOf(int runs, const std::function<void()> &measured, const std::function<void()> &bound,
              const std::function<void()> &prepare)
{
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        prepare();
        b.push_back(elapsedMs(bound));
        prepare();
        a.push_back(elapsedMs(measured));
    }
    return {median(a), median(b)};
}

// A workflow module of `count` fields of every kind, a sub-table now and then: a third complete,
// a third holding type and name, a third only type, which opening completes.
QString designerModule(int count)
{
    static const char *const kinds[] = {"TextBox",       "IntBox",  "TextBox",         "DropDownList",
                                        "FloatBox",      "TextBox", "MutiLineTextBox", "CheckBoxs",
                                        "DateSelectBox", "TextBox", "AddOnFiles",      "IntBox"};
    const QList<PropertyRow> &properties = mainFieldSchema().properties;
    QString text = QStringLiteral("<WorkFlowModule><Authentication /><Warning /><Check />"
                                  "<NumberFormat><type>auto</type></NumberFormat><Data>");
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0'));
        const bool subTable = i % 50 == 49;
        const QString type = subTable ? QStringLiteral("SubTable") : QString::fromLatin1(kinds[i % 12]);
        text += QStringLiteral("<Data-Field><type>") + type + QStringLiteral("</type>");
        if (i % 3 == 0) {
            for (const PropertyRow &p : properties) {
                QString value = p.defaultText;
                if (p.element == QLatin1String("name"))
                    value = name;
                else if (p.element == QLatin1String("caption"))
                    value = QStringLiteral("字段") + QString::number(i);
                text += u'<' + p.element + u'>' + value + QStringLiteral("</") + p.element + u'>';
            }
        } else if (i % 3 == 1 || subTable) {
            text += QStringLiteral("<name>") + name + QStringLiteral("</name>");
        }
        if (subTable) {
            text += QStringLiteral("<subTable>");
            for (int k = 0; k < 4; ++k)
                text += QStringLiteral("<Sub-Field><type>%1</type><name>S%2</name><length>20</length>"
                                       "<canNull>true</canNull></Sub-Field>")
                            .arg(QString::fromLatin1(kinds[k]))
                            .arg(k);
            text += QStringLiteral("</subTable>");
        }
        text += QStringLiteral("</Data-Field>");
    }
    return text + QStringLiteral("</Data></WorkFlowModule>");
}

// The times of interleaved runs of a path and its lower bound.
struct OpenTimes
{
    std::vector<double> measured;
    std::vector<double> bound;
};

double lowestOf(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

double highestOf(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// Runs `prepare` untimed, then the bound and the path in turn, `runs` times.
OpenTimes openPairs(int runs, const std::function<void()> &measured, const std::function<void()> &bound,
                    const std::function<void()> &prepare)
{
    OpenTimes s;
    for (int i = 0; i < runs; ++i) {
        prepare();
        s.bound.push_back(elapsedMs(bound));
        prepare();
        s.measured.push_back(elapsedMs(measured));
    }
    return s;
}

// The ratio of each pair, min / median / max; the goal is judged on the median.
void reportOpenTimes(const char *name, const OpenTimes &s, double goal)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < s.measured.size() && i < s.bound.size(); ++i)
        ratios.push_back(s.measured[i] / s.bound[i]);
    const double m = median(ratios);
    std::printf("%s: median %.2f ms vs lower bound %.2f ms = %.2f× (min %.2f×, max %.2f×)", name, median(s.measured),
                median(s.bound), m, lowestOf(ratios), highestOf(ratios));
    if (goal > 0)
        std::printf(" (goal ≤ %.1f×%s)", goal, m <= goal ? "" : ", missed");
    std::printf("\n");
    std::fflush(stdout);
}

// Opening a workflow module as the user does: the module search's step into ModuleEditors::open,
// in a catalogue file, under the program's style sheet, until the main window has painted the
// editor; against a DOM parse of the module's document. At 100, 1,000 and 5,000 fields, and the
// growth from 1,000 to 5,000.
void designerFigures()
{
    QTemporaryDir dir;
    DraftStore::setDefaultFolder(QDir(dir.path()).filePath(QStringLiteral("drafts")));
    const QString file = QDir(dir.path()).filePath(QStringLiteral("designer.db"));
    TDMFrm dm;
    if (!openNewCatalogue(file, false, dm))
        return;
    const int sizes[] = {100, 1000, 5000};
    QHash<int, QString> texts;
    {
        QSqlQuery q(dm.database());
        q.prepare(
            QStringLiteral("insert into system_Modules(name,Title,AuthType,ModuleType,Configuration,SmallClassId) "
                           "values (?, ?, 1, 1, ?, 0)"));
        for (int fields : sizes) {
            texts.insert(fields, designerModule(fields));
            q.addBindValue(QStringLiteral("BENCH%1").arg(fields));
            q.addBindValue(QStringLiteral("设计%1").arg(fields));
            q.addBindValue(texts.value(fields));
            if (!q.exec()) {
                std::fprintf(stderr, "quorel-bench: %s\n", qPrintable(q.lastError().text()));
                return;
            }
        }
    }

    // The main window's look and its MDI area, on screen.
    applyBaseLook();
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1280, 860);
    main.show();
    QCoreApplication::processEvents();
    ModuleEditors editors(area, &dm);
    editors.registerEditor(WorkflowModule, [&dm](TDMFrm *, QWidget *parent) {
        DesignerServices services;
        services.dm = &dm;
        return new TeditWorkFlowFrm(services, parent);
    });

    QPointer<ModuleEditor> editor;
    const auto closeEditor = [&] {
        // Straight away, without the close question.
        if (editor)
            delete editor->parentWidget();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    QDomDocument parsed;
    std::vector<double> thousand;
    std::vector<double> fiveThousand;
    for (int fields : sizes) {
        const QString name = QStringLiteral("BENCH%1").arg(fields);
        const QString &text = texts.value(fields);
        const auto open = [&] {
            editor = editors.open(name, WorkflowModule);
            // The first paint of the window, with everything the event loop still owes it.
            QCoreApplication::processEvents();
            main.repaint();
        };
        open();
        auto *designer = qobject_cast<TeditWorkFlowFrm *>(editor.data());
        if (!designer || designer->model()->fields().count() != fields ||
            !designer->findChild<QWidget *>(QStringLiteral("lblF0001"))) {
            std::fprintf(stderr, "quorel-bench: the designer did not open the module of %d fields\n", fields);
            return;
        }
        const auto parse = [&] { parsed.setContent(text); };
        const int runs = fields >= 5000 ? 5 : 15;
        const OpenTimes s = openPairs(runs, open, parse, [&] {
            closeEditor();
            parsed = QDomDocument();
        });
        closeEditor();
        const QByteArray title =
            QStringLiteral(
                "designer, opening a module of %1 fields to the painted window vs parsing its text (%2 pairs)")
                .arg(QLocale(QLocale::English).toString(fields))
                .arg(runs)
                .toUtf8();
        reportOpenTimes(title.constData(), s, fields == 1000 ? 5.0 : 0);
        if (fields == 1000)
            thousand = s.measured;
        else if (fields == 5000)
            fiveThousand = s.measured;
    }
    const double growth = median(fiveThousand) / median(thousand);
    std::printf("designer, opening 5,000 fields vs opening 1,000: %.2f× the time (goal ≤ 5.5×%s)\n", growth,
                growth <= 5.5 ? "" : ", missed");

    // The model alone, without widgets.
    const int fields = 1000;
    const int runs = 9;
    const QString &text = texts.value(fields);
    // The designer measures captions with the font; a fixed width per character keeps that out.
    const auto labelWidth = [](const TFieldControl &f) { return 8 * int(f.caption().size()); };
    const auto parse = [&] { parsed.setContent(text); };
    std::unique_ptr<TWorkFlowModule> module = TWorkFlowModule::fromConfiguration(text, QStringLiteral("BENCH"));
    QList<int> empty;
    const auto arrange = [&] { empty = module->fields().Arrange(955, 0, labelWidth); };
    report("designer, arranging 1,000 fields vs parsing their module's text (median of 9)",
           medianOf(runs, arrange, parse, [&] { parsed = QDomDocument(); }), 1.0);

    QString script;
    const auto tableScript = [&] { script = module->TableScript(); };
    report("designer, table script of 1,000 fields vs parsing their module's text (median of 9)",
           medianOf(runs, tableScript, parse,
                    [&] {
                        script.clear();
                        parsed = QDomDocument();
                    }),
           1.0);
}

// A display of its own for the start-up figure, so that both programs start on the xcb platform as
// on a desktop; Xvfb picks a free display number and tells it on its standard output.
class OwnDisplay
{
public:
    OwnDisplay()
    {
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1920x1080x24")});
        if (!m_server.waitForStarted(5000))
            return;
        QByteArray number;
        QElapsedTimer t;
        t.start();
        while (!number.contains('\n') && t.elapsed() < 10000 && m_server.state() == QProcess::Running) {
            m_server.waitForReadyRead(500);
            number += m_server.readAllStandardOutput();
        }
        if (number.contains('\n'))
            m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    }
    ~OwnDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000)) {
                m_server.kill();
                m_server.waitForFinished();
            }
        }
    }
    // Empty when Xvfb is missing or did not come up.
    QString name() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

// Milliseconds from starting the program on `display` to its end, or a negative value when it failed.
double startUp(const QString &program, const QString &display)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    // polyphone.db is read from the working folder, as beside an installed program.
    p.setWorkingDirectory(QCoreApplication::applicationDirPath());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, {QStringLiteral("--quit-after-first-paint")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// The whole process, from its start to its end after the first paint: quorel-manager to its login
// window against a plain Qt window, both on xcb under Xvfb.
void startUpFigure()
{
    const char *name = "start-up to the login window painted vs a plain Qt window, xcb under Xvfb (31 pairs)";
    OwnDisplay display;
    if (display.name().isEmpty()) {
        std::printf("%s: skipped, Xvfb is missing or did not start\n", name);
        std::fflush(stdout);
        return;
    }
    const QString dir = QCoreApplication::applicationDirPath();
    const QString manager = QDir(dir).filePath(QStringLiteral("quorel-manager"));
    const QString bare = QDir(dir).filePath(QStringLiteral("quorel-bare-window"));
    // One untimed pair first, so that both start from the page cache.
    startUp(bare, display.name());
    startUp(manager, display.name());
    const int runs = 31;
    std::vector<double> a, b, ratios;
    for (int i = 0; i < runs; ++i) {
        const double x = startUp(bare, display.name());
        const double y = startUp(manager, display.name());
        if (x < 0 || y < 0) {
            std::fprintf(stderr, "quorel-bench: %s did not start and end by itself\n",
                         qPrintable(x < 0 ? bare : manager));
            return;
        }
        b.push_back(x);
        a.push_back(y);
        ratios.push_back(y / x);
    }
    std::sort(ratios.begin(), ratios.end());
    reportSpread(name, {median(a), median(b), ratios.front(), ratios[ratios.size() / 2], ratios.back()}, 1.2);
}

// A workflow module's document of 20 entries in one of the forms catalogues hold: the editors'
// plain text, or written by hand or other tools (a blank in empty elements, references, CR LF,
// comments, attributes, CDATA, a comboSQL holding "&lt;").
QString viewerDocument(int i)
{
    const int form = i % 4;
    const QString nl = form == 2 ? QStringLiteral("\r\n") : QString();
    QString entries;
    for (int k = 0; k < 20; ++k) {
        // The person's own entry stands last, so every entry is looked at.
        QString who = k == 19 ? QStringLiteral("E0001") : QStringLiteral("P%1").arg(k);
        if (form == 1 && k == 3)
            who = QStringLiteral("R&amp;D &#37096;");
        const QString view = form == 3 && k % 5 == 0 ? QStringLiteral("<![CDATA[true]]>") : QStringLiteral("true");
        entries += QStringLiteral("<Role-Auth%1>%2<roleName>%3</roleName><roleType>%4</roleType><canAdd>true</canAdd>"
                                  "<canView>%5</canView><canModify>false</canModify><viewType>2</viewType>"
                                  "<modifyType>1</modifyType></Role-Auth>")
                       .arg(form == 3 ? QStringLiteral(" id=\"%1\"").arg(k) : QString(),
                            form == 2 ? QStringLiteral("<!-- entry -->") + nl : QString(), who,
                            k == 19 ? QStringLiteral("3") : QString::number(1 + k % 2), view) +
                   nl;
    }
    const QString blank = form == 0 ? QString() : QStringLiteral(" ");
    QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>") + nl +
        QStringLiteral("<WorkFlowModule><Warning%1/><Check%1/>").arg(blank) + nl +
        QStringLiteral("<Data><Data-Field><type>DropDownList</type><name>F1</name><comboSQL>select Name "
                       "from HR_Dept where Id &lt; 100 and Kind &lt;&gt; 'x'</comboSQL></Data-Field></Data>") +
        nl + QStringLiteral("<Authentication>") + nl + entries + QStringLiteral("</Authentication>") + nl +
        QStringLiteral("</WorkFlowModule>");
    return text;
}

// A figure from /proc/self/status in KiB ("VmHWM:" the peak resident memory), or -1.
qint64 statusKiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// A catalogue file of `modules` workflow modules of 20 entries each, in every form.
bool fillViewerCatalogue(const QString &file, int modules)
{
    TDMFrm fill;
    if (!openNewCatalogue(file, false, fill))
        return false;
    QSqlDatabase db = fill.database();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into system_Modules(name,Title,AuthType,ModuleType,Configuration,"
                             "SmallClassId) values (?, ?, 1, 1, ?, 0)"));
    for (int i = 0; i < modules; ++i) {
        q.addBindValue(QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("出差申请%1").arg(i));
        q.addBindValue(viewerDocument(i));
        if (!q.exec()) {
            std::fprintf(stderr, "quorel-bench: %s\n", qPrintable(q.lastError().text()));
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

// A person in "多个记录", searching titles holding "申请".
PermissionQuery viewerQuery()
{
    PermissionQuery query;
    query.subjectType = QStringLiteral("3");
    query.subjectName = QStringLiteral("E0001");
    query.dept = QStringLiteral("P1");
    query.post = QStringLiteral("P2");
    query.titleText = QStringLiteral("申请");
    query.multiple = true;
    return query;
}

// The lower bound: the search's statement, forward only, every character of every row read.
void viewerFetch(QSqlDatabase db, qsizetype &sink)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QString::fromUtf8(sql::permissionModulesByTitle));
    q.bindValue(QStringLiteral(":a"), QStringLiteral("%申请%"));
    q.exec();
    const int n = q.record().count();
    while (q.next())
        for (int c = 0; c < n; ++c)
            for (QChar ch : q.value(c).toString())
                sink += ch.unicode();
}

bool viewerResultRight(const PermissionSearch &result, int modules)
{
    if (result.rows.size() == modules * 3 && result.unreadable == 0 &&
        result.rows.last().roles == Roles{"true", "true", "false", "2", "1"})
        return true;
    std::fprintf(stderr, "quorel-bench: the search found %lld rows of %d\n", qlonglong(result.rows.size()),
                 modules * 3);
    return false;
}

// `quorel-bench --peak search|fetch MODULES FILE`: one run in this fresh process, then its peak
// resident memory and the heap its result rows hold, in KiB. A process that has run the timed
// pairs already stands above either, which would hide the difference.
int peakRun(const QStringList &args)
{
    const QString what = args.value(0);
    const int modules = args.value(1).toInt();
    TDMFrm dm;
    dm.setConnectionString(buildConnectionString(QString(), QString(), args.value(2), QStringLiteral("sqlite")));
    QString error;
    if ((what != QLatin1String("search") && what != QLatin1String("fetch")) || !dm.open(&error)) {
        std::fprintf(stderr, "quorel-bench: --peak %s: %s\n", qPrintable(what), qPrintable(error));
        return 2;
    }
    const qint64 start = statusKiB("VmHWM:");
    qsizetype sink = 0;
    qint64 rowsKiB = 0;
    qint64 peak = 0;
    if (what == QLatin1String("fetch")) {
        viewerFetch(dm.database(), sink);
        peak = statusKiB("VmHWM:");
    } else {
        SqlComponent searchDS(&dm, QStringLiteral("searchDS"));
        PermissionSearch result = searchPermissions(&searchDS, viewerQuery());
        peak = statusKiB("VmHWM:");
        if (!viewerResultRight(result, modules))
            return 1;
        // Large blocks are mapped apart from the heap: both count.
        const auto held = [] {
            const struct mallinfo2 m = mallinfo2();
            return m.uordblks + m.hblkhd;
        };
        const size_t withRows = held();
        result = PermissionSearch();
        rowsKiB = qint64(withRows - held()) / 1024;
    }
    std::printf("%lld %lld %lld %lld\n", qlonglong(peak), qlonglong(rowsKiB), qlonglong(start), qlonglong(sink));
    return 0;
}

struct PeakFigures
{
    double peakMiB = -1;
    double rowsMiB = 0;
    double startMiB = 0;
};

// Runs `--peak` in a child of this program and reads its figures.
PeakFigures peakOfChild(const char *what, int modules, const QString &file)
{
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--peak"), QString::fromLatin1(what), QString::number(modules), file});
    PeakFigures f;
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return f;
    }
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() < 3)
        return f;
    f.peakMiB = parts[0].toDouble() / 1024.0;
    f.rowsMiB = parts[1].toDouble() / 1024.0;
    f.startMiB = parts[2].toDouble() / 1024.0;
    return f;
}

// The permission viewer's title search over `modules` workflow modules of 20 entries each, a
// person in "多个记录", against a forward-only fetch of the same rows reading every byte.
void viewerFigure(int modules)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("viewer.db"));
    if (!fillViewerCatalogue(file, modules))
        return;
    TDMFrm dm;
    dm.setConnectionString(buildConnectionString(QString(), QString(), file, QStringLiteral("sqlite")));
    QString error;
    if (!dm.open(&error)) {
        std::fprintf(stderr, "quorel-bench: %s\n", qPrintable(error));
        return;
    }

    const PermissionQuery query = viewerQuery();
    SqlComponent searchDS(&dm, QStringLiteral("searchDS"));
    qsizetype sink = 0;
    const auto fetch = [&] { viewerFetch(dm.database(), sink); };
    PermissionSearch result;
    const auto search = [&] {
        result = searchPermissions(&searchDS, query);
        sink += result.rows.size();
    };
    search();
    if (!viewerResultRight(result, modules))
        return;
    const QByteArray label =
        QStringLiteral("viewer, title search over %L1 modules x 20 entries in every form, person in 多个记录 vs a "
                       "forward-only fetch reading every byte (%2 pairs)")
            .arg(modules)
            .arg(modules > 10000 ? 5 : 9)
            .toUtf8();
    reportSpread(label.constData(), pinyinPairs(modules > 10000 ? 5 : 9, search, fetch), 3.0);

    // Peak memory of each alone, each in a fresh process: the whole process's peak, the result
    // rows counted apart.
    const PeakFigures bound = peakOfChild("fetch", modules, file);
    const PeakFigures searched = peakOfChild("search", modules, file);
    if (bound.peakMiB < 0 || searched.peakMiB < 0) {
        std::fprintf(stderr, "quorel-bench: the peak memory runs failed\n");
        return;
    }
    const bool met = searched.peakMiB <= 2 * bound.peakMiB + searched.rowsMiB;
    std::printf("viewer, %d modules, each alone in a fresh process: peak memory %.1f MiB vs %.1f MiB for the fetch "
                "(%.1f MiB and %.1f MiB above the %.1f MiB at start), result rows %.1f MiB (goal ≤ 2× the fetch's "
                "plus the rows%s)\n",
                modules, searched.peakMiB, bound.peakMiB, searched.peakMiB - searched.startMiB,
                bound.peakMiB - bound.startMiB, bound.startMiB, searched.rowsMiB, met ? "" : ", missed");
    std::fflush(stdout);
    if (sink == 42)
        std::printf("\n");
}

void viewerFigures()
{
    viewerFigure(10000);
    viewerFigure(100000);
}

// The role permission editor's quick-setting tree over the whole organisation: 2,000 departments
// of 3 posts with 3 employees each, built by the real widget, against fetching the same rows.
void treeFigure()
{
    const int depts = 2000;
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("tree.db"));
    TDMFrm dm;
    if (!openNewCatalogue(file, false, dm))
        return;
    QSqlDatabase db = dm.database();
    db.transaction();
    QSqlQuery dept(db), post(db), emp(db);
    dept.prepare(QStringLiteral("insert into HR_Dept values (?)"));
    post.prepare(QStringLiteral("insert into HR_Jobs values (?, ?)"));
    emp.prepare(QStringLiteral("insert into HR_Employees values (?, ?, ?)"));
    int people = 0;
    bool ok = true;
    for (int d = 0; d < depts && ok; ++d) {
        const QString deptName = QStringLiteral("部门%1").arg(d, 4, 10, QLatin1Char('0'));
        dept.addBindValue(deptName);
        ok = dept.exec();
        for (int p = 0; p < 3 && ok; ++p) {
            const QString postName = QStringLiteral("%1岗位%2").arg(deptName).arg(p);
            post.addBindValue(postName);
            post.addBindValue(deptName);
            ok = post.exec();
            for (int e = 0; e < 3 && ok; ++e, ++people) {
                emp.addBindValue(QStringLiteral("E%1").arg(people, 5, 10, QLatin1Char('0')));
                emp.addBindValue(QStringLiteral("员工%1").arg(people));
                emp.addBindValue(postName);
                ok = emp.exec();
            }
        }
    }
    if (!ok || !db.commit()) {
        std::fprintf(stderr, "quorel-bench: cannot fill the organisation tables\n");
        return;
    }

    QuickSettingTree tree(&dm, nullptr);
    qsizetype sink = 0;
    const auto build = [&] {
        tree.btnCheckClick();
        sink += tree.tv()->topLevelItemCount();
    };
    // Every department, post and employee row the tree shows, read straight off three statements.
    const auto fetch = [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        for (const char *statement :
             {"select distinct DeptName from HR_Dept order by DeptName", "select JobName,Job_Dept from HR_Jobs",
              "select Number,Employee_Name,GWMC from HR_Employees"}) {
            q.exec(QString::fromLatin1(statement));
            while (q.next())
                for (int c = 0, n = q.record().count(); c < n; ++c)
                    sink += q.value(c).toString().size();
        }
    };
    build();
    int items = 0;
    for (int i = 0; i < tree.tv()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *d = tree.tv()->topLevelItem(i);
        for (int p = 0; p < d->childCount(); ++p)
            items += 1 + d->child(p)->childCount();
    }
    if (tree.tv()->topLevelItemCount() != depts || items != depts * 3 + people) {
        std::fprintf(stderr, "quorel-bench: the tree shows %d departments and %d posts and people\n",
                     tree.tv()->topLevelItemCount(), items);
        return;
    }
    report("quick-setting tree, 2,000 departments, 6,000 posts, 18,000 employees vs fetching their rows",
           bestOf(3, build, fetch));
}

} // namespace

// bench_sync.cpp
void syncFigure();
// bench_history.cpp
void historyFigures();

// bench_check.cpp
void checkFigures();

int main(int argc, char *argv[])
{
    // The quick-setting tree is a widget; without a display the bench draws off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A child of the viewer figure, measuring peak memory alone.
    if (QCoreApplication::arguments().value(1) == QLatin1String("--peak"))
        return peakRun(QCoreApplication::arguments().mid(2));
    // Names on the command line pick figures: pinyin, search, designer, startup, viewer, tree, sync, history,
    // check; none runs them all.
    const QStringList picked = QCoreApplication::arguments().mid(1);
    auto wanted = [&](const char *name) { return picked.isEmpty() || picked.contains(QLatin1String(name)); };
    if (wanted("pinyin"))
        pinyinFigures();
    if (wanted("search"))
        searchFigure();
    if (wanted("designer"))
        designerFigures();
    if (wanted("startup"))
        startUpFigure();
    if (wanted("viewer"))
        viewerFigures();
    if (wanted("tree"))
        treeFigure();
    if (wanted("sync"))
        syncFigure();
    if (wanted("history"))
        historyFigures();
    if (wanted("check"))
        checkFigures();
    return 0;
}
