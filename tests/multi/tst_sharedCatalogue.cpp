// Two programs on one SQLite catalogue: two data modules with their own editor windows in this
// process, and where a program has to die, a real second process.
#include "TestSupport.h"
#include "catalogue/openModule.h"
#include "editors/SaveConflict.h"
#include "editors/editAddOnModule.h"
#include "editors/moduleHistory.h"
#include "store/DM.h"
#include "store/History.h"
#include "store/OpenMarks.h"
#include "store/Package.h"
#include "store/codes.h"
#include "store/connection.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSysInfo>
#include <QTableView>
#include <QTableWidget>
#include <QUndoStack>
#include <QtTest>

using namespace quorel;

namespace {

// Every test opens, edits or searches for this module, the row that init inserts into
// system_Modules.
const QString kModule = QStringLiteral("WBKQ");
// The text expected in the information box after each successful save; tests match it exactly
// after saveButtonClick.
const QString kSaved = QStringLiteral("配置信息保存成功!");

// Builds the smallest AddOnModule definition around a URL. The stored() checks look for the <Url>
// element it writes, and readOnlyWindowSavesNothing compares the whole stored definition with
// addOn("/a.aspx") to prove nothing was written.
QString addOn(const QString &url)
{
    return QStringLiteral("<AddOnModule><Url>%1</Url></AddOnModule>").arg(url);
}

// One administrator's program: its connection (as `user`), main area and editor windows.
struct Program
{
    // The editors member takes the addresses of dm and area. Members are built in declaration
    // order (dm, area, editors), so both exist before editors is constructed. A failed open only
    // clears ok, and init checks it.
    Program(const QString &file, const QString &user)
        : editors(&area, &dm)
    {
        dm.setConnectionString(buildConnectionString(QString(), user, file, QStringLiteral("sqlite")));
        ok = dm.open();
        // Both programs register the same factory, so each opens the module in a
        // TeditAddOnModuleFrm, the type that open() below casts to.
        editors.registerEditor(AddOnModule,
                               [](TDMFrm *d, QWidget *parent) { return new TeditAddOnModuleFrm(d, nullptr, parent); });
        area.resize(900, 600);
        area.show();
    }
    // Returns null if editors.open returns null or a widget of another type, because qobject_cast
    // yields null on a mismatch. Every caller checks it with QVERIFY.
    TeditAddOnModuleFrm *open() { return qobject_cast<TeditAddOnModuleFrm *>(editors.open(kModule, AddOnModule)); }

    TDMFrm dm;
    QMdiArea area;
    ModuleEditors editors;
    // Set in the constructor from dm.open(); false means the connection failed.
    bool ok = false;
};

// Selects all and deletes before typing, so the new URL replaces the old one instead of being
// appended. The text goes in as key clicks, so the editor sees a user's edit; secondSaveAsks
// relies on this when it expects the undo stack to be dirty.
void typeUrl(TeditAddOnModuleFrm *w, const QString &url)
{
    w->edtUrl()->selectAll();
    w->edtUrl()->del();
    QTest::keyClicks(w->edtUrl(), url);
}

// Both programs run on this machine, so every expected "user@machine" message embeds this value.
QString machine()
{
    return historyMachine();
}

} // namespace

// init gives each test a fresh catalogue file with two programs on it, alice's (m_first) and bob's
// (m_second); cleanup removes all of it again.
class TestSharedCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondSaveAsks_data();
    void secondSaveAsks();
    void toldWhoHasTheModuleOpen();
    void readOnlyWindowSavesNothing();
    void searchShowsWhoHasModulesOpen();
    void searchChangeOfAModuleChangedSinceListed();
    void restoreOverALaterSaveAsks();
    void killedProgramsMarkExpires();
    void toolOverAChangedModule_data();
    void toolOverAChangedModule();

private:
    // The current definition of the module as alice's connection reads it. A missing module yields
    // a default ModuleState's configuration through value_or.
    QString stored();
    std::unique_ptr<test::ProgramDir> m_dir;
    QString m_file;
    std::unique_ptr<Program> m_first;
    std::unique_ptr<Program> m_second;
};

