/*
 * Exercises the chart module editor end to end, each test in a fresh program directory. init
 * starts a logged-in session, installs the fixture chart catalogue, registers the ChartModule
 * editor factory and creates module TB with no configuration. cleanup destroys the windows and
 * then the directory. Most tests open TB through the editor registry, drive the property
 * inspector, the field line edits and modal dialogs, and then check the in-memory DOM, the stored
 * Configuration row, undo steps and the preview chart. Helpers in the anonymous namespaces build
 * expected XML as single-line strings, so a whole ChartModule element can be compared in one step.
 */
#include "TestSupport.h"
#include "app/AppWindows.h"
#include "app/mainFrm.h"
#include "catalogue/openModule.h"
#include "editors/ChartPreview.h"
#include "editors/editChartModule.h"
#include "store/DM.h"
#include "store/catalogueOps.h"
#include "store/codes.h"
#include "widgets/PropertyInspector.h"

#include <QAbstractBarSeries>
#include <QAbstractButton>
#include <QAbstractSeries>
#include <QChart>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPieSeries>
#include <QPlainTextEdit>
#include <QUndoStack>
#include <QtTest>

using namespace quorel;

namespace {
// Text of the information box that a successful save raises; opening, aUsersPath and undoRedo each
// expect it exactly once after one save.
const QString kSaved = QStringLiteral("配置信息保存成功!");

// A completed field element as the editor leaves it when nothing was stored.
QString field(const QString &tag, const QString &name = {}, const QString &title = {})
{
    // An empty value gives a self-closing child and a non-empty one wraps its text, so
    // field("Data-Field", "JH") yields <Data-Field><fieldName>JH</fieldName><title/></Data-Field>.
    // Values go in as written, without escaping, so they must hold no markup characters.
    const auto value = [](const char *t, const QString &v) {
        return v.isEmpty() ? QStringLiteral("<%1/>").arg(QLatin1String(t))
                           : QStringLiteral("<%1>%2</%1>").arg(QLatin1String(t), v);
    };
    // fieldName always comes before title, which is the child order the serialized editor document
    // is compared against.
    return QStringLiteral("<%1>%2%3</%1>").arg(tag, value("fieldName", name), value("title", title));
}

// Pads an expected Data-Fields element with count empty slots, for example three after one named
// field, giving the four slots the editor keeps; a count of zero or less gives an empty string.
QString emptyDataFields(int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += field(QStringLiteral("Data-Field"));
    return s;
}

// The children of ChartModule after Authentication, empty.
const QString kEmptyProperties = QStringLiteral("<selectSQL/><type/><subtype/><reportHeader/><width/><height/>"
                                                "<chartWidth/><chartHeight/>");

// An indent of -1 makes QDomNode::save add no whitespace at all, so the result is one line that
// compares directly with the strings built by field and the literals in the data rows.
QString serialized(const QDomElement &e)
{
    QString s;
    QTextStream out(&s);
    e.save(out, -1);
    return s;
}
} // namespace

// Qt Test fixture; each slot with a _data twin runs once per row added there, and init and cleanup
// run around every row.
class TestChartEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opening_data();
    void opening();
    void choices();
    void catalogueFaults_data();
    void catalogueFaults();
    void closing_data();
    void closing();
    void aUsersPath();
    void shippedCatalogue();
    void undoRedo_data();
    void undoRedo();
    void preview_data();
    void preview();
    void previewFollowsEdits();

private:
    // Runs the statement on the DM window's connection and returns the rows as strings; update
    // statements are also sent this way and their result is ignored.
    QStringList rows(const QString &sql) { return test::queryRows(appWindows().DMFrm, sql); }
    void makeModule(const QString &name, const QString &configuration);
    // Asks the editor registry for a ChartModule editor on the named module; qobject_cast gives
    // null when the registry returns nothing, which the fault tests expect.
    TeditChartModuleFrm *open(const QString &name)
    {
        return qobject_cast<TeditChartModuleFrm *>(appWindows().editors->open(name, ChartModule));
    }
    // Returns the first column of the first row, or an empty string when no module row matched,
    // because QStringList::value returns a default for an out-of-range index.
    QString stored(const QString &name)
    {
        return rows(QStringLiteral("select Configuration from system_Modules where name='%1'").arg(name)).value(0);
    }
    // Searches every descendant of the window by object name; gives null when no line edit has
    // that name.
    static QLineEdit *edit(TeditChartModuleFrm *w, const char *name)
    {
        return w->findChild<QLineEdit *>(QLatin1String(name));
    }
    static QString shown(TeditChartModuleFrm *w);

    // Holds the per-test program directory; cleanup resets it only after the windows started in it
    // are destroyed.
    std::unique_ptr<test::ProgramDir> m_dir;
};

// Order matters: the session starts before the catalogue is replaced, and the factory is
// registered before any test calls open. The last argument to startLoggedIn is passed as true and
// is not otherwise explained here.
void TestChartEditor::init()
{
    m_dir = std::make_unique<test::ProgramDir>();
    QVERIFY(test::startLoggedIn(*m_dir, QString(), true));
    // QFile::copy does not overwrite an existing file, so any catalogue already in the directory
    // is removed first and the copy is then verified.
    QFile::remove(m_dir->file(QStringLiteral("ChartClass.xml")));
    QVERIFY(QFile::copy(QStringLiteral(QUOREL_FIXTURES_DIR "/ChartClass.xml"),
                        m_dir->file(QStringLiteral("ChartClass.xml"))));
    // Every editor the registry makes for ChartModule shares the session's rule editors and gets
    // the parent the registry supplies.
    appWindows().editors->registerEditor(ChartModule, [](TDMFrm *dm, QWidget *parent) {
        return new TeditChartModuleFrm(dm, appWindows().ruleEditors, parent);
    });
    // An empty configuration makes TB a new module, which the first opening row and several other
    // tests rely on.
    makeModule(QStringLiteral("TB"), QString());
}

