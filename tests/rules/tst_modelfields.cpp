/*
 * Tests the model-field mapping editor against an in-memory XML field element. Each test builds a
 * ModelField-Mappings section and opens the editor on it through Opened. It then drives the
 * widgets with simulated clicks, typing and key events. Finally it compares the saved section, the
 * grid rows, the seven line edits and the current entry. Expected XML comes from mapping and
 * section, so it must match the editor's output exactly, including child order and self-closing
 * empty elements. The last test opens both the main-table and the sub-table editor as modal
 * dialogs through a RuleEditors registry.
 */
#include "TestSupport.h"
#include "rules/RuleEditors.h"
#include "rules/editModelChildFields.h"
#include "rules/editModelFields.h"
#include "store/ConfigDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTextStream>
#include <QtTest>

using namespace quorel;

namespace {

// Caption expected on the information boxes raised for missing source or title.
const QString kNotice = QStringLiteral("提示");
// The edits in the order of a Mapping's children.
const QStringList kEdits{QStringLiteral("edtSource"), QStringLiteral("edtLocal"),  QStringLiteral("edtTitle"),
                         QStringLiteral("edtURL"),    QStringLiteral("edtModule"), QStringLiteral("edtPostText"),
                         QStringLiteral("edtPopText")};

// Saves with indent -1 so the text has no line breaks or indentation and can be compared with the
// one-line strings from mapping and section.
QString xmlOf(const QDomNode &node)
{
    QString text;
    QTextStream out(&text);
    node.save(out, -1);
    return text;
}

// Children come in the fixed order of names, and an empty value becomes a self-closing element.
// For example, {"S2","L2","客户","","","",""} gives
// <source>S2</source><local>L2</local><title>客户</title><url/><modulename/><posttext/><poptext/>.
// value(i) yields an empty string past the end, so shorter lists also work.
QString mapping(const QStringList &seven)
{
    // Same order as kEdits, so index i pairs an edit with its child element.
    static const QStringList names{QStringLiteral("source"), QStringLiteral("local"),      QStringLiteral("title"),
                                   QStringLiteral("url"),    QStringLiteral("modulename"), QStringLiteral("posttext"),
                                   QStringLiteral("poptext")};
    QString xml = QStringLiteral("<Mapping>");
    for (int i = 0; i < names.size(); ++i)
        xml += seven.value(i).isEmpty() ? QStringLiteral("<%1/>").arg(names[i])
                                        : QStringLiteral("<%1>%2</%1>").arg(names[i], seven[i]);
    return xml + QStringLiteral("</Mapping>");
}

// An empty section is written self-closing, the way QDom saves an element without children.
QString section(const QString &entries)
{
    return entries.isEmpty() ? QStringLiteral("<ModelField-Mappings/>")
                             : QStringLiteral("<ModelField-Mappings>%1</ModelField-Mappings>").arg(entries);
}

// kFirst fills all seven children, while kSecond leaves the last four empty, so both filled and
// empty children are covered.
const QString kFirst = mapping({"S1", "L1", "T1", "u1", "m1", "p1", "h1"});
const QString kSecond = mapping({"S2", "L2", "客户", "", "", "", ""});

// A field element holding the section, and an editor opened on it as the designer opens one.
struct Opened
{
    // node is a QDom handle sharing the tree held by doc, so anything the editor writes to its
    // node shows up in o.node and in xmlOf(o.node).
    explicit Opened(const QString &sectionXml)
    {
        doc.setContent(QStringLiteral("<Data-Field><name>KH</name>%1</Data-Field>").arg(sectionXml));
        node = doc.documentElement().firstChildElement(QStringLiteral("ModelField-Mappings"));
        w.SetNode(node);
        w.Refresh();
    }
    // Looks the widget up by object name.
    QLineEdit *edit(const QString &name) { return w.findChild<QLineEdit *>(name); }
    QTableWidget *grid() { return w.findChild<QTableWidget *>(QStringLiteral("grid")); }
    QCheckBox *upper() { return w.findChild<QCheckBox *>(QStringLiteral("bscrUP")); }
    // Reads the edits in kEdits order so the result compares directly with a seven-element list.
    QStringList editTexts()
    {
        QStringList texts;
        for (const QString &e : kEdits)
            texts << edit(e)->text();
        return texts;
    }
    // Typed as the user would: the title first, since it rewrites the local field.
    void fill(const QStringList &seven)
    {
        edit(kEdits[2])->setText(seven.value(2));
        // Every edit, the title included, gets element i, and an element missing from the list
        // counts as empty.
        for (int i = 0; i < kEdits.size(); ++i)
            edit(kEdits[i])->setText(seven.value(i));
    }
    // A missing cell item reads as an empty string, so the trailing blank row compares equal to
    // kBlank.
    QStringList row(int r)
    {
        QStringList cells;
        for (int c = 0; c < grid()->columnCount(); ++c)
            cells << (grid()->item(r, c) ? grid()->item(r, c)->text() : QString());
        return cells;
    }
    // Mouse input for an item view goes to its viewport; clicking the centre of column 1 selects
    // the row.
    void click(int r)
    {
        QTableWidget *g = grid();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(r, 1)).center());
    }
    QDomDocument doc;
    QDomElement node;
    // Declared after doc and node, so the editor is destroyed before the document it edits.
    TeditModelFieldsFrm w;
};

