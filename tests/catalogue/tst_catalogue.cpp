/*
 * Drives the catalogue's group and module dialogs and store functions through QtTest, each test
 * against a fresh program directory. init logs in, registers a recording editor for module types 1
 * to 4 and seeds a group tree that has a hidden branch, an orphan and a duplicated self-parented
 * id; cleanup tears the app windows down. Each test fills widget fields, then calls click handlers
 * or sends keys, answering the message boxes queued on a MessageRecorder beforehand. Results are
 * checked by querying the tables through rows. Modal choosers are answered by runModal callbacks
 * that are set before the call that opens them, and editor opens are logged in m_opened as
 * "type:name".
 */
#include "TestSupport.h"
#include "app/AppWindows.h"
#include "app/mainFrm.h"
#include "app/selServer.h"
#include "catalogue/groupDialogs.h"
#include "catalogue/newModule.h"
#include "catalogue/openModule.h"
#include "catalogue/selectModuleGroup.h"
#include "editors/ModuleEditors.h"
#include "store/DM.h"
#include "store/catalogueOps.h"
#include "widgets/appcontrol.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace quorel;

namespace {
// Titles of the boxes the dialogs raise. Expectations compare them exactly, so these must match
// the dialogs' wording.
const QString kConfirm = QStringLiteral("确认");
const QString kError = QStringLiteral("错误");
const QString kWarn = QStringLiteral("警告");
const QString kSuccess = QStringLiteral("成功");
const QString kNotice = QStringLiteral("提示");

// Renders a group tree as titles joined by commas, with each node's children in braces after it.
// Under the all filter the seeded data reads 办公{会议{纪要}},归档{旧表},自环{自环子}. A node without children
// gets no braces, and an empty list gives an empty string.
QString flatten(const QVector<GroupNode> &nodes)
{
    QStringList parts;
    for (const GroupNode &n : nodes)
        parts << (n.children.isEmpty() ? n.title : n.title + u'{' + flatten(n.children) + u'}');
    return parts.join(u',');
}
} // namespace

// Each private slot is a test that QtTest runs between init and cleanup, and each _data slot feeds
// its rows to the slot of the same name.
class TestCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void groupTree_data();
    void groupTree();
    void addGroups();
    void deleteGroupChecks_data();
    void deleteGroupChecks();
    void showHide();
    void renameGroup();
    void chooserModes();
    void editorOpening();
    void escapeClosesOneWindow();
    void enterPressesFocusedButton();

    void newModuleChecks_data();
    void newModuleChecks();
    void newModuleCreates();
    void newModuleKeys();
    void textsLongerThanTheirColumn_data();
    void textsLongerThanTheirColumn();

    void searchFilters_data();
    void searchFilters();
    void rowFollowing();
    void searchKeys();
    void deleteModule();
    void changeTitle();
    void changeAuthentication();
    void changeGroup();

    void typicalPath();

private:
    void sql(const QString &statement);
    // Runs a statement on the DM connection and returns one string per result row, with the
    // columns joined by '|'. For example, '1|0|首个|60000|' ends in an empty show column.
    QStringList rows(const QString &statement) { return test::queryRows(appWindows().DMFrm, statement); }

    // Program directory the app is started from, created anew in each init and released in cleanup
    // after the windows.
    std::unique_ptr<test::ProgramDir> m_dir;
    // Filled by the RecordingEditors registered in init, one "type:name" entry for each editor the
    // factory builds, including ones whose load fails.
    QStringList m_opened;
};

void TestCatalogue::init()
{
    m_dir = std::make_unique<test::ProgramDir>();
    QVERIFY(test::startLoggedIn(*m_dir));
    m_opened.clear();
    // Types 1 to 4 get a recording editor. Any other type stays unregistered, which editorOpening
    // relies on with type 7.
    for (int type = 1; type <= 4; ++type)
        appWindows().editors->registerEditor(type, [this, type](TDMFrm *, QWidget *parent) {
            return new test::RecordingEditor(type, &m_opened, parent);
        });
    // Seed groups (id, parent, title, order, show). Group 1 is shown with a NULL show, group 2 is
    // hidden under it and group 3 is shown under 2. Group 4 is hidden with a hidden child 5. Group
    // 6 points at a missing parent 99, so no tree lists it. Id 9 occurs twice, once at the top and
    // once as its own child. The highest id is 9, so the next group added gets 10.
    sql(QStringLiteral("insert into system_ModuleGroup values (1,0,'办公','60000',NULL), (2,1,'会议','60000','隐藏'),"
                       " (3,2,'纪要','60000',''), (4,0,'归档','60000','隐藏'), (5,4,'旧表','60000','隐藏'),"
                       " (6,99,'孤儿','60000',''), (9,0,'自环','60000',''), (9,9,'自环子','60000','')"));
}

void TestCatalogue::cleanup()
{
    destroyAppWindows();
    m_dir.reset();
}

// For statements that return no rows. If any row comes back, the test fails with the statement as
// the message.
void TestCatalogue::sql(const QString &statement)
{
    const QStringList r = rows(statement);
    QVERIFY2(r.isEmpty(), qPrintable(statement));
}

// Expected trees per chooser filter text. Under shown only, 会议 is hidden, so 纪要 goes with it even
// though its own show is empty. Under hidden only, 会议 is left out because its parent 办公 is shown.
void TestCatalogue::groupTree_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("tree");
    QTest::newRow("all, a self-parented group is not descended twice") << "全部"
                                                                       << "办公{会议{纪要}},归档{旧表},自环{自环子}";
    QTest::newRow("shown only: a hidden group hides its subtree") << "只有显示"
                                                                  << "办公,自环{自环子}";
    QTest::newRow("hidden only: listed when all ancestors are hidden") << "只有隐藏"
                                                                       << "归档{旧表}";
    QTest::newRow("unknown filter lists nothing") << "其他"
                                                  << "";
}

void TestCatalogue::groupTree()
{
    QFETCH(QString, filter);
    QFETCH(QString, tree);
    // Row (9, parent 9) stands under group 9 once and is not descended into again.
    QCOMPARE(flatten(loadGroupTree(appWindows().DMFrm, filter)), tree);
    // The chooser shows exactly what its filter list picks.
    TselectModuleGroupFrm *chooser = appWindows().selectModuleGroupFrm;
    // The unknown filter is not one of the chooser's choices, so for that row only loadGroupTree
    // is checked.
    if (chooser->filter()->findText(filter) < 0)
        return;
    chooser->filter()->setCurrentText(filter);
    chooser->reload();
    // std::function lets the lambda call itself. It builds the same brace notation as flatten,
    // from the tree widget's items below the invisible root.
    const std::function<QString(QTreeWidgetItem *)> shown = [&shown](QTreeWidgetItem *parent) {
        QStringList parts;
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem *item = parent->child(i);
            parts << (item->childCount() ? item->text(0) + u'{' + shown(item) + u'}' : item->text(0));
        }
        return parts.join(u',');
    };
    QCOMPARE(shown(chooser->tree()->invisibleRootItem()), tree);
}