void TestChartEditor::cleanup()
{
    // Windows go first, then the directory they were started in.
    destroyAppWindows();
    m_dir.reset();
}

void TestChartEditor::makeModule(const QString &name, const QString &configuration)
{
    // Each module row gets the same category text, which opening later finds in the window title
    // after the module name.
    QVERIFY(test::createModuleRow(name, QStringLiteral("销售图表"), ChartModule, configuration));
}

void TestChartEditor::opening_data()
{
    QTest::addColumn<QString>("configuration");
    // Expected state of the ChartModule element after the editor completes it on opening.
    QTest::addColumn<QString>("completed"); // the ChartModule element after opening
    QTest::addColumn<QString>("typeRow");
    QTest::addColumn<QString>("subTypeRow");
    QTest::addColumn<QStringList>("labels");    // of the data-field lines shown
    QTest::addColumn<QString>("typeAfterEdit"); // "type" and "subtype" once an inspector edit is done
    QTest::addColumn<QString>("subtypeAfterEdit");

    // Empty Seria-Field and Group-Field elements exactly as the editor appends them.
    const QString seria = field(QStringLiteral("Seria-Field"));
    const QString group = field(QStringLiteral("Group-Field"));
    // For a new module the children are appended in a fixed order: series, group, four empty data
    // slots, Authentication, then the eight properties. The inspector shows the first catalogue
    // type and its first subtype, while type and subtype stay empty until an inspector edit writes
    // them.
    QTest::newRow("new module: every child appended in order, first type shown, type left empty")
        << QString()
        << QStringLiteral("<ChartModule>") + seria + group + QStringLiteral("<Data-Fields>") + emptyDataFields(4) +
               QStringLiteral("</Data-Fields><Authentication/>") + kEmptyProperties + QStringLiteral("</ChartModule>")
        << "柱形图"
        << "二维" << QStringList{"数值"} << "Column"
        << "2D";

    // Four named data fields. The Pair subtype shows only two of them, and the other two keep
    // their names and titles in the document.
    const QString pairFields = QStringLiteral("<Data-Fields>") + field(QStringLiteral("Data-Field"), "JH", "计划额") +
                               field(QStringLiteral("Data-Field"), "SJ", "实际额") +
                               field(QStringLiteral("Data-Field"), "C3", "三") +
                               field(QStringLiteral("Data-Field"), "C4", "四") + QStringLiteral("</Data-Fields>");
    const QString pairTail = QStringLiteral("<Authentication/><selectSQL>select 1</selectSQL><type>Column</type>"
                                            "<subtype>Pair</subtype><reportHeader>表头</reportHeader><width>800</width>"
                                            "<height/><chartWidth/><chartHeight/>");
    // A document that is already complete comes back unchanged, so configuration and completed are
    // the same string.
    QTest::newRow("two data fields: two labelled lines, hidden slots keep their texts")
        << QStringLiteral("<ChartModule>") + seria + group + pairFields + pairTail + QStringLiteral("</ChartModule>")
        << QStringLiteral("<ChartModule>") + seria + group + pairFields + pairTail + QStringLiteral("</ChartModule>")
        << "柱形图"
        << "双柱" << QStringList{"计划", "实际"} << "Column"
        << "Pair";

    // The unknown Radar code and the unknown extra element stay where they were, and the missing
    // children are appended after them. Because type and subtype already exist, the appended
    // properties leave them out. The inspector falls back to the first type, and an edit replaces
    // Radar with Column.
    QTest::newRow("unknown stored type keeps its code; an edit writes the first type")
        << QStringLiteral("<ChartModule><type>Radar</type><subtype>Web</subtype><extra>x</extra></ChartModule>")
        << QStringLiteral("<ChartModule><type>Radar</type><subtype>Web</subtype><extra>x</extra>") + seria + group +
               QStringLiteral("<Data-Fields>") + emptyDataFields(4) +
               QStringLiteral("</Data-Fields><Authentication/><selectSQL/><reportHeader/><width/><height/>"
                              "<chartWidth/><chartHeight/></ChartModule>")
        << "柱形图"
        << "二维" << QStringList{"数值"} << "Column"
        << "2D";

    // Six named Data-Field children, more than the four slots the editor pads to.
    const QString six = QStringLiteral("<Data-Fields>") + field(QStringLiteral("Data-Field"), "A") +
                        field(QStringLiteral("Data-Field"), "B") + field(QStringLiteral("Data-Field"), "C") +
                        field(QStringLiteral("Data-Field"), "D") + field(QStringLiteral("Data-Field"), "E") +
                        field(QStringLiteral("Data-Field"), "F") + QStringLiteral("</Data-Fields>");
    // None of the six children is dropped. The missing children are appended after the existing
    // ones, and the Five subtype shows four labelled lines, the most the panel has.
    QTest::newRow("six Data-Field children kept; five data fields use four lines")
        << QStringLiteral("<ChartModule>") + six +
               QStringLiteral("<type>Column</type><subtype>Five</subtype></ChartModule>")
        << QStringLiteral("<ChartModule>") + six + QStringLiteral("<type>Column</type><subtype>Five</subtype>") +
               seria + group +
               QStringLiteral("<Authentication/><selectSQL/><reportHeader/><width/><height/><chartWidth/><chartHeight/>"
                              "</ChartModule>")
        << "柱形图"
        << "五列" << QStringList{"甲", "乙", "丙", "丁"} << "Column"
        << "Five";

    // Completion works at two levels: the Seria-Field that lacks fieldName gets one after its
    // title, and the single Data-Field is padded to four slots. The Data-Fields element stays
    // where it was, before the appended Group-Field.
    QTest::newRow("fields missing fieldName, Data-Fields short: completed by name, then by count")
        << QStringLiteral("<ChartModule><Seria-Field><title>部门</title></Seria-Field><Data-Fields><Data-Field>"
                          "<fieldName>X</fieldName></Data-Field></Data-Fields></ChartModule>")
        << QStringLiteral("<ChartModule><Seria-Field><title>部门</title><fieldName/></Seria-Field><Data-Fields>") +
               field(QStringLiteral("Data-Field"), "X") + emptyDataFields(3) + QStringLiteral("</Data-Fields>") +
               group + QStringLiteral("<Authentication/>") + kEmptyProperties + QStringLiteral("</ChartModule>")
        << "柱形图"
        << "二维" << QStringList{"数值"} << "Column"
        << "2D";
}