// The directory comes first, then the catalogue file, then both programs on that one file. The
// instance ids must differ, because openMarks leaves out the marks of the instance passed to it.
// queryRows returns no rows for an insert.
void TestSharedCatalogue::init()
{
    m_dir = std::make_unique<test::ProgramDir>();
    m_file = m_dir->makeCatalogue();
    m_first = std::make_unique<Program>(m_file, QStringLiteral("alice"));
    m_second = std::make_unique<Program>(m_file, QStringLiteral("bob"));
    QVERIFY(m_first->ok && m_second->ok);
    QVERIFY(m_first->editors.instanceId() != m_second->editors.instanceId());
    QVERIFY(test::queryRows(&m_first->dm, QStringLiteral("insert into system_Modules values ('WBKQ', '考勤查询', 1, "
                                                         "4, '%1', 1)")
                                              .arg(addOn(QStringLiteral("/a.aspx"))))
                .isEmpty());
}

// Bob's and alice's programs are destroyed before the directory that holds their catalogue file.
void TestSharedCatalogue::cleanup()
{
    m_second.reset();
    m_first.reset();
    m_dir.reset();
}

// Reads through the first program's connection; both programs share the file, so either would see
// the same row.
QString TestSharedCatalogue::stored()
{
    return readModuleState(&m_first->dm, kModule).value_or(ModuleState()).configuration;
}

// Each list holds the answers given in turn to the conflict question. MsgNo shows the comparison
// and then asks again, so a list ending in MsgCancel saves nothing and one ending in MsgYes
// overwrites.
void TestSharedCatalogue::secondSaveAsks_data()
{
    // Yes is "覆盖", No "比较", Cancel "取消".
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("overwritten");
    QTest::newRow("取消 keeps the window's edits and saves nothing") << QList<int>{MsgCancel} << false;
    QTest::newRow("比较 lists their change, then asks again") << QList<int>{MsgNo, MsgCancel} << false;
    QTest::newRow("覆盖 saves, both versions kept") << QList<int>{MsgNo, MsgYes} << true;
}

