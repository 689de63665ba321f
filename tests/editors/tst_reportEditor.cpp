/*
 * Tests the report-module editor window against a fresh program folder, logged in anew for every
 * test. Each test stores a module row with a given configuration document, then opens it through
 * the editor registry or the module search. It drives the window's widgets, keys, undo stack and
 * modal dialogs, and compares the grid, the inspector, the stored document, the message boxes and
 * the draft file. The helpers turn the grid and the editors into "|"-joined rows, so a whole state
 * compares as one string. When started with kEditUntilKilled, the same executable becomes the
 * child program that draftAfterKill kills, and main checks for that switch before any test runs.
 */
#include "TestSupport.h"
#include "app/AppWindows.h"
#include "app/mainFrm.h"
#include "app/selServer.h"
#include "catalogue/openModule.h"
#include "checks/model/CatalogueCheck.h"
#include "editors/ReportTrialRun.h"
#include "editors/checkCatalogue.h"
#include "editors/editReportModule.h"
#include "rules/RuleEditors.h"
#include "rules/SectionGrid.h"
#include "rules/editReportAuth.h"
#include "store/DM.h"
#include "store/Drafts.h"
#include "store/catalogueOps.h"
#include "store/codes.h"
#include "store/paths.h"
#include "widgets/PropertyInspector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QUndoStack>
#include <QUndoView>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

using namespace quorel;

namespace {
// Text of the information box expected after every successful save. Each save in these tests
// expects it and then checks it was shown.
const QString kSaved = QStringLiteral("配置信息保存成功!");
// Question expected when the window is closed by the toolbar or the frame; the recorded answer
// decides whether the window stays.
const QString kAsk = QStringLiteral("未保存的信息不会更新到服务器，确定关闭吗?");
// Second question of a draft offer, expected only when the module was saved again after the draft
// began, and only when a test row gives a second answer.
const QString kSavedSince = QStringLiteral("模块在这些修改之后又保存过，恢复将替换那次保存的内容。仍然恢复吗?");
// The switch that makes this executable the program draftAfterKill kills.
const char kEditUntilKilled[] = "--edit-until-killed";

// Builds one Data-Field element. `more` is inserted raw after the title, so callers pass extra
// child elements through it. No argument is escaped, so each must already be valid XML text.
QString column(const QString &field, const QString &title, const QString &more = QString())
{
    // The multi-argument arg fills %1 to %3 in one pass, so a "%2" inside a field name is not
    // substituted again.
    return QStringLiteral("<Data-Field><fieldName>%1</fieldName><title>%2</title>%3</Data-Field>")
        .arg(field, title, more);
}
// A column in the completed form that opening and saving write: width 100, face, size 9 and sum
// flag, in that order. With the defaults, complete("a","A") equals what saving a bare
// column("a","A") stores (see documents_data).
QString complete(const QString &field, const QString &title, const QString &face = QStringLiteral("宋体"),
                 const QString &sum = QStringLiteral("false"))
{
    return column(field, title,
                  QStringLiteral("<width>100</width><fontName>%1</fontName><fontSize>9</fontSize><displaySum>%2</"
                                 "displaySum>")
                      .arg(face, sum));
}
// Wraps children in the report root; report("") is an empty root, which a stored compact root
// prints as "<ReportModule/>".
QString report(const QString &inner)
{
    return QStringLiteral("<ReportModule>") + inner + QStringLiteral("</ReportModule>");
}
} // namespace

// Each private slot with a _data partner runs once per table row; QtTest calls init before and
// cleanup after every row, so no test sees another's module rows, windows or drafts.
class TestReportEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void documents_data();
    void documents();
    void closing_data();
    void closing();
    void brokenDocument_data();
    void brokenDocument();
    void aUsersPath();
    void undoRedo_data();
    void undoRedo();
    void undoKeysAndHistory();
    void undoKeepsTheCurrentColumn();
    void drafts_data();
    void drafts();
    void draftAfterKill();
    void checkWindow();
    void checkUnsavedDocument();
    void trialRun_data();
    void trialRun();
    void trialRunStops_data();
    void trialRunStops();

private:
    void createReport(const QString &name, const QString &configuration);
    QString stored(const QString &name);
    TeditReportModuleFrm *open(const QString &name);
    TeditReportModuleFrm *openFromSearch(const QString &name);
    static QStringList gridRows(TeditReportModuleFrm *w);
    static QString editorRow(TeditReportModuleFrm *w);
    static QString shown(TeditReportModuleFrm *w);
    static QString draftFile(const QString &module);
    static QString offerText(const QString &module);

    // The per-test program folder, owned here and released in cleanup only after the windows are
    // gone.
    std::unique_ptr<test::ProgramDir> m_dir;
};

// Each test starts from a new folder and a logged-in application; a failed login aborts this init
// and the test.
void TestReportEditor::init()
{
    m_dir = std::make_unique<test::ProgramDir>();
    QVERIFY(test::startLoggedIn(*m_dir, QString(), true));
    // Without this factory the registry has no way to build a report editor, and open and
    // openFromSearch would return null.
    appWindows().editors->registerEditor(ReportModule, [](TDMFrm *dm, QWidget *parent) {
        return new TeditReportModuleFrm(dm, appWindows().ruleEditors, parent);
    });
}

void TestReportEditor::cleanup()
{
    // Windows are destroyed before the folder is removed, so no window still uses files in it.
    destroyAppWindows();
    m_dir.reset();
}

// QVERIFY inside a void helper only returns from the helper: a failed insert records the failure,
// but the caller goes on.
void TestReportEditor::createReport(const QString &name, const QString &configuration)
{
    QVERIFY(test::createModuleRow(name, QStringLiteral("销售报表"), ReportModule, configuration));
}

// The stored document's root as compact text, whatever declaration the writer put before it.
QString TestReportEditor::stored(const QString &name)
{
    // Compact root text lets a stored document be compared with report(...) strings and with
    // rootText of a window's text.
    return test::storedRoot(name);
}

TeditReportModuleFrm *TestReportEditor::open(const QString &name)
{
    // qobject_cast yields null when the registry opens nothing or a window of another type;
    // brokenDocument relies on the null.
    return qobject_cast<TeditReportModuleFrm *>(appWindows().editors->open(name, ReportModule));
}

TeditReportModuleFrm *TestReportEditor::openFromSearch(const QString &name)
{
    return test::openFromSearch<TeditReportModuleFrm>(name);
}