void TestChartEditor::opening()
{
    QFETCH(QString, configuration);
    QFETCH(QString, completed);
    QFETCH(QString, typeRow);
    QFETCH(QString, subTypeRow);
    QFETCH(QStringList, labels);
    QFETCH(QString, typeAfterEdit);
    QFETCH(QString, subtypeAfterEdit);
    // A row without a configuration leaves TB as init created it.
    if (!configuration.isEmpty())
        rows(QStringLiteral("update system_Modules set Configuration='%1' where name='TB'").arg(configuration));

    TeditChartModuleFrm *w = open(QStringLiteral("TB"));
    QVERIFY(w);
    // The caption is made from the module name and the category text given in makeModule.
    QCOMPARE(w->windowTitle(), QStringLiteral("配置图形报表模块 TB:销售图表"));
    QCOMPARE(serialized(w->module().root), completed);
    QCOMPARE(w->dataInspect()->text(QStringLiteral("rowType")), typeRow);
    QCOMPARE(w->dataInspect()->text(QStringLiteral("rowSubType")), subTypeRow);
    for (int k = 1; k <= 4; ++k) {
        QCOMPARE(w->paramLineShown(k), k <= labels.size());
        if (k <= labels.size())
            QCOMPARE(w->paramLabel(k)->text(), labels.at(k - 1));
    }
    // The panel is 80 pixels plus 32 per shown line, so one line gives 112 and two give 144, the
    // value choices expects for Pair.
    QCOMPARE(w->fieldsPanel()->height(), 80 + 32 * int(labels.size()));
    // The edits show the first four data fields by position.
    const QDomElement first = w->module().root.firstChildElement(QStringLiteral("Data-Fields")).firstChildElement();
    QCOMPARE(w->paramEdit(1)->text(), first.firstChildElement(QStringLiteral("fieldName")).text());

    // Saved at once, the completed document is what is stored.
    test::MessageRecorder boxes;
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    w->saveButtonClick();
    VERIFY_MESSAGES(boxes);
    // Parsing the stored text back and serializing it proves the save wrote the completed document
    // and not the original configuration.
    const ParsedDocument again = parseConfiguration(stored(QStringLiteral("TB")), ChartModule);
    QVERIFY2(again.ok(), qPrintable(again.error));
    QCOMPARE(serialized(again.root), completed);

    // Any completed inspector edit writes the codes of the rows shown.
    w->dataInspectEdited();
    QCOMPARE(w->module().root.firstChildElement(QStringLiteral("type")).text(), typeAfterEdit);
    QCOMPARE(w->module().root.firstChildElement(QStringLiteral("subtype")).text(), subtypeAfterEdit);
}

void TestChartEditor::choices()
{
    TeditChartModuleFrm *w = open(QStringLiteral("TB"));
    QVERIFY(w);
    PropertyInspector *inspect = w->dataInspect();
    const QDomElement root = w->module().root;
    const auto text = [&root](const char *name) { return root.firstChildElement(QLatin1String(name)).text(); };
    // The fixture catalogue gives two types the same title, and the row lists both.
    QCOMPARE(inspect->items(QStringLiteral("rowType")), (QStringList{"柱形图", "折线图", "折线图"}));

    // The same title twice: the later type wins; the subtype is not written by a type choice.
    inspect->setText(QStringLiteral("rowType"), QStringLiteral("折线图"));
    // A title matching two types resolves to the later one, so Line2 is written. The subtype code
    // stays empty, while the subtype row switches to that type's only subtype.
    w->rowTypeCloseUp();
    QCOMPARE(text("type"), QStringLiteral("Line2"));
    QCOMPARE(text("subtype"), QString());
    QCOMPARE(inspect->items(QStringLiteral("rowSubType")), QStringList{"平滑"});
    QCOMPARE(inspect->text(QStringLiteral("rowSubType")), QStringLiteral("平滑"));

    // Back to columns, then a subtype with two fields.
    inspect->setText(QStringLiteral("rowType"), QStringLiteral("柱形图"));
    w->rowTypeCloseUp();
    QCOMPARE(text("type"), QStringLiteral("Column"));
    QCOMPARE(inspect->text(QStringLiteral("rowSubType")), QStringLiteral("二维"));
    inspect->setText(QStringLiteral("rowSubType"), QStringLiteral("双柱"));
    // Picking Pair writes its code and shows a second labelled line: 80 + 32 × 2 = 144.
    w->rowSubTypeCloseUp();
    QCOMPARE(text("subtype"), QStringLiteral("Pair"));
    QVERIFY(w->paramLineShown(2));
    QVERIFY(!w->paramLineShown(3));
    QCOMPARE(w->paramLabel(2)->text(), QStringLiteral("实际"));
    QCOMPARE(w->fieldsPanel()->height(), 144);

    // A subtype typed by hand matches nothing: the stored code and the lines stay.
    inspect->setText(QStringLiteral("rowSubType"), QStringLiteral("自定义"));
    w->rowSubTypeCloseUp();
    w->dataInspectEdited();
    QCOMPARE(text("subtype"), QStringLiteral("Pair"));
    QVERIFY(w->paramLineShown(2));

    // Every keystroke in the series edit reaches the document; titles write the second child.
    QLineEdit *seria = edit(w, "edtSeria");
    const QDomElement seriaField = root.firstChildElement(QStringLiteral("Seria-Field"));
    // keyClick sends only the last character of each string, so the loop types B and then M. After
    // each key, the first child of Seria-Field, its fieldName, already holds the text typed so
    // far.
    for (const QString &typed : {QStringLiteral("B"), QStringLiteral("BM")}) {
        QTest::keyClick(seria, typed.back().toLatin1());
        QCOMPARE(seriaField.firstChildElement().text(), typed);
    }
    edit(w, "edtParamTitle2")->setText(QStringLiteral("实际额"));
    const QDomElement second =
        root.firstChildElement(QStringLiteral("Data-Fields")).firstChildElement().nextSiblingElement();
    QCOMPARE(second.firstChildElement(QStringLiteral("title")).text(), QStringLiteral("实际额"));

    // An edit of one size row writes all five.
    inspect->setText(QStringLiteral("rowChartWidth"), QStringLiteral("640"));
    w->dataInspectEdited();
    QCOMPARE(text("chartWidth"), QStringLiteral("640"));
    QVERIFY(!root.firstChildElement(QStringLiteral("reportHeader")).isNull());

    // The SQL pop-up writes its text when it closes.
    inspect->setText(QStringLiteral("rowSelectSQL"), QStringLiteral("select BM, JH, SJ from T"));
    w->rowSelectSQLCloseUp();
    QCOMPARE(text("selectSQL"), QStringLiteral("select BM, JH, SJ from T"));
}