// Alice and bob both open the module, alice saves first, then bob saves over a definition he has
// not seen and is asked the conflict question once for each answer in the row.
void TestSharedCatalogue::secondSaveAsks()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, overwritten);
    test::MessageRecorder boxes;
    TeditAddOnModuleFrm *first = m_first->open();
    QVERIFY(first);
    // Bob's open finds alice's mark and answers MsgNo, which opens the module writable anyway. The
    // time comes from the mark table, so the message matches to the character.
    boxes.expect(QStringLiteral("提醒"),
                 QStringLiteral("模块WBKQ已由alice@%1于%2打开。")
                     .arg(machine(), openMarks(&m_second->dm, kModule, QString()).value(0).since),
                 MsgNo, MsgIcon::Question, MsgYes | MsgNo, MsgYes);
    TeditAddOnModuleFrm *second = m_second->open();
    QVERIFY(second);
    QVERIFY(!second->isReadOnly());

    typeUrl(first, QStringLiteral("/first.aspx"));
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    // Alice's save creates the module's first version; its user and time feed the question bob is
    // asked.
    first->saveButtonClick();
    const std::optional<VersionInfo> theirs = latestVersion(&m_first->dm, kModule);
    QVERIFY(theirs);
    QCOMPARE(theirs->user, QStringLiteral("alice"));

    typeUrl(second, QStringLiteral("/second.aspx"));
    // The question names alice's version time and machine; the recorder compares it exactly.
    const QString question = QStringLiteral("模块WBKQ已于%1被alice@%2修改。").arg(theirs->time, machine());
    // One conflict box is expected per answer; every MsgNo adds the comparison box before the next
    // question.
    for (int answer : answers) {
        boxes.expect(QString::fromUtf8(kConflictCaption), question, MsgButton(answer), MsgIcon::Warning,
                     MsgYes | MsgNo | MsgCancel, MsgCancel);
        if (answer == MsgNo)
            boxes.expect(QString::fromUtf8(kCompareCaption), QStringLiteral("模块WBKQ：已存的定义 → 本窗口的定义"),
                         MsgOk, MsgIcon::Information);
    }
    // Only the overwriting row ends with the saved message.
    if (overwritten)
        boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    second->saveButtonClick();
    VERIFY_MESSAGES(boxes);
    // Boxes in order: 0 is bob's open prompt, 1 alice's saved message, 2 the first conflict
    // question, 3 the comparison when the first answer is MsgNo.
    const QList<MessageRequest> shown = boxes.requests();
    const MessageRequest &asked = shown.at(2);
    QCOMPARE(asked.labels.value(MsgYes), QStringLiteral("覆盖"));
    QCOMPARE(asked.labels.value(MsgNo), QStringLiteral("比较"));
    QCOMPARE(asked.labels.value(MsgCancel), QStringLiteral("取消"));
    // The comparison's detail must hold both URLs: alice's saved one and the one typed in bob's
    // window.
    if (answers.first() == MsgNo) {
        // Their definition against this window's: the address they saved, and the one typed here.
        const QString changes = shown.at(3).detail;
        QVERIFY2(changes.contains(QLatin1String("/first.aspx")) && changes.contains(QLatin1String("/second.aspx")),
                 qPrintable(changes));
    }

    // Newest first: index 0 is bob's version when he overwrote.
    const QVector<VersionInfo> versions = listVersions(&m_first->dm, kModule);
    // Nothing saved: the catalogue keeps alice's URL, bob's window keeps his text and unsaved undo
    // state, and only alice's version exists.
    if (!overwritten) {
        QVERIFY2(stored().contains(QLatin1String("<Url>/first.aspx</Url>")), qPrintable(stored()));
        QCOMPARE(second->edtUrl()->text(), QStringLiteral("/second.aspx"));
        QVERIFY(!second->undoStack()->isClean());
        QCOMPARE(versions.size(), 1);
        return;
    }
    // Overwritten: bob's version records alice's definition as its before, and alice's older
    // version still holds /first.aspx.
    QVERIFY2(stored().contains(QLatin1String("<Url>/second.aspx</Url>")), qPrintable(stored()));
    QCOMPARE(versions.size(), 2);
    QCOMPARE(versions.at(0).user, QStringLiteral("bob"));
    const std::optional<Version> latest = loadVersion(&m_first->dm, kModule, versions.at(0).version);
    QVERIFY(latest);
    QVERIFY2(latest->before.contains(QLatin1String("/first.aspx")), qPrintable(latest->before));
    QVERIFY(loadVersion(&m_first->dm, kModule, versions.at(1).version)
                ->module.configuration.contains(QLatin1String("/first.aspx")));
    // The overwritten definition is now the one this window knows: the next save asks nothing.
    typeUrl(second, QStringLiteral("/third.aspx"));
    // clear drops earlier expectations and requests, so only the boxes of the next save are
    // checked.
    boxes.clear();
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    second->saveButtonClick();
    VERIFY_MESSAGES(boxes);
    // And the first window, which last saw its own save, is asked in turn.
    typeUrl(first, QStringLiteral("/fourth.aspx"));
    boxes.clear();
    // Alice's window last saw her own save, so bob's save now counts as a conflict. She answers
    // MsgCancel, and the catalogue keeps bob's /third.aspx.
    boxes.expect(
        QString::fromUtf8(kConflictCaption),
        QStringLiteral("模块WBKQ已于%1被bob@%2修改。").arg(latestVersion(&m_first->dm, kModule)->time, machine()),
        MsgCancel, MsgIcon::Warning, MsgYes | MsgNo | MsgCancel, MsgCancel);
    first->saveButtonClick();
    VERIFY_MESSAGES(boxes);
    QVERIFY(stored().contains(QLatin1String("/third.aspx")));
}