void TestCatalogue::addGroups()
{
    // Starting from an empty table shows that the first id handed out is 1.
    sql(QStringLiteral("delete from system_ModuleGroup"));
    test::MessageRecorder boxes;
    TaddModuleRootFrm root(appWindows().DMFrm, nullptr, {});
    QLineEdit *name = root.findChild<QLineEdit *>(QStringLiteral("edtName"));
    boxes.expect(kError, QStringLiteral("栏目名不能为空"), MsgOk, MsgIcon::Error);
    root.btnAddClick();
    // The blanks around the name are trimmed before the row is stored.
    name->setText(QStringLiteral(" 首个 "));
    boxes.expect(kConfirm, QStringLiteral("确定要添加该栏目吗?"), MsgNo);
    root.btnAddClick();
    // Answering No to the confirmation stores nothing.
    QCOMPARE(rows(QStringLiteral("select count(*) from system_ModuleGroup")), QStringList{"0"});
    boxes.expect(kConfirm, QStringLiteral("确定要添加该栏目吗?"), MsgYes)
        .expect(kNotice, QStringLiteral("添加成功"), MsgOk, MsgIcon::Warning);
    // Return in the name field acts like the add button. On success the field is cleared for the
    // next entry.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(name->text(), QString());
    QCOMPARE(rows(QStringLiteral("select id, parentid, title, orderno, show from system_ModuleGroup")),
             QStringList{"1|0|首个|60000|"});

    // Child dialog for group id 1, titled 首个, in the form it was just given.
    TaddModulesBoxfrm child(appWindows().DMFrm, nullptr, QStringLiteral("首个"), QStringLiteral("1"), {});
    boxes.expect(kError, QStringLiteral("子栏目名不能为空"), MsgOk, MsgIcon::Error);
    child.btnAddClick();
    child.findChild<QLineEdit *>(QStringLiteral("edtName"))->setText(QStringLiteral("下级"));
    // With a row of id 41 present, the child gets 42. New ids follow the highest existing id, not
    // the count of rows.
    sql(QStringLiteral("insert into system_ModuleGroup values (41,0,'x','60000','')"));
    boxes.expect(kConfirm, QStringLiteral("确定要添加该栏目吗?"), MsgYes)
        .expect(kNotice, QStringLiteral("添加成功"), MsgOk, MsgIcon::Warning);
    child.btnAddClick();
    QCOMPARE(rows(QStringLiteral("select id, parentid, title from system_ModuleGroup where title='下级'")),
             QStringList{"42|1|下级"});
    VERIFY_MESSAGES(boxes);
    // A group created by the tool is listed as shown.
    QVERIFY(
        flatten(loadGroupTree(appWindows().DMFrm, QStringLiteral("只有显示"))).contains(QStringLiteral("首个{下级}")));
}

// Only the exact text OK arms deletion. Group 3 has no child but holds module M3. Id 10 is
// inserted twice by the test itself. Group 9 has two rows with its id as well as the child row
// (9,9), and the children message is the one shown, so children are checked before duplicate ids.
void TestCatalogue::deleteGroupChecks_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("lower-case ok does nothing") << "3"
                                                << "ok"
                                                << "" << false;
    QTest::newRow("with children") << "1"
                                   << "OK"
                                   << "有子栏目不能删除数据" << false;
    QTest::newRow("with modules") << "3"
                                  << "OK"
                                  << "在子表system_Modules中有相应项目不能删除该栏目" << false;
    QTest::newRow("self-parented group has a child") << "9"
                                                     << "OK"
                                                     << "有子栏目不能删除数据" << false;
    QTest::newRow("duplicate id, no children or modules") << "10"
                                                          << "OK"
                                                          << "有两个ID相同的栏目，不能删除数据" << false;
    QTest::newRow("leaf") << "5"
                          << "OK"
                          << "删除成功" << true;
}

void TestCatalogue::deleteGroupChecks()
{
    QFETCH(QString, id);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, deleted);
    // The last column of system_Modules is the group id, so M3 sits in group 3.
    sql(QStringLiteral("insert into system_Modules values ('M3','t',1,1,'<WorkFlowModule/>',3)"));
    sql(QStringLiteral("insert into system_ModuleGroup values (10,0,'甲','60000',''), (10,0,'乙','60000','')"));
    test::MessageRecorder boxes;
    if (!message.isEmpty())
        boxes.expect(deleted ? kNotice : kError, message, MsgOk, deleted ? MsgIcon::Warning : MsgIcon::Error);
    // The reload callback must run exactly once when the group is deleted, and never on a refusal.
    int reloads = 0;
    TdeleteModuleFrm dlg(appWindows().DMFrm, nullptr, QStringLiteral("t"), id, [&] { ++reloads; });
    dlg.findChild<QLineEdit *>(QStringLiteral("edtConfirm"))->setText(typed);
    dlg.btnDeleteClick();
    VERIFY_MESSAGES(boxes);
    // A refused id still has rows, so its count is not "0". Id 10, for example, still counts 2.
    QCOMPARE(rows(QStringLiteral("select count(*) from system_ModuleGroup where id=%1").arg(id)).value(0) == "0",
             deleted);
    QCOMPARE(reloads, deleted ? 1 : 0);
}

void TestCatalogue::showHide()
{
    test::MessageRecorder boxes;
    ThideModuleFrm dlg(appWindows().DMFrm, nullptr, QStringLiteral("办公"), QStringLiteral("1"), {});
    // Group 1's NULL show column reads as shown.
    dlg.FormShow();
    QCOMPARE(dlg.stateText(), QStringLiteral("显示"));
    auto *choice = dlg.findChild<QComboBox *>(QStringLiteral("cmbState"));
    // The new-state choice starts unselected, and updating with it empty is refused.
    QCOMPARE(choice->currentIndex(), -1);
    boxes.expect(kNotice, QStringLiteral("【修改值不能为空】"), MsgOk, MsgIcon::Warning);
    dlg.btnUpdateClick();
    choice->setCurrentText(QStringLiteral("显示"));
    boxes.expect(kNotice, QStringLiteral("【修改值】与【当前值】相等，没有必要更新"), MsgOk, MsgIcon::Warning);
    dlg.btnUpdateClick();
    choice->setCurrentText(QStringLiteral("隐藏"));
    boxes.expect(kConfirm, QStringLiteral("确定要更新【隐藏/显示】吗?"), MsgYes)
        .expect(kNotice, QStringLiteral("更改成功"), MsgOk, MsgIcon::Warning);
    dlg.btnUpdateClick();
    QCOMPARE(rows(QStringLiteral("select show from system_ModuleGroup where id=1")), QStringList{"隐藏"});
    // Group 2 was already hidden in init, and its row still reads hidden after the parent changes.
    QCOMPARE(rows(QStringLiteral("select show from system_ModuleGroup where id=2")), QStringList{"隐藏"});

    ThideModuleFrm back(appWindows().DMFrm, nullptr, QStringLiteral("办公"), QStringLiteral("1"), {});
    back.FormShow();
    QCOMPARE(back.stateText(), QStringLiteral("隐藏"));
    back.findChild<QComboBox *>(QStringLiteral("cmbState"))->setCurrentText(QStringLiteral("显示"));
    boxes.expect(kConfirm, QStringLiteral("确定要更新【隐藏/显示】吗?"), MsgYes)
        .expect(kNotice, QStringLiteral("更改成功"));
    back.btnUpdateClick();
    // Switching back to shown stores an empty string, not NULL.
    QCOMPARE(rows(QStringLiteral("select show from system_ModuleGroup where id=1")), QStringList{""});

    // This box is queued before the dialog for id 9 is built, because two rows carry that id and
    // the warning comes while its state is read. The state text then stays empty.
    boxes.expect(kNotice, QStringLiteral("存在多个值，请检查目录树id有重复数值"), MsgOk, MsgIcon::Warning);
    ThideModuleFrm dup(appWindows().DMFrm, nullptr, QStringLiteral("自环"), QStringLiteral("9"), {});
    dup.FormShow();
    QCOMPARE(dup.stateText(), QString());
    VERIFY_MESSAGES(boxes);
}