void TestChartEditor::catalogueFaults_data()
{
    // The value "-" deletes the catalogue, non-empty text replaces its contents, and an empty
    // value keeps the fixture.
    QTest::addColumn<QString>("catalogue"); // written as ChartClass.xml; "-" removes it
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing catalogue") << "-" << QString() << "配置文件丢失，窗体即将关闭!";
    QTest::newRow("catalogue not well-formed") << "<ChartClass><T>" << QString() << "配置文件损坏，窗体即将关闭!";
    QTest::newRow("catalogue without ChartClass") << "<Charts/>" << QString() << "配置文件损坏，窗体即将关闭!";
    // The last row keeps a valid catalogue but stores a document whose root is not ChartModule.
    QTest::newRow("document without its root") << QString() << "<ReportModule/>"
                                               << "模块BAD的配置信息无法读取";
}

void TestChartEditor::catalogueFaults()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, configuration);
    QFETCH(QString, message);
    // Another chart open with an unsaved change stays open through the failure.
    TeditChartModuleFrm *other = open(QStringLiteral("TB"));
    QVERIFY(other);
    QPointer<QWidget> kept = other;
    edit(other, "edtSeria")->setText(QStringLiteral("BM"));

    makeModule(QStringLiteral("BAD"), configuration);
    // The stored text is taken before the failing open, so the final check shows that the failure
    // wrote nothing.
    const QString before = stored(QStringLiteral("BAD"));
    const QString file = m_dir->file(QStringLiteral("ChartClass.xml"));
    if (catalogue == QLatin1String("-")) {
        QVERIFY(QFile::remove(file));
    } else if (!catalogue.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(catalogue.toUtf8());
    }
    test::MessageRecorder boxes;
    // The failed open returns no window and raises exactly one error box.
    QVERIFY(!open(QStringLiteral("BAD")));
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().value(0).caption, QStringLiteral("错误"));
    QCOMPARE(boxes.requests().value(0).icon, MsgIcon::Error);
    // Only the start of the message is compared, and the full text is printed when the check
    // fails.
    QVERIFY2(boxes.requests().value(0).text.startsWith(message), qPrintable(boxes.requests().value(0).text));
    boxes.clear();
    // Only the subwindow of the other editor remains, so the failing editor left no window behind.
    QCOMPARE(appWindows().mainFrm->mdiArea()->subWindowList().size(), 1);
    QVERIFY(!kept.isNull());
    QCOMPARE(other->module().root.firstChildElement(QStringLiteral("Seria-Field")).firstChildElement().text(),
             QStringLiteral("BM"));
    QCOMPARE(stored(QStringLiteral("BAD")), before);
}

void TestChartEditor::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc closes without asking, after dropping an open edit") << "esc";
    QTest::newRow("关闭 closes without asking") << "button";
    QTest::newRow("the frame's close button does not ask") << "frame";
}

// In each of the three ways, the window closes without any message box, even though the series
// edit holds an unsaved change.
void TestChartEditor::closing()
{
    QFETCH(QString, how);
    TeditChartModuleFrm *w = open(QStringLiteral("TB"));
    QVERIFY(w);
    QPointer<QWidget> window = w;
    edit(w, "edtSeria")->setText(QStringLiteral("unsaved"));
    test::MessageRecorder boxes; // any box fails
    if (how == QLatin1String("esc")) {
        // The first Escape only cancels the inspector's in-place editor and the window stays open.
        // The second Escape, sent from a line edit, closes the window.
        QVERIFY(w->dataInspect()->startEdit(QStringLiteral("rowReportHeader")));
        QTest::keyPress(w->dataInspect()->editor(), Qt::Key_Escape);
        QTest::keyRelease(w->dataInspect()->editor(), Qt::Key_Escape);
        QVERIFY(!w->dataInspect()->isEditing());
        QVERIFY(!window.isNull());
        QTest::keyPress(edit(w, "edtGroup"), Qt::Key_Escape);
        QTest::keyRelease(edit(w, "edtGroup"), Qt::Key_Escape);
    } else if (how == QLatin1String("button")) {
        w->findChild<QAction *>(QStringLiteral("closeButton"))->trigger();
    } else {
        // Closing the MDI subwindow stands for the frame's own close button.
        appWindows().mainFrm->mdiArea()->subWindowList().value(0)->close();
    }
    VERIFY_MESSAGES(boxes);
    // Deletion may be deferred to the event loop, so QTRY_VERIFY waits until the QPointer is
    // cleared.
    QTRY_VERIFY(window.isNull());
    QVERIFY(appWindows().mainFrm->mdiArea()->subWindowList().isEmpty());
    // The unsaved series text never reached the stored configuration.
    QVERIFY(!stored(QStringLiteral("TB")).contains(QStringLiteral("unsaved")));
}