// Grid rows are counted from 1 here, up to and including rowCount, so the last string is the
// trailing blank row, "|||||" for six columns.
QStringList TestReportEditor::gridRows(TeditReportModuleFrm *w)
{
    QStringList rows;
    // Example: a bare column("a","A") reads back as "a|A|100|宋体|9|×", the completed defaults.
    for (int r = 1; r <= w->grid()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < w->grid()->columnCount(); ++c)
            cells << w->grid()->cell(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

// The column editors' values as the grid would show them.
QString TestReportEditor::editorRow(TeditReportModuleFrm *w)
{
    // Same order as the grid's six columns, with the checkbox mapped to the grid's marks, so the
    // result compares directly with one gridRows entry.
    return QStringList{
        w->edtFieldName()->text(), w->edtTitle()->text(),
        w->edtWidth()->text(),     w->edtFontName()->currentText(),
        w->edtFontSize()->text(),  w->chkDispSum()->isChecked() ? QStringLiteral("√") : QStringLiteral("×")}
        .join(u'|');
}

// What the window shows of its document: the grid and the inspector.
QString TestReportEditor::shown(TeditReportModuleFrm *w)
{
    // The four inspector rows are appended after the grid rows, so undo and redo checks cover both
    // parts of the window in one comparison.
    QStringList s = gridRows(w);
    for (const char *row : {"rowSelectSQL", "rowReportHeader", "rowWidth", "rowHeight"})
        s << w->dataInspect()->text(QLatin1String(row));
    return s.join(u'\n');
}

namespace {
// Drafts are keyed by the connection's host and database plus the module name; the tests expect
// the editor's draft file under this key.
QString catalogueKey()
{
    const QSqlDatabase db = appWindows().DMFrm->database();
    return db.hostName() + u'/' + db.databaseName();
}

QAction *tool(QWidget *w, const char *name)
{
    // Searches all descendants by object name and yields null when no action has that name.
    return w->findChild<QAction *>(QLatin1String(name));
}

// A document's root as compact text, as storedRoot gives a stored one.
QString rootText(const QString &document)
{
    // An unparseable text returns a marked copy of the input, so a comparison fails and shows what
    // was given.
    QDomDocument doc;
    if (!doc.setContent(document))
        return QStringLiteral("unreadable: ") + document;
    QString text;
    QTextStream out(&text);
    // An indent of -1 writes the element with no added whitespace, the same compact form that
    // storedRoot gives.
    doc.documentElement().save(out, -1);
    return text;
}
} // namespace

QString TestReportEditor::draftFile(const QString &module)
{
    // Path of the draft file for the module; tests check only whether it exists.
    return DraftStore().fileOf(catalogueKey(), module);
}

// The question the opening asks about the module's draft, with the time the draft was written.
QString TestReportEditor::offerText(const QString &module)
{
    // With no draft the placeholder is returned, so an expectation built from it can never match a
    // real box.
    const std::optional<Draft> draft = DraftStore().read(catalogueKey(), module);
    if (!draft)
        return QStringLiteral("<no draft>");
    // The time is formatted to the second, as the offer shows it; the draft must be written before
    // this is called.
    return QStringLiteral("发现未保存的修改（%1），是否恢复?")
        .arg(draft->written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// Each row gives the stored configuration, one scripted action, the entry rows expected afterwards
// (without the blank row), the 1-based current entry (0 for none) and the document a save then
// stores.
void TestReportEditor::documents_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("grid"); // the entries; the blank row is checked apart
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("saved");

    const QString three = column("a", "A") + column("b", "B") + column("c", "C");
    // An empty root has no Data; saving at once adds an empty one.
    QTest::newRow("a new module shows nothing and gains an empty Data when saved at once")
        << report("") << "" << QStringList() << 0 << report("<Data/>");
    QTest::newRow("a column lacking values is shown with defaults and completed")
        << report("<Other>x</Other><Data>" + column("a", "A") + "</Data>") << "" << QStringList{"a|A|100|宋体|9|×"} << 1
        << report("<Other>x</Other><Data>" + complete("a", "A") + "</Data>");
    // Empty Data-Field elements, self-closing or not, are dropped from both the grid and the saved
    // document.
    QTest::newRow("a column without children leaves the grid and the document")
        << report("<Data><Data-Field/>" + column("a", "A") + "<Data-Field></Data-Field></Data>") << ""
        << QStringList{"a|A|100|宋体|9|×"} << 1 << report("<Data>" + complete("a", "A") + "</Data>");
    // Completion appends what is missing after what the column already holds.
    QTest::newRow("TRUE counts as a total, checks the box and is written back as true")
        << report("<Data>" + column("a", "A", "<displaySum>TRUE</displaySum>") + "</Data>") << "modify first"
        << QStringList{"a|A|100|宋体|9|√"} << 1
        << report(
               "<Data>" +
               column(
                   "a", "A",
                   "<displaySum>true</displaySum><width>100</width><fontName>宋体</fontName><fontSize>9</fontSize>") +
               "</Data>");
    // The stored face is kept even though the font box would not list it; the missing children are
    // appended after it.
    QTest::newRow("a face that is not installed is kept as stored")
        << report("<Data>" + column("a", "A", "<fontName>NoSuchFace</fontName>") + "</Data>") << "modify first"
        << QStringList{"a|A|100|NoSuchFace|9|×"} << 1
        << report("<Data>" +
                  column("a", "A",
                         "<fontName>NoSuchFace</fontName><width>100</width><fontSize>9</fontSize><displaySum>false</"
                         "displaySum>") +
                  "</Data>");
    const QString threeComplete =
        report("<Data>" + complete("a", "A") + complete("b", "B") + complete("c", "C") + "</Data>");
    const QStringList threeRows{"a|A|100|宋体|9|×", "b|B|100|宋体|9|×", "c|C|100|宋体|9|×"};
    // The blank row after the entries is never current: with it highlighted nothing is.
    QTest::newRow("the trailing blank row leaves the editors and is no current entry")
        << report("<Data>" + three + "</Data>") << "select second, then blank" << threeRows << 0 << threeComplete;
    // Ctrl+W with the blank row highlighted must not delete the entry the editors still show.
    QTest::newRow("with the trailing blank row highlighted Ctrl+W deletes nothing")
        << report("<Data>" + three + "</Data>") << "select second, then blank, then delete" << threeRows << 0
        << threeComplete;
    QTest::newRow("with the trailing blank row highlighted Ctrl+C modifies nothing")
        << report("<Data>" + three + "</Data>") << "select second, then blank, then modify" << threeRows << 0
        << threeComplete;
    // The first entry is highlighted at opening, and the editors show it: 修改 changes only what
    // was retyped.
    QTest::newRow("retitling the highlighted first entry at opening changes only its title")
        << report("<Data>" + three + "</Data>") << "retitle at once"
        << QStringList{"a|A2|100|宋体|9|×", "b|B|100|宋体|9|×", "c|C|100|宋体|9|×"} << 1
        << report("<Data>" + complete("a", "A2") + complete("b", "B") + complete("c", "C") + "</Data>");
    QTest::newRow("delete with an empty list does nothing")
        << report("<Data/>") << "delete" << QStringList() << 0 << report("<Data/>");
    // Deleting the second of three leaves a and c, and the current entry returns to 1.
    QTest::newRow("Ctrl+W removes the current column and makes the first current")
        << report("<Data>" + three + "</Data>") << "delete second"
        << QStringList{"a|A|100|宋体|9|×", "c|C|100|宋体|9|×"} << 1
        << report("<Data>" + complete("a", "A") + complete("c", "C") + "</Data>");
    // The new column goes to the end with its own width 120 and total; the current entry stays the
    // first.
    QTest::newRow("adding to three makes the first current, not the fourth")
        << report("<Data>" + three + "</Data>") << "add"
        << QStringList{"a|A|100|宋体|9|×", "b|B|100|宋体|9|×", "c|C|100|宋体|9|×", "d|D|120|宋体|9|√"} << 1
        << report("<Data>" + complete("a", "A") + complete("b", "B") + complete("c", "C") +
                  column("d", "D",
                         "<width>120</width><fontName>宋体</fontName><fontSize>9</fontSize>"
                         "<displaySum>true</displaySum>") +
                  "</Data>");
    // Both required fields are checked in turn, field name first; the document stays as opened.
    QTest::newRow("add without a field name or title asks for it and changes nothing")
        << report("") << "add empty" << QStringList() << 0 << report("<Data/>");
    // An inspector edit writes reportHeader, width and height together, empty ones as empty
    // elements.
    QTest::newRow("editing only the width also writes header and height")
        << report("") << "inspector width" << QStringList() << 0
        << report("<Data/><reportHeader/><width>300</width><height/>");
    // The pop-up's text lands in selectSQL before the other inspector rows.
    QTest::newRow("the SQL pop-up writes selectSQL, then the other rows as any inspector edit")
        << report("") << "sql" << QStringList() << 0
        << report("<Data/><selectSQL>select * from t</selectSQL><reportHeader/><width/><height/>");
}

void TestReportEditor::documents()
{
    // QFETCH takes the current row's value of each column declared in documents_data.
    QFETCH(QString, configuration);
    QFETCH(QString, action);
    QFETCH(QStringList, grid);
    QFETCH(int, current);
    QFETCH(QString, saved);
    createReport(QStringLiteral("BB"), configuration);
    TeditReportModuleFrm *w = open(QStringLiteral("BB"));
    QVERIFY(w);
    test::MessageRecorder boxes;

    // Clicking row 1 loads the editors. The sum box must follow a TRUE in the stored text, and the
    // font box must show the stored face from grid column 3 even when it is not installed; then
    // the change is applied through bsSkinSpeedButton2Click.
    if (action == QLatin1String("modify first")) {
        w->grid()->clickRow(1);
        QCOMPARE(w->chkDispSum()->isChecked(), configuration.contains(QLatin1String("TRUE")));
        QCOMPARE(w->edtFontName()->currentText(), w->grid()->cell(1, 3));
        w->bsSkinSpeedButton2Click();
    } else if (action.startsWith(QLatin1String("select second, then blank"))) {
        // With three entries, grid row 4 is the blank row: clicking it after row 2 leaves the
        // editors on b, while the highlight moves to zero-based row 3.
        w->grid()->clickRow(2);
        w->grid()->clickRow(4);
        QCOMPARE(w->edtFieldName()->text(), QStringLiteral("b"));
        QCOMPARE(w->grid()->currentRow(), 3);
        // A changed title would show any modification, so an unchanged grid proves that the key
        // below did nothing.
        w->edtTitle()->setText(QStringLiteral("X"));
        // W for the delete variants, C for the others; no key at all when the action ends at the
        // blank row.
        const Qt::Key key = action.endsWith(QLatin1String("delete")) ? Qt::Key_W : Qt::Key_C;
        if (!action.endsWith(QLatin1String("blank"))) {
            QTest::keyPress(w->edtTitle(), key, Qt::ControlModifier);
            QTest::keyRelease(w->edtTitle(), key, Qt::ControlModifier);
        }
    } else if (action == QLatin1String("retitle at once")) {
        // No click first: the first entry is current from opening, so this retitles it.
        w->edtTitle()->setText(QStringLiteral("A2"));
        w->bsSkinSpeedButton2Click();
    } else if (action == QLatin1String("delete")) {
        // The delete runs on an empty Data and must leave it empty.
        w->bsSkinSpeedButton3Click();
    } else if (action == QLatin1String("delete second")) {
        w->grid()->clickRow(2);
        // After clicking row 2 the current entry is 2, so Ctrl+W removes b.
        QCOMPARE(w->currentEntry(), 2);
        QTest::keyPress(w->edtTitle(), Qt::Key_W, Qt::ControlModifier);
        QTest::keyRelease(w->edtTitle(), Qt::Key_W, Qt::ControlModifier);
    } else if (action == QLatin1String("add")) {
        // Width and total set here show up in the added row, while face and size keep the editors'
        // defaults.
        w->edtFieldName()->setText(QStringLiteral("d"));
        w->edtTitle()->setText(QStringLiteral("D"));
        w->edtWidth()->setValue(120);
        w->chkDispSum()->setChecked(true);
        w->bsSkinSpeedButton1Click();
    } else if (action == QLatin1String("add empty")) {
        // Each expect is met in order by the next box; the second click fails only on the title
        // once the field name is filled.
        boxes.expect(QStringLiteral("提示"), QStringLiteral("必须输入字段名"), MsgOk, MsgIcon::Information);
        w->bsSkinSpeedButton1Click();
        w->edtFieldName()->setText(QStringLiteral("d"));
        boxes.expect(QStringLiteral("提示"), QStringLiteral("必须输入标题"), MsgOk, MsgIcon::Information);
        w->bsSkinSpeedButton1Click();
        VERIFY_MESSAGES(boxes);
    } else if (action == QLatin1String("inspector width")) {
        // Setting the text alone changes nothing; the document is written only when
        // dataInspectEdited is called for that row.
        w->dataInspect()->setText(QStringLiteral("rowWidth"), QStringLiteral("300"));
        w->dataInspectEdited(QStringLiteral("rowWidth"));
    } else if (action == QLatin1String("sql")) {
        QSize size;
        // runModal handles the next modal dialog: it records its size, types the statement and
        // presses OK, and ran shows it was reached.
        auto driver = test::runModal([&size](QWidget *dialog) {
            size = dialog->size();
            dialog->findChild<QPlainTextEdit *>(QStringLiteral("memoTextEdit"))->setPlainText("select * from t");
            dialog->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        });
        w->dataInspect()->rowButton(QStringLiteral("rowSelectSQL"))->click();
        QVERIFY(driver->ran);
        // The SQL pop-up must open at least 400 by 300.
        QVERIFY(size.width() >= 400 && size.height() >= 300);
    }

    // Every grid ends with one blank row after the entries.
    QStringList expectedRows = grid;
    expectedRows << "|||||";
    QCOMPARE(gridRows(w), expectedRows);
    QCOMPARE(w->currentEntry(), current);
    // What is current is highlighted, and the editors show it.
    if (current >= 1) {
        QCOMPARE(w->grid()->currentRow(), current - 1);
        QCOMPARE(editorRow(w), expectedRows.value(current - 1));
    }
    // The save expects one box; VERIFY_MESSAGES fails if any expected box was not shown or an
    // unexpected one was.
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    w->saveButtonClick();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(stored(QStringLiteral("BB")), saved);
}

// An answer of 0 means no question is expected; closes says whether the window must be gone
// afterwards.
void TestReportEditor::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer"); // 0: no question
    QTest::addColumn<bool>("closes");
    QTest::newRow("Esc closes without asking") << "esc" << 0 << true;
    QTest::newRow("the lower 关闭 closes without asking") << "lower" << 0 << true;
    QTest::newRow("the toolbar's 关闭 asks, Yes closes") << "toolbar" << int(MsgYes) << true;
    QTest::newRow("the toolbar's 关闭 asks, No keeps it") << "toolbar" << int(MsgNo) << false;
    QTest::newRow("the frame's close button asks as well") << "frame" << int(MsgNo) << false;
}

void TestReportEditor::closing()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    createReport(QStringLiteral("BB"), report(""));
    TeditReportModuleFrm *w = open(QStringLiteral("BB"));
    QVERIFY(w);
    QPointer<QWidget> window = w;
    // One added column gives the window unsaved changes and a draft file.
    w->edtFieldName()->setText(QStringLiteral("a"));
    w->edtTitle()->setText(QStringLiteral("A"));
    w->bsSkinSpeedButton1Click();
    // The unsaved column is kept as a draft until the user gives it up.
    QVERIFY(QFile::exists(draftFile(QStringLiteral("BB"))));
    test::MessageRecorder boxes;
    if (answer)
        boxes.expect(QStringLiteral("确定"), kAsk, MsgButton(answer), MsgIcon::Question);
    if (how == QLatin1String("esc")) {
        // Esc in an open inspector edit only drops that edit.
        QVERIFY(w->dataInspect()->startEdit(QStringLiteral("rowReportHeader")));
        QTest::keyPress(w->dataInspect()->editor(), Qt::Key_Escape);
        QTest::keyRelease(w->dataInspect()->editor(), Qt::Key_Escape);
        QVERIFY(!w->dataInspect()->isEditing());
        QVERIFY(!window.isNull());
        // A second Escape, now in a line edit, closes the window without a question.
        QTest::keyPress(w->edtTitle(), Qt::Key_Escape);
        QTest::keyRelease(w->edtTitle(), Qt::Key_Escape);
    } else if (how == QLatin1String("lower")) {
        w->findChild<QPushButton *>(QStringLiteral("bsSkinSpeedButton4"))->click();
    } else if (how == QLatin1String("toolbar")) {
        w->findChild<QAction *>(QStringLiteral("closeButton"))->trigger();
    } else {
        // The first MDI subwindow is the editor's frame; closing it asks the same question as the
        // toolbar.
        appWindows().mainFrm->mdiArea()->subWindowList().value(0)->close();
    }
    VERIFY_MESSAGES(boxes);
    // QTRY polls, since the window may be deleted only after the event loop runs.
    QTRY_COMPARE(window.isNull(), closes);
    // The MDI area must be empty exactly when the window closed.
    QCOMPARE(appWindows().mainFrm->mdiArea()->subWindowList().isEmpty(), closes);
    // Whatever closed, nothing was written.
    QCOMPARE(stored(QStringLiteral("BB")), QStringLiteral("<ReportModule/>"));
    // Yes to the question gives the work up, draft and all; No keeps both.
    if (answer)
        QCOMPARE(QFile::exists(draftFile(QStringLiteral("BB"))), answer == MsgNo);
}

void TestReportEditor::brokenDocument_data()
{
    QTest::addColumn<QString>("configuration");
    // Both a document that does not parse and one with another root must be refused.
    QTest::newRow("not well-formed") << "<ReportModule><Data>";
    QTest::newRow("another type's root") << "<AddOnModule></AddOnModule>";
}

void TestReportEditor::brokenDocument()
{
    QFETCH(QString, configuration);
    createReport(QStringLiteral("BB"), configuration);
    test::MessageRecorder boxes;
    // Opening fails, showing exactly one error box whose text starts with the module name.
    QVERIFY(!open(QStringLiteral("BB")));
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().value(0).caption, QStringLiteral("错误"));
    QVERIFY(boxes.requests().value(0).text.startsWith(QStringLiteral("模块BB的配置信息无法读取")));
    boxes.clear();
    // No window is left open, and the stored configuration is unchanged byte for byte.
    QVERIFY(appWindows().mainFrm->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(test::queryRows(appWindows().DMFrm, "select Configuration from system_Modules where name='BB'"),
             QStringList{configuration});
}

// A session as a user would run it: search, open two reports, edit by mouse and keys, save, close
// with Escape and reopen.
void TestReportEditor::aUsersPath()
{
    createReport(QStringLiteral("BB"), report(""));
    createReport(QStringLiteral("CC"), report(""));
    TeditReportModuleFrm *w = openFromSearch(QStringLiteral("BB"));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("配置报表模块 BB:销售报表"));
    // A new column's editors start at face 宋体, width 100 and size 9.
    QCOMPARE(w->edtFontName()->currentText(), QStringLiteral("宋体"));
    QCOMPARE(w->edtWidth()->value(), 100);
    QCOMPARE(w->edtFontSize()->value(), 9);
    // Another report beside it keeps its own document.
    TeditReportModuleFrm *other = openFromSearch(QStringLiteral("CC"));
    // A second module gets its own window rather than reusing the first.
    QVERIFY(other && other != w);
    QCOMPARE(appWindows().mainFrm->mdiArea()->subWindowList().size(), 2);
    test::MessageRecorder boxes;

    // The report header is edited in the inspector and must survive the save and reopen below.
    w->dataInspect()->setText(QStringLiteral("rowReportHeader"), QStringLiteral("月度销售"));
    w->dataInspectEdited(QStringLiteral("rowReportHeader"));
    // The permission editor works on the section it is handed, appended on first use.
    auto driver = test::runModal([](QWidget *d) {
        // The modal must be the permission editor; it is cancelled at once.
        QVERIFY(qobject_cast<TeditReportAuthFrm *>(d));
        qobject_cast<QDialog *>(d)->reject();
    });
    // The button of dataInspectRow8 opens the permission editor; even cancelled, it leaves an
    // Authentication element, checked after the reopen.
    w->dataInspect()->rowButton(QStringLiteral("dataInspectRow8"))->click();
    QVERIFY(driver->ran);
    // Two columns by keyboard, the second then modified into a total.
    const auto ctrl = [w](Qt::Key key) {
        // Keys go to the title edit: Ctrl+A adds, Ctrl+C modifies the current entry and Ctrl+S
        // saves.
        QTest::keyPress(w->edtTitle(), key, Qt::ControlModifier);
        QTest::keyRelease(w->edtTitle(), key, Qt::ControlModifier);
    };
    w->edtFieldName()->setText(QStringLiteral("qty"));
    w->edtTitle()->setText(QStringLiteral("数量"));
    ctrl(Qt::Key_A);
    w->edtFieldName()->setText(QStringLiteral("amount"));
    w->edtTitle()->setText(QStringLiteral("金额"));
    ctrl(Qt::Key_A);
    // Two adds by key give two entries.
    QCOMPARE(w->grid()->entryCount(), 2);
    // Selecting row 2 loads amount; size 12 and the total are applied by Ctrl+C.
    w->grid()->clickRow(2);
    w->edtFontSize()->setValue(12);
    w->chkDispSum()->setChecked(true);
    ctrl(Qt::Key_C);
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    ctrl(Qt::Key_S);
    VERIFY_MESSAGES(boxes);
    // Saving BB must leave CC's stored document as created.
    QCOMPARE(stored(QStringLiteral("CC")), QStringLiteral("<ReportModule/>"));

    QPointer<QWidget> closing = w;
    // Escape closes without asking; nothing is lost since the work was saved.
    QTest::keyPress(w->edtTitle(), Qt::Key_Escape);
    QTest::keyRelease(w->edtTitle(), Qt::Key_Escape);
    QTRY_VERIFY(closing.isNull());
    w = openFromSearch(QStringLiteral("BB"));
    // Reopening gives a new window, different from CC's.
    QVERIFY(w && w != other);
    QCOMPARE(w->dataInspect()->text(QStringLiteral("rowReportHeader")), QStringLiteral("月度销售"));
    // The reopened grid shows the saved columns, the second with size 12 and a total.
    QCOMPARE(gridRows(w), (QStringList{"qty|数量|100|宋体|9|×", "amount|金额|100|宋体|12|√", "|||||"}));
    QVERIFY(!w->document().documentElement().firstChildElement(QStringLiteral("Authentication")).isNull());
}