void TestCatalogue::renameGroup()
{
    test::MessageRecorder boxes;
    TupdateModulenameFrm dlg(appWindows().DMFrm, nullptr, QStringLiteral("办公"), QStringLiteral("1"), {});
    // This refusal uses the Information icon under the error title, and the expectation names the
    // icon too.
    boxes.expect(kError, QStringLiteral("新名称不能为空"), MsgOk, MsgIcon::Information);
    dlg.btnUpdateClick();
    dlg.findChild<QLineEdit *>(QStringLiteral("edtName"))->setText(QStringLiteral(" 行政办公 "));
    boxes.expect(kConfirm, QStringLiteral("确定要更新名称吗?"), MsgYes)
        .expect(kSuccess, QStringLiteral("更新成功,请刷新显示"), MsgOk, MsgIcon::Information);
    dlg.btnUpdateClick();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(rows(QStringLiteral("select title from system_ModuleGroup where id=1")), QStringList{"行政办公"});
}

void TestCatalogue::chooserModes()
{
    TselectModuleGroupFrm *chooser = appWindows().selectModuleGroupFrm;
    test::MessageRecorder boxes;
    // Without a selected node the maintenance items refuse and confirming does nothing.
    chooser->setMode(TselectModuleGroupFrm::Mode::ChangeModule);
    chooser->show();
    boxes.expect(kNotice, QStringLiteral("请选择相应节点操作"), MsgOk, MsgIcon::Warning);
    // N6Click is one of the maintenance items, and only it raises the one expected box. OK with
    // nothing selected leaves the chooser open and silent.
    chooser->N6Click();
    chooser->btnOKClick();
    QVERIFY(chooser->isVisible());
    chooser->btnCloseClick();
    QVERIFY(chooser->cancelled());
    // Confirming a node answers the new-module dialog that asked.
    auto driver = test::runModal([](QWidget *w) {
        auto *c = static_cast<TselectModuleGroupFrm *>(w);
        QCOMPARE(c->mode(), TselectModuleGroupFrm::Mode::New);
        c->tree()->setCurrentItem(c->findGroup(1));
        c->btnOKClick();
    });
    appWindows().newModuleFrm->btnGroupClick();
    QVERIFY(driver->ran);
    QVERIFY(!chooser->isVisible());
    QCOMPARE(appWindows().newModuleFrm->groupId(), QStringLiteral("1"));
    QCOMPARE(appWindows().newModuleFrm->moduleGroup()->text(), QStringLiteral("办公"));
    // Closed without a choice, the dialog keeps what it had.
    driver = test::runModal([](QWidget *w) { static_cast<TselectModuleGroupFrm *>(w)->btnCloseClick(); });
    appWindows().newModuleFrm->btnGroupClick();
    QCOMPARE(appWindows().newModuleFrm->groupId(), QStringLiteral("1"));
    VERIFY_MESSAGES(boxes);
}

void TestCatalogue::editorOpening()
{
    QMdiArea *area = appWindows().mainFrm->mdiArea();
    ModuleEditors *editors = appWindows().editors;
    // open places the editor in a new MDI subwindow of the main frame and returns it.
    ModuleEditor *editor = editors->open(QStringLiteral("A1"), 2);
    QVERIFY(editor);
    QCOMPARE(area->subWindowList().size(), 1);
    QCOMPARE(area->subWindowList().first()->widget(), editor);
    // Several may be open at once.
    QVERIFY(editors->open(QStringLiteral("A2"), 3));
    QCOMPARE(area->subWindowList().size(), 2);
    // A failed load leaves nothing behind; an unknown type opens nothing.
    QVERIFY(!editors->open(QStringLiteral("BAD"), 1));
    QVERIFY(!editors->open(QStringLiteral("A3"), 7));
    QCOMPARE(m_opened, QStringList({"2:A1", "3:A2", "1:BAD"}));
    QCOMPARE(area->subWindowList().size(), 2);
    // The editor closing itself takes its frame along.
    QPointer<QMdiSubWindow> frame = area->subWindowList().first();
    editor->closeEditor();
    // QTRY_VERIFY keeps processing events until the QPointer goes null, which allows the frame to
    // be deleted after the event loop turns.
    QTRY_VERIFY(!frame);
    QCOMPARE(area->subWindowList().size(), 1);
}

void TestCatalogue::escapeClosesOneWindow()
{
    TnewModuleFrm *dlg = appWindows().newModuleFrm;
    TselectModuleGroupFrm *chooser = appWindows().selectModuleGroupFrm;
    dlg->show();
    // Esc pressed in the chooser closes it; its release then lands on the dialog below.
    chooser->show();
    // The chooser closes on the press, while the dialog below closes only when it got both press
    // and release.
    QTest::keyPress(chooser->tree(), Qt::Key_Escape);
    QVERIFY(!chooser->isVisible());
    // A release arriving without its press must leave the dialog open.
    QTest::keyRelease(dlg->cName(), Qt::Key_Escape);
    QVERIFY(dlg->isVisible());
    // Esc that closes an open drop-down list leaves the dialog open too.
    dlg->moduleType()->showPopup();
    // The combo's open list is the active popup, and Esc goes to it first.
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    QTest::keyPress(popup, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTest::keyRelease(dlg->moduleType(), Qt::Key_Escape);
    QVERIFY(dlg->isVisible());
    // Pressed and released in the dialog, it closes the dialog.
    QTest::keyPress(dlg->cName(), Qt::Key_Escape);
    // The press alone does not close the dialog; the release that follows does.
    QVERIFY(dlg->isVisible());
    QTest::keyRelease(dlg->cName(), Qt::Key_Escape);
    QVERIFY(!dlg->isVisible());
}

// Return and the keypad Enter both press whichever button has focus.
void TestCatalogue::enterPressesFocusedButton()
{
    TopenModuleFrm *dlg = appWindows().openModuleFrm;
    dlg->show();
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    dlg->edtEname()->setText(QStringLiteral("X"));
    auto *clear = dlg->findChild<QPushButton *>(QStringLiteral("btnClear"));
    clear->setFocus();
    QTest::keyClick(clear, Qt::Key_Return);
    QCOMPARE(dlg->edtEname()->text(), QString());
    auto *close = dlg->findChild<QPushButton *>(QStringLiteral("btnClose"));
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Enter);
    QVERIFY(!dlg->isVisible());
}