void TestChartEditor::aUsersPath()
{
    // Opens TB the way a user would, through the open-module window: name entered, search run,
    // selection opened, then the widget of the first MDI subwindow is taken.
    const auto fromSearch = [] {
        TopenModuleFrm *search = appWindows().openModuleFrm;
        search->edtEname()->setText(QStringLiteral("TB"));
        search->btnFindClick();
        search->openSelectModule();
        QMdiSubWindow *sub = appWindows().mainFrm->mdiArea()->subWindowList().value(0);
        return sub ? qobject_cast<TeditChartModuleFrm *>(sub->widget()) : nullptr;
    };
    TeditChartModuleFrm *w = fromSearch();
    QVERIFY(w);
    w->show();
    PropertyInspector *inspect = w->dataInspect();
    // The SQL through its pop-up, the subtype picked from the row's list, as the user does it.
    auto memo = test::runModal([](QWidget *d) {
        QCOMPARE(d->objectName(), QStringLiteral("memoDialog"));
        QVERIFY(d->width() >= 400 && d->height() >= 300);
        d->findChild<QPlainTextEdit *>(QStringLiteral("memoTextEdit"))
            ->setPlainText(QStringLiteral("select BM, JH, SJ from T"));
        d->findChild<QAbstractButton *>(QStringLiteral("okButton"))->click();
    });
    QVERIFY(inspect->startEdit(QStringLiteral("rowSelectSQL")));
    QVERIFY(memo->ran);
    QVERIFY(inspect->startEdit(QStringLiteral("rowSubType")));
    auto *subtypes = qobject_cast<QComboBox *>(inspect->editor());
    QVERIFY(subtypes);
    emit subtypes->activated(subtypes->findText(QStringLiteral("双柱")));
    QVERIFY(w->paramLineShown(2));
    inspect->setText(QStringLiteral("rowReportHeader"), QStringLiteral("计划与实际"));
    w->dataInspectEdited();
    QTest::keyClicks(edit(w, "edtSeria"), QStringLiteral("BM"));
    edit(w, "edtParam2")->setText(QStringLiteral("SJ"));

    // The permission button opens the report permission editor on this document.
    auto driver = test::runModal([](QWidget *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("设置访问权限"));
        d->close();
    });
    w->dataInspectRow8ButtonClick();
    QVERIFY(driver->ran);

    test::MessageRecorder boxes;
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    // Ctrl+S pressed while a field line edit has the keys saves the document and raises the one
    // expected box.
    QTest::keyPress(edit(w, "edtGroup"), Qt::Key_S, Qt::ControlModifier);
    QTest::keyRelease(edit(w, "edtGroup"), Qt::Key_S, Qt::ControlModifier);
    VERIFY_MESSAGES(boxes);
    // Escape then closes the editor, and the wait lasts until no subwindow is left.
    QTest::keyPress(edit(w, "edtGroup"), Qt::Key_Escape);
    QTest::keyRelease(edit(w, "edtGroup"), Qt::Key_Escape);
    QTRY_VERIFY(appWindows().mainFrm->mdiArea()->subWindowList().isEmpty());

    // The reopened editor reads only the stored row, so every check below proves that part of the
    // save.
    TeditChartModuleFrm *again = fromSearch();
    QVERIFY(again);
    QCOMPARE(again->dataInspect()->text(QStringLiteral("rowSubType")), QStringLiteral("双柱"));
    QCOMPARE(again->dataInspect()->text(QStringLiteral("rowSelectSQL")), QStringLiteral("select BM, JH, SJ from T"));
    QCOMPARE(again->dataInspect()->text(QStringLiteral("rowReportHeader")), QStringLiteral("计划与实际"));
    QCOMPARE(edit(again, "edtSeria")->text(), QStringLiteral("BM"));
    QCOMPARE(again->paramEdit(2)->text(), QStringLiteral("SJ"));
    QVERIFY(again->paramLineShown(2));
    const QDomElement root = again->module().root;
    // Type holds Column, written by the inspector edit from the type row shown, although only the
    // subtype was picked.
    QCOMPARE(root.firstChildElement(QStringLiteral("type")).text(), QStringLiteral("Column"));
    QCOMPARE(root.firstChildElement(QStringLiteral("subtype")).text(), QStringLiteral("Pair"));
}