void TestReportEditor::undoRedo_data()
{
    // action names the edit; step is the undo stack's label for it, shown after the undo or redo
    // prefix.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("step");
    QTest::newRow("add") << "add"
                         << "增加字段 d";
    QTest::newRow("modify") << "modify second"
                            << "修改字段 b";
    QTest::newRow("delete") << "delete second"
                            << "删除字段 b";
    QTest::newRow("header in the inspector") << "header"
                                             << "修改 表头文字";
    QTest::newRow("height in the inspector") << "height"
                                             << "修改 高度";
    QTest::newRow("SQL through its pop-up") << "sql"
                                            << "修改 SQL";
    // Opening the permission editor appends its section, even when it is left at once.
    QTest::newRow("permission editor") << "permissions"
                                       << "修改 权限设置";
}

// Each edit is one step: undo shows and stores the state before it, redo the state after it, and
// the caption is marked while the window differs from what is stored.
void TestReportEditor::undoRedo()
{
    QFETCH(QString, action);
    QFETCH(QString, step);
    // Three bare columns plus a header and a height, so every inspector row has a value to change
    // and to restore.
    createReport(QStringLiteral("BB"), report("<Data>" + column("a", "A") + column("b", "B") + column("c", "C") +
                                              "</Data><reportHeader>月报</reportHeader><height>40</height>"));
    TeditReportModuleFrm *w = openFromSearch(QStringLiteral("BB"));
    QVERIFY(w);
    const QString caption = QStringLiteral("配置报表模块 BB:销售报表");
    QCOMPARE(w->windowTitle(), caption);
    // The undo, redo and history actions are found by object name in the window.
    QAction *undo = tool(w, "actUndo");
    QAction *redo = tool(w, "actRedo");
    QVERIFY(undo && redo && tool(w, "actHistory"));
    // Opening completes the columns; that is no step of the user's.
    QVERIFY(!undo->isEnabled());
    // Opening writes no draft, since nothing differs from the stored text.
    QVERIFY(!QFile::exists(draftFile(QStringLiteral("BB"))));

    // Both what is displayed and the document text are kept, so undo is checked on both.
    const QString before = shown(w);
    const QString beforeText = w->documentText();
    test::MessageRecorder boxes;
    if (action == QLatin1String("add")) {
        w->edtFieldName()->setText(QStringLiteral("d"));
        w->edtTitle()->setText(QStringLiteral("D"));
        w->bsSkinSpeedButton1Click();
    } else if (action == QLatin1String("modify second")) {
        w->grid()->clickRow(2);
        w->edtTitle()->setText(QStringLiteral("B2"));
        w->bsSkinSpeedButton2Click();
    } else if (action == QLatin1String("delete second")) {
        w->grid()->clickRow(2);
        w->bsSkinSpeedButton3Click();
    } else if (action == QLatin1String("header")) {
        w->dataInspect()->setText(QStringLiteral("rowReportHeader"), QStringLiteral("年报"));
        w->dataInspectEdited(QStringLiteral("rowReportHeader"));
    } else if (action == QLatin1String("height")) {
        w->dataInspect()->setText(QStringLiteral("rowHeight"), QStringLiteral("80"));
        w->dataInspectEdited(QStringLiteral("rowHeight"));
    } else if (action == QLatin1String("sql")) {
        auto driver = test::runModal([](QWidget *dialog) {
            dialog->findChild<QPlainTextEdit *>(QStringLiteral("memoTextEdit"))->setPlainText("select * from t");
            dialog->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        });
        w->dataInspect()->rowButton(QStringLiteral("rowSelectSQL"))->click();
        QVERIFY(driver->ran);
    } else if (action == QLatin1String("permissions")) {
        auto driver = test::runModal([](QWidget *d) { qobject_cast<QDialog *>(d)->reject(); });
        w->dataInspect()->rowButton(QStringLiteral("dataInspectRow8"))->click();
        QVERIFY(driver->ran);
    }
    const QString after = shown(w);
    const QString afterText = w->documentText();
    // Every action must change the document, or the undo checks below would prove nothing.
    QVERIFY(afterText != beforeText);
    QCOMPARE(undo->text(), QStringLiteral("撤销 ") + step);
    QCOMPARE(w->windowTitle(), caption + u'*');
    // An unsaved step writes a draft at once.
    QVERIFY(QFile::exists(draftFile(QStringLiteral("BB"))));

    // Undo returns display, text and caption to the opened state and leaves no further step to
    // undo.
    undo->trigger();
    QCOMPARE(shown(w), before);
    QCOMPARE(w->documentText(), beforeText);
    QCOMPARE(w->windowTitle(), caption);
    QVERIFY(!undo->isEnabled());
    // Back at the stored state there is nothing to keep.
    QVERIFY(!QFile::exists(draftFile(QStringLiteral("BB"))));
    // The redo action is labelled with the same step.
    QCOMPARE(redo->text(), QStringLiteral("重做 ") + step);

    // Redo restores exactly the state after the edit, caption mark included.
    redo->trigger();
    QCOMPARE(shown(w), after);
    QCOMPARE(w->documentText(), afterText);
    QCOMPARE(w->windowTitle(), caption + u'*');

    // A save stores what the window shows and is the new clean state; the steps stay.
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    // The save stores the current text and becomes the clean state, so the mark and the draft go.
    w->saveButtonClick();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(stored(QStringLiteral("BB")), rootText(afterText));
    QCOMPARE(w->windowTitle(), caption);
    QVERIFY(!QFile::exists(draftFile(QStringLiteral("BB"))));
    // The steps survive the save: undoing now differs from the stored text, so the mark returns.
    undo->trigger();
    QCOMPARE(shown(w), before);
    QCOMPARE(w->windowTitle(), caption + u'*');
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    // Saving again stores the state before the edit.
    w->saveButtonClick();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(stored(QStringLiteral("BB")), rootText(beforeText));
}

