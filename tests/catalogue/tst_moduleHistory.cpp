/*
 * Exercises the module catalogue's version history, deleted-module recovery and package export and
 * import through their own dialogs, then checks what the dialogs show against what ends up in the
 * database. init gives each test a fresh logged-in program directory, and cleanup tears it down,
 * so edits never carry over between tests. Every modal dialog is driven by a callback handed to
 * test::runModal before the button that opens it is clicked, and driver->ran is checked
 * afterwards. Expected message boxes are queued on a MessageRecorder in the order they must appear
 * and are verified with VERIFY_MESSAGES.
 */
#include "TestSupport.h"
#include "app/AppWindows.h"
#include "app/mainFrm.h"
#include "catalogue/modulePackages.h"
#include "catalogue/openModule.h"
#include "editors/editAddOnModule.h"
#include "editors/moduleHistory.h"
#include "store/DM.h"
#include "store/History.h"
#include "widgets/FileDialog.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QtTest>

using namespace quorel;

namespace {
// Title of confirmation boxes and text of the save notice, shared by several expectations below.
const QString kConfirm = QStringLiteral("确认");
const QString kSaved = QStringLiteral("配置信息保存成功!");

// Collects the text of column col for every row, putting an empty string where a cell has no item,
// so the list length always equals rowCount and whole columns compare in one QCOMPARE.
QStringList column(const QTableWidget *grid, int col)
{
    QStringList cells;
    for (int r = 0; r < grid->rowCount(); ++r)
        cells << (grid->item(r, col) ? grid->item(r, col)->text() : QString());
    return cells;
}

// Returns each list item's text in display order.
QStringList texts(const QListWidget *list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// Clears first so only the given rows end up selected; selecting index (r, 0) with the Rows flag
// covers every column of row r, e.g. {0, 1} selects the two top rows.
void selectRows(QTableWidget *grid, const QList<int> &rows)
{
    grid->clearSelection();
    for (int r : rows)
        grid->selectionModel()->select(grid->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
} // namespace

class TestModuleHistory : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void editorSavesCompareAndRestore();
    void unwritableHistoryIsShownInTheStatusBar();
    void deletedModuleComesBackFromTheSearch();
    void packageExportedAndImported();
    void damagedPackageWritesNothing();

private:
    // Runs a statement through DMFrm and returns its result as strings; write statements are
    // expected to return no rows, which the tests assert with isEmpty.
    QStringList rows(const QString &statement) { return test::queryRows(appWindows().DMFrm, statement); }
    QString stored(const QString &name)
    {
        // value(0) yields an empty string when no row matches the name.
        return rows(QStringLiteral("select Configuration from system_Modules where name = '%1'").arg(name)).value(0);
    }
    // Exports every module the search finds by `name`, or else a group, into `path`.
    void exportFromSearch(const QString &name, const QString &group, const QString &path, int count);

    // Recreated in init and released in cleanup only after the windows are destroyed, so no window
    // outlives the directory it uses.
    std::unique_ptr<test::ProgramDir> m_dir;
};

void TestModuleHistory::init()
{
    m_dir = std::make_unique<test::ProgramDir>();
    QVERIFY(test::startLoggedIn(*m_dir, QString(), true));
}

void TestModuleHistory::cleanup()
{
    // Reset both file-dialog responders so a path captured by one test is never returned to the
    // next.
    setSaveFileResponder({});
    setOpenFileResponder({});
    destroyAppWindows();
    m_dir.reset();
}

void TestModuleHistory::editorSavesCompareAndRestore()
{
    auto *editor = test::openFromSearch<TeditAddOnModuleFrm>(QStringLiteral("KQDK"));
    QVERIFY(editor);
    test::MessageRecorder boxes;
    // One identical save notice for each of the two saves below.
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information)
        .expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    editor->edtUrl()->setText(QStringLiteral("/v1"));
    editor->saveButtonClick();
    // Configuration after the /v1 save; the restore later must bring back exactly this text.
    const QString first = stored(QStringLiteral("KQDK"));
    editor->edtUrl()->setText(QStringLiteral("/v2"));
    editor->saveButtonClick();
    VERIFY_MESSAGES(boxes);
    const QString second = stored(QStringLiteral("KQDK"));
    QVERIFY(first.contains(QStringLiteral("/v1")) && second.contains(QStringLiteral("/v2")));

    QAction *versions = editor->findChild<QAction *>(QStringLiteral("btnVersions"));
    QVERIFY(versions);
    QCOMPARE(versions->text(), QStringLiteral("历史版本"));
    // The callback receives the history dialog that versions->trigger() opens further down.
    auto driver = test::runModal([&](QWidget *w) {
        auto *dlg = qobject_cast<TmoduleHistoryFrm *>(w);
        QVERIFY(dlg);
        QTableWidget *grid = dlg->versions();
        // Versions are listed newest first; column 4 holds the action and column 5 the change
        // summary, one property for version 2.
        QCOMPARE(column(grid, 0), (QStringList{"2", "1"}));
        QCOMPARE(column(grid, 4), (QStringList{"保存", "保存"}));
        QCOMPARE(column(grid, 5).at(0), QStringLiteral("属性 1 处"));
        // The newest alone: what its save changed.
        QCOMPARE(texts(dlg->changes()), QStringList{"~ 属性 Url：/v1 → /v2"});
        // With both versions selected, the change list still shows the single Url change, while
        // the before and after panes hold the older and newer stored configurations.
        selectRows(grid, {0, 1});
        QCOMPARE(texts(dlg->changes()), QStringList{"~ 属性 Url：/v1 → /v2"});
        QCOMPARE(dlg->before()->toPlainText(), first);
        QCOMPARE(dlg->after()->toPlainText(), second);

        // Restoring version 1 expects a confirmation answered Yes, then a notice that the open
        // editor still holds the old definition.
        selectRows(grid, {1});
        boxes.expect(kConfirm, QStringLiteral("确定要把模块KQDK恢复为第1版吗?"), MsgYes)
            .expect(QStringLiteral("提醒"),
                    QStringLiteral("模块KQDK已恢复为第1版\n模块的编辑窗口仍是恢复前的定义，请关闭后重新打开；"
                                   "在其中保存会替换恢复的定义。"),
                    MsgOk, MsgIcon::Information);
        dlg->btnRestoreClick();
        // A restore appends version 3 instead of rewinding, and the newest row carries the restore
        // action.
        QCOMPARE(column(grid, 0), (QStringList{"3", "2", "1"}));
        QCOMPARE(column(grid, 4).at(0), QStringLiteral("恢复"));
        dlg->close();
    });
    versions->trigger();
    QVERIFY(driver->ran);
    VERIFY_MESSAGES(boxes);
    // After the dialog closes, the stored configuration is version 1's; versions 1 and 3 equal
    // first and version 2 equals second, e.g. v = 2 selects second.
    QCOMPARE(stored(QStringLiteral("KQDK")), first);
    const QVector<VersionInfo> kept = listVersions(appWindows().DMFrm, QStringLiteral("KQDK"));
    QCOMPARE(kept.size(), 3);
    for (int v = 1; v <= 3; ++v)
        QCOMPARE(loadVersion(appWindows().DMFrm, QStringLiteral("KQDK"), v)->module.configuration,
                 v == 2 ? second : first);
}

void TestModuleHistory::unwritableHistoryIsShownInTheStatusBar()
{
    // A view of that name takes the table's place and refuses every record.
    QVERIFY(rows(QStringLiteral("create view quorel_ModuleHistory as select 1 as x")).isEmpty());
    // The save must still succeed with the normal notice; only the status bar reports that history
    // could not be written.
    auto *editor = test::openFromSearch<TeditAddOnModuleFrm>(QStringLiteral("KQDK"));
    QVERIFY(editor);
    test::MessageRecorder boxes;
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    editor->edtUrl()->setText(QStringLiteral("/kept"));
    editor->saveButtonClick();
    VERIFY_MESSAGES(boxes);
    QVERIFY(stored(QStringLiteral("KQDK")).contains(QStringLiteral("/kept")));
    QCOMPARE(appWindows().mainFrm->statusBar()->currentMessage(), QString::fromUtf8(kNoHistoryMessage));
}

void TestModuleHistory::deletedModuleComesBackFromTheSearch()
{
    // Snapshot of the module's full row, compared again after it is brought back.
    const QString row = QStringLiteral("select name,Title,AuthType,ModuleType,Configuration,SmallClassId from "
                                       "system_Modules where name = 'HYSSQ'");
    const QStringList before = rows(row);
    TopenModuleFrm *search = appWindows().openModuleFrm;
    search->edtEname()->setText(QStringLiteral("HYSSQ"));
    search->btnFindClick();
    test::MessageRecorder boxes;
    // Four boxes in order; the final question about also dropping the main data table is answered
    // No, so only the catalogue records go.
    boxes.expect(kConfirm, QStringLiteral("确定要删除所选模块吗?"), MsgYes)
        .expect(QStringLiteral("成功"), QStringLiteral("删除模块记录成功"), MsgOk, MsgIcon::Information)
        .expect(QStringLiteral("成功"), QStringLiteral("删除\"不验证\"数据成功"), MsgOk, MsgIcon::Information)
        .expect(kConfirm, QStringLiteral("确定要同时删除主数据表吗?"), MsgNo);
    search->btnDeleteClick();
    VERIFY_MESSAGES(boxes);
    QVERIFY(rows(row).isEmpty());

    auto driver = test::runModal([&](QWidget *w) {
        auto *dlg = qobject_cast<TdeletedModulesFrm *>(w);
        QVERIFY(dlg);
        // The deleted-modules grid lists HYSSQ alone, with its kind in column 3; after bringing it
        // back the grid is empty.
        QCOMPARE(column(dlg->grid(), 0), QStringList{"HYSSQ"});
        QCOMPARE(column(dlg->grid(), 3), QStringList{"不验证"});
        boxes.expect(kConfirm, QStringLiteral("确定要找回模块HYSSQ吗?"), MsgYes)
            .expect(QStringLiteral("提醒"), QStringLiteral("模块HYSSQ已找回"), MsgOk, MsgIcon::Information);
        dlg->findChild<QPushButton *>(QStringLiteral("btnBringBack"))->click();
        QCOMPARE(dlg->grid()->rowCount(), 0);
        dlg->close();
    });
    search->findChild<QPushButton *>(QStringLiteral("btnShowDeleted"))->click();
    QVERIFY(driver->ran);
    VERIFY_MESSAGES(boxes);
    // The restored row must match the snapshot field for field, and the absolutenessModule record
    // must be present again.
    QCOMPARE(rows(row), before);
    QCOMPARE(rows(QStringLiteral("select moduleName from absolutenessModule where moduleName = 'HYSSQ'")),
             QStringList{"HYSSQ"});
    // The search lists it again.
    QCOMPARE(search->currentModule(), QStringLiteral("HYSSQ"));
}

void TestModuleHistory::exportFromSearch(const QString &name, const QString &group, const QString &path, int count)
{
    TopenModuleFrm *search = appWindows().openModuleFrm;
    // With a name, search and select every row found; with an empty name the dialog's group option
    // chooses the modules instead.
    if (!name.isEmpty()) {
        search->edtEname()->setText(name);
        search->btnFindClick();
        search->grid()->selectAll();
    }
    // Answers the save dialog with path so export runs without user input.
    setSaveFileResponder([path](const SaveFileRequest &) { return path; });
    test::MessageRecorder boxes;
    auto driver = test::runModal([&](QWidget *w) {
        auto *dlg = qobject_cast<TexportPackageFrm *>(w);
        QVERIFY(dlg);
        if (!group.isEmpty()) {
            dlg->rbGroup()->setChecked(true);
            dlg->cmbGroup()->setCurrentText(group);
        }
        // The notice must report exactly count exported modules.
        boxes.expect(QStringLiteral("提醒"), QStringLiteral("已导出 %1 个模块").arg(count), MsgOk,
                     MsgIcon::Information);
        dlg->btnExportClick();
    });
    search->findChild<QPushButton *>(QStringLiteral("btnExportPackage"))->click();
    QVERIFY(driver->ran);
    VERIFY_MESSAGES(boxes);
}

void TestModuleHistory::packageExportedAndImported()
{
    const QString package = m_dir->file(QStringLiteral("modules.xml"));
    const QString group = m_dir->file(QStringLiteral("group.xml"));
    // Both rows the search finds selected: CCSQ and HYSSQ.
    exportFromSearch(QStringLiteral("SQ"), QString(), package, 2);
    // Group export, expected to cover two modules.
    exportFromSearch(QString(), QStringLiteral("人事管理"), group, 2);
    QVERIFY(QFile::exists(package) && QFile::exists(group));
    TopenModuleFrm *search = appWindows().openModuleFrm;

    // The catalogue moves on: CCSQ and its group go, HYSSQ changes.
    const QString ccsq = QStringLiteral("select m.name,m.Title,m.Configuration,g.title from system_Modules m left join "
                                        "system_ModuleGroup g on m.SmallClassId = g.id where m.name = 'CCSQ'");
    // Snapshots taken before the catalogue is changed, so the import can be checked against them.
    const QStringList ccsqBefore = rows(ccsq);
    const QString hyssqBefore = stored(QStringLiteral("HYSSQ"));
    QVERIFY(rows(QStringLiteral("delete from system_Modules where name = 'CCSQ'")).isEmpty());
    QVERIFY(rows(QStringLiteral("delete from system_ModuleGroup where title = '费用报销'")).isEmpty());
    QVERIFY(rows(QStringLiteral("update system_Modules set Title = '会议' where name = 'HYSSQ'")).isEmpty());

    // Answers the open dialog with the first package file.
    setOpenFileResponder([package](const SaveFileRequest &) { return package; });
    test::MessageRecorder boxes;
    auto driver = test::runModal([&](QWidget *w) {
        auto *dlg = qobject_cast<TimportPackageFrm *>(w);
        QVERIFY(dlg);
        // Import stays disabled until a preview has been made.
        QVERIFY(!dlg->btnImport()->isEnabled());
        dlg->findChild<QPushButton *>(QStringLiteral("btnBrowse"))->click();
        QCOMPARE(dlg->edtFile()->text(), package);
        dlg->btnPreviewClick();
        // CCSQ was deleted, so it is new; HYSSQ's title changed, so it differs. New rows default
        // to import and differing rows to skip.
        QCOMPARE(column(dlg->grid(), 0), (QStringList{"新增", "不同"}));
        QCOMPARE(column(dlg->grid(), 1), (QStringList{"CCSQ", "HYSSQ"}));
        QCOMPARE(texts(dlg->groups()), (QStringList{"财务管理/费用报销（新建）", "办公管理/会议管理（已有）"}));
        QCOMPARE(dlg->choiceAt(0)->currentText(), QStringLiteral("导入"));
        QCOMPARE(dlg->choiceAt(1)->currentText(), QStringLiteral("跳过"));
        // Selecting HYSSQ's row lists its title difference.
        dlg->grid()->setCurrentCell(1, 1);
        QCOMPARE(texts(dlg->changes()), QStringList{"~ 中文名称：会议 → 会议室申请"});
        // Switching HYSSQ to replace makes the confirmation count one replacement out of two
        // imported modules.
        dlg->choiceAt(1)->setCurrentText(QStringLiteral("替换"));
        boxes.expect(kConfirm, QStringLiteral("将替换目录中的 1 个模块，确定导入吗?"), MsgYes)
            .expect(QStringLiteral("提醒"), QStringLiteral("已导入 2 个模块"), MsgOk, MsgIcon::Information);
        dlg->btnImportClick();
    });
    search->findChild<QPushButton *>(QStringLiteral("btnImportPackage"))->click();
    QVERIFY(driver->ran);
    VERIFY_MESSAGES(boxes);
    // CCSQ comes back with the same fields and group title, so its deleted group must be
    // recreated.
    QCOMPARE(rows(ccsq), ccsqBefore);
    QCOMPARE(rows(QStringLiteral("select Title from system_Modules where name = 'HYSSQ'")), QStringList{"会议室申请"});
    // Only the title differed, so HYSSQ's configuration is unchanged, and its newest history entry
    // records the import.
    QCOMPARE(stored(QStringLiteral("HYSSQ")), hyssqBefore);
    QCOMPARE(listVersions(appWindows().DMFrm, QStringLiteral("HYSSQ")).at(0).action, QStringLiteral("导入"));
}

void TestModuleHistory::damagedPackageWritesNothing()
{
    const QString package = m_dir->file(QStringLiteral("group.xml"));
    exportFromSearch(QString(), QStringLiteral("人事管理"), package, 2);
    QFile f(package);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Alters one word in the exported package so it no longer matches what was exported.
    const QByteArray text = f.readAll().replace("attendance", "attendanse");
    // Truncate before rewriting so no old bytes are left after the new text.
    f.resize(0);
    f.write(text);
    f.close();
    // KQDK is removed so a valid package would have a module to add; the count snapshot then shows
    // whether anything was written.
    QVERIFY(rows(QStringLiteral("delete from system_Modules where name = 'KQDK'")).isEmpty());
    const QString modules = QStringLiteral("select count(*) from system_Modules");
    const QStringList before = rows(modules);

    test::MessageRecorder boxes;
    auto driver = test::runModal([&](QWidget *w) {
        auto *dlg = qobject_cast<TimportPackageFrm *>(w);
        QVERIFY(dlg);
        dlg->edtFile()->setText(package);
        // Preview must report the damage, leave the grid empty and keep import disabled; calling
        // btnImportClick directly must show no further box and add no rows.
        boxes.expect(QStringLiteral("错误"), QStringLiteral("包已损坏，不能导入"), MsgOk, MsgIcon::Error);
        dlg->btnPreviewClick();
        QCOMPARE(dlg->grid()->rowCount(), 0);
        QVERIFY(!dlg->btnImport()->isEnabled());
        dlg->btnImportClick();
    });
    appWindows().openModuleFrm->findChild<QPushButton *>(QStringLiteral("btnImportPackage"))->click();
    QVERIFY(driver->ran);
    VERIFY_MESSAGES(boxes);
    QCOMPARE(rows(modules), before);
}

// Runs every private slot as a test, each wrapped by init and cleanup.
QTEST_MAIN(TestModuleHistory)
#include "tst_moduleHistory.moc"