// Each row leaves exactly one thing wrong and expects that single warning. System table names
// match regardless of case and after trimming, so " HR_Employee " is refused and quoted without
// its blanks.
void TestCatalogue::newModuleChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("group");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << ""
                                << "t" << true << "模块名称不能为空！";
    QTest::newRow("empty title") << "M"
                                 << "" << true << "中文名称不能为空！";
    QTest::newRow("no group") << "M"
                              << "t" << false << "所属栏目不能为空！";
    QTest::newRow("existing name") << "OLD"
                                   << "t" << true << "模块名已经存在！";
    QTest::newRow("a catalogue table, any case")
        << "SYSTEM_modulegroup"
        << "t" << true << "模块名称\"SYSTEM_modulegroup\"是系统表的名称，不能使用！";
    QTest::newRow("a human-resources table") << " HR_Employee "
                                             << "t" << true << "模块名称\"HR_Employee\"是系统表的名称，不能使用！";
}

void TestCatalogue::newModuleChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(bool, group);
    QFETCH(QString, message);
    // OLD makes the existing-name row hit, and is the one row the count must still show
    // afterwards.
    sql(QStringLiteral("insert into system_Modules values ('OLD','旧',1,1,'<WorkFlowModule/>',1)"));
    TnewModuleFrm *dlg = appWindows().newModuleFrm;
    dlg->moduleName()->setText(name);
    dlg->cName()->setText(title);
    // groupChosen sets the same group id and title that the chooser hands back.
    if (group)
        dlg->groupChosen(QStringLiteral("1"), QStringLiteral("办公"));
    test::MessageRecorder boxes;
    boxes.expect(kWarn, message, MsgOk, MsgIcon::Warning);
    dlg->saveModule();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(rows(QStringLiteral("select count(*) from system_Modules")), QStringList{"1"});
    // A refused save opens no editor.
    QVERIFY(m_opened.isEmpty());
}

void TestCatalogue::newModuleCreates()
{
    TnewModuleFrm *dlg = appWindows().newModuleFrm;
    // Defaults of a fresh dialog: workflow type, no authentication.
    QCOMPARE(dlg->moduleType()->currentText(), QStringLiteral("工作流"));
    QCOMPARE(dlg->authType()->currentText(), QStringLiteral("不验证"));
    // With bscrUP checked, setting the title fills in the module name. Here the five Chinese
    // characters give CCSQD and the full-width brackets add nothing.
    dlg->bscrUP()->setChecked(true);
    dlg->cName()->setText(QStringLiteral("出差（申请）单"));
    QCOMPARE(dlg->moduleName()->text(), QStringLiteral("CCSQD"));
    // The name is overwritten with blanks around it. system_Modules keeps " CCSQ " as typed and
    // the editor opens under that name, while absolutenessModule gets the trimmed "CCSQ".
    dlg->moduleName()->setText(QStringLiteral(" CCSQ "));
    dlg->groupChosen(QStringLiteral("3"), QStringLiteral("纪要"));
    test::MessageRecorder boxes;
    dlg->saveModule();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(
        rows(QStringLiteral(
            "select '['||name||']', Title, AuthType, ModuleType, Configuration, SmallClassId from system_Modules")),
        QStringList{
            "[ CCSQ ]|出差（申请）单|0|1|<WorkFlowModule><Authentication /><Warning /><Check /></WorkFlowModule>|3"});
    // A module saved as not authenticated (AuthType 0) also gets a row in absolutenessModule.
    QCOMPARE(rows(QStringLiteral("select '['||moduleName||']' from absolutenessModule")), QStringList{"[CCSQ]"});
    QCOMPARE(m_opened, QStringList{"1: CCSQ "});

    // A leftover row under the same name goes when the module is created authenticated.
    sql(QStringLiteral("insert into absolutenessModule values ('BB')"));
    dlg->bscrUP()->setChecked(false);
    dlg->moduleName()->setText(QStringLiteral("BB"));
    // Type index 2 stores ModuleType 3 with a chart configuration, and auth index 1 stores
    // AuthType 1, the authenticated case.
    dlg->moduleType()->setCurrentIndex(2);
    dlg->authType()->setCurrentIndex(1);
    dlg->saveModule();
    QCOMPARE(rows(QStringLiteral("select AuthType, ModuleType, Configuration from system_Modules where name='BB'")),
             QStringList{"1|3|<ChartModule></ChartModule>"});
    QCOMPARE(rows(QStringLiteral("select moduleName from absolutenessModule")), QStringList{"CCSQ"});
    // The editor opens with the new module's type, 3.
    QCOMPARE(m_opened.last(), QStringLiteral("3:BB"));
    // The fields keep their values for the next use.
    QCOMPARE(dlg->cName()->text(), QStringLiteral("出差（申请）单"));
    QCOMPARE(dlg->moduleGroup()->text(), QStringLiteral("纪要"));
    VERIFY_MESSAGES(boxes);
}

// Limits are in bytes, with a Chinese character counted as two: group titles and module names 100,
// module titles 200. 50 Chinese characters make 100 bytes and fit, while 51 make 102 and are
// refused. The last row types 150 letters into the search title with renaming on, and it is
// refused with the module-name message.
void TestCatalogue::textsLongerThanTheirColumn_data()
{
    QTest::addColumn<QString>("field"); // dialog and field the text is typed into
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // empty: stored

    const QString han = QStringLiteral("汉");
    const QString group = QStringLiteral("栏目名称不能超过100个字节（一个汉字占两个字节）");
    const QString name = QStringLiteral("模块名称不能超过100个字节（一个汉字占两个字节）");
    const QString title = QStringLiteral("中文名称不能超过200个字节（一个汉字占两个字节）");
    QTest::newRow("top-level group: 50 Chinese characters fill the column") << "root" << han.repeated(50) << "";
    QTest::newRow("top-level group: 51 are refused") << "root" << han.repeated(51) << group;
    // 52 characters with the blanks, stored trimmed as the 50 that fit.
    QTest::newRow("top-level group: blanks around a full title are not stored") << "root"
                                                                                << " " + han.repeated(50) + " "
                                                                                << "";
    QTest::newRow("child group: 51 refused") << "child" << han.repeated(51) << group;
    QTest::newRow("group rename: 51 refused") << "rename" << han.repeated(51) << group;
    QTest::newRow("group rename: 50 stored") << "rename" << han.repeated(50) << "";
    QTest::newRow("new module: name of 51 Chinese characters refused") << "newName" << han.repeated(51) << name;
    QTest::newRow("new module: title of 101 Chinese characters refused") << "newTitle" << han.repeated(101) << title;
    QTest::newRow("new module: title of 100 Chinese characters stored") << "newTitle" << han.repeated(100) << "";
    QTest::newRow("search: title of 101 Chinese characters refused") << "searchTitle" << han.repeated(101) << title;
    QTest::newRow("search: a new name longer than its column refused") << "searchRename" << QString(150, u'a') << name;
}