// The keys as a user presses them in the window, and the history list that goes back to any point.
void TestReportEditor::undoKeysAndHistory()
{
    // An empty report, so each of the three added columns is one step.
    createReport(QStringLiteral("BB"), report(""));
    TeditReportModuleFrm *w = openFromSearch(QStringLiteral("BB"));
    QVERIFY(w);
    // The main window is activated and awaited so that key shortcuts reach the editor.
    appWindows().mainFrm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(appWindows().mainFrm));
    // Key clicks go to the grid, not to an edit, so they act as window shortcuts.
    const auto key = [w](Qt::Key k, Qt::KeyboardModifiers m) { QTest::keyClick(w->grid(), k, m); };
    for (const QString &field : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        w->edtFieldName()->setText(field);
        w->edtTitle()->setText(field.toUpper());
        key(Qt::Key_A, Qt::ControlModifier);
    }
    QCOMPARE(w->grid()->entryCount(), 3);
    w->grid()->setFocus();
    // Two Ctrl+Z undo two adds; Ctrl+Y redoes one and Ctrl+Shift+Z the other, so all three columns
    // are back.
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w->grid()->entryCount(), 2);
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w->grid()->entryCount(), 1);
    key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w->grid()->entryCount(), 2);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(gridRows(w), (QStringList{"a|A|100|宋体|9|×", "b|B|100|宋体|9|×", "c|C|100|宋体|9|×", "|||||"}));

    // 历史 lists the opened state and the three steps; choosing the first step goes back to it.
    QStringList listed;
    // The history dialog lists the stack's states; making index 1 current sets the stack to the
    // state after the first step, and closing keeps that state.
    auto driver = test::runModal([&listed](QWidget *d) {
        QCOMPARE(d->objectName(), QStringLiteral("historyDialog"));
        auto *view = d->findChild<QUndoView *>(QStringLiteral("historyView"));
        QVERIFY(view);
        for (int r = 0; r < view->model()->rowCount(); ++r)
            listed << view->model()->index(r, 0).data().toString();
        view->setCurrentIndex(view->model()->index(1, 0));
        d->close();
    });
    tool(w, "actHistory")->trigger();
    QVERIFY(driver->ran);
    // Row 0 stands for the state at opening, before any step.
    QCOMPARE(listed, (QStringList{"<打开时>", "增加字段 a", "增加字段 b", "增加字段 c"}));
    // Only column a remains, and the window differs from the stored empty report, so the caption
    // is marked.
    QCOMPARE(gridRows(w), (QStringList{"a|A|100|宋体|9|×", "|||||"}));
    QCOMPARE(w->windowTitle(), QStringLiteral("配置报表模块 BB:销售报表*"));
    // Keys in an edit stay the edit's own.
    w->edtTitle()->setFocus();
    // With the focus in the title edit, Ctrl+Z is taken by the edit's own undo, so the grid keeps
    // its single entry.
    w->edtTitle()->setText(QStringLiteral("X"));
    QTest::keyClick(w->edtTitle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w->grid()->entryCount(), 1);
}