// What an untouched grid row or a set of cleared edits reads as.
const QStringList kBlank{"", "", "", "", "", "", ""};

} // namespace

// QtTest runs the private slots in order, and each slot named X_data supplies the rows for slot X.
class TestModelFields : public QObject
{
    Q_OBJECT
private slots:
    void opening_data();
    void opening();
    void changes_data();
    void changes();
    void titleGivesLocalField_data();
    void titleGivesLocalField();
    void selectingRows_data();
    void selectingRows();
    void commonLinks();
    void keys_data();
    void keys();
    void editFromRegistry_data();
    void editFromRegistry();
};

// Opening normalises the section, so each row gives the section before and after opening, the
// first grid row and the expected current entry.
void TestModelFields::opening_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("firstRow");
    QTest::addColumn<int>("current");

    // currentEntry is one-based: 0 means no entry, which is what a section without entries leaves.
    QTest::newRow("empty section: one blank row, no entry") << section("") << section("") << kBlank << 0;
    QTest::newRow("an empty Mapping is removed") << section("<Mapping/>") << section("") << kBlank << 0;
    // Each empty Mapping is dropped wherever it sits, so two entries remain and the first becomes
    // current.
    QTest::newRow("empty entries between others go, the rest keep their order")
        << section("<Mapping/>" + kFirst + "<Mapping/><Mapping/>" + kSecond) << section(kFirst + kSecond)
        << QStringList{"S1", "L1", "T1", "u1", "m1", "p1", "h1"} << 1;
    // Missing children are appended after the existing ones, starting with local; source defaults
    // to "#", which the grid shows in its source column.
    QTest::newRow("missing children appended local first, with their defaults")
        << section("<Mapping><title>客户</title></Mapping>")
        << section("<Mapping><title>客户</title><local/><source>#</source><url/><modulename/><posttext/><poptext/>"
                   "</Mapping>")
        << QStringList{"#", "", "客户", "", "", "", ""} << 1;
    // url is appended last, yet the grid still shows it in the fourth column, so columns follow
    // child names rather than child positions.
    QTest::newRow("an entry without url gains an empty url last")
        << section("<Mapping><source>S</source><local>L</local><title>T</title><modulename>m</modulename>"
                   "<posttext>p</posttext><poptext>h</poptext></Mapping>")
        << section("<Mapping><source>S</source><local>L</local><title>T</title><modulename>m</modulename>"
                   "<posttext>p</posttext><poptext>h</poptext><url/></Mapping>")
        << QStringList{"S", "L", "T", "", "m", "p", "h"} << 1;
}

void TestModelFields::opening()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, firstRow);
    QFETCH(int, current);
    Opened o(before);
    QCOMPARE(xmlOf(o.node), after);
    QCOMPARE(o.row(0), firstRow);
    // Counts entries after normalisation; the grid keeps one blank row after them.
    const int entries = o.node.childNodes().count();
    QCOMPARE(o.grid()->rowCount(), entries + 1);
    QCOMPARE(o.row(entries), kBlank);
    QCOMPARE(o.w.currentEntry(), current);
    // Opening loads nothing into the edits.
    QCOMPARE(o.editTexts(), kBlank);
}

