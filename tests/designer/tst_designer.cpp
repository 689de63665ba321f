/*
 * Exercises the workflow-module designer end to end under QtTest, acting on it as a user would.
 * Each test starts a logged-in program in a fresh program directory with an empty module KHGL and
 * opens the designer through the module search. It then uses shortcuts, palette clicks and drops,
 * mouse clicks on the design surface, inspector edits, and modal dialogs handled by test::runModal
 * drivers that are set up before the action that opens them. Expected message boxes are declared
 * on a test::MessageRecorder before each action and checked afterwards. Results are read from the
 * model, the undo stack, widget geometry, viewport grabs and the system_Modules table.
 */
#include "TestSupport.h"
#include "app/AppWindows.h"
#include "app/mainFrm.h"
#include "app/selServer.h"
#include "catalogue/openModule.h"
#include "designer/ShareMess.h"
#include "designer/confirmBuildDB.h"
#include "designer/editSubTable.h"
#include "designer/editWorkFlow.h"
#include "rules/editCheck.h"
#include "rules/editModelFields.h"
#include "rules/editRoleAuth.h"
#include "rules/editWarning.h"
#include "store/DM.h"
#include "store/Drafts.h"
#include "store/catalogueOps.h"
#include "store/codes.h"
#include "widgets/DesignSurface.h"
#include "widgets/Palette.h"
#include "widgets/PropertyInspector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>

using namespace quorel;

namespace {
// Delivers a drag to `target` at `pos` the way the platform would, and answers what it did.
Qt::DropAction deliverDrop(QWidget *target, const QPoint &pos, const QMimeData *data, Qt::DropActions actions)
{
    // Enter, move and drop are sent in the order a real drag produces them, all with the same
    // position, actions and mime data, so a target that prepares on enter or move sees the
    // sequence it expects before the drop is judged.
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    // A refused drop reports IgnoreAction whatever dropAction holds, so the widget that started
    // the drag sees no action when the target declined it.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Captions the tests expect on error and notice boxes; they are compared with what MessageRecorder
// records, so they must match the program's text exactly.
const QString kError = QStringLiteral("错误");
const QString kNotice = QStringLiteral("提示");
} // namespace

// Each private slot is a QtTest function. A slot ending in _data supplies rows for the function of
// the same name, which QtTest runs once per row, with init before and cleanup after every run.
class TestDesigner : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aUsersPath();
    void closing_data();
    void closing();
    void subTableWindow();
    void fieldsComeFromThePalette_data();
    void fieldsComeFromThePalette();
    void brokenDocumentOpensNothing();
    void rulesFromTheDesigner();
    void clickSelectsTheFieldClicked_data();
    void clickSelectsTheFieldClicked();
    void captionsOnTheSurface_data();
    void captionsOnTheSurface();
    void newFieldsComeIntoSight();
    void dataPageKeepsItsRowsInSight();
    void undoAndRedoReachTheStore();
    void undoOfADeleteBringsTheFieldsBack_data();
    void undoOfADeleteBringsTheFieldsBack();
    void keysWalkAndMoveTheFields_data();
    void keysWalkAndMoveTheFields();
    void ctrlClickSelectsSeveral();
    void manyFieldsOnTheSurface();
    void aLargeModuleLooksWhole_data();
    void aLargeModuleLooksWhole();
    void fieldsOutOfSightAnswerAsTheOthers();
    void aDraftComesBackIntoTheDesigner();

private:
    // Runs SQL on the DM frame's database and returns the rows as strings; the tests also use it
    // for update and insert statements whose result they ignore.
    QStringList rows(const QString &sql) { return test::queryRows(appWindows().DMFrm, sql); }
    TeditWorkFlowFrm *openFromSearch(const QString &name);
    // An edit of a row as the inspector reports it once the user finished it.
    static void edit(TeditWorkFlowFrm *w, const QString &row, const QString &text)
    {
        // setText alone only changes the row's shown text. dataInspectEdited is what applies and
        // checks the value, so it can rename the field, propose a name or raise a refusal box.
        w->dataInspect()->setText(row, text);
        w->dataInspectEdited(row);
    }

    // A click on the surface where the widget lies, as the mouse gives it.
    static void clickOn(TeditWorkFlowFrm *w, QObject *widget)
    {
        // The click goes to the canvas, not to the widget, at the centre of the widget's geometry,
        // so the surface's own hit testing decides which field was hit. The object passed must be
        // a QWidget.
        const QWidget *child = qobject_cast<QWidget *>(widget);
        QTest::mouseClick(w->surface()->canvas(), Qt::LeftButton, {}, child->geometry().center());
    }
    // A field's widgets, made if the field had none yet.
    static QWidget *label(TeditWorkFlowFrm *w, TWorkFlowControl *f) { return w->board().samplesOf(f).label; }
    static QWidget *editor(TeditWorkFlowFrm *w, TWorkFlowControl *f) { return w->board().samplesOf(f).editor; }
    TeditWorkFlowFrm *openShown();
    // KHGL with that many fields of every kind, some with captions too long for their place.
    TeditWorkFlowFrm *openLarge(int count);
    // The model's field names in model order; tests join them into strings such as "ABC" to
    // compare orders.
    static QStringList names(TeditWorkFlowFrm *w)
    {
        QStringList list;
        for (int i = 0; i < w->model()->fields().count(); ++i)
            list << w->model()->fields().at(i)->name();
        return list;
    }
    // The fields the surface shows, by their labels, once every field's widgets are made.
    static int canvasFields(TeditWorkFlowFrm *w)
    {
        // Only fields in or near the view have widgets otherwise. Making all of them first lets
        // the count cover the whole model rather than what happened to be in sight.
        for (int i = 0; i < w->model()->fields().count(); ++i)
            w->board().samplesOf(w->model()->fields().at(i));
        int n = 0;
        // Only labels visible on the canvas whose object name starts with lbl are counted, so
        // hidden labels and unrelated labels are left out.
        for (QLabel *l : w->surface()->canvas()->findChildren<QLabel *>())
            n += l->isVisibleTo(w->surface()->canvas()) && l->objectName().startsWith(QLatin1String("lbl"));
        return n;
    }
    // The outlines of the selected fields besides the current one.
    static int selectionFrames(TeditWorkFlowFrm *w)
    {
        int n = 0;
        // Frames are found by the object name selectionFrame, and hidden ones are skipped, so
        // frames kept but hidden do not add to the count.
        for (QWidget *f : w->surface()->canvas()->findChildren<QWidget *>(QStringLiteral("selectionFrame")))
            n += f->isVisibleTo(w->surface()->canvas());
        return n;
    }
    // Finds an action by object name anywhere under w, or returns null if there is none; most
    // callers trigger the result directly.
    static QAction *tool(QWidget *w, const char *name) { return w->findChild<QAction *>(QLatin1String(name)); }
    static void ctrlClickOn(TeditWorkFlowFrm *w, QObject *widget)
    {
        // The same as clickOn, but with Control held. The surface treats this as adding a field to
        // the selection or taking it out, as ctrlClickSelectsSeveral shows.
        const QWidget *child = qobject_cast<QWidget *>(widget);
        QTest::mouseClick(w->surface()->canvas(), Qt::LeftButton, Qt::ControlModifier, child->geometry().center());
    }
    // Text fields named A, B, ... in order, each by its 字段名称 row.
    static void addNamedFields(TeditWorkFlowFrm *w, const QString &letters)
    {
        // Each new field becomes current, so the rowName edit that follows renames it. For
        // example, "ABC" gives fields A, B and C in that model order.
        for (const QChar c : letters) {
            w->AddFieldOfKind(FieldKind::TextBox);
            edit(w, QStringLiteral("rowName"), QString(c));
        }
    }

    // Owns the program directory for the running test; init makes a new one and cleanup drops it
    // after the windows are gone.
    std::unique_ptr<test::ProgramDir> m_dir;
};

void TestDesigner::init()
{
    // A new directory for every run, so the database and any stored drafts start empty each time.
    m_dir = std::make_unique<test::ProgramDir>();
    // The settings text puts the database in cat.db, the name the production question in
    // aUsersPath quotes back.
    QVERIFY(test::startLoggedIn(*m_dir, QStringLiteral("[danger]\nDBName=cat.db\n"), true));
    // Every test starts from this one empty module. Its name and title make up the window caption
    // checked in aUsersPath.
    NewModule m;
    m.name = QStringLiteral("KHGL");
    m.title = QStringLiteral("客户管理");
    m.groupId = QStringLiteral("1");
    QCOMPARE(createModule(appWindows().DMFrm, m), ModuleChangeResult::Done);
}

void TestDesigner::cleanup()
{
    // The windows are destroyed before the directory is released, the reverse of the order init
    // set them up in.
    destroyAppWindows();
    m_dir.reset();
}

TeditWorkFlowFrm *TestDesigner::openFromSearch(const QString &name)
{
    return test::openFromSearch<TeditWorkFlowFrm>(name);
}