// Alice's open writes a mark. Bob's program sees it, alice's own program does not, bob is asked
// before opening, and closing the windows removes the marks.
void TestSharedCatalogue::toldWhoHasTheModuleOpen()
{
    test::MessageRecorder boxes;
    QVERIFY(m_first->open());
    // With bob's instance left out, only alice's mark remains. Its process id is this one, since
    // both programs run in this process.
    const QVector<OpenMark> marks = openMarks(&m_second->dm, kModule, m_second->editors.instanceId());
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.at(0).user, QStringLiteral("alice"));
    QCOMPARE(marks.at(0).processId, QCoreApplication::applicationPid());
    // Its own program is not "someone else".
    QVERIFY(openMarks(&m_first->dm, kModule, m_first->editors.instanceId()).isEmpty());

    // MsgNo opens the module writable; the next test uses MsgYes for the read-only choice.
    boxes.expect(QStringLiteral("提醒"),
                 QStringLiteral("模块WBKQ已由alice@%1于%2打开。").arg(machine(), marks.at(0).since), MsgNo,
                 MsgIcon::Question, MsgYes | MsgNo, MsgYes);
    TeditAddOnModuleFrm *second = m_second->open();
    VERIFY_MESSAGES(boxes);
    QVERIFY(second);
    QCOMPARE(boxes.requests().at(0).labels.value(MsgYes), QStringLiteral("只读打开"));
    QCOMPARE(boxes.requests().at(0).labels.value(MsgNo), QStringLiteral("仍然打开"));
    // Both have it open now: the first program, opening it again, only brings its window forward.
    QCOMPARE(openMarks(&m_first->dm, kModule, m_first->editors.instanceId()).value(0).user, QStringLiteral("bob"));

    // Closed, the window's mark is gone.
    m_first->area.closeAllSubWindows();
    // Closing sub-windows can defer their deletion; delivering DeferredDelete now destroys them
    // before the mark table is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(openMarks(&m_second->dm, kModule, m_second->editors.instanceId()).isEmpty());
    boxes.clear();
    m_second->area.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With both windows closed, no row is left in the mark table; the count comes back as the
    // string "0".
    QVERIFY(test::queryRows(&m_first->dm, QStringLiteral("select count(*) from quorel_OpenModules")) ==
            QStringList{QStringLiteral("0")});
    // Closing the windows must show no box at all.
    VERIFY_MESSAGES(boxes);
}

// Bob takes the read-only choice (MsgYes). His window allows typing, but saving only warns, and
// neither the definition nor the history changes.
void TestSharedCatalogue::readOnlyWindowSavesNothing()
{
    test::MessageRecorder boxes;
    QVERIFY(m_first->open());
    boxes.expect(QStringLiteral("提醒"),
                 QStringLiteral("模块WBKQ已由alice@%1于%2打开。")
                     .arg(machine(), openMarks(&m_second->dm, kModule, QString()).value(0).since),
                 MsgYes, MsgIcon::Question, MsgYes | MsgNo, MsgYes);
    TeditAddOnModuleFrm *second = m_second->open();
    QVERIFY(second);
    QVERIFY(second->isReadOnly());
    // In read-only mode the save action is disabled and the title ends in the read-only suffix.
    QVERIFY(!second->findChild<QAction *>(QStringLiteral("saveButton"))->isEnabled());
    QVERIFY(second->windowTitle().endsWith(QStringLiteral("（只读）")));
    typeUrl(second, QStringLiteral("/mine.aspx"));
    boxes.expect(QStringLiteral("警告"), QString::fromUtf8(kReadOnlyMessage), MsgOk, MsgIcon::Warning);
    second->saveButtonClick();
    VERIFY_MESSAGES(boxes);
    // The definition is still the one init inserted, and no version was written.
    QCOMPARE(stored(), addOn(QStringLiteral("/a.aspx")));
    QVERIFY(listVersions(&m_first->dm, kModule).isEmpty());
}

// WBQT shares the "WB" prefix, so bob's search lists two rows, but only WBKQ is open, by alice.
void TestSharedCatalogue::searchShowsWhoHasModulesOpen()
{
    QVERIFY(test::queryRows(&m_first->dm, QStringLiteral("insert into system_Modules values ('WBQT', '其他', 1, 4, "
                                                         "'<AddOnModule/>', 1)"))
                .isEmpty());
    test::MessageRecorder boxes;
    QVERIFY(m_first->open());
    TopenModuleFrm search(&m_second->dm, &m_second->editors);
    search.edtEname()->setText(QStringLiteral("WB"));
    search.btnFindClick();
    QAbstractItemModel *grid = search.grid()->model();
    QCOMPARE(grid->rowCount(), 2);
    // The opener column is appended last, after the search's own columns.
    const int column = grid->columnCount() - 1;
    QCOMPARE(grid->headerData(column, Qt::Horizontal).toString(), QStringLiteral("打开者"));
    // The search's own columns keep their place and texts.
    QCOMPARE(grid->headerData(0, Qt::Horizontal).toString(), QStringLiteral("模块名称"));
    const QString since = openMarks(&m_second->dm, kModule, QString()).value(0).since;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString name = grid->index(row, 0).data().toString();
        // Only alice's module shows "user@machine" with the time from her mark; the other row's
        // cell is empty. A vertical header mark shows the same thing.
        QCOMPARE(grid->index(row, column).data().toString(),
                 name == kModule ? QStringLiteral("alice@%1（自%2起）").arg(machine(), since) : QString());
        // Scrolled out of sight, the column still has the row's header for a mark.
        QCOMPARE(grid->headerData(row, Qt::Vertical).toString() == QStringLiteral("●"), name == kModule);
    }
    // Its own program's windows are not shown as someone else's.
    TopenModuleFrm own(&m_first->dm, &m_first->editors);
    // Alice's own search leaves her module's opener cell empty, since the mark is her own.
    own.edtEname()->setText(kModule);
    own.btnFindClick();
    QCOMPARE(own.grid()->model()->index(0, column).data().toString(), QString());
    VERIFY_MESSAGES(boxes);
}