void TestChartEditor::shippedCatalogue()
{
    // Loads the shipped catalogue directly, without any editor window.
    ChartClass catalogue;
    QCOMPARE(catalogue.load(QStringLiteral(QUOREL_DATA_DIR "/ChartClass.xml")), ChartClass::Status::Loaded);
    QVERIFY(catalogue.types().size() >= 6);
    for (const ChartType &type : catalogue.types()) {
        QVERIFY(!type.name.isEmpty() && !type.title.isEmpty() && !type.subtypes.isEmpty());
        // Comparing pointers shows that lookup by name finds this very type, so no earlier type
        // uses the same name; the subtype check below does the same for titles within one type.
        QCOMPARE(catalogue.typeByName(type.name), &type);
        for (const ChartSubtype &sub : type.subtypes) {
            // Each subtype must use one to four data fields, matching the four field lines of the
            // editor; a failure names the type and subtype.
            QVERIFY2(sub.fields.size() >= 1 && sub.fields.size() <= 4, qPrintable(type.name + u'/' + sub.name));
            QCOMPARE(ChartClass::subtypeByTitle(type, sub.title), &sub);
        }
    }
    // The demo catalogue's chart names a type and subtype the shipped file lists.
    const ChartType *column = catalogue.typeByName(QStringLiteral("Column"));
    // Checks that the shipped file contains the Column type with a 2D subtype.
    QVERIFY(column && ChartClass::subtypeByName(*column, QStringLiteral("2D")));
}

// What the window shows of its document: the inspector rows, the field edits and the lines in use.
QString TestChartEditor::shown(TeditChartModuleFrm *w)
{
    // Snapshot of everything the window shows, joined into one string so that the state before and
    // after undo or redo compares in one step.
    QStringList s;
    for (const char *row : {"rowSelectSQL", "rowType", "rowSubType", "rowReportHeader", "rowWidth", "rowHeight",
                            "rowChartWidth", "rowChartHeight"})
        s << w->dataInspect()->text(QLatin1String(row));
    // Every line edit in the fields panel is listed by object name, so the texts of hidden lines
    // count too.
    for (QLineEdit *e : w->fieldsPanel()->findChildren<QLineEdit *>())
        s << e->objectName() + u'=' + e->text();
    // A hidden line is recorded as "-", and a shown line by its label.
    for (int k = 1; k <= 4; ++k)
        s << (w->paramLineShown(k) ? w->paramLabel(k)->text() : QStringLiteral("-"));
    s << QString::number(w->fieldsPanel()->height());
    return s.join(u'\n');
}

void TestChartEditor::undoRedo_data()
{
    QTest::addColumn<QString>("action");
    // The expected undo step name; an empty one means the action must leave no step.
    QTest::addColumn<QString>("step"); // empty: no step at all
    QTest::newRow("a key in the series edit") << "series"
                                              << "修改 序列字段";
    QTest::newRow("a data field's title") << "data title"
                                          << "修改 数值标题";
    QTest::newRow("a type chosen") << "type"
                                   << "修改 图表类型";
    QTest::newRow("a subtype chosen, which shows another line") << "subtype"
                                                                << "修改 子类型";
    QTest::newRow("a size in the inspector") << "size"
                                             << "修改 图像宽度";
    QTest::newRow("SQL through its pop-up") << "sql"
                                            << "修改 SQL";
    QTest::newRow("the permission editor left without a change") << "permissions"
                                                                 << "";
}

void TestChartEditor::undoRedo()
{
    QFETCH(QString, action);
    QFETCH(QString, step);
    TeditChartModuleFrm *w = open(QStringLiteral("TB"));
    QVERIFY(w);
    const QString caption = QStringLiteral("配置图形报表模块 TB:销售图表");
    auto *undo = w->findChild<QAction *>(QStringLiteral("actUndo"));
    auto *redo = w->findChild<QAction *>(QStringLiteral("actRedo"));
    QVERIFY(undo && redo);
    // Completing the new document at opening is no step.
    QVERIFY(!undo->isEnabled());
    QCOMPARE(w->windowTitle(), caption);
    const QString before = shown(w);
    const QString beforeText = w->documentText();
    PropertyInspector *inspect = w->dataInspect();
    if (action == QLatin1String("series")) {
        QTest::keyClick(edit(w, "edtSeria"), 'B');
    } else if (action == QLatin1String("data title")) {
        edit(w, "edtParamTitle1")->setText(QStringLiteral("数"));
    } else if (action == QLatin1String("type") || action == QLatin1String("subtype")) {
        // Picked from the row's list as the user does it.
        const bool type = action == QLatin1String("type");
        // Picking from the row's list: the type pick gives the Line2 type, which shows one line,
        // and the Pair subtype shows a second line.
        QVERIFY(inspect->startEdit(type ? QStringLiteral("rowType") : QStringLiteral("rowSubType")));
        auto *list = qobject_cast<QComboBox *>(inspect->editor());
        QVERIFY(list);
        emit list->activated(list->findText(type ? QStringLiteral("折线图") : QStringLiteral("双柱")));
        QCOMPARE(w->paramLineShown(2), !type);
    } else if (action == QLatin1String("size")) {
        inspect->setText(QStringLiteral("rowChartWidth"), QStringLiteral("640"));
        // Here the call names the row that was edited.
        w->dataInspectEdited(QStringLiteral("rowChartWidth"));
    } else if (action == QLatin1String("sql")) {
        auto memo = test::runModal([](QWidget *d) {
            d->findChild<QPlainTextEdit *>(QStringLiteral("memoTextEdit"))->setPlainText(QStringLiteral("select 1"));
            d->findChild<QAbstractButton *>(QStringLiteral("okButton"))->click();
        });
        QVERIFY(inspect->startEdit(QStringLiteral("rowSelectSQL")));
        QVERIFY(memo->ran);
    } else if (action == QLatin1String("permissions")) {
        auto driver = test::runModal([](QWidget *d) { d->close(); });
        w->dataInspectRow8ButtonClick();
        QVERIFY(driver->ran);
    }
    // An action with no step must leave the caption without its mark and the document text as it
    // was.
    if (step.isEmpty()) {
        QVERIFY(!undo->isEnabled());
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->documentText(), beforeText);
        return;
    }
    const QString after = shown(w);
    const QString afterText = w->documentText();
    QVERIFY(afterText != beforeText);
    // One action, one step, also once the inspector has finished with it.
    QCoreApplication::processEvents();
    QCOMPARE(w->undoStack()->count(), 1);
    QCOMPARE(undo->text(), QStringLiteral("撤销 ") + step);
    // An asterisk on the caption marks an unsaved document.
    QCOMPARE(w->windowTitle(), caption + u'*');

    // Undo restores both the snapshot and the text, and the mark goes away because the stack is
    // back at its clean state.
    undo->trigger();
    QCOMPARE(shown(w), before);
    QCOMPARE(w->documentText(), beforeText);
    QCOMPARE(w->windowTitle(), caption);
    // Putting the edits back is no edit of its own.
    QCOMPARE(w->undoStack()->count(), 1);
    redo->trigger();
    QCOMPARE(shown(w), after);
    QCOMPARE(w->documentText(), afterText);
    QCOMPARE(w->windowTitle(), caption + u'*');

    test::MessageRecorder boxes;
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    w->saveButtonClick();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(w->windowTitle(), caption);
    // The saved text, parsed and serialized again, must equal the document as it stood after redo.
    const ParsedDocument saved = parseConfiguration(stored(QStringLiteral("TB")), ChartModule);
    QVERIFY(saved.ok());
    QCOMPARE(serializeDocument(saved.doc), afterText);
}