// Undo keeps the highlighted column where it still exists, and the editors show it.
void TestReportEditor::undoKeepsTheCurrentColumn()
{
    // Three bare columns and no header, so undoing the header edit restores an empty inspector
    // row.
    createReport(QStringLiteral("BB"),
                 report("<Data>" + column("a", "A") + column("b", "B") + column("c", "C") + "</Data>"));
    TeditReportModuleFrm *w = open(QStringLiteral("BB"));
    QVERIFY(w);
    w->dataInspect()->setText(QStringLiteral("rowReportHeader"), QStringLiteral("年报"));
    w->dataInspectEdited(QStringLiteral("rowReportHeader"));
    // Entry 3 is highlighted after the header step; undoing that step must keep c current and
    // shown.
    w->grid()->clickRow(3);
    tool(w, "actUndo")->trigger();
    QCOMPARE(w->dataInspect()->text(QStringLiteral("rowReportHeader")), QString());
    QCOMPARE(w->currentEntry(), 3);
    QCOMPARE(editorRow(w), QStringLiteral("c|C|100|宋体|9|×"));
    // A column the undone step removes is no longer there to be current.
    tool(w, "actRedo")->trigger();
    // After redoing the header, d is added as a fourth entry and selected.
    w->edtFieldName()->setText(QStringLiteral("d"));
    w->edtTitle()->setText(QStringLiteral("D"));
    w->bsSkinSpeedButton1Click();
    w->grid()->clickRow(4);
    QCOMPARE(w->currentEntry(), 4);
    // Undoing the add removes d, the current entry; the current entry falls back to 1 and the
    // editors show a.
    tool(w, "actUndo")->trigger();
    QCOMPARE(w->grid()->entryCount(), 3);
    QCOMPARE(w->currentEntry(), 1);
    QCOMPARE(editorRow(w), QStringLiteral("a|A|100|宋体|9|×"));
}