void TestModelFields::changes_data()
{
    // before: the section opened; select: the grid row clicked first, or -1 for none; typed: what
    // is typed; button: the button clicked; message: the expected box text; focus: the edit
    // expected to hold focus; after: the saved section; editsAfter: the edit texts afterwards.
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("select"); // grid row clicked first, -1 none
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("editsAfter");

    const QStringList full{"S3", "L3", "T3", "u3", "m3", "p3", "h3"};
    // After a successful add every edit is cleared except the pass-on text and the front-end hint.
    const QStringList afterAdd{"", "", "", "", "", "p3", "h3"};
    // Object names of the add, modify and delete buttons.
    const QString add = QStringLiteral("bsSkinSpeedButton5");
    const QString modify = QStringLiteral("bsSkinSpeedButton6");
    const QString remove = QStringLiteral("bsSkinSpeedButton7");
    QTest::newRow("add appends the seven children in order; the pass-on text and hint stay")
        << section(kFirst) << -1 << full << add << ""
        << "" << section(kFirst + mapping(full)) << afterAdd;
    QTest::newRow("add the same mapping twice: two entries")
        << section(mapping(full)) << -1 << full << add << ""
        << "" << section(mapping(full) + mapping(full)) << afterAdd;
    // Spaces around " S " survive into the XML, so typed text is not trimmed.
    QTest::newRow("add to an empty section, texts kept as typed")
        << section("") << -1 << QStringList{" S ", "", "T", "", "", "", ""} << add << ""
        << "" << section(mapping({" S ", "", "T", "", "", "", ""})) << kBlank;
    QTest::newRow("add without source: message, focus on source")
        << section("") << -1 << QStringList{"", "L", "T", "", "", "", ""} << add << "必须填写源模块字段"
        << "edtSource" << section("") << QStringList{"", "L", "T", "", "", "", ""};
    QTest::newRow("add without title: message, focus on the local field")
        << section("") << -1 << QStringList{"S", "L", "", "", "", "", ""} << add << "必须填写标题"
        << "edtLocal" << section("") << QStringList{"S", "L", "", "", "", "", ""};
    // A control character such as \x01 cannot appear in an XML 1.0 document, so the add is refused
    // with a warning and the typed texts stay.
    QTest::newRow("add a text the document cannot hold: refused, nothing written")
        << section("") << -1 << QStringList{"S", "", "T", "", "", "", "a\x01"} << add
        << QString::fromUtf8(kUnsafeTextMessage) << "" << section("") << QStringList{"S", "", "T", "", "", "", "a\x01"};
    // Clicking row 1 makes the second entry current, and modify replaces kSecond in place while
    // kFirst keeps its position.
    QTest::newRow("modify the clicked entry") << section(kFirst + kSecond) << 1 << full << modify << ""
                                              << "" << section(kFirst + mapping(full)) << full;
    QTest::newRow("modify without title: message, nothing changes")
        << section(kFirst) << 0 << QStringList{"S", "L", "", "", "", "", ""} << modify << "必须填写标题"
        << "edtLocal" << section(kFirst) << QStringList{"S", "L", "", "", "", "", ""};
    // With no entry current, modify changes nothing and the typed texts remain.
    QTest::newRow("modify with no entries does nothing") << section("") << -1 << full << modify << ""
                                                         << "" << section("") << full;
    QTest::newRow("delete the clicked entry without asking") << section(kFirst + kSecond) << 1 << kBlank << remove << ""
                                                             << "" << section(kFirst) << kBlank;
    QTest::newRow("delete with no entries does nothing") << section("") << -1 << kBlank << remove << ""
                                                         << "" << section("") << kBlank;
}