namespace {
// The kinds of series a chart holds, by Qt Charts' names; each bar series with its number of sets.
QStringList seriesKinds(const QChart *chart)
{
    // Reduces a chart to one short name per series, in the order the chart lists them.
    QStringList out;
    for (QAbstractSeries *s : chart->series()) {
        // The name table is built once, on the first pass; any series type not listed becomes
        // "other".
        static const QHash<int, QString> names{
            {QAbstractSeries::SeriesTypeBar, "bar"},
            {QAbstractSeries::SeriesTypeStackedBar, "stacked bar"},
            {QAbstractSeries::SeriesTypeHorizontalBar, "horizontal bar"},
            {QAbstractSeries::SeriesTypeHorizontalStackedBar, "horizontal stacked bar"},
            {QAbstractSeries::SeriesTypeLine, "line"},
            {QAbstractSeries::SeriesTypeSpline, "spline"},
            {QAbstractSeries::SeriesTypeArea, "area"},
            {QAbstractSeries::SeriesTypePie, "pie"},
            {QAbstractSeries::SeriesTypeScatter, "scatter"},
            {QAbstractSeries::SeriesTypeCandlestick, "candlestick"}};
        QString kind = names.value(s->type(), QStringLiteral("other"));
        // A bar series gets its number of bar sets and a pie gets its number of slices. A pie with
        // a hole size above zero also gets "hole", which is how a doughnut shows in the list.
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(s))
            kind += QStringLiteral(" ×%1").arg(bars->count());
        if (auto *pie = qobject_cast<QPieSeries *>(s))
            kind += QStringLiteral(" ×%1").arg(pie->count()) + (pie->holeSize() > 0 ? " hole" : "");
        out << kind;
    }
    return out;
}

QString chartDocument(const QString &type, const QString &subtype, const QString &sql, const QString &seria,
                      const QString &group, const QStringList &values)
{
    // Always four Data-Field slots; a position beyond the given values stays empty, and each
    // non-empty value gets the same fixed title.
    QString data;
    for (int k = 0; k < 4; ++k)
        data += field(QStringLiteral("Data-Field"), values.value(k), values.value(k).isEmpty() ? QString() : "标题");
    // Only the SQL is escaped, so a statement containing < or & still gives well-formed XML; type
    // and subtype go in as written.
    return QStringLiteral("<ChartModule>") + field(QStringLiteral("Seria-Field"), seria) +
           field(QStringLiteral("Group-Field"), group) + QStringLiteral("<Data-Fields>") + data +
           QStringLiteral("</Data-Fields><Authentication/><selectSQL>%1</selectSQL><type>%2</type><subtype>%3"
                          "</subtype><reportHeader>预览</reportHeader><width/><height/><chartWidth/><chartHeight/>"
                          "</ChartModule>")
               .arg(sql.toHtmlEscaped(), type, subtype);
}
} // namespace