void TestReportEditor::drafts_data()
{
    // answers lists replies in order: the first to the draft offer, the second to the saved-since
    // question.
    QTest::addColumn<bool>("savedLater"); // the module was saved again after the draft began
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("recovered");
    QTest::newRow("Yes takes the draft as unsaved changes") << false << QList<int>{MsgYes} << true;
    QTest::newRow("No gives the draft up for good") << false << QList<int>{MsgNo} << false;
    QTest::newRow("saved again since: Yes twice takes the draft") << true << QList<int>{MsgYes, MsgYes} << true;
    QTest::newRow("saved again since: No keeps that save") << true << QList<int>{MsgYes, MsgNo} << false;
    QTest::newRow("saved again since: No at once keeps that save") << true << QList<int>{MsgNo} << false;
}

// A draft left by a window of an earlier run is offered when the module opens again.
void TestReportEditor::drafts()
{
    QFETCH(bool, savedLater);
    QFETCH(QList<int>, answers);
    QFETCH(bool, recovered);
    // The stored module already holds a completed column, so only the drafted column can differ.
    createReport(QStringLiteral("BB"), report("<Data>" + complete("a", "A") + "</Data>"));
    TeditReportModuleFrm *w = openFromSearch(QStringLiteral("BB"));
    QVERIFY(w);
    w->edtFieldName()->setText(QStringLiteral("draft"));
    w->edtTitle()->setText(QStringLiteral("草稿"));
    // The added column writes a draft whose text must equal the window's document text.
    w->bsSkinSpeedButton1Click();
    const QString draftText = w->documentText();
    const std::optional<Draft> left = DraftStore().read(catalogueKey(), QStringLiteral("BB"));
    QVERIFY(left);
    QCOMPARE(left->text, draftText);
    // The earlier run ends; its draft stays on disk as it was.
    QPointer<QWidget> closing = w;
    // The lower close asks nothing; the draft is rewritten afterwards, so whatever closing did to
    // the file, the next opening finds it as the earlier run left it.
    w->bsSkinSpeedButton4Click();
    QTRY_VERIFY(closing.isNull());
    QVERIFY(DraftStore().write(*left));
    // An update returns no rows, so an empty result means it ran; the stored document then no
    // longer matches the draft's base.
    if (savedLater)
        QVERIFY(test::queryRows(appWindows().DMFrm,
                                QStringLiteral("update system_Modules set Configuration='%1' where name='BB'")
                                    .arg(report("<Data>" + complete("a", "A") + complete("later", "后存") + "</Data>")))
                    .isEmpty());
    // The stored text as it is now, after any later save, is what a refusal must keep.
    const QString storedNow = stored(QStringLiteral("BB"));

    test::MessageRecorder boxes;
    // The offer's text comes from the draft on disk; the second question is expected only when a
    // second answer is given.
    boxes.expect(QStringLiteral("确认"), offerText(QStringLiteral("BB")), MsgButton(answers.value(0)));
    if (answers.size() > 1)
        boxes.expect(QStringLiteral("确认"), kSavedSince, MsgButton(answers.value(1)));
    // The offer is asked while the module opens, before the window is returned.
    w = openFromSearch(QStringLiteral("BB"));
    QVERIFY(w);
    VERIFY_MESSAGES(boxes);
    const QString caption = QStringLiteral("配置报表模块 BB:销售报表");
    const QStringList draftRows{"a|A|100|宋体|9|×", "draft|草稿|100|宋体|9|×", "|||||"};
    if (!recovered) {
        // Refusing shows the stored text, clean, with nothing to undo, and deletes the draft.
        QCOMPARE(rootText(w->documentText()), storedNow);
        QCOMPARE(w->windowTitle(), caption);
        QVERIFY(!tool(w, "actUndo")->isEnabled());
        QVERIFY(!QFile::exists(draftFile(QStringLiteral("BB"))));
        // Not offered again.
        closing = w;
        // Closing and reopening must ask nothing: with no expectation left, any box fails
        // VERIFY_MESSAGES.
        w->bsSkinSpeedButton4Click();
        QTRY_VERIFY(closing.isNull());
        QVERIFY(openFromSearch(QStringLiteral("BB")));
        VERIFY_MESSAGES(boxes);
        QCOMPARE(stored(QStringLiteral("BB")), storedNow);
        return;
    }
    // Accepting shows the draft's columns as unsaved changes, one undoable step, and keeps the
    // draft file.
    QCOMPARE(gridRows(w), draftRows);
    QCOMPARE(w->windowTitle(), caption + u'*');
    QCOMPARE(tool(w, "actUndo")->text(), QStringLiteral("撤销 恢复未保存的修改"));
    QVERIFY(QFile::exists(draftFile(QStringLiteral("BB"))));
    // Undoing the recovery returns to the stored text, unmarked.
    tool(w, "actUndo")->trigger();
    QCOMPARE(w->documentText().contains(QStringLiteral("draft")), false);
    QCOMPARE(w->windowTitle(), caption);
    tool(w, "actRedo")->trigger();
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    // After redo the save stores the drafted text and removes the draft.
    w->saveButtonClick();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(stored(QStringLiteral("BB")), rootText(draftText));
    QCOMPARE(w->windowTitle(), caption);
    QVERIFY(!QFile::exists(draftFile(QStringLiteral("BB"))));
}