// Refused where typed, before anything is asked or stored; what fits is stored whole.
void TestCatalogue::textsLongerThanTheirColumn()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    // Snapshot of both tables, five columns each so the union is valid. A refusal must leave it
    // identical.
    const QString before = QStringLiteral("select * from system_ModuleGroup union all select name, Title, AuthType, "
                                          "ModuleType, SmallClassId from system_Modules");
    // OLD gives the search dialog a row to select, and it leaves the new-module rows a name that
    // already exists.
    sql(QStringLiteral("insert into system_Modules values ('OLD','旧',1,1,'',1)"));
    const QStringList unchanged = rows(before);
    test::MessageRecorder boxes;
    QString stored; // the statement that reads the text back once stored
    QLineEdit *edit = nullptr;
    std::function<void()> accept;
    std::unique_ptr<QDialog> dialog;
    // Each branch picks the dialog, the edit that takes the text, the action that accepts it and
    // the query that reads it back. Confirmation boxes are queued only for rows that should be
    // stored.
    if (field == QLatin1String("root") || field == QLatin1String("child")) {
        if (field == QLatin1String("root"))
            dialog = std::make_unique<TaddModuleRootFrm>(appWindows().DMFrm, nullptr, Reload());
        else
            dialog = std::make_unique<TaddModulesBoxfrm>(appWindows().DMFrm, nullptr, QStringLiteral("办公"),
                                                         QStringLiteral("1"), Reload());
        edit = dialog->findChild<QLineEdit *>(QStringLiteral("edtName"));
        // The lambda captures dialog by reference, so it calls runMain on whichever group dialog
        // was made above.
        accept = [&] { static_cast<GroupDialogBase *>(dialog.get())->runMain(); };
        if (refusal.isEmpty())
            boxes.expect(kConfirm, QStringLiteral("确定要添加该栏目吗?"), MsgYes)
                .expect(kNotice, QStringLiteral("添加成功"), MsgOk, MsgIcon::Warning);
        // New groups get id 10, one past the highest seeded id 9.
        stored = QStringLiteral("select title from system_ModuleGroup where id=10");
    } else if (field == QLatin1String("rename")) {
        dialog = std::make_unique<TupdateModulenameFrm>(appWindows().DMFrm, nullptr, QStringLiteral("办公"),
                                                        QStringLiteral("1"), Reload());
        edit = dialog->findChild<QLineEdit *>(QStringLiteral("edtName"));
        accept = [&] { static_cast<GroupDialogBase *>(dialog.get())->runMain(); };
        if (refusal.isEmpty())
            boxes.expect(kConfirm, QStringLiteral("确定要更新名称吗?"), MsgYes)
                .expect(kSuccess, QStringLiteral("更新成功,请刷新显示"), MsgOk, MsgIcon::Information);
        stored = QStringLiteral("select title from system_ModuleGroup where id=1");
    } else if (field.startsWith(QLatin1String("new"))) {
        TnewModuleFrm *dlg = appWindows().newModuleFrm;
        // The other fields start valid, so only the one under test can cause a refusal.
        dlg->moduleName()->setText(QStringLiteral("NEW"));
        dlg->cName()->setText(QStringLiteral("新"));
        dlg->groupChosen(QStringLiteral("1"), QStringLiteral("办公"));
        edit = field == QLatin1String("newName") ? dlg->moduleName() : dlg->cName();
        accept = [dlg] { dlg->saveModule(); };
        stored = QStringLiteral("select Title from system_Modules where name='NEW'");
    } else {
        TopenModuleFrm *dlg = appWindows().openModuleFrm;
        // Find with empty fields selects OLD for the update to act on. No read-back query is
        // needed because every search row is refused.
        dlg->btnFindClick();
        if (field == QLatin1String("searchRename")) {
            boxes.expect(
                kNotice,
                QStringLiteral(
                    "请慎重使用此功能，使用 [更改中文名称]功能，若[选中它]有可能会导致您原来的设计的连接失效!"),
                MsgOk, MsgIcon::Warning);
            // Turning on renaming raises its warning and makes the title update rename the module
            // as well.
            dlg->bscrupdate()->click();
        }
        edit = dlg->edtTitle();
        accept = [dlg] { dlg->btnUpdateTitleClick(); };
    }
    // Typing stops at as many characters as the column holds bytes.
    edit->clear();
    // Twenty characters beyond maxLength are typed and the surplus is dropped. setText is cut at
    // maxLength as well, so the compare below confirms each test text fits in characters and any
    // refusal comes from the byte check.
    QTest::keyClicks(edit, QString(edit->maxLength() + 20, u'x'));
    QCOMPARE(edit->text().size(), edit->maxLength());
    edit->setText(text);
    QCOMPARE(edit->text(), text);
    if (!refusal.isEmpty())
        boxes.expect(kWarn, refusal, MsgOk, MsgIcon::Warning);
    accept();
    VERIFY_MESSAGES(boxes);
    if (field == QLatin1String("searchRename"))
        appWindows().openModuleFrm->bscrupdate()->setChecked(false);
    if (refusal.isEmpty()) {
        // What is stored is the whole trimmed text.
        QCOMPARE(rows(stored), QStringList{text.trimmed()});
    } else {
        QCOMPARE(rows(before), unchanged);
    }
}