void TestDesigner::aUsersPath()
{
    // The designer is reached through the module search, the route a user takes, not by
    // constructing it directly.
    TeditWorkFlowFrm *w = openFromSearch(QStringLiteral("KHGL"));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("配置工作流模块 KHGL:客户管理"));
    // A new module has no fields, so nothing is current and the data page is hidden.
    QVERIFY(!w->dataPageShown());
    test::MessageRecorder boxes;

    // A field by shortcut, one by a click with a palette item chosen, one dropped from the palette.
    w->show();
    // Alt+T on the surface adds a field. Adding makes it current, which brings up the data page.
    QTest::keyPress(w->surface(), Qt::Key_T, Qt::AltModifier);
    QTest::keyRelease(w->surface(), Qt::Key_T, Qt::AltModifier);
    QCOMPARE(w->model()->fields().count(), 1);
    QVERIFY(w->dataPageShown());
    // Choosing a palette item and then clicking the surface adds a field of that kind. The palette
    // then goes back to index 0, the pointer.
    w->palette()->setSelectedIndex(3); // 整数
    w->surfaceClick();
    QCOMPARE(w->palette()->selectedIndex(), 0);
    QMimeData dragged;
    // The mime payload is the kind number as ASCII text. Dropped at (5, 5), the field lands before
    // everything else, so the order becomes memo, text, integer.
    dragged.setData(fieldKindMimeType(), QByteArrayLiteral("5"));
    emit w->surface()->dropped(&dragged, QPoint(5, 5)); // 大文本, dropped before everything
    QCOMPARE(w->model()->fields().count(), 3);
    QCOMPARE(w->model()->fields().at(0)->kind(), FieldKind::MutiLineTextBox);
    // Alt+S is the designer's, not the main menu's "系统设置(&S)".
    appWindows().mainFrm->activateWindow();
    // With the main window active, Alt+S could open the main menu. It must still reach the
    // surface, add a field and leave no popup open.
    QVERIFY(QTest::qWaitForWindowActive(appWindows().mainFrm));
    QTest::keyPress(w->surface(), Qt::Key_S, Qt::AltModifier);
    QTest::keyRelease(w->surface(), Qt::Key_S, Qt::AltModifier);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(w->model()->fields().count(), 4);
    // Alt+S appended a SubTable at index 3. Deleting it again leaves the integer at index 2, which
    // the duplicate-name check below relies on.
    QCOMPARE(w->model()->fields().at(3)->kind(), FieldKind::SubTable);
    w->EditorClick(editor(w, w->model()->fields().at(3)));
    w->btnDeleteClick();
    QCOMPARE(w->model()->fields().at(2)->kind(), FieldKind::IntBox);

    // The text field: names refused and accepted, then a Chinese caption proposes its name.
    TWorkFlowControl *text = w->model()->fields().at(1);
    w->EditorClick(editor(w, text));
    QCOMPARE(w->currentField(), text);
    // The name KH名 is refused as having special characters; the expected error box is the only
    // outcome.
    boxes.expect(kError, QStringLiteral("数据未被保存：字段名称不能为特殊字符"), MsgOk, MsgIcon::Error);
    edit(w, QStringLiteral("rowName"), QStringLiteral("KH名"));
    boxes.expect(kError, QStringLiteral("数据未被保存：字段名重复"), MsgOk, MsgIcon::Error);
    // The integer field's name in lower case counts as a duplicate, so the duplicate check ignores
    // case.
    edit(w, QStringLiteral("rowName"), w->model()->fields().at(2)->name().toLower());
    VERIFY_MESSAGES(boxes);
    // The field's own name typed again is taken too.
    boxes.expect(kError, QStringLiteral("数据未被保存：字段名重复"), MsgOk, MsgIcon::Error);
    // This time the name goes through the inspector's real line editor, typed over the selected
    // text and committed the way Enter would, so the check runs on the user's path.
    QVERIFY(w->dataInspect()->startEdit(QStringLiteral("rowName")));
    auto *nameEditor = qobject_cast<QLineEdit *>(w->dataInspect()->editor());
    QVERIFY(nameEditor);
    const QString own = text->name();
    nameEditor->selectAll();
    QTest::keyClicks(nameEditor, own);
    w->dataInspect()->commitEdit();
    VERIFY_MESSAGES(boxes);
    // After the refusal the row shows the field's unchanged name again.
    QCOMPARE(w->dataInspect()->text(QStringLiteral("rowName")), text->name());
    // A Chinese caption on a field makes the designer propose a name from it, here KHMC. The
    // editor widget's object name and text follow the new name.
    edit(w, QStringLiteral("rowCaption"), QStringLiteral("客户名称"));
    QCOMPARE(text->name(), QStringLiteral("KHMC"));
    QCOMPARE(editor(w, text)->objectName(), QStringLiteral("edtKHMC"));
    QCOMPARE(qobject_cast<QLineEdit *>(editor(w, text))->text(), QStringLiteral("KHMC"));

    // A field that may not be empty cannot be hidden; once nullable, it can.
    boxes.expect(kNotice, QStringLiteral("该字段为非空，所以前台不能隐藏"), MsgOk, MsgIcon::Warning);
    // Hiding a non-nullable field is refused with a warning, and isDisplayF stays "false".
    edit(w, QStringLiteral("rowisDisplayF"), QStringLiteral("True"));
    VERIFY_MESSAGES(boxes);
    QCOMPARE(text->property(QStringLiteral("isDisplayF")), QStringLiteral("false"));
    // Once the field is nullable, hiding it is accepted. Making it non-nullable again while hidden
    // is then refused, and canNull stays "TRUE".
    edit(w, QStringLiteral("rowCanNull"), QStringLiteral("True"));
    edit(w, QStringLiteral("rowisDisplayF"), QStringLiteral("True"));
    boxes.expect(kNotice, QStringLiteral("该字段为隐藏，所以后台则为必填，不能为空"), MsgOk, MsgIcon::Warning);
    edit(w, QStringLiteral("rowCanNull"), QStringLiteral("False"));
    VERIFY_MESSAGES(boxes);
    QCOMPARE(text->property(QStringLiteral("canNull")), QStringLiteral("TRUE"));

    // The memo goes again.
    w->EditorClick(editor(w, w->model()->fields().at(0)));
    w->btnDeleteClick();
    QCOMPARE(w->model()->fields().count(), 2);
    QVERIFY(!w->dataPageShown());
    boxes.expect(QStringLiteral("警告"), QStringLiteral("请先选择要删除的组件"), MsgOk, MsgIcon::Warning);
    w->btnDeleteClick();
    VERIFY_MESSAGES(boxes);

    // Saved, then the build: "ok" is not enough, "OK" builds the table for real.
    boxes.expect(QStringLiteral("提醒"), QStringLiteral("配置信息保存成功!"), MsgOk, MsgIcon::Information)
        .expect(kNotice, QStringLiteral("数据库生成成功!"), MsgOk, MsgIcon::Warning);
    // The driver is set up before Ctrl+S and runs on the next modal dialog, the build
    // confirmation. Lower-case "ok" leaves the generate button disabled; "OK" followed by Return
    // builds.
    auto driver = test::runModal([](QWidget *d) {
        auto *confirm = qobject_cast<TconfirmBuildDBFrm *>(d);
        QVERIFY(confirm);
        QTest::keyClicks(confirm->edit(), QStringLiteral("ok"));
        QVERIFY(!confirm->generateButton()->isEnabled());
        confirm->edit()->clear();
        QTest::keyClicks(confirm->edit(), QStringLiteral("OK"));
        QTest::keyClick(confirm->edit(), Qt::Key_Return);
    });
    QTest::keyPress(w->surface(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyRelease(w->surface(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(driver->ran);
    VERIFY_MESSAGES(boxes);
    // The stored configuration carries the renamed field, and the built table has its column next
    // to the fixed workflow columns listed below.
    QVERIFY(rows(QStringLiteral("select Configuration from system_Modules where name='KHGL'"))
                .value(0)
                .contains(QStringLiteral("<name>KHMC</name>")));
    const QStringList columns = rows(QStringLiteral("select name from pragma_table_info('KHGL')"));
    for (const char *c : {"Number", "KHMC", "NextChecker", "CheckState", "CreateUser", "CreateTime", "CheckLimitTime"})
        QVERIFY2(columns.contains(QLatin1String(c)), c);

    // With a record in the table: the warning, then the production question for this database.
    rows(QStringLiteral("insert into KHGL (Number, KHMC, %1) values ('1', 'a', 3)")
             .arg(w->model()->fields().at(1)->name()));
    QCOMPARE(rows(QStringLiteral("select count(*) from KHGL")), QStringList{"1"});
    // With a record in the table, a second save goes through the share-message warning and then a
    // question that names cat.db. Answering No cancels the build.
    boxes.expect(QStringLiteral("提醒"), QStringLiteral("配置信息保存成功!"))
        .expect(QStringLiteral("确认"), QStringLiteral("这可能是正式库cat.db，确实要生成吗?"), MsgNo, MsgIcon::Question)
        .expect(kNotice, QStringLiteral("取消生成!"), MsgOk, MsgIcon::Warning);
    std::shared_ptr<test::ModalDriver> warningDriver;
    // The inner driver is set up inside the confirmation dialog, just before the generate click
    // that opens the warning. It is captured by reference so the test can check afterwards that it
    // ran.
    driver = test::runModal([&warningDriver](QWidget *d) {
        auto *confirm = qobject_cast<TconfirmBuildDBFrm *>(d);
        QTest::keyClicks(confirm->edit(), QStringLiteral("OK"));
        warningDriver = test::runModal([](QWidget *m) {
            auto *warning = qobject_cast<TfShareMess *>(m);
            QVERIFY(warning);
            QTest::keyClicks(warning->edit(), QStringLiteral("OK"));
            warning->btnOKClick();
        });
        confirm->btnGenerateClick();
    });
    w->btnSaveClick();
    QVERIFY(driver->ran);
    QVERIFY(warningDriver && warningDriver->ran);
    VERIFY_MESSAGES(boxes);
    // The build was cancelled, so the record inserted above is still there.
    QCOMPARE(rows(QStringLiteral("select KHMC from KHGL")), QStringList{"a"});
}

void TestDesigner::closing_data()
{
    // answer holds a MsgButton value as an int; 0 means no closing question is expected at all.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer"); // 0: no question
    QTest::addColumn<bool>("closes");
    // Esc closes at once, the 关闭 button asks and closes only on Yes, and the MDI frame's close
    // goes through the same question.
    QTest::newRow("Esc closes at once") << "esc" << 0 << true;
    QTest::newRow("关闭, Yes") << "button" << int(MsgYes) << true;
    QTest::newRow("关闭, No keeps it") << "button" << int(MsgNo) << false;
    QTest::newRow("the frame's close button asks too") << "frame" << int(MsgNo) << false;
}

void TestDesigner::closing()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    TeditWorkFlowFrm *w = openFromSearch(QStringLiteral("KHGL"));
    QVERIFY(w);
    // The QPointer turns null once the designer is deleted. That deletion is how the test sees
    // whether the window closed.
    QPointer<QWidget> window = w;
    test::MessageRecorder boxes;
    // Only rows with an answer expect the question, so the Esc row expects no box at all.
    if (answer)
        boxes.expect(QStringLiteral("确定"), QStringLiteral("未保存的信息不会更新到服务器，确定关闭吗?"),
                     MsgButton(answer), MsgIcon::Question);
    if (how == QLatin1String("esc")) {
        // Esc while a value is being edited drops that edit only.
        QVERIFY(w->moduleInspect()->startEdit(QStringLiteral("rowSP_OnAdd")));
        QVERIFY(w->moduleInspect()->isEditing());
        QTest::keyPress(w->moduleInspect()->editor(), Qt::Key_Escape);
        QTest::keyRelease(w->moduleInspect()->editor(), Qt::Key_Escape);
        QVERIFY(!w->moduleInspect()->isEditing());
        QVERIFY(!window.isNull());
        // The second Esc, on the surface, closes the designer without a question.
        QTest::keyPress(w->surface(), Qt::Key_Escape);
        QTest::keyRelease(w->surface(), Qt::Key_Escape);
    } else if (how == QLatin1String("button")) {
        w->btnCloseClick();
    } else {
        // Closing the first MDI subwindow is the same as the frame's own close button.
        appWindows().mainFrm->mdiArea()->subWindowList().value(0)->close();
    }
    VERIFY_MESSAGES(boxes);
    // Polled because the window may be deleted only after pending events have run.
    QTRY_COMPARE(window.isNull(), closes);
    // The MDI area is empty exactly when the designer closed.
    QCOMPARE(appWindows().mainFrm->mdiArea()->subWindowList().isEmpty(), closes);
}

void TestDesigner::subTableWindow()
{
    TeditWorkFlowFrm *w = openFromSearch(QStringLiteral("KHGL"));
    QVERIFY(w);
    // A SubTable field whose rowSubTable button opens the sub-table window.
    TWorkFlowControl *field = w->AddFieldOfKind(FieldKind::SubTable);
    QVERIFY(field);
    test::MessageRecorder boxes;
    auto driver = test::runModal([](QWidget *d) {
        auto *sub = qobject_cast<TsubTableFrm *>(d);
        QVERIFY(sub);
        TWorkFlowSubTableControl *column = sub->AddFieldOfKind(FieldKind::TextBox);
        QVERIFY(column);
        // A new column's XML starts with its type element, and its comboType property is empty.
        QCOMPARE(column->element().firstChildElement().tagName(), QStringLiteral("type"));
        QCOMPARE(column->property(QStringLiteral("comboType")), QString());
        sub->dataInspect()->setText(QStringLiteral("rowName"), QStringLiteral("MX"));
        sub->dataInspectEdited(QStringLiteral("rowName"));
        // The sub-table itself may not take the name of one of its columns.
        sub->surfaceClick();
        QVERIFY(!sub->currentColumn());
        sub->dataInspect()->setText(QStringLiteral("rowName"), QStringLiteral("mx"));
        sub->dataInspectEdited(QStringLiteral("rowName"));
        sub->dataInspect()->setText(QStringLiteral("rowName"), QStringLiteral("DETAIL"));
        sub->dataInspectEdited(QStringLiteral("rowName"));
        sub->close();
    });
    boxes.expect(kError, QStringLiteral("数据未被保存：字段名重复"), MsgOk, MsgIcon::Error);
    // The step count before the window opens; every change made inside it is measured from here.
    const int steps = w->undoStack()->count();
    w->inspectorButtonClick(QStringLiteral("rowSubTable"));
    QVERIFY(driver->ran);
    VERIFY_MESSAGES(boxes);
    // Each edit in the window is a step of the designer's; the refused name is none.
    QCOMPARE(w->undoStack()->count(), steps + 3);
    QCOMPARE(w->undoStack()->text(steps).left(7), QStringLiteral("添加子表字段 "));
    QCOMPARE(w->undoStack()->text(steps + 2), QStringLiteral("修改子表 字段名称"));
    // Undone to before the window opened, neither the column nor the DETAIL name remains. Redone,
    // both come back.
    w->undoStack()->setIndex(steps);
    QVERIFY(!w->model()->TableScript().contains(QStringLiteral("[MX]")));
    QVERIFY(w->model()->fields().at(0)->name() != QStringLiteral("DETAIL"));
    w->undoStack()->setIndex(steps + 3);
    // The model was built again from the document.
    field = w->model()->fields().at(0);
    // The designer shows what the sub-table window stored, and the script carries its column.
    QCOMPARE(field->name(), QStringLiteral("DETAIL"));
    QCOMPARE(w->dataInspect()->text(QStringLiteral("rowName")), QStringLiteral("DETAIL"));
    QVERIFY(!field->element().firstChildElement(QStringLiteral("subconStrType")).isNull());
    const QString script = w->model()->TableScript();
    // The table script creates DETAIL with the column MX as varchar(50).
    QVERIFY(script.contains(QStringLiteral("CREATE TABLE [DETAIL] (")));
    QVERIFY(script.contains(QStringLiteral("[MX] [varchar] (50)")));
    // "配置" on a field that is no SubTable does nothing.
    w->AddFieldOfKind(FieldKind::TextBox);
    w->inspectorButtonClick(QStringLiteral("rowSubTable"));
}

void TestDesigner::fieldsComeFromThePalette_data()
{
    // columns selects the sub-table window. how is key, click or drop. kind is a FieldKind value,
    // with -1 for the pointer's tag. added says whether a field or column results.
    QTest::addColumn<bool>("columns"); // in the sub-table window
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("added");
    const int attachment = int(FieldKind::AddOnFiles);
    QTest::newRow("designer, Alt+A") << false << "key" << attachment << true;
    QTest::newRow("designer, a click with 附件 chosen") << false << "click" << attachment << true;
    QTest::newRow("designer, 多选框 dropped") << false << "drop" << int(FieldKind::CheckBoxs) << true;
    QTest::newRow("sub-table, Alt+M") << true << "key" << int(FieldKind::MutiLineTextBox) << true;
    QTest::newRow("sub-table, a click with 整数 chosen") << true << "click" << int(FieldKind::IntBox) << true;
    QTest::newRow("sub-table, 日期 dropped") << true << "drop" << int(FieldKind::DateSelectBox) << true;
    // Attachments are offered in the designer but not as sub-table columns, so Alt+A there adds
    // nothing.
    QTest::newRow("sub-table, no attachment column by Alt+A") << true << "key" << attachment << false;
    QTest::newRow("sub-table, the pointer adds nothing") << true << "click" << -1 << false;
}

void TestDesigner::fieldsComeFromThePalette()
{
    QFETCH(bool, columns);
    QFETCH(QString, how);
    QFETCH(int, kind);
    QFETCH(bool, added);
    TeditWorkFlowFrm *w = openShown();
    QVERIFY(w);
    // Only the kinds used by key rows have a shortcut here: A for attachments, M for multi-line
    // text.
    const QHash<int, Qt::Key> keys = {{int(FieldKind::AddOnFiles), Qt::Key_A},
                                      {int(FieldKind::MutiLineTextBox), Qt::Key_M}};
    // The kind by the way the row names, on the surface of either window; the palette goes back
    // to the pointer.
    const auto act = [&](Palette *palette, DesignSurface *surface) {
        if (how == QLatin1String("key")) {
            QTest::keyPress(surface, keys.value(kind), Qt::AltModifier);
            QTest::keyRelease(surface, keys.value(kind), Qt::AltModifier);
        } else if (how == QLatin1String("click")) {
            // Chooses the palette item whose tag equals kind; for -1 that is the pointer, and the
            // check below confirms the choice was found.
            for (int i = 0; i < palette->itemCount(); ++i)
                if (palette->itemTag(i) == kind)
                    palette->setSelectedIndex(i);
            QCOMPARE(palette->itemTag(palette->selectedIndex()), kind);
            // The surface is empty: its top left corner is free.
            QTest::mouseClick(surface->canvas(), Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            QMimeData dragged;
            dragged.setData(fieldKindMimeType(), QByteArray::number(kind));
            // Emitting dropped skips the platform drag loop; the surface receives the mime data
            // and position as if a drop had happened.
            emit surface->dropped(&dragged, QPoint(5, 5));
        }
        // Every route ends with the palette back on the pointer, whether or not anything was
        // added.
        QCOMPARE(palette->selectedIndex(), 0);
    };

    const int steps = w->undoStack()->count();
    QString name;
    int count = 0;
    QString step = QStringLiteral("添加字段 ");
    if (!columns) {
        act(w->palette(), w->surface());
        count = w->model()->fields().count();
        // currentField is null when nothing was added, and name then stays empty.
        if (w->currentField()) {
            QCOMPARE(int(w->currentField()->kind()), kind);
            name = w->currentField()->name();
        }
    } else {
        // The SubTable field needed to open the window is one step of its own, which is why base
        // is steps + 1 on this path.
        QVERIFY(w->AddFieldOfKind(FieldKind::SubTable));
        step = QStringLiteral("添加子表字段 ");
        auto driver = test::runModal([&](QWidget *d) {
            auto *sub = qobject_cast<TsubTableFrm *>(d);
            QVERIFY(sub);
            act(sub->palette(), sub->surface());
            // Count and name are read inside the dialog, before close, while the sub-table model
            // is still reachable.
            count = sub->model()->columns().count();
            if (sub->currentColumn()) {
                QCOMPARE(int(sub->currentColumn()->kind()), kind);
                name = sub->currentColumn()->name();
            }
            sub->close();
        });
        w->inspectorButtonClick(QStringLiteral("rowSubTable"));
        QVERIFY(driver->ran);
    }
    const int base = columns ? steps + 1 : steps;
    QCOMPARE(count, added ? 1 : 0);
    // Exactly one step when something was added, and none otherwise. Its text is the step prefix
    // followed by the new name.
    QCOMPARE(w->undoStack()->count(), added ? base + 1 : base);
    if (added)
        QCOMPARE(w->undoStack()->text(base), step + name);
}

void TestDesigner::brokenDocumentOpensNothing()
{
    // An unterminated XML document stored as the module's configuration.
    rows(QStringLiteral("update system_Modules set Configuration='<WorkFlowModule><Data>' where name='KHGL'"));
    test::MessageRecorder boxes;
    // The search frame is driven directly, the same calls test::openFromSearch would make.
    TopenModuleFrm *search = appWindows().openModuleFrm;
    search->edtEname()->setText(QStringLiteral("KHGL"));
    search->btnFindClick();
    search->openSelectModule();
    // Exactly one box: an error whose text starts with the module's name and says its
    // configuration cannot be read.
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().value(0).caption, kError);
    QVERIFY(boxes.requests().value(0).text.startsWith(QStringLiteral("模块KHGL的配置信息无法读取")));
    // The recorder is emptied so its pending requests do not carry into the checks below.
    boxes.clear();
    QVERIFY(appWindows().mainFrm->mdiArea()->subWindowList().isEmpty());
    // Nothing opened, and the broken document is stored unchanged, so a failed open writes nothing
    // back.
    QCOMPARE(rows(QStringLiteral("select Configuration from system_Modules where name='KHGL'")),
             QStringList{"<WorkFlowModule><Data>"});
}

void TestDesigner::rulesFromTheDesigner()
{
    TeditWorkFlowFrm *w = openFromSearch(QStringLiteral("KHGL"));
    QVERIFY(w);
    // A text field is added so the pop-up field mapping later has a field to belong to.
    TWorkFlowControl *field = w->AddFieldOfKind(FieldKind::TextBox);
    test::MessageRecorder boxes;
    QString post;

    // A post may add, and view its department's records.
    auto driver = test::runModal([&post](QWidget *d) {
        auto *e = qobject_cast<TeditRoleAuthFrm *>(d);
        QVERIFY(e);
        SubjectPickers *p = e->pickers();
        // The last role in the combo is chosen, so the test does not depend on particular role
        // names.
        p->selectAt(p->cmbRoleName(), p->cmbRoleName()->count() - 1);
        post = p->cmbRoleName()->currentText();
        e->findChild<QCheckBox *>(QStringLiteral("chkCanAdd"))->setChecked(true);
        e->findChild<QCheckBox *>(QStringLiteral("chkCanView"))->setChecked(true);
        e->findChild<QComboBox *>(QStringLiteral("cmbViewType"))->setCurrentText(QStringLiteral("全部门"));
        e->bsSkinSpeedButton1Click();
        e->bsSkinSpeedButton4Click();
    });
    // Each rule row's button opens its own modal editor, which the driver armed just before it
    // handles.
    w->inspectorButtonClick(QStringLiteral("rowAuthentication"));
    QVERIFY(driver->ran);
    // An approval step by the direct superior, and a warning.
    driver = test::runModal([](QWidget *d) {
        auto *e = qobject_cast<TeditCheckFrm *>(d);
        QVERIFY(e);
        e->findChild<QComboBox *>(QStringLiteral("cmbCheckType"))->setCurrentText(QStringLiteral("直接上级"));
        e->btnAddClick();
        e->btnCloseClick();
    });
    w->inspectorButtonClick(QStringLiteral("rowCheck"));
    QVERIFY(driver->ran);
    driver = test::runModal([](QWidget *d) {
        auto *e = qobject_cast<TeditWarningFrm *>(d);
        QVERIFY(e);
        e->findChild<QLineEdit *>(QStringLiteral("edtWarningContext"))->setText(QStringLiteral("有新的申请"));
        e->bsSkinSpeedButton1Click();
        e->bsSkinSpeedButton4Click();
    });
    // The step count before the warning dialog, so undo can go back exactly past the warning's
    // steps.
    const int beforeWarning = w->undoStack()->count();
    w->inspectorButtonClick(QStringLiteral("rowWarning"));
    QVERIFY(driver->ran);
    // The warning is a step of the designer's: undone, the section is empty; redone, it is back.
    QVERIFY(w->undoStack()->count() > beforeWarning);
    // Counts warningContext elements under the root's Warning element, reading the model's current
    // document on every call.
    const auto warnings = [w] {
        return w->model()
            ->root()
            .firstChildElement(QStringLiteral("Warning"))
            .elementsByTagName(QStringLiteral("warningContext"))
            .size();
    };
    QCOMPARE(warnings(), 1);
    // Undoing to beforeWarning empties the section; redoing to the end brings the one warning
    // back.
    w->undoStack()->setIndex(beforeWarning);
    QCOMPARE(warnings(), 0);
    w->undoStack()->setIndex(w->undoStack()->count());
    QCOMPARE(warnings(), 1);
    // Fetched again because undo and redo rebuild the model from the document, as in
    // subTableWindow.
    field = w->model()->fields().at(0);
    // A pop-up field mapped onto the text field.
    w->EditorClick(editor(w, field));
    driver = test::runModal([](QWidget *d) {
        auto *e = qobject_cast<TeditModelFieldsFrm *>(d);
        QVERIFY(e);
        e->findChild<QLineEdit *>(QStringLiteral("edtSource"))->setText(QStringLiteral("KHMC"));
        e->findChild<QLineEdit *>(QStringLiteral("edtTitle"))->setText(QStringLiteral("客户名称"));
        e->bsSkinSpeedButton5Click();
        e->bsSkinSpeedButton8Click();
    });
    w->inspectorButtonClick(QStringLiteral("dataInspectRow24"));
    QVERIFY(driver->ran);
    VERIFY_MESSAGES(boxes);

    // Saved (the build declined), the window closed; reopened, everything is in the stored document.
    boxes.expect(QStringLiteral("提醒"), QStringLiteral("配置信息保存成功!"));
    driver = test::runModal([](QWidget *d) { qobject_cast<TconfirmBuildDBFrm *>(d)->close(); });
    w->btnSaveClick();
    VERIFY_MESSAGES(boxes);
    QTest::keyPress(w->surface(), Qt::Key_Escape);
    QTest::keyRelease(w->surface(), Qt::Key_Escape);
    QTRY_VERIFY(appWindows().mainFrm->mdiArea()->subWindowList().isEmpty());
    // Reopened from the search, the window reads the stored document, so every check below is
    // against what was saved.
    TeditWorkFlowFrm *again = openFromSearch(QStringLiteral("KHGL"));
    QVERIFY(again);
    const QDomElement root = again->model()->root();
    const QDomElement auth = root.firstChildElement(QStringLiteral("Authentication")).firstChildElement();
    QCOMPARE(auth.firstChildElement(QStringLiteral("roleType")).text(), QStringLiteral("1"));
    QCOMPARE(auth.firstChildElement(QStringLiteral("roleName")).text(), post);
    QCOMPARE(auth.firstChildElement(QStringLiteral("canAdd")).text(), QStringLiteral("true"));
    QCOMPARE(auth.firstChildElement(QStringLiteral("canView")).text(), QStringLiteral("true"));
    // The stored viewType for the 全部门 choice is "2", and roleType is "1".
    QCOMPARE(auth.firstChildElement(QStringLiteral("viewType")).text(), QStringLiteral("2"));
    QVERIFY(!root.firstChildElement(QStringLiteral("Check")).firstChildElement().isNull());
    QCOMPARE(root.firstChildElement(QStringLiteral("Warning"))
                 .firstChildElement()
                 .firstChildElement(QStringLiteral("warningContext"))
                 .text(),
             QStringLiteral("有新的申请"));
    // Rules given and the window closed without saving: nothing of them is stored.
    driver = test::runModal([](QWidget *d) {
        auto *e = qobject_cast<TeditWarningFrm *>(d);
        e->findChild<QLineEdit *>(QStringLiteral("edtWarningContext"))->setText(QStringLiteral("不保存的提醒"));
        e->bsSkinSpeedButton1Click();
        e->bsSkinSpeedButton4Click();
    });
    again->inspectorButtonClick(QStringLiteral("rowWarning"));
    QVERIFY(driver->ran);
    // The stored document holds the saved warning but not the unsaved one.
    QVERIFY(rows(QStringLiteral("select Configuration from system_Modules where name='KHGL'"))
                .value(0)
                .contains(QStringLiteral("有新的申请")));
    QVERIFY(!rows(QStringLiteral("select Configuration from system_Modules where name='KHGL'"))
                 .value(0)
                 .contains(QStringLiteral("不保存的提醒")));
    // The mapping on the first field keeps the source KHMC given in the dialog.
    const QDomElement mapping = again->model()
                                    ->fields()
                                    .at(0)
                                    ->element()
                                    .firstChildElement(QStringLiteral("ModelField-Mappings"))
                                    .firstChildElement();
    QCOMPARE(mapping.firstChildElement(QStringLiteral("source")).text(), QStringLiteral("KHMC"));
}

TeditWorkFlowFrm *TestDesigner::openShown()
{
    // A shown, exposed window is needed wherever geometry, mouse clicks or viewport grabs matter.
    // The result is null if the module does not open or the window is never exposed.
    TeditWorkFlowFrm *w = openFromSearch(QStringLiteral("KHGL"));
    if (!w)
        return nullptr;
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return nullptr;
    return w;
}

void TestDesigner::clickSelectsTheFieldClicked_data()
{
    // The same selection must follow a click on either widget of a field.
    QTest::addColumn<QString>("clicked");
    QTest::newRow("the editor") << "editor";
    QTest::newRow("the label") << "label";
}

void TestDesigner::clickSelectsTheFieldClicked()
{
    QFETCH(QString, clicked);
    TeditWorkFlowFrm *w = openShown();
    QVERIFY(w);
    // Names made from captions are not checked: both fields are called KH.
    TWorkFlowControl *first = w->AddFieldOfKind(FieldKind::TextBox);
    edit(w, QStringLiteral("rowCaption"), QStringLiteral("客户"));
    TWorkFlowControl *second = w->AddFieldOfKind(FieldKind::TextBox);
    edit(w, QStringLiteral("rowCaption"), QStringLiteral("看货"));
    // Both captions yield the proposed name KH, so the clicks below must tell the fields apart by
    // widget, not by name.
    QCOMPARE(first->name(), QStringLiteral("KH"));
    QCOMPARE(second->name(), QStringLiteral("KH"));
    const auto widget = [&](TWorkFlowControl *f) {
        return clicked == QLatin1String("label") ? label(w, f) : editor(w, f);
    };

    clickOn(w, widget(first));
    QCOMPARE(w->currentField(), first);
    clickOn(w, widget(second));
    QCOMPARE(w->currentField(), second);
    QVERIFY(w->dataPageShown());
    QCOMPARE(w->dataInspect()->text(QStringLiteral("rowCaption")), QStringLiteral("看货"));
    // The surface frames the field the inspector shows.
    QWidget *mark = w->surface()->markFrame();
    QVERIFY(mark->isVisible());
    QVERIFY(mark->geometry().contains(label(w, second)->geometry()));
    QVERIFY(mark->geometry().contains(editor(w, second)->geometry()));
    QVERIFY(!mark->geometry().intersects(editor(w, first)->geometry()));

    // The second one can be renamed, then deleted; the first stays as it was.
    test::MessageRecorder boxes;
    edit(w, QStringLiteral("rowName"), QStringLiteral("HW"));
    VERIFY_MESSAGES(boxes);
    QCOMPARE(second->name(), QStringLiteral("HW"));
    QCOMPARE(first->name(), QStringLiteral("KH"));
    clickOn(w, widget(second));
    w->btnDeleteClick();
    QCOMPARE(w->model()->fields().count(), 1);
    QCOMPARE(w->model()->fields().at(0), first);
    // The field's element sits under the Data element; after the delete exactly one Data-Field is
    // left, and it keeps the caption 客户.
    const QDomElement data = first->element().parentNode().toElement();
    QCOMPARE(data.elementsByTagName(QStringLiteral("Data-Field")).size(), 1);
    QCOMPARE(data.firstChildElement().firstChildElement(QStringLiteral("caption")).text(), QStringLiteral("客户"));
    // With the current field deleted, there is nothing to frame.
    QVERIFY(!mark->isVisible());
}

void TestDesigner::captionsOnTheSurface_data()
{
    QTest::addColumn<QString>("caption");
    // cut is judged only for the half-width text field; the full-width memo may show a caption
    // whole that the half-width field cuts.
    QTest::addColumn<bool>("cut"); // in a half-width field
    QTest::newRow("a short caption is whole") << "客户名称" << false;
    // Markup is shown as typed, not rendered.
    QTest::newRow("markup shows as typed") << "<b>x</b>" << false;
    QTest::newRow("a long caption is cut short, whole in its tip")
        << "这是一个非常非常长的字段标题用来检查它不会盖住旁边的字段" << true;
}

void TestDesigner::captionsOnTheSurface()
{
    QFETCH(QString, caption);
    QFETCH(bool, cut);
    TeditWorkFlowFrm *w = openShown();
    QVERIFY(w);
    TWorkFlowControl *field = w->AddFieldOfKind(FieldKind::TextBox);
    // Three fields: field, the one placed to its right, and a memo. Only field and memo get the
    // caption, so right keeps its default.
    TWorkFlowControl *right = w->AddFieldOfKind(FieldKind::TextBox);
    TWorkFlowControl *memo = w->AddFieldOfKind(FieldKind::MutiLineTextBox);
    for (TWorkFlowControl *f : {field, memo}) {
        clickOn(w, editor(w, f));
        edit(w, QStringLiteral("rowCaption"), caption);
    }
    for (TWorkFlowControl *f : {field, memo}) {
        auto *l = qobject_cast<QLabel *>(label(w, f));
        // Plain-text format is what keeps a caption such as <b>x</b> from being rendered.
        QCOMPARE(l->textFormat(), Qt::PlainText);
        QCOMPARE(f->caption(), caption);
        // Cut short or whole; when cut, the tip holds the whole caption.
        if (l->text() != caption) {
            QVERIFY(l->text().endsWith(QChar(0x2026)));
            QCOMPARE(l->toolTip(), caption);
        } else {
            QCOMPARE(l->toolTip(), QString());
        }
        // Every label ends inside the surface's width.
        QVERIFY(l->geometry().right() < w->surface()->surfaceWidth());
    }
    QCOMPARE(qobject_cast<QLabel *>(label(w, field))->text() != caption, cut);
    // Nothing overlaps: the label ends before its editor, the editor before the next field.
    const QRect l = label(w, field)->geometry();
    const QRect e = editor(w, field)->geometry();
    // The label ends before its editor, the editor is at least 40 pixels wide, and it ends before
    // the next field's label. The memo's label and editor do not overlap either.
    QVERIFY(l.right() < e.left());
    QVERIFY(e.width() >= 40);
    QVERIFY(e.right() < label(w, right)->geometry().left());
    QVERIFY(!label(w, memo)->geometry().intersects(editor(w, memo)->geometry()));
}

void TestDesigner::newFieldsComeIntoSight()
{
    TeditWorkFlowFrm *w = openShown();
    QVERIFY(w);
    DesignSurface *surface = w->surface();
    const QRect view = surface->viewport()->rect();
    for (int i = 0; i < 30; ++i) {
        // Thirty fields, every fifth a memo (i = 0, 5, 10, …), so the heights differ.
        TWorkFlowControl *f = w->AddFieldOfKind(i % 5 ? FieldKind::TextBox : FieldKind::MutiLineTextBox);
        // clientGeometry is in viewport coordinates. After each add, both widgets must lie in the
        // view, which forces the surface to scroll as fields pile up.
        QVERIFY2(view.contains(surface->clientGeometry(editor(w, f))), qPrintable(QString::number(i)));
        QVERIFY2(view.contains(surface->clientGeometry(label(w, f))), qPrintable(QString::number(i)));
    }
    // Thirty fields do not fit, so the view had to scroll down.
    QVERIFY(surface->scrollY() > 0);
    // One dropped among the fields in view takes its place there, and is in sight.
    QMimeData dragged;
    // Kind 0 dropped at (30, 5), near the top of a view scrolled to the bottom. It takes a place
    // among the fields shown there, so its index is below 30, and it stays in sight.
    dragged.setData(fieldKindMimeType(), QByteArrayLiteral("0"));
    surface->setScrollY(surface->verticalScrollBar()->maximum());
    emit surface->dropped(&dragged, QPoint(30, 5));
    QCOMPARE(w->model()->fields().count(), 31);
    TWorkFlowControl *dropped = w->currentField();
    QVERIFY(w->model()->fields().IndexOfField(dropped) < 30);
    QVERIFY(view.contains(surface->clientGeometry(editor(w, dropped))));
}

void TestDesigner::dataPageKeepsItsRowsInSight()
{
    TeditWorkFlowFrm *w = openShown();
    QVERIFY(w);
    TWorkFlowControl *field = w->AddFieldOfKind(FieldKind::TextBox);
    PropertyInspector *inspect = w->dataInspect();
    QTreeWidget *tree = inspect->tree();
    // Edits the way the keyboard makes them, on rows near the top and at the bottom.
    for (const char *row : {"rowCaption", "RowTwidth", "rowMaxValue"}) {
        QVERIFY(inspect->startEdit(QLatin1String(row)));
        QTest::keyClicks(inspect->editor(), QStringLiteral("1"));
        QTest::keyClick(inspect->editor(), Qt::Key_Return);
        QVERIFY(!inspect->isEditing());
        // Committing must leave the grid scrolled fully left.
        QCOMPARE(tree->horizontalScrollBar()->value(), 0);
        // The value column ends at the grid's edge, so there is nothing to scroll to.
        QCOMPARE(tree->header()->length(), tree->viewport()->width());
    }
    // The last row edited was rowMaxValue, and the typed "1" reached the field's property.
    QCOMPARE(field->property(QStringLiteral("maxValue")), QStringLiteral("1"));
    // Every caption starts inside the grid and has the room it needs.
    const QFontMetrics metrics(tree->font());
    for (const QString &row : inspect->rowNames()) {
        // Category rows are headings and hold no caption to measure.
        if (inspect->kind(row) == PropertyInspector::RowKind::Category)
            continue;
        // The cell is clipped to the first column's width; the height of ten viewports is only a
        // bound tall enough that clipping acts horizontally.
        const QRect cell =
            tree->visualItemRect(inspect->row(row))
                .intersected(QRect(0, 0, tree->header()->sectionSize(0), tree->viewport()->height() * 10));
        QVERIFY2(cell.left() >= 0, qPrintable(row));
        // The caption's width in the grid's font must fit in the cell.
        QVERIFY2(cell.width() >= metrics.horizontalAdvance(inspect->caption(row)), qPrintable(row));
    }

    // "默认值" is written in place, several lines in a row of 60 pixels.
    const QString row = QStringLiteral("rowDefaultValue");
    QCOMPARE(inspect->caption(row), QStringLiteral("默认值"));
    // This row is 60 pixels tall and edits in a plain-text editor whose vertical scroll bar is
    // always shown.
    QCOMPARE(tree->visualItemRect(inspect->row(row)).height(), 60);
    QVERIFY(inspect->startEdit(row));
    auto *lines = qobject_cast<QPlainTextEdit *>(inspect->editor());
    QVERIFY(lines);
    QCOMPARE(lines->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QTest::keyClicks(lines, QStringLiteral("a"));
    // Return adds a line inside the editor rather than committing it.
    QTest::keyClick(lines, Qt::Key_Return);
    QTest::keyClicks(lines, QStringLiteral("b"));
    QVERIFY(inspect->isEditing());
    // The row keeps its height while its editor is open.
    tree->doItemsLayout();
    QCOMPARE(tree->visualItemRect(inspect->row(row)).height(), 60);
    // Ctrl+Return commits. The two lines reach both the property and the field's defaultValue
    // element.
    QTest::keyClick(lines, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!inspect->isEditing());
    QCOMPARE(field->property(QStringLiteral("defaultValue")), QStringLiteral("a\nb"));
    QCOMPARE(field->element().firstChildElement(QStringLiteral("defaultValue")).text(), QStringLiteral("a\nb"));
}

void TestDesigner::undoAndRedoReachTheStore()
{
    TeditWorkFlowFrm *w = openShown();
    QVERIFY(w);
    const QString caption = w->windowTitle();
    // A freshly opened window has no * in its caption, and undo starts disabled.
    QVERIFY(!caption.endsWith(u'*'));
    QAction *undo = tool(w, "actUndo");
    QAction *redo = tool(w, "actRedo");
    QVERIFY(undo && redo && tool(w, "actHistory"));
    QVERIFY(!undo->isEnabled());

    // Three fields by their shortcuts; the caption marks the unsaved state.
    const QString opened = w->documentText();
    QStringList added;
    for (Qt::Key key : {Qt::Key_T, Qt::Key_I, Qt::Key_R}) {
        QTest::keyPress(w->surface(), key, Qt::AltModifier);
        QTest::keyRelease(w->surface(), key, Qt::AltModifier);
        added << w->currentField()->name();
        // The new field's caption is where typing goes.
        QCOMPARE(w->dataInspect()->currentRow(), QStringLiteral("rowCaption"));
        QCOMPARE(QApplication::focusWidget(), w->dataInspect()->tree());
    }
    QCOMPARE(w->undoStack()->count(), 3);
    QCOMPARE(w->windowTitle(), caption + u'*');
    // The undo action's text is 撤销 followed by the top step's text, here the third field's add
    // step.
    QCOMPARE(undo->text(), QStringLiteral("撤销 添加字段 ") + added.at(2));

    // Twice back, once forward, by the keys; the surface and the inspector follow.
    appWindows().mainFrm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(appWindows().mainFrm));
    w->surface()->setFocus();
    QTest::keyClick(w->surface(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w->surface(), Qt::Key_Z, Qt::ControlModifier);
    // Two undos leave only the first field. The model and the canvas agree, and redo now offers
    // the second field's add.
    QCOMPARE(names(w), added.mid(0, 1));
    QCOMPARE(canvasFields(w), 1);
    QCOMPARE(redo->text(), QStringLiteral("重做 添加字段 ") + added.at(1));
    // One redo brings the second field back as current, with its name in the inspector and its
    // widgets marked.
    QTest::keyClick(w->surface(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(names(w), added.mid(0, 2));
    QCOMPARE(canvasFields(w), 2);
    QCOMPARE(w->currentField()->name(), added.at(1));
    QCOMPARE(w->dataInspect()->text(QStringLiteral("rowName")), added.at(1));
    QCOMPARE(w->surface()->marked(), (QList<QWidget *>{label(w, w->currentField()), editor(w, w->currentField())}));
    // A module property is a step of its own.
    w->moduleInspect()->setText(QStringLiteral("rowSP_OnAdd"), QStringLiteral("sp_add"));
    w->moduleInspectEdited(QStringLiteral("rowSP_OnAdd"));
    QCOMPARE(undo->text(), QStringLiteral("撤销 修改 ") + w->moduleInspect()->caption(QStringLiteral("rowSP_OnAdd")));
    // The document as it should be stored once saved.
    const QString expected = w->documentText();

    // Saved (the build declined): the caption loses its mark, the history stays.
    test::MessageRecorder boxes;
    // Only the save box is expected: the build dialog is closed without building.
    boxes.expect(QStringLiteral("提醒"), QStringLiteral("配置信息保存成功!"), MsgOk, MsgIcon::Information);
    auto driver = test::runModal([](QWidget *d) { qobject_cast<TconfirmBuildDBFrm *>(d)->close(); });
    w->btnSaveClick();
    QVERIFY(driver->ran);
    VERIFY_MESSAGES(boxes);
    // After saving, the * goes away, but the history remains, so undo is still enabled.
    QCOMPARE(w->windowTitle(), caption);
    QVERIFY(undo->isEnabled());
    QCOMPARE(rows(QStringLiteral("select Configuration from system_Modules where name='KHGL'")), QStringList{expected});
    // Undone back to the opened state, the window again differs from what is stored.
    w->undoStack()->setIndex(0);
    QCOMPARE(w->documentText(), opened);
    QCOMPARE(w->windowTitle(), caption + u'*');
    w->undoStack()->setIndex(w->undoStack()->count());
    QCOMPARE(w->windowTitle(), caption);

    // Closed and opened again from the search: the stored document holds the two fields.
    QTest::keyPress(w->surface(), Qt::Key_Escape);
    QTest::keyRelease(w->surface(), Qt::Key_Escape);
    QTRY_VERIFY(appWindows().mainFrm->mdiArea()->subWindowList().isEmpty());
    TeditWorkFlowFrm *again = openFromSearch(QStringLiteral("KHGL"));
    QVERIFY(again);
    QCOMPARE(names(again), added.mid(0, 2));
    QCOMPARE(again->documentText(), expected);
    QCOMPARE(again->windowTitle(), caption);
    // A reopened window starts with an empty history.
    QCOMPARE(again->undoStack()->count(), 0);
}

void TestDesigner::undoOfADeleteBringsTheFieldsBack_data()
{
    QTest::addColumn<QString>("how");
    // selected lists the letters clicked, the first one plainly and the rest with Ctrl; left is
    // the expected remaining order.
    QTest::addColumn<QString>("selected"); // the letters clicked, the first plainly, the rest with Ctrl
    QTest::addColumn<QString>("left");
    QTest::newRow("删除所选组件") << "button"
                                  << "B"
                                  << "AC";
    QTest::newRow("Delete on the surface") << "key"
                                           << "C"
                                           << "AB";
    // Selecting C and then A and deleting them leaves only B, in one step.
    QTest::newRow("several at once, one step") << "key"
                                               << "CA"
                                               << "B";
}

void TestDesigner::undoOfADeleteBringsTheFieldsBack()
{
    QFETCH(QString, how);
    QFETCH(QString, selected);
    QFETCH(QString, left);
    TeditWorkFlowFrm *w = openShown();
    QVERIFY(w);
    addNamedFields(w, QStringLiteral("ABC"));
    // Finds a field by its one-letter name, or returns null if there is none.
    const auto field = [w](QChar c) {
        for (int i = 0; i < w->model()->fields().count(); ++i)
            if (w->model()->fields().at(i)->name() == QString(c))
                return w->model()->fields().at(i);
        return static_cast<TWorkFlowControl *>(nullptr);
    };
    clickOn(w, editor(w, field(selected.at(0))));
    for (int i = 1; i < selected.size(); ++i)
        ctrlClickOn(w, editor(w, field(selected.at(i))));
    // One selected field per letter clicked.
    QCOMPARE(w->selectedFields().size(), selected.size());
    const int steps = w->undoStack()->count();
    // The Delete key on the surface and the 删除所选组件 action must behave alike.
    if (how == QLatin1String("key"))
        QTest::keyClick(w->surface(), Qt::Key_Delete);
    else
        tool(w, "btnDelete")->trigger();
    QCOMPARE(names(w).join(QString()), left);
    QCOMPARE(canvasFields(w), left.size());
    // A single step however many fields were deleted, and the data page hides since nothing is
    // current.
    QCOMPARE(w->undoStack()->count(), steps + 1);
    QVERIFY(!w->dataPageShown());

    // One undo brings every deleted field back in its old place.
    tool(w, "actUndo")->trigger();
    QCOMPARE(names(w).join(QString()), QStringLiteral("ABC"));
    QCOMPARE(canvasFields(w), 3);
    // What came back is selected again, the first of it in the inspector and framed.
    QVERIFY(w->dataPageShown());
    QString back;
    for (TWorkFlowControl *f : w->selectedFields())
        back += f->name();
    // The fields come back selected in model order, so "CA" comes back as "AC". The first of them,
    // A, is the one in the inspector with the mark.
    QString sorted = selected;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(back, sorted);
    QCOMPARE(w->dataInspect()->text(QStringLiteral("rowName")), QString(sorted.at(0)));
    QCOMPARE(w->surface()->marked(), (QList<QWidget *>{label(w, w->currentField()), editor(w, w->currentField())}));
    // The current field carries the mark instead of an outline, so the outlines number one less
    // than the fields restored.
    QCOMPARE(selectionFrames(w), int(selected.size()) - 1);
    tool(w, "actRedo")->trigger();
    QCOMPARE(names(w).join(QString()), left);
}

void TestDesigner::keysWalkAndMoveTheFields_data()
{
    // start is the index clicked first, with -1 meaning the module page is shown through
    // surfaceClick. current is the expected current name, and empty means the module page. steps
    // is the expected number of added undo steps.
    QTest::addColumn<int>("start"); // the field clicked first; -1: the module page shows
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("current"); // empty: the module page
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("steps");
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Down from the module page: the first") << -1 << int(Qt::Key_Down) << 0 << "A"
                                                          << "ABC" << 0;
    QTest::newRow("Up from the module page: the last") << -1 << int(Qt::Key_Up) << 0 << "C"
                                                       << "ABC" << 0;
    QTest::newRow("Right: the next") << 0 << int(Qt::Key_Right) << 0 << "B"
                                     << "ABC" << 0;
    QTest::newRow("Left: the previous") << 1 << int(Qt::Key_Left) << 0 << "A"
                                        << "ABC" << 0;
    QTest::newRow("Up on the first stays") << 0 << int(Qt::Key_Up) << 0 << "A"
                                           << "ABC" << 0;
    QTest::newRow("Down on the last stays") << 2 << int(Qt::Key_Down) << 0 << "C"
                                            << "ABC" << 0;
    // For example, Ctrl+Up on C at index 2 swaps it with B, giving ACB in one step. Ctrl+Up on the
    // first field cannot move it and adds no step.
    QTest::newRow("Ctrl+Up moves it one place") << 2 << int(Qt::Key_Up) << ctrl << "C"
                                                << "ACB" << 1;
    QTest::newRow("Ctrl+Down moves it one place") << 0 << int(Qt::Key_Down) << ctrl << "A"
                                                  << "BAC" << 1;
    QTest::newRow("Ctrl+Up on the first: no step") << 0 << int(Qt::Key_Up) << ctrl << "A"
                                                   << "ABC" << 0;
    QTest::newRow("Delete removes it") << 1 << int(Qt::Key_Delete) << 0 << ""
                                       << "AC" << 1;
}

void TestDesigner::keysWalkAndMoveTheFields()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, current);
    QFETCH(QString, order);
    QFETCH(int, steps);
    TeditWorkFlowFrm *w = openShown();
    QVERIFY(w);
    addNamedFields(w, QStringLiteral("ABC"));
    if (start >= 0)
        clickOn(w, editor(w, w->model()->fields().at(start)));
    else
        w->surfaceClick();
    // The data page shows exactly when a field was clicked.
    QCOMPARE(w->dataPageShown(), start >= 0);
    const int before = w->undoStack()->count();
    const QString opened = w->documentText();

    // Keys in an open inspector edit stay there.
    PropertyInspector *shown = w->dataPageShown() ? w->dataInspect() : w->moduleInspect();
    QVERIFY(shown->startEdit(w->dataPageShown() ? QStringLiteral("rowCaption") : QStringLiteral("rowSP_OnAdd")));
    QWidget *typing = shown->editor();
    QVERIFY(typing);
    QTest::keyClick(typing, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(names(w).join(QString()), QStringLiteral("ABC"));
    shown->cancelEdit();

    // Now on the surface: the key walks, moves or deletes, and the order and step count must match
    // the row.
    QTest::keyClick(w->surface(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(names(w).join(QString()), order);
    QCOMPARE(w->undoStack()->count(), before + steps);
    if (current.isEmpty()) {
        QVERIFY(!w->dataPageShown());
    } else {
        QVERIFY(w->dataPageShown());
        QCOMPARE(w->currentField()->name(), current);
        QCOMPARE(w->dataInspect()->text(QStringLiteral("rowName")), current);
        QCOMPARE(w->surface()->marked(), (QList<QWidget *>{label(w, w->currentField()), editor(w, w->currentField())}));
    }
    // The surface shows the order: each field below or right of the one before.
    for (int i = 1; i < w->model()->fields().count(); ++i) {
        const QRect a = editor(w, w->model()->fields().at(i - 1))->geometry();
        const QRect b = editor(w, w->model()->fields().at(i))->geometry();
        QVERIFY(b.top() > a.top() || (b.top() == a.top() && b.left() > a.left()));
    }
    // Undoing the key's step restores the document text exactly, and the field that was moved
    // stays current.
    if (steps) {
        tool(w, "actUndo")->trigger();
        QCOMPARE(w->documentText(), opened);
        QCOMPARE(names(w).join(QString()), QStringLiteral("ABC"));
        if (!current.isEmpty())
            QCOMPARE(w->currentField()->name(), current);
    }
}

// Many fields: their widgets are found by name, clicks reach each of them, the canvas keeps a short
// list of children, and undoing the adds leaves no empty groups behind.
void TestDesigner::manyFieldsOnTheSurface()
{
    TeditWorkFlowFrm *w = openShown();
    QVERIFY(w);
    QWidget *canvas = w->surface()->canvas();
    // The count before adding, so the checks hold whatever a new module starts with.
    const int before = w->model()->fields().count();
    const int added = 150;
    // 150 fields, alternating text and integer.
    for (int i = 0; i < added; ++i)
        QVERIFY(w->AddFieldOfKind(i % 2 ? FieldKind::IntBox : FieldKind::TextBox));
    TWorkFlowControls &fields = w->model()->fields();
    QCOMPARE(fields.count(), before + added);
    QCOMPARE(canvasFields(w), before + added);
    // The widgets sit in sampleGroup containers, so the canvas keeps fewer than 20 direct children
    // however many fields there are.
    QVERIFY(canvas->children().size() < 20);
    // The first, the middle and the last field are checked.
    for (TWorkFlowControl *f : {fields.at(0), fields.at(before + added / 2), fields.at(fields.count() - 1)}) {
        // Lookup by object name from the window finds the same widgets, whatever group holds them.
        QCOMPARE(w->findChild<QWidget *>(label(w, f)->objectName()), label(w, f));
        QCOMPARE(w->findChild<QWidget *>(editor(w, f)->objectName()), editor(w, f));
        QVERIFY(w->surface()->onCanvas(label(w, f)));
        // Canvas coordinates, whichever group the widgets are in.
        w->surface()->ensureVisible(editor(w, f)->geometry().center().x(), editor(w, f)->geometry().center().y());
        clickOn(w, editor(w, f));
        QCOMPARE(w->currentField(), f);
        QVERIFY(w->surface()->markFrame()->geometry().contains(editor(w, f)->geometry()));
        clickOn(w, label(w, fields.at(0)));
        QCOMPARE(w->currentField(), fields.at(0));
    }
    // The last field lies below all the others, and the canvas reaches down to it.
    QCoreApplication::processEvents();
    QVERIFY(canvas->height() > editor(w, fields.at(fields.count() - 1))->geometry().bottom());

    // Undoing the last ten adds must not leave more groups than there were, so emptied groups go
    // away or get reused.
    const int groups = canvas->findChildren<QWidget *>(QStringLiteral("sampleGroup")).size();
    for (int i = 0; i < 10; ++i)
        w->undoStack()->undo();
    QCoreApplication::processEvents();
    QCOMPARE(w->model()->fields().count(), before + added - 10);
    QCOMPARE(canvasFields(w), before + added - 10);
    QVERIFY(canvas->findChildren<QWidget *>(QStringLiteral("sampleGroup")).size() <= groups);
}

TeditWorkFlowFrm *TestDesigner::openLarge(int count)
{
    // Twelve kinds, cycled by i % 12, so every kind appears many times.
    static const char *const kinds[] = {"TextBox",         "IntBox",    "DropDownList",  "FloatBox",
                                        "TextBox",         "CheckBoxs", "DateSelectBox", "AddOnFiles",
                                        "MutiLineTextBox", "TextBox",   "SubTable",      "IntBox"};
    QString text = QStringLiteral("<WorkFlowModule><Data>");
    for (int i = 0; i < count; ++i) {
        // Every index with i % 7 == 3 (3, 10, 17, …) gets a caption too long for its place; the
        // others get 字段i. Names run from F0 to Fcount-1.
        const QString caption = i % 7 == 3
                                    ? QStringLiteral("一个放不下的很长很长很长很长很长很长很长很长的标题%1").arg(i)
                                    : QStringLiteral("字段%1").arg(i);
        text += QStringLiteral("<Data-Field><type>%1</type><name>F%2</name><caption>%3</caption></Data-Field>")
                    .arg(QLatin1String(kinds[i % 12]))
                    .arg(i)
                    .arg(caption);
    }
    text += QStringLiteral("</Data></WorkFlowModule>");
    // The document is written straight into system_Modules with a bound value, before opening, so
    // the designer reads it as stored.
    QSqlQuery q(appWindows().DMFrm->database());
    q.prepare(QStringLiteral("update system_Modules set Configuration = ? where name = 'KHGL'"));
    q.addBindValue(text);
    // Null if the update fails; callers QVERIFY the result.
    if (!q.exec())
        return nullptr;
    return openShown();
}

// Only the fields in or near the view have widgets; what the view shows is the same picture as
// when every field has them, wherever the surface is scrolled and however wide it is.
void TestDesigner::aLargeModuleLooksWhole_data()
{
    QTest::addColumn<QString>("view");
    QTest::newRow("at the top") << "top";
    QTest::newRow("scrolled to the middle") << "middle";
    QTest::newRow("scrolled to the end") << "end";
    QTest::newRow("made narrower") << "narrower";
}

void TestDesigner::aLargeModuleLooksWhole()
{
    QFETCH(QString, view);
    // Three hundred fields, far more than one view shows.
    TeditWorkFlowFrm *w = openLarge(300);
    QVERIFY(w);
    DesignSurface *surface = w->surface();
    QScrollBar *bar = surface->verticalScrollBar();
    // The scroll range exceeds ten viewport heights, so most fields lie far outside the view.
    QVERIFY(bar->maximum() > 10 * surface->viewport()->height());
    if (view == QLatin1String("middle"))
        surface->setScrollY(bar->maximum() / 2);
    else if (view == QLatin1String("end"))
        surface->setScrollY(bar->maximum());
    else if (view == QLatin1String("narrower"))
        w->parentWidget()->resize(w->parentWidget()->width() - 250, w->parentWidget()->height());
    // Until the layout the change asked for has been done.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The picture taken while only some fields have widgets.
    const QImage seen = surface->viewport()->grab().toImage();

    TWorkFlowControls &fields = w->model()->fields();
    int made = 0;
    // Counts the fields that already have widgets: at least one, and fewer than a third. With 300
    // fields that means under 100.
    for (int i = 0; i < fields.count(); ++i)
        made += FieldBoard<TWorkFlowControl>::hasSamples(fields.at(i));
    QVERIFY2(made > 0 && made < fields.count() / 3, qPrintable(QString::number(made)));

    // Makes the widgets of every field. The view must then look exactly as it did before.
    QCOMPARE(canvasFields(w), fields.count());
    QCoreApplication::processEvents();
    QVERIFY(surface->viewport()->grab().toImage() == seen);
}

// A field out of sight is found by name, placed where the layout puts it; scrolled into sight it
// is clicked, dragged and renamed as any other.
void TestDesigner::fieldsOutOfSightAnswerAsTheOthers()
{
    TeditWorkFlowFrm *w = openLarge(300);
    QVERIFY(w);
    DesignSurface *surface = w->surface();
    TWorkFlowControls &fields = w->model()->fields();
    TWorkFlowControl *last = fields.at(fields.count() - 1);
    // The last field, F299, has no widgets at opening.
    QVERIFY(!FieldBoard<TWorkFlowControl>::hasSamples(last));
    // Looking up a widget by name makes it. The label gets its usual object name and the field's
    // caption.
    auto *lastLabel = qobject_cast<QLabel *>(w->board().sampleNamed(last->labelId()));
    QVERIFY(lastLabel);
    QCOMPARE(lastLabel->objectName(), QStringLiteral("lblF299"));
    QCOMPARE(lastLabel->text(), last->caption());
    // The editor found by name is the same widget editor() returns, lies on the canvas, and is
    // also found by findChild from the window.
    QWidget *lastEditor = w->board().sampleNamed(QStringLiteral("edtF299"));
    QCOMPARE(lastEditor, editor(w, last));
    QVERIFY(surface->onCanvas(lastEditor));
    QVERIFY(w->findChild<QWidget *>(QStringLiteral("edtF299")) == lastEditor);
    const QRect placed = lastEditor->geometry();
    // A full Arrange leaves the editor where it was placed when made, so on-demand widgets start
    // at their layout position.
    w->board().Arrange();
    QCOMPARE(lastEditor->geometry(), placed);
    // An unknown name yields null rather than a new widget.
    QVERIFY(!w->board().sampleNamed(QStringLiteral("edtNOSUCH")));

    // A text field near the end, without widgets until the scroll brings it into sight.
    TWorkFlowControl *field = nullptr;
    // Walks back from five before the end to the first TextBox. With the kinds cycle, 295, 294 and
    // 293 are other kinds, and 292 % 12 = 4 is a TextBox, so F292.
    for (int i = fields.count() - 5; !field && i > 0; --i)
        if (fields.at(i)->kind() == FieldKind::TextBox)
            field = fields.at(i);
    QVERIFY(field && !FieldBoard<TWorkFlowControl>::hasSamples(field));
    // Scrolling to the end gives the field widgets at once, before any event is processed.
    surface->setScrollY(surface->verticalScrollBar()->maximum());
    QVERIFY(FieldBoard<TWorkFlowControl>::hasSamples(field));
    QCoreApplication::processEvents();
    // Clicking the editor of a field whose widgets were just made selects it and marks both
    // widgets.
    clickOn(w, editor(w, field));
    QCOMPARE(w->currentField(), field);
    QCOMPARE(surface->marked(), (QList<QWidget *>{label(w, field), editor(w, field)}));

    // Its label dragged onto the left of the first field whose label shows at the top of the view.
    TWorkFlowControl *target = nullptr;
    // The first field with widgets whose labelLeft is 20 and whose label is at least 10 pixels
    // below the top of the view.
    for (int i = 0; !target && i < fields.count(); ++i) {
        TWorkFlowControl *f = fields.at(i);
        if (FieldBoard<TWorkFlowControl>::hasSamples(f) && f->geometry().labelLeft == 20 &&
            surface->clientGeometry(label(w, f)).top() >= 10)
            target = f;
    }
    QVERIFY(target && target != field);
    const int to = fields.IndexOfField(target);
    // Five pixels in from the left, one pixel below the target label's top.
    const QPoint dropAt(5, surface->clientGeometry(label(w, target)).top() + 1);
    // The surface hands the drag it starts to this runner, which delivers it at dropAt on the
    // viewport instead of running a platform drag.
    setDragRunner([&](QDrag *drag, Qt::DropActions actions) {
        return deliverDrop(surface->viewport(), dropAt, drag->mimeData(), actions);
    });
    QWidget *top = w->window();
    // Mouse events go to the top-level window, so the point is converted from canvas to viewport
    // coordinates and then to the window.
    const QPoint from = surface->toClient(label(w, field)->geometry().center());
    const auto onWindow = [&](const QPoint &client) { return surface->viewport()->mapTo(top, client); };
    QTest::mousePress(top->windowHandle(), Qt::LeftButton, {}, onWindow(from));
    // Moving further than the drag distance starts the drag, and the runner completes it within
    // this move.
    QTest::mouseMove(top->windowHandle(), onWindow(from + QPoint(0, QApplication::startDragDistance() + 4)));
    QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {}, onWindow(from));
    // The runner is cleared so later drags in this test run do not reuse it.
    setDragRunner({});
    // The field takes the target's index, and the target moves one place down.
    QCOMPARE(fields.IndexOfField(field), to);
    QCOMPARE(fields.at(to + 1), target);

    // A rename after the move renames the label and editor widgets and updates the editor's text.
    edit(w, QStringLiteral("rowName"), QStringLiteral("MOVED"));
    QCOMPARE(label(w, field)->objectName(), QStringLiteral("lblMOVED"));
    QCOMPARE(editor(w, field)->objectName(), QStringLiteral("edtMOVED"));
    QCOMPARE(qobject_cast<QLineEdit *>(editor(w, field))->text(), QStringLiteral("MOVED"));
}

void TestDesigner::ctrlClickSelectsSeveral()
{
    TeditWorkFlowFrm *w = openShown();
    QVERIFY(w);
    addNamedFields(w, QStringLiteral("ABCD"));
    const auto at = [w](int i) { return w->model()->fields().at(i); };
    clickOn(w, editor(w, at(0)));
    // A Ctrl+click on a label adds its field just as one on an editor does.
    ctrlClickOn(w, label(w, at(2)));
    ctrlClickOn(w, editor(w, at(3)));
    QCOMPARE(w->selectedFields(), (QList<TWorkFlowControl *>{at(0), at(2), at(3)}));
    // The field added last becomes current.
    QCOMPARE(w->currentField(), at(3));
    // The current field has the mark, the others of the selection an outline each.
    QCOMPARE(w->surface()->marked(), (QList<QWidget *>{label(w, at(3)), editor(w, at(3))}));
    QCOMPARE(selectionFrames(w), 2);
    // Ctrl+click on a selected field takes it out; a plain click selects that one alone.
    ctrlClickOn(w, editor(w, at(3)));
    QCOMPARE(w->selectedFields(), (QList<TWorkFlowControl *>{at(0), at(2)}));
    QCOMPARE(w->currentField(), at(2));
    QCOMPARE(selectionFrames(w), 1);
    ctrlClickOn(w, editor(w, at(3)));

    // Up together, as one step: A stays on top, C and D close up behind it.
    const int steps = w->undoStack()->count();
    // A is at the top and stays. C moves up past B, giving ACBD, then D moves past B, giving ACDB.
    // It is one step.
    QTest::keyClick(w->surface(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(names(w).join(QString()), QStringLiteral("ACDB"));
    // Moved down together: D passes B, then C, then A, which turns ACDB into BACD.
    QTest::keyClick(w->surface(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(names(w).join(QString()), QStringLiteral("BACD"));
    QCOMPARE(w->undoStack()->count(), steps + 2);
    // The current field has the mark, and the two other selected fields have an outline each.
    QCOMPARE(selectionFrames(w), 2);
    // Deleted together, as one step; one undo brings all three back.
    QTest::keyClick(w->surface(), Qt::Key_Delete);
    QCOMPARE(names(w), QStringList{"B"});
    QCOMPARE(selectionFrames(w), 0);
    QCOMPARE(w->undoStack()->count(), steps + 3);
    tool(w, "actUndo")->trigger();
    QCOMPARE(names(w).join(QString()), QStringLiteral("BACD"));
    // One undo restores BACD with all three selected again.
    QCOMPARE(w->selectedFields().size(), 3);

    // A plain click on B, now at index 0, selects it alone and removes every outline.
    clickOn(w, editor(w, at(0)));
    QCOMPARE(w->selectedFields(), QList<TWorkFlowControl *>{at(0)});
    QCOMPARE(selectionFrames(w), 0);
}

void TestDesigner::aDraftComesBackIntoTheDesigner()
{
    TeditWorkFlowFrm *w = openFromSearch(QStringLiteral("KHGL"));
    QVERIFY(w);
    // Two fields, A and B, left unsaved.
    addNamedFields(w, QStringLiteral("AB"));
    const QString unsaved = w->documentText();
    // Esc closes without asking; the unsaved fields wait for the next opening.
    QTest::keyPress(w->surface(), Qt::Key_Escape);
    QTest::keyRelease(w->surface(), Qt::Key_Escape);
    QTRY_VERIFY(appWindows().mainFrm->mdiArea()->subWindowList().isEmpty());
    test::MessageRecorder boxes;
    TeditWorkFlowFrm *again = nullptr;
    const QSqlDatabase db = appWindows().DMFrm->database();
    // The draft is keyed by the database's host and name joined with a slash, plus the module
    // name, and holds exactly the unsaved text.
    const std::optional<Draft> draft = DraftStore().read(db.hostName() + u'/' + db.databaseName(), "KHGL");
    QVERIFY(draft);
    QCOMPARE(draft->text, unsaved);
    // Reopening asks whether to restore the draft, quoting the time it was written in the
    // yyyy-MM-dd HH:mm:ss format; the answer is Yes.
    boxes.expect(QStringLiteral("确认"),
                 QStringLiteral("发现未保存的修改（%1），是否恢复?")
                     .arg(draft->written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                 MsgYes);
    again = openFromSearch(QStringLiteral("KHGL"));
    QVERIFY(again);
    VERIFY_MESSAGES(boxes);
    QCOMPARE(names(again), (QStringList{"A", "B"}));
    QCOMPARE(canvasFields(again), 2);
    QCOMPARE(again->documentText(), unsaved);
    // The restored window differs from what is stored, so its caption carries the *.
    QVERIFY(again->windowTitle().endsWith(u'*'));
    // Undone, the window is the stored module again.
    tool(again, "actUndo")->trigger();
    QVERIFY(names(again).isEmpty());
    QVERIFY(!again->windowTitle().endsWith(u'*'));
}

// Creates the application and runs every test slot of TestDesigner.
QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