void TestModelFields::changes()
{
    QFETCH(QString, before);
    QFETCH(int, select);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QStringList, editsAfter);
    QFETCH(QStringList, typed);
    QFETCH(QString, button);
    QFETCH(QString, after);
    Opened o(before);
    o.w.show();
    QVERIFY(QTest::qWaitForWindowActive(&o.w));
    // Clicking grid row r makes entry r+1 current.
    if (select >= 0) {
        o.click(select);
        QCOMPARE(o.w.currentEntry(), select + 1);
    }
    // Cleared so that typing a title does not overwrite the typed local field.
    o.upper()->setChecked(false);
    o.fill(typed);

    // Boxes must be declared before the click that raises them; VERIFY_MESSAGES then checks that
    // exactly those appeared.
    test::MessageRecorder boxes;
    // A refused text raises a warning box, while a missing field raises an information box under
    // kNotice.
    if (message == QString::fromUtf8(kUnsafeTextMessage))
        boxes.expect(QStringLiteral("警告"), message, MsgOk, MsgIcon::Warning);
    else if (!message.isEmpty())
        boxes.expect(kNotice, message, MsgOk, MsgIcon::Information);
    QTest::mouseClick(o.w.findChild<QPushButton *>(button), Qt::LeftButton);
    VERIFY_MESSAGES(boxes);
    QCOMPARE(xmlOf(o.node), after);
    QCOMPARE(o.editTexts(), editsAfter);
    // Only the rows naming a field check focus.
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget(), o.edit(focus));
    // The grid follows the section; the first entry is current afterwards.
    const int entries = o.node.childNodes().count();
    QCOMPARE(o.grid()->rowCount(), entries + 1);
    QCOMPARE(o.row(entries), kBlank);
    // Checked only after success; a refused change has no fixed expectation for the current entry.
    if (message.isEmpty())
        QCOMPARE(o.w.currentEntry(), entries > 0 ? 1 : 0);
}

void TestModelFields::titleGivesLocalField_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("local");

    // Each Chinese character gives one upper-case letter, so four characters give four letters.
    QTest::newRow("checked: upper-case initials, one letter a character") << true << "客户名称"
                                                                          << "KHMC";
    // "工作流2 a-b" traces to G Z L, then 2, then A and B, while the space and hyphen are dropped:
    // GZL2AB.
    QTest::newRow("checked: Latin letters and digits kept, the rest dropped") << true << "工作流2 a-b"
                                                                              << "GZL2AB";
    // "\b" in the data stands for a Backspace key press.
    QTest::newRow("checked: erasing the title empties the local field") << true << "客\b"
                                                                        << "";
    QTest::newRow("clear: the local field keeps what it had") << false << "客户名称"
                                                              << "OLD";
}

void TestModelFields::titleGivesLocalField()
{
    QFETCH(bool, checked);
    QFETCH(QString, typed);
    QFETCH(QString, local);
    Opened o(section(""));
    o.upper()->setChecked(checked);
    // "OLD" is preset so the unchecked case shows the local field left untouched.
    o.edit("edtLocal")->setText(QStringLiteral("OLD"));
    o.w.show();
    o.edit("edtTitle")->setFocus();
    // Chinese is typed through an input method, which commits one character at a time here.
    for (const QChar c : typed) {
        // A backspace is sent as a real key, not as a commit string.
        if (c == u'\b') {
            QTest::keyClick(o.edit("edtTitle"), Qt::Key_Backspace);
            continue;
        }
        // A commit event inserts its string at the cursor as though an input method had finished
        // composing it.
        QInputMethodEvent commit;
        commit.setCommitString(c);
        QApplication::sendEvent(o.edit("edtTitle"), &commit);
    }
    QCOMPARE(o.edit("edtLocal")->text(), local);
}

void TestModelFields::selectingRows_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("current");

    // With the box checked, loading entry 2 replaces its stored L2 with KH, the initials of its
    // title 客户.
    QTest::newRow("checked: a new title replaces the stored local field with its initials")
        << true << QList<int>{1} << QStringList{"S2", "KH", "客户", "", "", "", ""} << 2;
    QTest::newRow("clear: the stored local field shows")
        << false << QList<int>{1} << QStringList{"S2", "L2", "客户", "", "", "", ""} << 2;
    // Checked mode keeps Latin letters and digits upper-cased, so title T1 gives local T1 instead
    // of the stored L1.
    QTest::newRow("the first row, highlighted on opening, loads on a click")
        << true << QList<int>{0} << QStringList{"S1", "T1", "T1", "u1", "m1", "p1", "h1"} << 1;
    // A click on the blank row after row 1 leaves the edits as row 1 loaded them, but no entry is
    // current any more.
    QTest::newRow("the trailing blank row loads nothing and leaves no entry current")
        << true << QList<int>{1, 2} << QStringList{"S2", "KH", "客户", "", "", "", ""} << 0;
    QTest::newRow("the trailing blank row right after opening") << true << QList<int>{2} << kBlank << 0;
}