// Return moves focus from field to field. In the title field it opens the group chooser in New
// mode, and in the last field it saves, which here is refused because the name is empty. Esc
// closes the dialog.
void TestCatalogue::newModuleKeys()
{
    TnewModuleFrm *dlg = appWindows().newModuleFrm;
    dlg->show();
    dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    dlg->moduleName()->setFocus();
    QTest::keyClick(dlg->moduleName(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dlg->cName());
    auto driver = test::runModal([](QWidget *w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("选择栏目"));
        auto *chooser = static_cast<TselectModuleGroupFrm *>(w);
        QCOMPARE(chooser->mode(), TselectModuleGroupFrm::Mode::New);
        chooser->tree()->setCurrentItem(chooser->findGroup(4));
        chooser->btnOKClick();
    });
    QTest::keyClick(dlg->cName(), Qt::Key_Return);
    QVERIFY(driver->ran);
    QCOMPARE(dlg->moduleGroup()->text(), QStringLiteral("归档"));
    // Activated again after the modal chooser so that the following key events reach it.
    dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    dlg->moduleType()->setFocus();
    QTest::keyClick(dlg->moduleType(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dlg->authType());
    test::MessageRecorder boxes;
    boxes.expect(kWarn, QStringLiteral("模块名称不能为空！"));
    QTest::keyClick(dlg->authType(), Qt::Key_Return);
    VERIFY_MESSAGES(boxes);
    QTest::keyClick(dlg->moduleName(), Qt::Key_Escape);
    QVERIFY(!dlg->isVisible());
}

// The filters combine title, group title, group id, name and authentication. D4 has an empty title
// and a group id 77 that no group has, and the rows show such modules kept by the title and group
// filters rather than dropped.
void TestCatalogue::searchFilters_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("groupId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("auth");
    QTest::addColumn<QStringList>("found");
    const QStringList all{"A1", "B2", "C'3", "D4"};
    QTest::newRow("everything") << ""
                                << ""
                                << ""
                                << ""
                                << "所有方式" << all;
    QTest::newRow("title keeps untitled") << "报表"
                                          << ""
                                          << ""
                                          << ""
                                          << "所有方式" << QStringList{"B2", "D4"};
    QTest::newRow("group keeps group-less") << ""
                                            << "纪要"
                                            << ""
                                            << ""
                                            << "所有方式" << QStringList{"C'3", "D4"};
    QTest::newRow("group id keeps group-less") << ""
                                               << ""
                                               << "1"
                                               << ""
                                               << "所有方式" << QStringList{"A1", "D4"};
    QTest::newRow("unauthenticated") << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "不验证" << QStringList{"B2", "D4"};
    QTest::newRow("authenticated") << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "验证" << QStringList{"A1", "C'3"};
    // A single quote in the name filter must match C'3 literally without breaking the query.
    QTest::newRow("quote in the name") << ""
                                       << ""
                                       << ""
                                       << "C'"
                                       << "所有方式" << QStringList{"C'3"};
    // The blanks are trimmed, and " b " matches B2 regardless of case.
    QTest::newRow("blanks are trimmed") << ""
                                        << ""
                                        << ""
                                        << " b "
                                        << "所有方式" << QStringList{"B2"};
}

void TestCatalogue::searchFilters()
{
    QFETCH(QString, title);
    QFETCH(QString, group);
    QFETCH(QString, groupId);
    QFETCH(QString, name);
    QFETCH(QString, auth);
    QFETCH(QStringList, found);
    // A1 and C'3 are authenticated (third column 1), B2 and D4 are not. The last column is the
    // group id.
    sql(QStringLiteral("insert into system_Modules values ('A1','出差申请',1,1,'',1), ('B2','费用报表',0,2,'',2),"
                       " ('C''3','会议',1,3,'',3), ('D4','',0,4,'',77)"));
    TopenModuleFrm *dlg = appWindows().openModuleFrm;
    dlg->edtTitle()->setText(title);
    dlg->groupModule()->setText(group);
    dlg->bSEgroupID()->setText(groupId);
    dlg->edtEname()->setText(name);
    dlg->authType()->setCurrentText(auth);
    test::MessageRecorder boxes;
    dlg->DoSearch();
    VERIFY_MESSAGES(boxes);
    QStringList names;
    for (const auto &row : dlg->modulesDS()->rows())
        names << row.at(0).toString();
    names.sort();
    QCOMPARE(names, found);
    // The count label reports how many rows the search found.
    QCOMPARE(dlg->resultCountText(), QStringLiteral("检索行数为：%1").arg(found.size()));
}

void TestCatalogue::rowFollowing()
{
    sql(QStringLiteral("insert into system_Modules values ('A1','出差申请',1,1,'',1), ('B2','费用报表',0,2,'',3)"));
    TopenModuleFrm *dlg = appWindows().openModuleFrm;
    // The tester watches the grid's model through every reset and change below, and fails the test
    // on any inconsistency.
    QAbstractItemModelTester modelTester(dlg->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Find with empty fields lists every module and copies the first row's name into the name
    // field.
    dlg->btnFindClick();
    QCOMPARE(dlg->grid()->columnWidth(1), 285);
    QCOMPARE(dlg->grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("模块名称"));
    QCOMPARE(dlg->edtEname()->text(), QStringLiteral("A1"));
    // Moving the current row copies that module's title, group title, group id and authentication
    // into the search fields. B2's group 3 shows as 纪要, and its ModuleType 2 as 文字报表 in the grid.
    dlg->grid()->setCurrentIndex(dlg->grid()->model()->index(1, 0));
    QCOMPARE(dlg->currentModule(), QStringLiteral("B2"));
    QCOMPARE(dlg->edtTitle()->text(), QStringLiteral("费用报表"));
    QCOMPARE(dlg->groupModule()->text(), QStringLiteral("纪要"));
    QCOMPARE(dlg->bSEgroupID()->text(), QStringLiteral("3"));
    QCOMPARE(dlg->authType()->currentText(), QStringLiteral("不验证"));
    QCOMPARE(dlg->grid()->model()->index(1, 2).data().toString(), QStringLiteral("不验证"));
    QCOMPARE(dlg->grid()->model()->index(1, 3).data().toString(), QStringLiteral("文字报表"));
    // Find now narrows to what the fields show.
    dlg->btnFindClick();
    QCOMPARE(dlg->modulesDS()->recordCount(), 1);
    // The module opens with its type, 2.
    dlg->openSelectModule();
    QCOMPARE(m_opened, QStringList{"2:B2"});
    // Clear empties the fields and puts the authentication filter back to all.
    dlg->btnClearClick();
    QCOMPARE(dlg->edtEname()->text(), QString());
    QCOMPARE(dlg->authType()->currentText(), QStringLiteral("所有方式"));
    // The highlighted row is still the one the change buttons act on.
    QCOMPARE(dlg->currentModule(), QStringLiteral("B2"));
    test::MessageRecorder boxes;
    boxes.expect(kWarn, QStringLiteral("模块中文名称修改时不能为空"), MsgOk, MsgIcon::Question);
    dlg->btnUpdateTitleClick();
    VERIFY_MESSAGES(boxes);
}

void TestCatalogue::searchKeys()
{
    sql(QStringLiteral("insert into system_Modules values ('A1','出差申请',1,1,'',1), ('B2','费用报表',0,2,'',3)"));
    TopenModuleFrm *dlg = appWindows().openModuleFrm;
    dlg->show();
    dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    // Showing the dialog puts focus in the title field.
    QCOMPARE(QApplication::focusWidget(), dlg->edtTitle());
    dlg->groupModule()->setFocus();
    // Return in the group field moves focus on to the title field.
    QTest::keyClick(dlg->groupModule(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dlg->edtTitle());
    dlg->edtEname()->setText(QStringLiteral("B"));
    // Return in the name field runs the search, and "B" matches only B2.
    QTest::keyClick(dlg->edtEname(), Qt::Key_Return);
    QCOMPARE(dlg->modulesDS()->recordCount(), 1);
    QCOMPARE(dlg->currentModule(), QStringLiteral("B2"));
    // Double-clicking a field empties it.
    QTest::mouseDClick(dlg->edtTitle(), Qt::LeftButton);
    QCOMPARE(dlg->edtTitle()->text(), QString());
    // Return on the grid opens the current module and hides the dialog.
    QTest::keyClick(dlg->grid(), Qt::Key_Return);
    QCOMPARE(m_opened, QStringList{"2:B2"});
    QVERIFY(!dlg->isVisible());
    dlg->show();
    QTest::keyClick(dlg->edtTitle(), Qt::Key_Escape);
    QVERIFY(!dlg->isVisible());
}

void TestCatalogue::deleteModule()
{
    // A1 is not authenticated, has an absolutenessModule row and a data table of its own name. B2
    // is authenticated.
    sql(QStringLiteral("insert into system_Modules values ('A1','出差',0,1,'',1), ('B2','表',1,2,'',1)"));
    sql(QStringLiteral("insert into absolutenessModule values ('A1')"));
    sql(QStringLiteral("create table A1 (x int)"));
    TopenModuleFrm *dlg = appWindows().openModuleFrm;
    dlg->edtEname()->setText(QStringLiteral("A1"));
    dlg->btnFindClick();
    test::MessageRecorder boxes;
    // Declining the first question deletes nothing.
    boxes.expect(kConfirm, QStringLiteral("确定要删除所选模块吗?"), MsgNo, MsgIcon::Question);
    dlg->btnDeleteClick();
    QCOMPARE(rows(QStringLiteral("select count(*) from system_Modules")), QStringList{"2"});
    // Accepting removes the record, then the absolutenessModule row, then asks about the data
    // table named like the module.
    boxes.expect(kConfirm, QStringLiteral("确定要删除所选模块吗?"), MsgYes)
        .expect(kSuccess, QStringLiteral("删除模块记录成功"), MsgOk, MsgIcon::Information)
        .expect(kSuccess, QStringLiteral("删除\"不验证\"数据成功"), MsgOk, MsgIcon::Information)
        .expect(kConfirm, QStringLiteral("确定要同时删除主数据表吗?"), MsgYes)
        .expect(kSuccess, QStringLiteral("删除主数据表【成功】，暂不支持删除子表，若存在请手动删除"));
    dlg->btnDeleteClick();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(rows(QStringLiteral("select name from system_Modules")), QStringList{"B2"});
    QCOMPARE(rows(QStringLiteral("select count(*) from absolutenessModule")), QStringList{"0"});
    QVERIFY(!appWindows().DMFrm->tableExists(QStringLiteral("A1")));
    // No data table: "没有表可删除".
    dlg->btnClearClick();
    dlg->btnFindClick();
    boxes.expect(kConfirm, QStringLiteral("确定要删除所选模块吗?"), MsgYes)
        .expect(kSuccess, QStringLiteral("删除模块记录成功"))
        .expect(kConfirm, QStringLiteral("确定要同时删除主数据表吗?"), MsgYes)
        .expect(kNotice, QStringLiteral("没有表可删除"), MsgOk, MsgIcon::Information);
    dlg->btnDeleteClick();
    VERIFY_MESSAGES(boxes);
}

void TestCatalogue::changeTitle()
{
    sql(QStringLiteral("insert into system_Modules values ('OLD','旧',1,1,'',1)"));
    sql(QStringLiteral("create table OLD (x int)"));
    TopenModuleFrm *dlg = appWindows().openModuleFrm;
    dlg->btnFindClick();
    test::MessageRecorder boxes;
    dlg->edtTitle()->clear();
    boxes.expect(kWarn, QStringLiteral("模块中文名称修改时不能为空"), MsgOk, MsgIcon::Question);
    dlg->btnUpdateTitleClick();
    // The title is trimmed both in the question and in the stored row. With renaming off, the name
    // OLD stays.
    dlg->edtTitle()->setText(QStringLiteral(" 请假申请 "));
    boxes.expect(kConfirm, QStringLiteral("确定要更新当前模块名为\"请假申请\"吗?"), MsgYes)
        .expect(kSuccess, QStringLiteral("更新成功"), MsgOk, MsgIcon::Information);
    dlg->btnUpdateTitleClick();
    QCOMPARE(rows(QStringLiteral("select name, Title from system_Modules")), QStringList{"OLD|请假申请"});

    boxes.expect(
        kNotice,
        QStringLiteral("请慎重使用此功能，使用 [更改中文名称]功能，若[选中它]有可能会导致您原来的设计的连接失效!"),
        MsgOk, MsgIcon::Warning);
    // Checking renaming raises its warning once.
    dlg->bscrupdate()->click();
    dlg->edtTitle()->setText(QStringLiteral("出差申请"));
    // Now the title also sets the name to CCSQ, and after a second confirmation the table under
    // the old name OLD is dropped.
    boxes.expect(kConfirm, QStringLiteral("确定要更新当前模块名为\"出差申请\"吗?"), MsgYes)
        .expect(kSuccess, QStringLiteral("更新成功"))
        .expect(kConfirm, QStringLiteral("确定要删除所选模块的数据表吗?"), MsgYes)
        .expect(kSuccess, QStringLiteral("删除原数据表OLD成功"), MsgOk, MsgIcon::Information);
    dlg->btnUpdateTitleClick();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(rows(QStringLiteral("select name, Title from system_Modules")), QStringList{"CCSQ|出差申请"});
    QVERIFY(!appWindows().DMFrm->tableExists(QStringLiteral("OLD")));
    // A title whose name would be a catalogue table is refused before anything is asked or changed.
    dlg->edtTitle()->setText(QStringLiteral("absolutenessModule"));
    // The name taken from this ASCII title appears upper-cased in the refusal.
    boxes.expect(kWarn, QStringLiteral("模块名称\"ABSOLUTENESSMODULE\"是系统表的名称，不能使用！"), MsgOk,
                 MsgIcon::Warning);
    dlg->btnUpdateTitleClick();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(rows(QStringLiteral("select name, Title from system_Modules")), QStringList{"CCSQ|出差申请"});
    QVERIFY(appWindows().DMFrm->tableExists(QStringLiteral("absolutenessModule")));
    dlg->bscrupdate()->setChecked(false);
}

void TestCatalogue::changeAuthentication()
{
    sql(QStringLiteral("insert into system_Modules values ('A1','出差',1,1,'',1)"));
    TopenModuleFrm *dlg = appWindows().openModuleFrm;
    dlg->btnFindClick();
    test::MessageRecorder boxes;
    // With the all choice selected, the update raises no box and changes nothing.
    dlg->authType()->setCurrentText(QStringLiteral("所有方式"));
    dlg->btnUpdateAuthClick(); // nothing happens
    dlg->authType()->setCurrentText(QStringLiteral("不验证"));
    boxes.expect(kConfirm, QStringLiteral("确定要更新当前模块验证方式为\"不验证\"吗?"), MsgYes)
        .expect(kSuccess, QStringLiteral("更新成功"), MsgOk, MsgIcon::Information);
    dlg->btnUpdateAuthClick();
    // Switching to not authenticated adds the module to absolutenessModule, and switching back to
    // authenticated removes it.
    QCOMPARE(rows(QStringLiteral("select AuthType from system_Modules")), QStringList{"0"});
    QCOMPARE(rows(QStringLiteral("select moduleName from absolutenessModule")), QStringList{"A1"});
    dlg->authType()->setCurrentText(QStringLiteral("验证"));
    boxes.expect(kConfirm, QStringLiteral("确定要更新当前模块验证方式为\"验证\"吗?"), MsgYes)
        .expect(kSuccess, QStringLiteral("更新成功"));
    dlg->btnUpdateAuthClick();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(rows(QStringLiteral("select AuthType from system_Modules")), QStringList{"1"});
    QCOMPARE(rows(QStringLiteral("select count(*) from absolutenessModule")), QStringList{"0"});
    // A failure inside the transaction leaves the row as it was.
    sql(QStringLiteral("drop table absolutenessModule"));
    dlg->authType()->setCurrentText(QStringLiteral("不验证"));
    boxes.expect(kConfirm, QStringLiteral("确定要更新当前模块验证方式为\"不验证\"吗?"), MsgYes)
        .expect(kError, QStringLiteral("奇怪啊!absolutenessModule表中创建\"不验证模块\"不成功，请确定在system_"
                                       "Modules表中该模块的\"验证性质\""));
    dlg->btnUpdateAuthClick();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(rows(QStringLiteral("select AuthType from system_Modules")), QStringList{"1"});
    // The failed update must not leave the connection inside a transaction.
    QVERIFY(!appWindows().DMFrm->InTransaction());
}

void TestCatalogue::changeGroup()
{
    sql(QStringLiteral("insert into system_Modules values ('A1','出差',1,1,'',1)"));
    TopenModuleFrm *dlg = appWindows().openModuleFrm;
    dlg->btnFindClick();
    test::MessageRecorder boxes;
    // Closing the chooser changes nothing.
    auto driver = test::runModal([](QWidget *w) { static_cast<TselectModuleGroupFrm *>(w)->btnCloseClick(); });
    dlg->btnUpdateGroupClick();
    QVERIFY(driver->ran);
    driver = test::runModal([](QWidget *w) {
        auto *chooser = static_cast<TselectModuleGroupFrm *>(w);
        QCOMPARE(chooser->mode(), TselectModuleGroupFrm::Mode::ChangeModule);
        // Group 3 sits two levels down, and the tree is expanded before it is selected.
        chooser->tree()->expandAll();
        chooser->tree()->setCurrentItem(chooser->findGroup(3));
        chooser->btnOKClick();
    });
    // The confirm title carries the chosen id after two spaces.
    boxes.expect(QStringLiteral("确认  ID:3"), QStringLiteral("确定要更新为\"纪要\"组吗?"), MsgYes)
        .expect(kSuccess, QStringLiteral("更新成功"), MsgOk, MsgIcon::Information);
    dlg->btnUpdateGroupClick();
    QVERIFY(driver->ran);
    VERIFY_MESSAGES(boxes);
    QCOMPARE(rows(QStringLiteral("select SmallClassId from system_Modules")), QStringList{"3"});
}

void TestCatalogue::typicalPath()
{
    TselectModuleGroupFrm *chooser = appWindows().selectModuleGroupFrm;
    test::MessageRecorder boxes;
    // A group.
    boxes.expect(kConfirm, QStringLiteral("确定要添加该栏目吗?"), MsgYes).expect(kNotice, QStringLiteral("添加成功"));
    {
        // The chooser is the parent and its reload is the callback, so the new group shows up in
        // it. The block scope destroys the dialog before the checks.
        TaddModuleRootFrm dlg(appWindows().DMFrm, chooser, [chooser] { chooser->reload(); });
        dlg.findChild<QLineEdit *>(QStringLiteral("edtName"))->setText(QStringLiteral("人事"));
        dlg.btnAddClick();
    }
    // Id 10 follows the highest seeded id, 9.
    QCOMPARE(rows(QStringLiteral("select id from system_ModuleGroup where title='人事'")), QStringList{"10"});
    QVERIFY(chooser->findGroup(10));
    // A module in it.
    TnewModuleFrm *newDlg = appWindows().newModuleFrm;
    // With the name taken from the title, 请假申请 gives QJSQ, and the editor opens with the default
    // workflow type 1.
    newDlg->bscrUP()->setChecked(true);
    newDlg->cName()->setText(QStringLiteral("请假申请"));
    newDlg->groupChosen(QStringLiteral("10"), QStringLiteral("人事"));
    newDlg->authType()->setCurrentIndex(1);
    newDlg->saveModule();
    QCOMPARE(m_opened, QStringList{"1:QJSQ"});
    // Found, renamed, moved, deleted.
    TopenModuleFrm *open = appWindows().openModuleFrm;
    open->btnClearClick();
    open->edtTitle()->setText(QStringLiteral("请假"));
    open->btnFindClick();
    QCOMPARE(open->currentModule(), QStringLiteral("QJSQ"));
    // With renaming on, the title 休假申请 changes the name to XJSQ. QJSQ never got a data table, so
    // the drop finds nothing.
    open->bscrupdate()->setChecked(true);
    open->edtTitle()->setText(QStringLiteral("休假申请"));
    boxes.expect(kConfirm, QStringLiteral("确定要更新当前模块名为\"休假申请\"吗?"), MsgYes)
        .expect(kSuccess, QStringLiteral("更新成功"))
        .expect(kConfirm, QStringLiteral("确定要删除所选模块的数据表吗?"), MsgYes)
        .expect(kNotice, QStringLiteral("没有表可删除"));
    open->btnUpdateTitleClick();
    open->bscrupdate()->setChecked(false);
    open->btnClearClick();
    open->edtEname()->setText(QStringLiteral("XJSQ"));
    open->btnFindClick();
    QCOMPARE(open->currentModule(), QStringLiteral("XJSQ"));
    // The chooser answering the group change picks group 1.
    auto driver = test::runModal([](QWidget *w) {
        auto *c = static_cast<TselectModuleGroupFrm *>(w);
        c->tree()->setCurrentItem(c->findGroup(1));
        c->btnOKClick();
    });
    boxes.expect(QStringLiteral("确认  ID:1"), QStringLiteral("确定要更新为\"办公\"组吗?"), MsgYes)
        .expect(kSuccess, QStringLiteral("更新成功"));
    open->btnUpdateGroupClick();
    QVERIFY(driver->ran);
    QCOMPARE(rows(QStringLiteral("select name, Title, SmallClassId from system_Modules")),
             QStringList{"XJSQ|休假申请|1"});
    // Clear, then Find, lists every module, which is now only XJSQ.
    open->btnClearClick();
    open->btnFindClick();
    // Declining the table drop still leaves the module record deleted.
    boxes.expect(kConfirm, QStringLiteral("确定要删除所选模块吗?"), MsgYes)
        .expect(kSuccess, QStringLiteral("删除模块记录成功"))
        .expect(kConfirm, QStringLiteral("确定要同时删除主数据表吗?"), MsgNo);
    open->btnDeleteClick();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(rows(QStringLiteral("select count(*) from system_Modules")), QStringList{"0"});
}

// Creates the application and runs every private slot of the test class.
QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