// Bob's search lists the module, and alice saves it afterwards. Renaming from the search then asks
// the conflict question with only Yes and Cancel. Cancel keeps the title, Yes writes it, and a
// later rename, now known to the search, asks nothing.
void TestSharedCatalogue::searchChangeOfAModuleChangedSinceListed()
{
    test::MessageRecorder boxes;
    TopenModuleFrm search(&m_second->dm, &m_second->editors);
    search.edtEname()->setText(kModule);
    search.btnFindClick();
    QCOMPARE(search.currentModule(), kModule);

    // Meanwhile the first program saves the module.
    TeditAddOnModuleFrm *first = m_first->open();
    QVERIFY(first);
    typeUrl(first, QStringLiteral("/first.aspx"));
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    first->saveButtonClick();
    const QString question =
        QStringLiteral("模块WBKQ已于%1被alice@%2修改。").arg(latestVersion(&m_first->dm, kModule)->time, machine());

    search.edtTitle()->setText(QStringLiteral("新标题"));
    boxes.expect(QStringLiteral("确认"), QStringLiteral("确定要更新当前模块名为\"新标题\"吗?"), MsgYes);
    boxes.expect(QString::fromUtf8(kConflictCaption), question, MsgCancel, MsgIcon::Warning, MsgYes | MsgCancel,
                 MsgCancel);
    search.btnUpdateTitleClick();
    VERIFY_MESSAGES(boxes);
    // Cancel left the title as init inserted it.
    QCOMPARE(readModuleState(&m_first->dm, kModule)->title, QStringLiteral("考勤查询"));

    boxes.clear();
    boxes.expect(QStringLiteral("确认"), QStringLiteral("确定要更新当前模块名为\"新标题\"吗?"), MsgYes);
    boxes.expect(QString::fromUtf8(kConflictCaption), question, MsgYes, MsgIcon::Warning, MsgYes | MsgCancel,
                 MsgCancel);
    boxes.expect(QStringLiteral("成功"), QStringLiteral("更新成功"), MsgOk, MsgIcon::Information);
    search.btnUpdateTitleClick();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(readModuleState(&m_first->dm, kModule)->title, QStringLiteral("新标题"));

    // Listed again after its own change, the module is as this search knows it: no question.
    boxes.clear();
    search.edtTitle()->setText(QStringLiteral("再改"));
    boxes.expect(QStringLiteral("确认"), QStringLiteral("确定要更新当前模块名为\"再改\"吗?"), MsgYes);
    boxes.expect(QStringLiteral("成功"), QStringLiteral("更新成功"), MsgOk, MsgIcon::Information);
    search.btnUpdateTitleClick();
    VERIFY_MESSAGES(boxes);
}