void TestModelFields::selectingRows()
{
    QFETCH(bool, checked);
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, edits);
    QFETCH(int, current);
    Opened o(section(kFirst + kSecond));
    o.upper()->setChecked(checked);
    o.w.show();
    // The window must be exposed before visualRect positions match painted cells.
    QVERIFY(QTest::qWaitForWindowExposed(&o.w));
    for (int r : clicks)
        o.click(r);
    QCOMPARE(o.editTexts(), edits);
    QCOMPARE(o.w.currentEntry(), current);
}

void TestModelFields::commonLinks()
{
    Opened o(section(""));
    auto *picker = o.w.findChild<QComboBox *>(QStringLiteral("cbbCY"));
    QLineEdit *url = o.edit("edtURL");
    QCOMPARE(picker->currentText(), QStringLiteral("常用链接"));
    // The picker holds the heading item at index 0 and one link.
    QCOMPARE(picker->count(), 2);
    url->setText(QStringLiteral("a.aspx"));
    // Choosing the link overwrites the URL edit, while choosing the heading afterwards leaves the
    // edit alone.
    picker->setCurrentIndex(1);
    QCOMPARE(url->text(), QStringLiteral("View_Detail.aspx"));
    url->setText(QStringLiteral("a.aspx"));
    picker->setCurrentIndex(0);
    QCOMPARE(url->text(), QStringLiteral("a.aspx"));
    QTest::mouseClick(o.w.findChild<QPushButton *>(QStringLiteral("btnClear")), Qt::LeftButton);
    QCOMPARE(url->text(), QString());
    // "<-赋值" copies what the picker shows, again and again.
    picker->setCurrentIndex(1);
    url->clear();
    QTest::mouseClick(o.w.findChild<QPushButton *>(QStringLiteral("btnAddURL")), Qt::LeftButton);
    QCOMPARE(url->text(), QStringLiteral("View_Detail.aspx"));

    // bsSkinSpeedButton1 copies the local field into the source; btnDD copies the pass-on text
    // into the front-end hint.
    o.edit("edtLocal")->setText(QStringLiteral("KHMC"));
    QTest::mouseClick(o.w.findChild<QPushButton *>(QStringLiteral("bsSkinSpeedButton1")), Qt::LeftButton);
    QCOMPARE(o.edit("edtSource")->text(), QStringLiteral("KHMC"));
    o.edit("edtPostText")->setText(QStringLiteral("传"));
    QTest::mouseClick(o.w.findChild<QPushButton *>(QStringLiteral("btnDD")), Qt::LeftButton);
    QCOMPARE(o.edit("edtPopText")->text(), QStringLiteral("传"));
}

void TestModelFields::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("open");

    const QString typed = mapping({"S9", "L9", "T9", "", "", "", ""});
    // Ctrl+A appends the typed mapping after both entries.
    QTest::newRow("Ctrl+A adds") << int(Qt::Key_A) << int(Qt::ControlModifier) << section(kFirst + kSecond + typed)
                                 << true;
    // Ctrl+M replaces the current entry, which is the first one after opening.
    QTest::newRow("Ctrl+M modifies") << int(Qt::Key_M) << int(Qt::ControlModifier) << section(typed + kSecond) << true;
    // Ctrl+D deletes the first entry, again the current one.
    QTest::newRow("Ctrl+D deletes") << int(Qt::Key_D) << int(Qt::ControlModifier) << section(kSecond) << true;
    QTest::newRow("Esc closes, the entries stay")
        << int(Qt::Key_Escape) << int(Qt::NoModifier) << section(kFirst + kSecond) << false;
    QTest::newRow("Ctrl+W does nothing") << int(Qt::Key_W) << int(Qt::ControlModifier) << section(kFirst + kSecond)
                                         << true;
    QTest::newRow("D alone does nothing") << int(Qt::Key_D) << int(Qt::NoModifier) << section(kFirst + kSecond) << true;
}