namespace {
// The program that is killed: logs in on the test's folder, opens BB from the module search, adds a
// column and waits; the draft is all that is left of the column.
int editUntilKilled(const QString &dir)
{
    // Runs in the child process started by draftAfterKill. Any message box prints its text and
    // exits with 3, which the parent reports; the return after exit only gives the lambda its
    // result type.
    setMessageResponder([](const MessageRequest &r) {
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(r.text));
        std::exit(3);
        return MsgOk;
    });
    // The child uses the parent's folder and its drafts subfolder, so both processes see the same
    // module rows and draft files.
    setProgramDir(dir);
    DraftStore::setDefaultFolder(dir + QStringLiteral("/drafts"));
    createAppWindows();
    appWindows().editors->registerEditor(ReportModule, [](TDMFrm *dm, QWidget *parent) {
        return new TeditReportModuleFrm(dm, appWindows().ruleEditors, parent);
    });
    // Connects as at login, then opens BB through the module search; returns 2 when the module
    // cannot be opened.
    appWindows().selServerFrm->connectServer();
    auto *w = test::openFromSearch<TeditReportModuleFrm>(QStringLiteral("BB"));
    if (!w)
        return 2;
    w->edtFieldName()->setText(QStringLiteral("killed"));
    w->edtTitle()->setText(QStringLiteral("未保存"));
    // The added column is never saved; the draft is its only record.
    w->bsSkinSpeedButton1Click();
    // The event loop keeps the child running until it is killed.
    return QApplication::exec();
}
} // namespace

