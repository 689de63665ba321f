#include "TestSupport.h"
#include "app/AppWindows.h"
#include "app/mainFrm.h"
#include "catalogue/openModule.h"
#include "editors/editReportModule.h"
#include "rules/RuleEditors.h"
#include "rules/SectionGrid.h"
#include "rules/editReportAuth.h"
#include "store/DM.h"
#include "store/catalogueOps.h"
#include "store/codes.h"
#include "widgets/PropertyInspector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace quorel;

namespace {
const QString kSaved = QStringLiteral("配置信息保存成功!");
const QString kAsk = QStringLiteral("未保存的信息不会更新到服务器，确定关闭吗?");

QString column(const QString &field, const QString &title, const QString &more = QString())
{
    return QStringLiteral("<Data-Field><fieldName>%1</fieldName><title>%2</title>%3</Data-Field>")
        .arg(field, title, more);
}
QString complete(const QString &field, const QString &title, const QString &face = QStringLiteral("宋体"),
                 const QString &sum = QStringLiteral("false"))
{
    return column(field, title,
                  QStringLiteral("<width>100</width><fontName>%1</fontName><fontSize>9</fontSize><displaySum>%2</"
                                 "displaySum>")
                      .arg(face, sum));
}
QString report(const QString &inner)
{
    return QStringLiteral("<ReportModule>") + inner + QStringLiteral("</ReportModule>");
}
} // namespace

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

private:
    void createReport(const QString &name, const QString &configuration);
    QString stored(const QString &name);
    TeditReportModuleFrm *open(const QString &name);
    TeditReportModuleFrm *openFromSearch(const QString &name);
    static QStringList gridRows(TeditReportModuleFrm *w);
    static QString editorRow(TeditReportModuleFrm *w);

    std::unique_ptr<test::ProgramDir> m_dir;
};

void TestReportEditor::init()
{
    m_dir = std::make_unique<test::ProgramDir>();
    QVERIFY(test::startLoggedIn(*m_dir, QString(), true));
    appWindows().editors->registerEditor(
        ReportModule, [](TDMFrm *dm) { return new TeditReportModuleFrm(dm, appWindows().ruleEditors); });
}

void TestReportEditor::cleanup()
{
    destroyAppWindows();
    m_dir.reset();
}

void TestReportEditor::createReport(const QString &name, const QString &configuration)
{
    QVERIFY(test::createModuleRow(name, QStringLiteral("销售报表"), ReportModule, configuration));
}

// The stored document's root as compact text, whatever declaration the writer put before it.
QString TestReportEditor::stored(const QString &name)
{
    return test::storedRoot(name);
}

TeditReportModuleFrm *TestReportEditor::open(const QString &name)
{
    return qobject_cast<TeditReportModuleFrm *>(appWindows().editors->open(name, ReportModule));
}

TeditReportModuleFrm *TestReportEditor::openFromSearch(const QString &name)
{
    return test::openFromSearch<TeditReportModuleFrm>(name);
}

QStringList TestReportEditor::gridRows(TeditReportModuleFrm *w)
{
    QStringList rows;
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
    return QStringList{
        w->edtFieldName()->text(), w->edtTitle()->text(),
        w->edtWidth()->text(),     w->edtFontName()->currentText(),
        w->edtFontSize()->text(),  w->chkDispSum()->isChecked() ? QStringLiteral("√") : QStringLiteral("×")}
        .join(u'|');
}

void TestReportEditor::documents_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("grid"); // the entries; the blank row is checked apart
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("saved");

    const QString three = column("a", "A") + column("b", "B") + column("c", "C");
    QTest::newRow("a new module shows nothing and gains an empty Data when saved at once")
        << report("") << "" << QStringList() << 0 << report("<Data/>");
    QTest::newRow("a column lacking values is shown with defaults and completed")
        << report("<Other>x</Other><Data>" + column("a", "A") + "</Data>") << "" << QStringList{"a|A|100|宋体|9|×"} << 1
        << report("<Other>x</Other><Data>" + complete("a", "A") + "</Data>");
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
    QTest::newRow("Ctrl+W removes the current column and makes the first current")
        << report("<Data>" + three + "</Data>") << "delete second"
        << QStringList{"a|A|100|宋体|9|×", "c|C|100|宋体|9|×"} << 1
        << report("<Data>" + complete("a", "A") + complete("c", "C") + "</Data>");
    QTest::newRow("adding to three makes the first current, not the fourth")
        << report("<Data>" + three + "</Data>") << "add"
        << QStringList{"a|A|100|宋体|9|×", "b|B|100|宋体|9|×", "c|C|100|宋体|9|×", "d|D|120|宋体|9|√"} << 1
        << report("<Data>" + complete("a", "A") + complete("b", "B") + complete("c", "C") +
                  column("d", "D",
                         "<width>120</width><fontName>宋体</fontName><fontSize>9</fontSize>"
                         "<displaySum>true</displaySum>") +
                  "</Data>");
    QTest::newRow("add without a field name or title asks for it and changes nothing")
        << report("") << "add empty" << QStringList() << 0 << report("<Data/>");
    QTest::newRow("editing only the width also writes header and height")
        << report("") << "inspector width" << QStringList() << 0
        << report("<Data/><reportHeader/><width>300</width><height/>");
    QTest::newRow("the SQL pop-up writes selectSQL, then the other rows as any inspector edit")
        << report("") << "sql" << QStringList() << 0
        << report("<Data/><selectSQL>select * from t</selectSQL><reportHeader/><width/><height/>");
}