void TestModelFields::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    QFETCH(bool, open);
    // Modifiers travel through the data table as an int and are cast back here.
    const auto mods = Qt::KeyboardModifiers(modifiers);
    Opened o(section(kFirst + kSecond));
    // Unchecked so that fill leaves L9 in the local field.
    o.upper()->setChecked(false);
    o.fill({"S9", "L9", "T9", "", "", "", ""});
    o.w.show();
    QVERIFY(QTest::qWaitForWindowActive(&o.w));
    QWidget *source = o.edit("edtSource");
    source->setFocus();
    const QString before = xmlOf(o.node);

    // A release without its press, as after a key pressed in another window, does nothing.
    QTest::keyRelease(source, Qt::Key(key), mods);
    QCOMPARE(xmlOf(o.node), before);
    // The press alone must neither change the section nor close the window; the action comes only
    // on the matching release.
    QTest::keyPress(source, Qt::Key(key), mods);
    QCOMPARE(xmlOf(o.node), before);
    QVERIFY(o.w.isVisible());
    QTest::keyRelease(source, Qt::Key(key), mods);
    QCOMPARE(xmlOf(o.node), after);
    QCOMPARE(o.w.isVisible(), open);
}

void TestModelFields::editFromRegistry_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");

    // The sub-table editor is 26 pixels taller than the main one at the same width.
    QTest::newRow("main table") << int(RuleKind::ModelFields) << "单头弹窗字段映射" << QSize(958, 536);
    QTest::newRow("sub-table") << int(RuleKind::ModelChildFields) << "单身弹窗字段映射" << QSize(958, 562);
}

void TestModelFields::editFromRegistry()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    // Registers each kind's static edit function; the registry then opens the editor matching the
    // kind asked for.
    RuleEditors rules(nullptr);
    rules.registerEditor(RuleKind::ModelFields, &TeditModelFieldsFrm::edit);
    rules.registerEditor(RuleKind::ModelChildFields, &TeditModelChildFieldsFrm::edit);

    QDomDocument doc;
    doc.setContent(QStringLiteral("<Data-Field><name>KH</name><ModelField-Mappings><Mapping/></ModelField-Mappings>"
                                  "</Data-Field>"));
    // The section is the last child of the field element.
    QDomElement node = doc.documentElement().lastChildElement();
    // A QPointer becomes null once its widget is deleted, which shows whether the dialog was
    // disposed of.
    QPointer<QWidget> shown;
    // runModal calls the lambda with the dialog while it runs modally; the lambda must close it so
    // edit can return.
    auto driver = test::runModal([&](QWidget *w) {
        shown = w;
        QCOMPARE(w->windowTitle(), caption);
        // A screen narrower than the design shrinks the window to fit.
        if (w->screen()->availableGeometry().width() > 1000)
            QCOMPARE(w->size(), size);
        else
            QVERIFY(w->width() <= size.width() && w->width() < w->screen()->availableGeometry().width());
        QCOMPARE(w->height(), size.height());
        // The dialog shows no close button, so it can only be left through its own buttons or
        // keys.
        QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
        auto *grid = w->findChild<QTableWidget *>(QStringLiteral("grid"));
        QCOMPARE(grid->rowCount(), 1);
        QStringList headings;
        QList<int> widths;
        for (int c = 0; c < grid->columnCount(); ++c) {
            headings << grid->horizontalHeaderItem(c)->text();
            widths << grid->columnWidth(c);
        }
        QCOMPARE(headings, (QStringList{"源模块字段", "本模块字段", "标题", "链接", "模块", "传递文本", "前台提示"}));
        // Exact designed pixel widths of the seven columns, in heading order.
        QCOMPARE(widths, (QList<int>{121, 114, 138, 147, 100, 156, 174}));
        QCOMPARE(grid->rowHeight(0), 21);
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        auto *upper = w->findChild<QCheckBox *>(QStringLiteral("bscrUP"));
        QCOMPARE(upper->text(), QStringLiteral("自动转换\"本模块字段\"为大写"));
        QVERIFY(upper->isChecked());
        // bsSkinSpeedButton8 closes the dialog, which leftOpen then confirms.
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("bsSkinSpeedButton8")), Qt::LeftButton);
    });
    QVERIFY(rules.edit(RuleKind(kind), nullptr, node));
    QVERIFY(driver->ran);
    QVERIFY(!driver->leftOpen);
    // Deletion scheduled with deleteLater runs only once deferred-delete events are delivered, so
    // they are flushed before shown is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(shown.isNull());
    // The section stays in the field, emptied of its empty entry.
    QCOMPARE(xmlOf(doc.documentElement()),
             QStringLiteral("<Data-Field><name>KH</name><ModelField-Mappings/></Data-Field>"));
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestModelFields)
#include "tst_modelfields.moc"