// The program is killed with unsaved work; opening the module again offers that work back.
void TestReportEditor::draftAfterKill()
{
    // The stored document has a completed column a, so only the killed child's column can come
    // from the draft.
    createReport(QStringLiteral("BB"), report("<Data>" + complete("a", "A") + "</Data>"));
    const QString file = draftFile(QStringLiteral("BB"));
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // The child runs this executable with the switch and the test's folder, on the offscreen
    // platform.
    program.start(QCoreApplication::applicationFilePath(), {QLatin1String(kEditUntilKilled), m_dir->path(),
                                                            QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(program.waitForStarted());
    // Waits up to 60 seconds for the draft file, or stops early if the child has already ended.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file) || program.state() == QProcess::NotRunning, 60000);
    // A child that ended before the kill fails here, reporting its exit code.
    QVERIFY2(program.state() == QProcess::Running, qPrintable(QString::number(program.exitCode())));
    program.kill();
    QVERIFY(program.waitForFinished());
    // A killed process finishes with CrashExit, and the stored module is unchanged.
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(stored(QStringLiteral("BB")), report("<Data>" + complete("a", "A") + "</Data>"));

    test::MessageRecorder boxes;
    // Reopening offers the draft left by the killed child; Yes recovers it.
    boxes.expect(QStringLiteral("确认"), offerText(QStringLiteral("BB")), MsgYes);
    TeditReportModuleFrm *w = openFromSearch(QStringLiteral("BB"));
    QVERIFY(w);
    VERIFY_MESSAGES(boxes);
    QCOMPARE(gridRows(w), (QStringList{"a|A|100|宋体|9|×", "killed|未保存|100|宋体|9|×", "|||||"}));
    QCOMPARE(w->windowTitle(), QStringLiteral("配置报表模块 BB:销售报表*"));
    // Undo goes back to the stored text, redo to the recovered one.
    tool(w, "actUndo")->trigger();
    QCOMPARE(gridRows(w), (QStringList{"a|A|100|宋体|9|×", "|||||"}));
    QCOMPARE(w->windowTitle(), QStringLiteral("配置报表模块 BB:销售报表"));
    tool(w, "actRedo")->trigger();
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    QTest::keyClick(w->edtTitle(), Qt::Key_S, Qt::ControlModifier);
    VERIFY_MESSAGES(boxes);
    QCOMPARE(stored(QStringLiteral("BB")),
             report("<Data>" + complete("a", "A") + complete("killed", "未保存") + "</Data>"));
    // After the save the draft file is gone.
    QVERIFY(!QFile::exists(file));
}

namespace {
// Rows of the findings table, cells joined by "|"; every cell is assumed to hold an item.
QStringList findingRows(const QTableWidget *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->item(r, c)->text();
        rows << cells.join(u'|');
    }
    return rows;
}
} // namespace

void TestReportEditor::checkWindow()
{
    // The check window opens from a main-window action found by its object name.
    QAction *menu = appWindows().mainFrm->findChild<QAction *>(QStringLiteral("actCheckCatalogue"));
    QVERIFY(menu);
    QCOMPARE(menu->text(), QStringLiteral("检查目录"));
    menu->trigger();
    auto *f = appWindows().mainFrm->findChild<TcheckCatalogueFrm *>();
    QVERIFY(f);
    QVERIFY(f->isVisible());
    QCOMPARE(f->windowTitle(), QStringLiteral("检查目录"));
    // The demo catalogue is clean.
    QCOMPARE(findingRows(f->grid()), QStringList());
    QCOMPARE(f->findChild<QLabel *>(QStringLiteral("summaryLabel"))->text(), QStringLiteral("没有发现问题"));

    // A report (not authenticated, as created here) whose rights name a person who left, and one of
    // whose columns its statement does not give.
    createReport(QStringLiteral("RX"),
                 report(QStringLiteral("<selectSQL>select BXR from BXSQ</selectSQL><Data>") +
                        column(QStringLiteral("BXR"), QStringLiteral("报销人")) +
                        column(QStringLiteral("JE"), QStringLiteral("金额")) +
                        QStringLiteral("</Data><Authentication><Role-Auth><roleName>E9999</roleName>"
                                       "<roleType>3</roleType></Role-Auth></Authentication>")));
    // Checking again after RX was created.
    f->findChild<QPushButton *>(QStringLiteral("checkButton"))->click();
    // One warning for a role missing from the organisation table, one note that the rights have no
    // effect since the module does not authenticate, and one error for JE, which the statement
    // does not return.
    const QStringList expected{"警告|RX|报表权限 第1条|员工编号 E9999 不在组织表中",
                               "提示|RX|报表权限|模块不验证，这些权限不起作用",
                               "错误|RX|报表列 JE|SQL的结果中没有字段 JE"};
    QCOMPARE(findingRows(f->grid()), expected);
    QCOMPARE(f->findChild<QLabel *>(QStringLiteral("summaryLabel"))->text(),
             QStringLiteral("错误 1 个，警告 1 个，提示 1 个"));
    // What quorel-tool check prints for the same catalogue.
    CatalogueCheck checker(appWindows().DMFrm);
    // The checker used outside the window must report the same rows, cell for cell.
    QVERIFY(checker.load());
    QStringList printed;
    for (const Finding &finding : checker.check())
        printed << finding.cells().join(u'|');
    QCOMPARE(printed, expected);

    // A double click opens the module's editor.
    QVERIFY(!appWindows().editors->openEditor(QStringLiteral("RX")));
    // Row 2, column 1 of the findings is RX's error; a click selects it and a double click opens
    // RX's editor, which was not open before.
    const QRect cell = f->grid()->visualItemRect(f->grid()->item(2, 1));
    QTest::mouseClick(f->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(f->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(qobject_cast<TeditReportModuleFrm *>(appWindows().editors->openEditor(QStringLiteral("RX"))));
}

void TestReportEditor::checkUnsavedDocument()
{
    // BXTJB is a module of the demo catalogue; a column BXDD is added but not saved.
    TeditReportModuleFrm *w = open(QStringLiteral("BXTJB"));
    QVERIFY(w);
    w->edtFieldName()->setText(QStringLiteral("BXDD"));
    w->edtTitle()->setText(QStringLiteral("地点"));
    w->bsSkinSpeedButton1Click();
    // The check action of the editor checks its open document and opens a check window inside this
    // editor.
    tool(w, "actCheck")->trigger();
    auto *f = w->findChild<TcheckCatalogueFrm *>();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("检查目录 - BXTJB"));
    // Only the unsaved column is reported.
    QCOMPARE(findingRows(f->grid()), QStringList{"错误|BXTJB|报表列 BXDD|SQL的结果中没有字段 BXDD"});
    // The document checked was the open one; the stored module is as clean as before.
    CatalogueCheck stored(appWindows().DMFrm);
    QVERIFY(stored.load());
    // Checking the stored BXTJB reports nothing, so the finding came from the open document.
    QCOMPARE(stored.check({QStringLiteral("BXTJB")}), QList<Finding>());
    // Here a double click opens nothing: the module is this editor's.
    f->gridDoubleClick(0);
    QCOMPARE(appWindows().mainFrm->mdiArea()->subWindowList().size(), 1);
}

void TestReportEditor::trialRun_data()
{
    // Each row gives the statement, the report's columns, the expected grid headers, row count and
    // status line.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("columns"); // the report's
    QTest::addColumn<QStringList>("headers"); // the grid's
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("status");
    // Every status ends with the rollback note, whatever the outcome.
    const QString kept = QStringLiteral("（已回滚，未改动数据）");
    // Report columns come first in the report's order and spelling, "bxje" here, then the rest of
    // the result.
    QTest::newRow("the report's columns first, in its order, the others after")
        << "select BXRQ, BXJE, BXR from BXSQ" << QStringList{"BXR", "bxje"} << QStringList{"BXR", "bxje", "BXRQ"} << 6
        << "共6行" + kept;
    // A report column missing from the result still gets a header, marked as missing, and the
    // status names it.
    QTest::newRow("a report column the result lacks is marked")
        << "select BXR from BXSQ" << QStringList{"BXR", "JE"} << QStringList{"BXR", "JE (无此列)"} << 6
        << "共6行；结果中没有报表列：JE" + kept;
    QTest::newRow("a failing statement says why")
        << "select BXR from NOPE" << QStringList{"BXR"} << QStringList{} << 0 << "SQL错误：no such table: NOPE" + kept;
    // The statement yields 500 rows; the grid stops at 100 and the status says so.
    QTest::newRow("only the first 100 rows")
        << "with recursive n(i) as (select 1 union all select i + 1 from n where i < 500) select i from n"
        << QStringList{} << QStringList{"i"} << 100 << "只显示前100行" + kept;
    // A delete must fail against the read-only file; the HR_Dept count checked below proves
    // nothing was removed.
    QTest::newRow("a statement that writes is refused by the read-only file")
        << "delete from HR_Dept" << QStringList{} << QStringList{} << 0
        << "SQL错误：attempt to write a readonly database" + kept;
}

void TestReportEditor::trialRun()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, headers);
    QFETCH(int, rows);
    QFETCH(QString, status);
    QString data;
    // Each report column gets the same title; only field names matter to the trial run.
    for (const QString &c : columns)
        data += column(c, QStringLiteral("标题"));
    createReport(QStringLiteral("RT"),
                 report(QStringLiteral("<selectSQL>%1</selectSQL><Data>%2</Data>").arg(sql.toHtmlEscaped(), data)));
    TeditReportModuleFrm *w = open(QStringLiteral("RT"));
    QVERIFY(w);
    // The trial-run action opens its window inside the editor.
    tool(w, "actTrialRun")->trigger();
    auto *run = w->findChild<TReportTrialRunFrm *>();
    QVERIFY(run);
    QCOMPARE(run->windowTitle(), QStringLiteral("试运行"));
    // The run is waited on for up to 20 seconds before its grid and status are read.
    QTRY_VERIFY_WITH_TIMEOUT(!run->isRunning(), 20000);
    QStringList shownHeaders;
    for (int c = 0; c < run->grid()->columnCount(); ++c)
        shownHeaders << run->grid()->horizontalHeaderItem(c)->text();
    QCOMPARE(shownHeaders, headers);
    QCOMPARE(run->grid()->rowCount(), rows);
    QCOMPARE(run->statusText(), status);
    // The first cell is checked only when rows came back and BXR is the first header.
    if (rows > 0 && headers.first() == QLatin1String("BXR"))
        QCOMPARE(run->grid()->item(0, 0)->text(), QStringLiteral("王伟"));
    // HR_Dept still holds 6 rows after every run.
    QCOMPARE(test::queryRows(appWindows().DMFrm, QStringLiteral("select count(*) from HR_Dept")), QStringList{"6"});
}

void TestReportEditor::trialRunStops_data()
{
    // True stops the run with the button, false with a time limit of zero seconds.
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("status");
    QTest::newRow("the stop button") << true << "已停止（已回滚，未改动数据）";
    QTest::newRow("the time limit") << false << "超过时限（0秒），已停止（已回滚，未改动数据）";
}

void TestReportEditor::trialRunStops()
{
    QFETCH(bool, button);
    QFETCH(QString, status);
    // A statement that never gives its first row.
    const QString endless =
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n) select count(*) from n");
    // The trial-run window is built directly from the connection, with no report columns.
    TReportTrialRunFrm run(connectionSpec(appWindows().DMFrm), endless, {});
    if (!button)
        run.setTimeLimit(0);
    QPushButton *stop = run.findChild<QPushButton *>(QStringLiteral("stopButton"));
    // The stop button is enabled only while a run is in progress.
    QVERIFY(!stop->isEnabled());
    run.start();
    QVERIFY(run.isRunning());
    QVERIFY(stop->isEnabled());
    if (button)
        stop->click();
    // Either stop must end the run within 20 seconds; the status then says how it stopped.
    QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning(), 20000);
    QCOMPARE(run.statusText(), status);
    QVERIFY(!stop->isEnabled());
}

int main(int argc, char *argv[])
{

    // The switch is checked before the test object exists, so the child process runs no tests; it
    // also needs the folder, hence at least three arguments.
    QTEST_MAIN_SETUP()
    if (argc >= 3 && qstrcmp(argv[1], kEditUntilKilled) == 0)
        return editUntilKilled(QString::fromLocal8Bit(argv[2]));
    // Otherwise every slot of TestReportEditor runs, with the command-line options of QtTest.
    TestReportEditor tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_reportEditor.moc"