// The versions window lists the history; a save made elsewhere after that is not replaced by a
// restore unasked.
void TestSharedCatalogue::restoreOverALaterSaveAsks()
{
    // Alice saves v1; bob's versions window is built and lists that one row; alice then saves v2,
    // which the window has not seen.
    test::MessageRecorder boxes;
    TeditAddOnModuleFrm *first = m_first->open();
    QVERIFY(first);
    typeUrl(first, QStringLiteral("/v1.aspx"));
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    first->saveButtonClick();

    TmoduleHistoryFrm versions(&m_second->dm, &m_second->editors, kModule);
    QCOMPARE(versions.versions()->rowCount(), 1);
    typeUrl(first, QStringLiteral("/v2.aspx"));
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    first->saveButtonClick();
    const QString question =
        QStringLiteral("模块WBKQ已于%1被alice@%2修改。").arg(latestVersion(&m_first->dm, kModule)->time, machine());
    // The confirmation names version 1, the row selected below.
    const QString confirm = QStringLiteral("确定要把模块WBKQ恢复为第1版吗?");

    versions.versions()->selectRow(0);
    boxes.expect(QStringLiteral("确认"), confirm, MsgYes)
        .expect(QString::fromUtf8(kConflictCaption), question, MsgCancel, MsgIcon::Warning, MsgYes | MsgCancel,
                MsgCancel);
    // Confirmed but cancelled at the conflict question, so v2 stays stored.
    versions.btnRestoreClick();
    VERIFY_MESSAGES(boxes);
    QVERIFY(stored().contains(QStringLiteral("/v2.aspx")));

    boxes.clear();
    boxes.expect(QStringLiteral("确认"), confirm, MsgYes)
        .expect(QString::fromUtf8(kConflictCaption), question, MsgYes, MsgIcon::Warning, MsgYes | MsgCancel, MsgCancel)
        .expect(QStringLiteral("提醒"), QStringLiteral("模块WBKQ已恢复为第1版"), MsgOk, MsgIcon::Information);
    // Yes at both questions restores v1. The history then holds three versions: the two saves and
    // the restore.
    versions.btnRestoreClick();
    VERIFY_MESSAGES(boxes);
    QVERIFY(stored().contains(QStringLiteral("/v1.aspx")));
    QCOMPARE(listVersions(&m_first->dm, kModule).size(), 3);
}

// A second process, run under a user called carol, holds the module open and is killed. Its mark
// stays in the table and counts until the timeout, unless its process can be checked on this
// machine.
void TestSharedCatalogue::killedProgramsMarkExpires()
{
    // Both programs count marks not renewed for 3 s as gone; the other one renews every second.
    qputenv("QUOREL_OPEN_MARK_TIMEOUT", "3");
    // The scope guard unsets the variable on every exit from the test, failed checks included.
    const auto restore = qScopeGuard([] { qunsetenv("QUOREL_OPEN_MARK_TIMEOUT"); });
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUOREL_OPEN_MARK_TIMEOUT"), QStringLiteral("3"));
    // The offscreen platform lets the child show its window without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    other.setProcessEnvironment(env);
    // Arguments as the holder program reads them: catalogue file, module, user.
    other.start(QStringLiteral(OPEN_MARK_HOLDER), {m_file, kModule, QStringLiteral("carol")});
    QVERIFY(other.waitForStarted());
    // Waits up to 30 s for the child's "open" line; on failure its stderr is printed.
    QVERIFY2(other.waitForReadyRead(30000), qPrintable(QString::fromUtf8(other.readAllStandardError())));
    QCOMPARE(other.readLine().trimmed(), QByteArray("open"));
    const QString self = m_first->editors.instanceId();
    // The fourth argument, 3, matches the timeout given to the child.
    QVector<OpenMark> marks = openMarks(&m_first->dm, kModule, self, 3);
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.at(0).user, QStringLiteral("carol"));
    QCOMPARE(marks.at(0).processId, other.processId());
    // Alive, it keeps renewing: still there well after the timeout would have passed.
    QTest::qWait(4500);
    QCOMPARE(openMarks(&m_first->dm, kModule, self, 3).size(), 1);

    other.kill();
    QVERIFY(other.waitForFinished());
    // A killed program removes nothing; its mark is left in the table, and only ages out.
    QCOMPARE(test::queryRows(&m_first->dm, QStringLiteral("select UserName from quorel_OpenModules")),
             QStringList{QStringLiteral("carol")});
    // On this machine the program is seen to be gone at once.
    QVERIFY(openMarks(&m_first->dm, kModule, self, 3).isEmpty());
    // A program on another machine cannot be looked at: its mark counts until the timeout.
    QVERIFY(test::queryRows(&m_first->dm, QStringLiteral("update quorel_OpenModules set MachineName = 'elsewhere'"))
                .isEmpty());
    // Renaming the machine keeps the mark from being checked against a local process.
    QCOMPARE(openMarks(&m_first->dm, kModule, self, 3).value(0).machine, QStringLiteral("elsewhere"));
    // Without the timeout argument the mark still counts here.
    QCOMPARE(openMarks(&m_first->dm, kModule, self).size(), 1);
    // Polls for up to 15 s until the mark is older than 3 s and no longer counts.
    QTRY_VERIFY_WITH_TIMEOUT(openMarks(&m_first->dm, kModule, self, 3).isEmpty(), 15000);
    // Then opening the module asks nobody.
    test::MessageRecorder boxes;
    // The recorder has no expectations, so any box on open fails the test.
    QVERIFY(m_first->open());
    VERIFY_MESSAGES(boxes);
}