void TestReportEditor::documents()
{
    QFETCH(QString, configuration);
    QFETCH(QString, action);
    QFETCH(QStringList, grid);
    QFETCH(int, current);
    QFETCH(QString, saved);
    createReport(QStringLiteral("BB"), configuration);
    TeditReportModuleFrm *w = open(QStringLiteral("BB"));
    QVERIFY(w);
    test::MessageRecorder boxes;

    if (action == QLatin1String("modify first")) {
        w->grid()->clickRow(1);
        QCOMPARE(w->chkDispSum()->isChecked(), configuration.contains(QLatin1String("TRUE")));
        QCOMPARE(w->edtFontName()->currentText(), w->grid()->cell(1, 3));
        w->bsSkinSpeedButton2Click();
    } else if (action.startsWith(QLatin1String("select second, then blank"))) {
        w->grid()->clickRow(2);
        w->grid()->clickRow(4);
        QCOMPARE(w->edtFieldName()->text(), QStringLiteral("b"));
        QCOMPARE(w->grid()->currentRow(), 3);
        w->edtTitle()->setText(QStringLiteral("X"));
        const Qt::Key key = action.endsWith(QLatin1String("delete")) ? Qt::Key_W : Qt::Key_C;
        if (!action.endsWith(QLatin1String("blank"))) {
            QTest::keyPress(w->edtTitle(), key, Qt::ControlModifier);
            QTest::keyRelease(w->edtTitle(), key, Qt::ControlModifier);
        }
    } else if (action == QLatin1String("retitle at once")) {
        w->edtTitle()->setText(QStringLiteral("A2"));
        w->bsSkinSpeedButton2Click();
    } else if (action == QLatin1String("delete")) {
        w->bsSkinSpeedButton3Click();
    } else if (action == QLatin1String("delete second")) {
        w->grid()->clickRow(2);
        QCOMPARE(w->currentEntry(), 2);
        QTest::keyPress(w->edtTitle(), Qt::Key_W, Qt::ControlModifier);
        QTest::keyRelease(w->edtTitle(), Qt::Key_W, Qt::ControlModifier);
    } else if (action == QLatin1String("add")) {
        w->edtFieldName()->setText(QStringLiteral("d"));
        w->edtTitle()->setText(QStringLiteral("D"));
        w->edtWidth()->setValue(120);
        w->chkDispSum()->setChecked(true);
        w->bsSkinSpeedButton1Click();
    } else if (action == QLatin1String("add empty")) {
        boxes.expect(QStringLiteral("提示"), QStringLiteral("必须输入字段名"), MsgOk, MsgIcon::Information);
        w->bsSkinSpeedButton1Click();
        w->edtFieldName()->setText(QStringLiteral("d"));
        boxes.expect(QStringLiteral("提示"), QStringLiteral("必须输入标题"), MsgOk, MsgIcon::Information);
        w->bsSkinSpeedButton1Click();
        VERIFY_MESSAGES(boxes);
    } else if (action == QLatin1String("inspector width")) {
        w->dataInspect()->setText(QStringLiteral("rowWidth"), QStringLiteral("300"));
        w->dataInspectEdited(QStringLiteral("rowWidth"));
    } else if (action == QLatin1String("sql")) {
        QSize size;
        auto driver = test::runModal([&size](QWidget *dialog) {
            size = dialog->size();
            dialog->findChild<QPlainTextEdit *>(QStringLiteral("memoTextEdit"))->setPlainText("select * from t");
            dialog->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        });
        w->dataInspect()->rowButton(QStringLiteral("rowSelectSQL"))->click();
        QVERIFY(driver->ran);
        QVERIFY(size.width() >= 400 && size.height() >= 300);
    }

    QStringList expectedRows = grid;
    expectedRows << "|||||";
    QCOMPARE(gridRows(w), expectedRows);
    QCOMPARE(w->currentEntry(), current);
    // What is current is highlighted, and the editors show it.
    if (current >= 1) {
        QCOMPARE(w->grid()->currentRow(), current - 1);
        QCOMPARE(editorRow(w), expectedRows.value(current - 1));
    }
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    w->saveButtonClick();
    VERIFY_MESSAGES(boxes);
    QCOMPARE(stored(QStringLiteral("BB")), saved);
}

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
    w->edtFieldName()->setText(QStringLiteral("a"));
    w->edtTitle()->setText(QStringLiteral("A"));
    w->bsSkinSpeedButton1Click();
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
        QTest::keyPress(w->edtTitle(), Qt::Key_Escape);
        QTest::keyRelease(w->edtTitle(), Qt::Key_Escape);
    } else if (how == QLatin1String("lower")) {
        w->findChild<QPushButton *>(QStringLiteral("bsSkinSpeedButton4"))->click();
    } else if (how == QLatin1String("toolbar")) {
        w->findChild<QAction *>(QStringLiteral("closeButton"))->trigger();
    } else {
        appWindows().mainFrm->mdiArea()->subWindowList().value(0)->close();
    }
    VERIFY_MESSAGES(boxes);
    QTRY_COMPARE(window.isNull(), closes);
    QCOMPARE(appWindows().mainFrm->mdiArea()->subWindowList().isEmpty(), closes);
    // Whatever closed, nothing was written.
    QCOMPARE(stored(QStringLiteral("BB")), QStringLiteral("<ReportModule/>"));
}