void TestChartEditor::preview_data()
{
    // True copies the shipped catalogue over the fixture before the module is opened.
    QTest::addColumn<bool>("shipped"); // the shipped catalogue, or the test's own
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QStringList>("series");
    QTest::addColumn<QString>("message");
    const QString byYear =
        QStringLiteral("select NF, count(*) as RS, count(distinct BM) as BMS from HR_Stat group by NF order by NF");
    const QString expenses =
        QStringLiteral("select BXR, BXJE, BXJE * 2 as Y, BXJE + 10 as H, BXJE - 10 as L from BXSQ");
    const QStringList two{"RS", "BMS"};
    // Each row builds a complete document with chartDocument; an empty message means the preview
    // must draw without error.
    const auto row = [&](const char *name, const QString &type, const QString &subtype, const QString &sql,
                         const QString &seria, const QString &group, const QStringList &values,
                         const QStringList &series, const QString &message = QString(), bool shipped = true) {
        QTest::newRow(name) << shipped << chartDocument(type, subtype, sql, seria, group, values) << series << message;
    };
    // The first row uses the same statement as the demo chart.
    row("the demo chart's statement: a column set per department", "Column", "2D",
        "select BM,NF,count(*) as RS from HR_Stat group by BM,NF", "BM", "NF", {"RS"}, {"bar ×6"});
    row("clustered columns: a set per data field", "Column", "Clustered", byYear, "", "NF", two, {"bar ×2"});
    row("stacked columns", "Column", "Stacked", byYear, "", "NF", two, {"stacked bar ×2"});
    row("bars", "Bar", "2D", byYear, "", "NF", {"RS"}, {"horizontal bar ×1"});
    row("stacked bars", "Bar", "Stacked", byYear, "", "NF", two, {"horizontal stacked bar ×2"});
    // The Markers subtype uses only the first of the two data fields, so exactly one line series
    // is drawn.
    row("lines: the subtype uses one data field", "Line", "Markers", byYear, "", "NF", two, {"line"});
    row("smooth lines", "Line", "Spline", byYear, "", "NF", {"RS"}, {"spline"});
    row("areas", "Area", "Area", byYear, "", "NF", {"RS"}, {"area"});
    // Stacked areas draw one area series for each data field.
    row("stacked areas", "Area", "Stacked", byYear, "", "NF", two, {"area", "area"});
    row("pie", "Pie", "2D", expenses, "", "BXR", {"BXJE"}, {"pie ×6"});
    row("doughnut", "Pie", "Doughnut", expenses, "", "BXR", {"BXJE"}, {"pie ×6 hole"});
    row("scatter", "Scatter", "XY", expenses, "", "", {"BXJE", "Y"}, {"scatter"});
    row("stock prices", "Stock", "HLC", expenses, "", "BXR", {"H", "L", "BXJE"}, {"candlestick"});
    // The failing rows must draw no series and report their reason as the preview message.
    row("a failing statement", "Column", "2D", "select BM from HR_Nope", "", "BM", {"RS"}, {},
        "SQL错误：no such table: HR_Nope");
    row("an empty result", "Column", "2D", "select BM, count(*) as RS from HR_Stat where 1 = 0 group by BM", "", "BM",
        {"RS"}, {}, "SQL没有返回数据");
    row("a field the result lacks", "Column", "2D", byYear, "", "NF", {"JE"}, {}, "SQL的结果中没有字段 JE");
    row("no data field", "Column", "2D", byYear, "", "NF", {}, {}, "没有设置数据字段");
    row("a scatter without its second value", "Scatter", "XY", expenses, "", "", {"BXJE"}, {},
        "此类图表需要2个数据字段");
    // The only row on the fixture catalogue, which lists Line2 although the preview cannot draw
    // that type.
    row("a type the preview cannot draw", "Line2", "Smooth", byYear, "", "NF", {"RS"}, {}, "不能预览图表类型 Line2",
        false);
}

void TestChartEditor::preview()
{
    QFETCH(bool, shipped);
    QFETCH(QString, configuration);
    QFETCH(QStringList, series);
    QFETCH(QString, message);
    if (shipped) {
        QFile::remove(m_dir->file(QStringLiteral("ChartClass.xml")));
        QVERIFY(QFile::copy(QStringLiteral(QUOREL_DATA_DIR "/ChartClass.xml"),
                            m_dir->file(QStringLiteral("ChartClass.xml"))));
    }
    // A fresh PV module is created for each row with the row's document as its configuration.
    makeModule(QStringLiteral("PV"), configuration);
    TeditChartModuleFrm *w = open(QStringLiteral("PV"));
    QVERIFY(w);
    auto *preview = w->findChild<ChartPreview *>(QStringLiteral("chartPreview"));
    QVERIFY(preview);
    // refreshNow draws right away, so the checks below need no waiting.
    preview->refreshNow();
    QCOMPARE(preview->message(), message);
    QCOMPARE(seriesKinds(preview->chart()), series);
    // Drawing reads the document and never changes it.
    QVERIFY(w->undoStack()->isClean());
}

// The preview redraws after edits without a direct call, so each check below waits with a QTRY
// macro.
void TestChartEditor::previewFollowsEdits()
{
    QFile::remove(m_dir->file(QStringLiteral("ChartClass.xml")));
    QVERIFY(
        QFile::copy(QStringLiteral(QUOREL_DATA_DIR "/ChartClass.xml"), m_dir->file(QStringLiteral("ChartClass.xml"))));
    // The demo chart, as shipped.
    TeditChartModuleFrm *w = open(QStringLiteral("GBMRYTJ"));
    QVERIFY(w);
    auto *preview = w->findChild<ChartPreview *>(QStringLiteral("chartPreview"));
    QTRY_COMPARE(seriesKinds(preview->chart()), QStringList{"bar ×6"});
    QCOMPARE(preview->message(), QString());

    // Setting a data field that the result lacks produces the matching message; undoing that one
    // step brings back the original chart.
    edit(w, "edtParam1")->setText(QStringLiteral("NOPE"));
    QTRY_COMPARE(preview->message(), QStringLiteral("SQL的结果中没有字段 NOPE"));
    w->undoStack()->undo();
    QTRY_COMPARE(preview->message(), QString());
    QCOMPARE(seriesKinds(preview->chart()), QStringList{"bar ×6"});

    // A statement naming a table that does not exist yields the SQL error message on the next
    // redraw.
    w->dataInspect()->setText(QStringLiteral("rowSelectSQL"), QStringLiteral("select BM from NOPE"));
    w->rowSelectSQLCloseUp();
    QTRY_COMPARE(preview->message(), QStringLiteral("SQL错误：no such table: NOPE"));

    // Another type chosen in the inspector is drawn as that type.
    w->dataInspect()->setText(QStringLiteral("rowSelectSQL"),
                              QStringLiteral("select BM,NF,count(*) as RS from HR_Stat group by BM,NF"));
    w->rowSelectSQLCloseUp();
    // After the demo statement is restored, picking another type title redraws the chart as a pie
    // with two slices.
    w->dataInspect()->setText(QStringLiteral("rowType"), QStringLiteral("饼图"));
    w->rowTypeCloseUp();
    QTRY_COMPARE(seriesKinds(preview->chart()), QStringList{"pie ×2"});
}

QTEST_MAIN(TestChartEditor)
#include "tst_chartEditor.moc"