// A save made by alice after the tool's preview must make the tool exit with 3 and leave her
// /first.aspx stored; otherwise it exits 0 and writes its own URL.
void TestSharedCatalogue::toolOverAChangedModule_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("changedMeanwhile");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("storedUrl");
    QTest::newRow("import, unchanged since the preview") << "import" << false << 0 << "/package.aspx";
    QTest::newRow("import, saved by another after the preview") << "import" << true << 3 << "/first.aspx";
    QTest::newRow("restore, unchanged since the preview") << "restore" << false << 0 << "/v1.aspx";
    QTest::newRow("restore, saved by another after the preview") << "restore" << true << 3 << "/first.aspx";
}

void TestSharedCatalogue::toolOverAChangedModule()
{
    QFETCH(QString, command);
    QFETCH(bool, changedMeanwhile);
    QFETCH(int, exitCode);
    QFETCH(QString, storedUrl);
    // Versions 1 and 2 of the module, saved in the first program's window.
    test::MessageRecorder boxes;
    TeditAddOnModuleFrm *first = m_first->open();
    QVERIFY(first);
    for (const QString &url : {QStringLiteral("/v1.aspx"), QStringLiteral("/v2.aspx")}) {
        typeUrl(first, url);
        boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
        first->saveButtonClick();
    }
    // A package holding the same module name with a different URL, for the import case.
    PackageModule m;
    m.name = kModule;
    m.title = QStringLiteral("考勤查询");
    m.moduleType = AddOnModule;
    m.authType = 1;
    m.definition = addOn(QStringLiteral("/package.aspx"));
    const QString package = m_dir->file(QStringLiteral("p.xml"));
    QFile out(package);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(writePackage({m}));
    out.close();

    QProcess tool;
    // Import uses --on-conflict replace; restore asks for version 1. Both pass --ask, so the tool
    // stops after the preview.
    tool.start(QStringLiteral(QUOREL_TOOL),
               command == QLatin1String("import")
                   ? QStringList{command, m_file, package, QStringLiteral("--on-conflict"), QStringLiteral("replace"),
                                 QStringLiteral("--ask")}
                   : QStringList{command, m_file, kModule, QStringLiteral("1"), QStringLiteral("--ask")});
    QVERIFY(tool.waitForStarted());
    // The prompt comes on stderr; the preview is read from stdout after it.
    tool.setReadChannel(QProcess::StandardError);
    // The preview is out, and the tool waits for the answer.
    QByteArray err;
    // Gathers stderr until the prompt appears or a 30 s wait ends with no data.
    while (!err.contains("(y/n)") && tool.waitForReadyRead(30000))
        err += tool.readAllStandardError();
    QVERIFY2(err.contains("(y/n)"), err.constData());
    const QByteArray preview = tool.readAllStandardOutput();
    // The import preview names the module; the restore preview shows v1's URL.
    QVERIFY2(preview.contains(command == QLatin1String("import") ? "WBKQ" : "/v1.aspx"), preview.constData());

    QString question;
    // Alice saves between the preview and the answer, so the tool's answer rests on a stale
    // definition.
    if (changedMeanwhile) {
        typeUrl(first, QStringLiteral("/first.aspx"));
        boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
        first->saveButtonClick();
        question =
            QStringLiteral("模块WBKQ已于%1被alice@%2修改。").arg(latestVersion(&m_first->dm, kModule)->time, machine());
    }
    VERIFY_MESSAGES(boxes);
    // Answers yes; closing the write channel gives the tool end of input after it.
    tool.write("y\n");
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(30000));
    err += tool.readAllStandardError();
    // With a change in between, the tool's stderr must carry the same conflict text the windows
    // show.
    QCOMPARE(tool.exitCode(), exitCode);
    if (changedMeanwhile)
        QVERIFY2(QString::fromUtf8(err).contains(question), err.constData());
    // The stored URL shows whether the tool wrote its definition or left alice's.
    QVERIFY2(stored().contains(QStringLiteral("<Url>%1</Url>").arg(storedUrl)), qPrintable(stored()));
}

QTEST_MAIN(TestSharedCatalogue)
#include "tst_sharedCatalogue.moc"