void TestReportEditor::brokenDocument_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::newRow("not well-formed") << "<ReportModule><Data>";
    QTest::newRow("another type's root") << "<AddOnModule></AddOnModule>";
}

void TestReportEditor::brokenDocument()
{
    QFETCH(QString, configuration);
    createReport(QStringLiteral("BB"), configuration);
    test::MessageRecorder boxes;
    QVERIFY(!open(QStringLiteral("BB")));
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().value(0).caption, QStringLiteral("错误"));
    QVERIFY(boxes.requests().value(0).text.startsWith(QStringLiteral("模块BB的配置信息无法读取")));
    boxes.clear();
    QVERIFY(appWindows().mainFrm->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(test::queryRows(appWindows().DMFrm, "select Configuration from system_Modules where name='BB'"),
             QStringList{configuration});
}

void TestReportEditor::aUsersPath()
{
    createReport(QStringLiteral("BB"), report(""));
    createReport(QStringLiteral("CC"), report(""));
    TeditReportModuleFrm *w = openFromSearch(QStringLiteral("BB"));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("配置报表模块 BB:销售报表"));
    QCOMPARE(w->edtFontName()->currentText(), QStringLiteral("宋体"));
    QCOMPARE(w->edtWidth()->value(), 100);
    QCOMPARE(w->edtFontSize()->value(), 9);
    // Another report beside it keeps its own document.
    TeditReportModuleFrm *other = openFromSearch(QStringLiteral("CC"));
    QVERIFY(other && other != w);
    QCOMPARE(appWindows().mainFrm->mdiArea()->subWindowList().size(), 2);
    test::MessageRecorder boxes;

    w->dataInspect()->setText(QStringLiteral("rowReportHeader"), QStringLiteral("月度销售"));
    w->dataInspectEdited(QStringLiteral("rowReportHeader"));
    // The permission editor works on the section it is handed, appended on first use.
    auto driver = test::runModal([](QWidget *d) {
        QVERIFY(qobject_cast<TeditReportAuthFrm *>(d));
        qobject_cast<QDialog *>(d)->reject();
    });
    w->dataInspect()->rowButton(QStringLiteral("dataInspectRow8"))->click();
    QVERIFY(driver->ran);
    // Two columns by keyboard, the second then modified into a total.
    const auto ctrl = [w](Qt::Key key) {
        QTest::keyPress(w->edtTitle(), key, Qt::ControlModifier);
        QTest::keyRelease(w->edtTitle(), key, Qt::ControlModifier);
    };
    w->edtFieldName()->setText(QStringLiteral("qty"));
    w->edtTitle()->setText(QStringLiteral("数量"));
    ctrl(Qt::Key_A);
    w->edtFieldName()->setText(QStringLiteral("amount"));
    w->edtTitle()->setText(QStringLiteral("金额"));
    ctrl(Qt::Key_A);
    QCOMPARE(w->grid()->entryCount(), 2);
    w->grid()->clickRow(2);
    w->edtFontSize()->setValue(12);
    w->chkDispSum()->setChecked(true);
    ctrl(Qt::Key_C);
    boxes.expect(QStringLiteral("提醒"), kSaved, MsgOk, MsgIcon::Information);
    ctrl(Qt::Key_S);
    VERIFY_MESSAGES(boxes);
    QCOMPARE(stored(QStringLiteral("CC")), QStringLiteral("<ReportModule/>"));

    QPointer<QWidget> closing = w;
    QTest::keyPress(w->edtTitle(), Qt::Key_Escape);
    QTest::keyRelease(w->edtTitle(), Qt::Key_Escape);
    QTRY_VERIFY(closing.isNull());
    w = openFromSearch(QStringLiteral("BB"));
    QVERIFY(w && w != other);
    QCOMPARE(w->dataInspect()->text(QStringLiteral("rowReportHeader")), QStringLiteral("月度销售"));
    QCOMPARE(gridRows(w), (QStringList{"qty|数量|100|宋体|9|×", "amount|金额|100|宋体|12|√", "|||||"}));
    QVERIFY(!w->document().documentElement().firstChildElement(QStringLiteral("Authentication")).isNull());
}

QTEST_MAIN(TestReportEditor)
#include "tst_reportEditor.moc"
