/*
 * Exercises a Palette, a DesignSurface and a PropertyInspector placed side by side in one window
 * that init builds fresh for every test. A spare line edit sits beside the inspector to take focus
 * away from it. Keyboard tests go through play, which sends each step to whichever widget holds
 * focus, so each test sets the current row and focuses the tree first. The surface's four signals
 * are logged into m_log as text with coordinates, so gestures compare as string lists. Drags run
 * through a hook installed with setDragRunner, which calls deliverDrop to send the events
 * synchronously; cleanup clears the hook.
 */
#include "TestSupport.h"
#include "widgets/DesignSurface.h"
#include "widgets/Palette.h"
#include "widgets/PropertyInspector.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace quorel;

namespace {

// Delivers a drag to `target` at `pos` the way the platform would, and answers what it did.
Qt::DropAction deliverDrop(QWidget *target, const QPoint &pos, const QMimeData *data, Qt::DropActions actions)
{
    // If the target refuses the enter event, no move or drop follows and IgnoreAction is returned.
    // Otherwise move and drop go to the same point, and the result is the drop's action only if
    // the drop was accepted.
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDragMoveEvent move(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

QString at(const QPoint &p)
{
    // Formats a point as "@x,y" for log entries; QPoint(30, 40) gives "@30,40".
    return QStringLiteral("@%1,%2").arg(p.x()).arg(p.y());
}

} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rowsFoundIgnoringCase_data();
    void rowsFoundIgnoringCase();
    void keyboardEdits_data();
    void keyboardEdits();
    void checkShowsTicked_data();
    void checkShowsTicked();
    void valuesFromCodeAreSilent();
    void memoPopup_data();
    void memoPopup();
    void memoPopupTakesLongStatements_data();
    void memoPopupTakesLongStatements();
    void buttonRows();
    void keyboardMovesBetweenRows_data();
    void keyboardMovesBetweenRows();
    void dividerAndRowHeight();
    void columnsFitTheGrid_data();
    void columnsFitTheGrid();

    void paletteSelection();
    void paletteDrag_data();
    void paletteDrag();

    void surfaceAcceptsAnyDrag_data();
    void surfaceAcceptsAnyDrag();
    void surfaceDropsInClientCoordinates_data();
    void surfaceDropsInClientCoordinates();
    void surfaceGestures_data();
    void surfaceGestures();
    void surfaceGrowsAndReportsResize();

private:
    // Turns named steps into key presses and clicks; see its definition for the step words.
    void play(const QStringList &steps);
    // The window* helpers map pos from w into m_window and send the event through the top-level
    // QWindow. The event then goes through Qt's normal hit-testing and mouse grab, which a
    // press-move-release drag needs.
    void windowPress(QWidget *w, const QPoint &pos);
    void windowMove(QWidget *w, const QPoint &pos);
    void windowRelease(QWidget *w, const QPoint &pos);

    QWidget *m_window = nullptr;
    PropertyInspector *m_inspector = nullptr;
    // Only a focus target: "focusOut" in play moves focus here to end an edit, and paletteDrag
    // drops on it to test a refused drop.
    QLineEdit *m_elsewhere = nullptr;
    Palette *m_palette = nullptr;
    DesignSurface *m_surface = nullptr;
    QLabel *m_label = nullptr;
    QLineEdit *m_sample = nullptr;
    // Surface signal log, one string per signal, for example
    // "dropped:application/x-quorel-field-kind@30,40" or "childClicked:lblKHMC".
    QStringList m_log;
};

void TestWidgets::init()
{
    m_window = new QWidget;
    auto *layout = new QHBoxLayout(m_window);
    m_palette = new Palette;
    m_palette->setMimeType(QStringLiteral("application/x-quorel-field-kind"));
    // addGroup returns the group's index, which addItem takes.
    const int general = m_palette->addGroup(QStringLiteral("常规组件"));
    const int other = m_palette->addGroup(QStringLiteral("其它组件"));
    // The third argument is the item's tag. Item numbers follow the groups, not the order of the
    // calls: 指针 is 0, 文本 is 1, 下拉框 is 2 and 其它 is 3. paletteSelection checks this and paletteDrag
    // expects tag 3 from item 2.
    m_palette->addItem(general, QStringLiteral("指针"), -1);
    m_palette->addItem(other, QStringLiteral("其它"), 42);
    // Added to the first group after the second one was filled: shown, and numbered, before it.
    m_palette->addItem(general, QStringLiteral("文本"), 0);
    m_palette->addItem(general, QStringLiteral("下拉框"), 3);
    layout->addWidget(m_palette);

    m_surface = new DesignSurface;
    m_surface->setObjectName(QStringLiteral("surface"));
    m_label = new QLabel(QStringLiteral("标题"), m_surface->canvas());
    m_label->setObjectName(QStringLiteral("lblKHMC"));
    // Only the label is marked draggable. surfaceGestures relies on this to show that dragging the
    // line edit does nothing.
    DesignSurface::setDraggable(m_label, true);
    m_sample = new QLineEdit(QStringLiteral("KHMC"), m_surface->canvas());
    m_sample->setObjectName(QStringLiteral("edtKHMC"));
    m_sample->setReadOnly(true);
    m_label->setGeometry(20, 22, 60, 18);
    m_sample->setGeometry(90, 20, 150, 22);
    layout->addWidget(m_surface, 1);

    m_inspector = new PropertyInspector;
    m_inspector->setObjectName(QStringLiteral("dataInspect"));
    m_inspector->addCategory(QStringLiteral("basic"), QStringLiteral("基本属性"));
    m_inspector->addTextRow(QStringLiteral("basic"), QStringLiteral("rowCaption"), QStringLiteral("标题"));
    m_inspector->addCheckRow(QStringLiteral("basic"), QStringLiteral("rowCanNull"), QStringLiteral("可为空"));
    m_inspector->addSpinRow(QStringLiteral("basic"), QStringLiteral("rowLength"), QStringLiteral("字段长度"), 0, 8000);
    m_inspector->addCategory(QStringLiteral("extended"), QStringLiteral("扩展属性"));
    // The keyboard tests show what the flags mean. rowComboType, marked true, refuses typed text.
    // rowType, marked false, takes typed text. rowConStrType's second true lets Delete clear it.
    m_inspector->addPickRow(QStringLiteral("extended"), QStringLiteral("rowComboType"), QStringLiteral("下拉框类型"),
                            {QStringLiteral("static"), QStringLiteral("dynamic")}, true);
    m_inspector->addPickRow(QStringLiteral("extended"), QStringLiteral("rowConStrType"), QStringLiteral("数据库连接"),
                            {QStringLiteral("TARNEX")}, true, true);
    m_inspector->addPickRow(QStringLiteral("extended"), QStringLiteral("rowType"), QStringLiteral("类型"),
                            {QStringLiteral("auto"), QStringLiteral("manual")}, false);
    // The fourth string is the memo dialog's title; memoPopup sees it as "设置SQL".
    m_inspector->addMemoRow(QStringLiteral("extended"), QStringLiteral("rowSelectSQL"), QStringLiteral("SQL"),
                            QStringLiteral("设置SQL"), false);
    m_inspector->addButtonRow(QStringLiteral("extended"), QStringLiteral("dataInspectRow8"),
                              QStringLiteral("权限设置"));
    // An empty category is accepted for a row, whereas an unknown category name is refused, as
    // rowsFoundIgnoringCase checks.
    m_inspector->addTextRow(QString(), QStringLiteral("RowTwidth"), QStringLiteral("表格宽度"));
    m_inspector->addMultiLineRow(QString(), QStringLiteral("rowDefaultValue"), QStringLiteral("默认值"), 60);
    m_elsewhere = new QLineEdit;
    m_elsewhere->setObjectName(QStringLiteral("elsewhereLineEdit"));
    auto *side = new QVBoxLayout;
    side->addWidget(m_inspector);
    side->addWidget(m_elsewhere);
    layout->addLayout(side);

    m_window->resize(900, 500);
    m_window->show();
    // Keyboard focus and the window-level mouse events need an active, exposed window.
    // updateExtent runs once the window has its final size.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_surface->updateExtent();
    m_log.clear();
    // The connections are made after m_log is cleared, so nothing from setup reaches the log.
    connect(m_surface, &DesignSurface::dropped, this, [this](const QMimeData *data, const QPoint &p) {
        m_log << QStringLiteral("dropped:") + data->formats().join(u',') + at(p);
    });
    connect(m_surface, &DesignSurface::childDropped, this, [this](QWidget *w, const QPoint &p) {
        m_log << QStringLiteral("childDropped:") + w->objectName() + at(p);
    });
    connect(m_surface, &DesignSurface::clicked, this,
            [this](const QPoint &p) { m_log << QStringLiteral("clicked") + at(p); });
    connect(m_surface, &DesignSurface::childClicked, this,
            [this](QWidget *w) { m_log << QStringLiteral("childClicked:") + w->objectName(); });
}

void TestWidgets::cleanup()
{
    // The drag hook's lambdas capture locals of the finished test by reference, so the hook must
    // be cleared before any later drag could call it. Deleting the window deletes every child
    // widget with it.
    setDragRunner({});
    delete m_window;
    m_window = nullptr;
}

// Keys go where the keyboard is, one at a time, as a person types them.
void TestWidgets::play(const QStringList &steps)
{
    // Step words: the key names below; CtrlEnter; "type X", which sends X one character at a time;
    // "click" on the value cell of the current row; "focusOut" to the spare line edit; "pick N",
    // which chooses row N of the open drop-down list. QFAIL and QVERIFY2 here return from play
    // only, and the failure is still recorded against the test.
    static const QHash<QString, int> keys{
        {"F2", Qt::Key_F2},       {"Enter", Qt::Key_Return},    {"Esc", Qt::Key_Escape},
        {"Tab", Qt::Key_Tab},     {"Backtab", Qt::Key_Backtab}, {"Up", Qt::Key_Up},
        {"Down", Qt::Key_Down},   {"Delete", Qt::Key_Delete},   {"Backspace", Qt::Key_Backspace},
        {"Space", Qt::Key_Space},
    };
    static const QHash<QString, QKeyCombination> chords{
        {"CtrlEnter", QKeyCombination(Qt::ControlModifier, Qt::Key_Return)},
    };
    // The target is looked up again for each step, because opening or closing an editor moves
    // focus between steps.
    auto target = [] { return QApplication::focusWidget(); };
    for (const QString &step : steps) {
        if (keys.contains(step)) {
            QTest::keyClick(target(), Qt::Key(keys.value(step)));
        } else if (chords.contains(step)) {
            QTest::keyClick(target(), chords.value(step).key(), chords.value(step).keyboardModifiers());
        } else if (step.startsWith(QLatin1String("type "))) {
            // One character per call. The first character typed on a row can open an editor that
            // takes focus, and the rest must go to that editor.
            for (QChar c : step.mid(5))
                QTest::keyClicks(target(), QString(c));
        } else if (step == QLatin1String("click")) {
            QTreeWidget *tree = m_inspector->tree();
            // Column 1 is the value column; the click lands in the centre of the current row's
            // value cell.
            const QRect value = tree->visualRect(tree->currentIndex().siblingAtColumn(1));
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, value.center());
        } else if (step == QLatin1String("focusOut")) {
            m_elsewhere->setFocus();
        } else if (step.startsWith(QLatin1String("pick "))) {
            auto *box = qobject_cast<QComboBox *>(m_inspector->editor());
            QVERIFY2(box, "no drop-down list is open");
            // Opens the popup and accepts row N with Return, as a user would, so the inspector
            // sees a real choice from the list.
            box->showPopup();
            box->view()->setCurrentIndex(box->model()->index(step.mid(5).toInt(), 0));
            QTest::keyClick(box->view(), Qt::Key_Return);
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

void TestWidgets::windowPress(QWidget *w, const QPoint &pos)
{
    // Press, move and release share the same mapping, so a gesture built from them stays
    // consistent in window coordinates.
    QTest::mousePress(m_window->windowHandle(), Qt::LeftButton, {}, w->mapTo(m_window, pos));
}

void TestWidgets::windowMove(QWidget *w, const QPoint &pos)
{
    QTest::mouseMove(m_window->windowHandle(), w->mapTo(m_window, pos));
}

void TestWidgets::windowRelease(QWidget *w, const QPoint &pos)
{
    QTest::mouseRelease(m_window->windowHandle(), Qt::LeftButton, {}, w->mapTo(m_window, pos));
}

// Names are matched without regard to case, and categories are found by name too. A prefix such as
// "rowCaptio" matches nothing; an empty caption in the data means "not found".
void TestWidgets::rowsFoundIgnoringCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("name as added") << "rowCaption"
                                   << "标题";
    QTest::newRow("lower case") << "rowcaption"
                                << "标题";
    QTest::newRow("upper case") << "ROWTWIDTH"
                                << "表格宽度";
    QTest::newRow("category") << "BASIC"
                              << "基本属性";
    QTest::newRow("unknown name") << "rowCaptio"
                                  << "";
}

void TestWidgets::rowsFoundIgnoringCase()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QCOMPARE(m_inspector->row(name) != nullptr, !caption.isEmpty());
    QCOMPARE(m_inspector->caption(name), caption);
    if (caption.isEmpty())
        return;
    // setText is expected to succeed on any row found, and the kind check lets a category through
    // instead.
    QVERIFY(m_inspector->setText(name.toLower(), QStringLiteral("v")) ||
            m_inspector->kind(name) == PropertyInspector::RowKind::Category);
    // The same name in another case is taken; an unknown category takes nothing.
    QVERIFY(!m_inspector->addTextRow(QString(), name.toUpper(), QStringLiteral("again")));
    QVERIFY(!m_inspector->addTextRow(QStringLiteral("nosuch"), QStringLiteral("rowNew"), QStringLiteral("new")));
}

void TestWidgets::keyboardEdits_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("edits");
    QTest::addColumn<int>("closeUps");
    // Wraps newRow so that closeUps defaults to 0 and state to empty. edits and closeUps are the
    // expected counts of the edited and closedUp signals. In "Down commits once", Enter opens the
    // editor, the text is typed, and Down commits it and moves on.
    auto row = [](const char *name, const char *row, const char *initial, const QStringList &steps,
                  const char *expected, int edits, int closeUps = 0, const char *state = "") {
        QTest::newRow(name) << row << initial << state << steps << expected << edits << closeUps;
    };
    row("Enter commits once", "rowCaption", "old", {"F2", "type new", "Enter"}, "new", 1);
    row("leaving the editor commits once", "rowCaption", "old", {"F2", "type new", "focusOut"}, "new", 1);
    row("Tab commits once", "rowCaption", "old", {"F2", "type new", "Tab"}, "new", 1);
    row("Down commits once", "rowCaption", "old", {"Enter", "type new", "Down"}, "new", 1);
    row("a value left as it was emits nothing", "rowCaption", "old", {"F2", "Enter"}, "old", 0);
    row("a value typed back emits nothing", "rowCaption", "old", {"F2", "type old", "focusOut"}, "old", 0);
    row("a click on the value edits it", "rowCaption", "old", {"click", "type new", "Enter"}, "new", 1);
    row("typing starts editing in place of the value", "rowCaption", "old", {"type new", "Enter"}, "new", 1);
    row("Esc restores the text", "rowCaption", "old", {"F2", "type new", "Esc"}, "old", 0);
    row("Esc restores the spin", "rowLength", "50", {"F2", "type 9", "Esc"}, "50", 0);
    row("Esc restores the typed list", "rowType", "auto", {"F2", "type x", "Esc"}, "auto", 0);
    row("spin commits the number typed", "rowLength", "50", {"type 120", "Enter"}, "120", 1);
    row("spin steps with Up", "rowLength", "50", {"F2", "Up", "Enter"}, "51", 1);
    row("spin keeps a text that is no number", "rowLength", "abc", {"F2", "Enter"}, "abc", 0);
    row("list-only refuses typed text", "rowComboType", "static", {"F2", "type xyz", "Enter"}, "static", 0);
    row("list-only chooses by first letter", "rowComboType", "static", {"type d", "Enter"}, "dynamic", 1);
    row("a pick from the list commits at once", "rowComboType", "static", {"F2", "pick 1"}, "dynamic", 1, 1);
    row("picking the same value only closes up", "rowComboType", "static", {"F2", "pick 0"}, "static", 0, 1);
    row("typed list takes typed text", "rowType", "auto", {"F2", "type abc", "Enter"}, "abc", 1);
    row("typed list can be emptied", "rowType", "auto", {"F2", "Backspace", "Enter"}, "", 1);
    row("clearable list clears with Delete", "rowConStrType", "TARNEX", {"F2", "Delete"}, "", 1, 1);
    row("a list that is not clearable keeps its value", "rowComboType", "static", {"F2", "Delete", "Enter"}, "static",
        0);
    row("Space ticks a check", "rowCanNull", "False", {"Space"}, "True", 1);
    row("Enter unticks a check of TRUE", "rowCanNull", "TRUE", {"Enter"}, "False", 1);
    row("a check of another word is unticked", "rowCanNull", "yes", {"Space"}, "True", 1);
    row("Enter in a multi-line row starts a new line", "rowDefaultValue", "",
        {"F2", "type a", "Enter", "type b", "CtrlEnter"}, "a\nb", 1);
    row("Down stays in a multi-line row", "rowDefaultValue", "a\nb", {"F2", "Down", "type c", "CtrlEnter"}, "c", 1);
    row("typing starts a multi-line edit", "rowDefaultValue", "old", {"type new", "focusOut"}, "new", 1);
    row("a click on multi-line text edits it", "rowDefaultValue", "old", {"click", "type x", "Tab"}, "x", 1);
    row("Esc restores the lines", "rowDefaultValue", "a\nb", {"F2", "type x", "Esc"}, "a\nb", 0);
    row("lines ended by CR LF keep them", "rowDefaultValue", "a\r\nb", {"F2", "CtrlEnter"}, "a\r\nb", 0);
    row("a line added to CR LF lines ends so", "rowDefaultValue", "a\r\nb",
        {"F2", "type x", "Enter", "type y", "CtrlEnter"}, "x\r\ny", 1);
    // A state of "readonly" makes keyboardEdits mark the row read-only before the steps run.
    row("read-only text does not open", "rowCaption", "old", {"F2", "type x", "Enter"}, "old", 0, 0, "readonly");
    row("read-only check does not tick", "rowCanNull", "False", {"Space"}, "False", 0, 0, "readonly");
}

void TestWidgets::keyboardEdits()
{
    QFETCH(QString, row);
    QFETCH(QString, initial);
    QFETCH(QString, state);
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    QFETCH(int, edits);
    QFETCH(int, closeUps);
    // The initial value is set before the spies exist, so setText's own effect is never counted as
    // an edit.
    m_inspector->setText(row, initial);
    m_inspector->setRowReadOnly(row, state == QLatin1String("readonly"));
    m_inspector->setCurrentRow(row);
    m_inspector->tree()->setFocus();
    QSignalSpy edited(m_inspector, &PropertyInspector::edited);
    QSignalSpy closedUp(m_inspector, &PropertyInspector::closedUp);
    play(steps);
    QCOMPARE(m_inspector->text(row), expected);
    // Every case has to end with no editor open, including after Esc and after a list pick.
    QVERIFY(!m_inspector->isEditing());
    QCOMPARE(edited.count(), edits);
    QCOMPARE(closedUp.count(), closeUps);
    // Each edited signal carries the row's name, in the case it was added with, as its first
    // argument.
    for (const QList<QVariant> &signal : edited)
        QCOMPARE(signal.at(0).toString(), row);
}

// Only the word true, in any case, shows ticked. "true " with a trailing blank and the empty
// string both show unticked.
void TestWidgets::checkShowsTicked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("True as the row writes it") << "True" << true;
    QTest::newRow("TRUE") << "TRUE" << true;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("true with a blank") << "true " << false;
}

void TestWidgets::checkShowsTicked()
{
    QFETCH(QString, text);
    QFETCH(bool, ticked);
    m_inspector->setText(QStringLiteral("rowCanNull"), text);
    QTreeWidgetItem *item = m_inspector->row(QStringLiteral("rowCanNull"));
    QCOMPARE(item->checkState(1), ticked ? Qt::Checked : Qt::Unchecked);
    // The view ticks through the item's check state, as a click on the box does.
    QSignalSpy edited(m_inspector, &PropertyInspector::edited);
    // Flipping the check state writes the opposite word: "TRUE" is shown ticked, so unchecking it
    // stores "False" and emits one edit.
    item->setCheckState(1, ticked ? Qt::Unchecked : Qt::Checked);
    QCOMPARE(m_inspector->text(QStringLiteral("rowCanNull")), ticked ? "False" : "True");
    QCOMPARE(edited.count(), 1);
}

void TestWidgets::valuesFromCodeAreSilent()
{
    QSignalSpy edited(m_inspector, &PropertyInspector::edited);
    QSignalSpy closedUp(m_inspector, &PropertyInspector::closedUp);
    m_inspector->setCurrentRow(QStringLiteral("rowCaption"));
    m_inspector->tree()->setFocus();
    // The row is left in editing state with "typed" entered. Each following setText call uses a
    // lowercase name or another row, to show that code-set values end the edit for any row.
    play({"F2", "type typed"});
    // A value set while the row is being edited wins; the typing is dropped.
    for (const char *name : {"rowcaption", "rowCanNull", "rowLength", "rowComboType", "rowType", "rowSelectSQL"})
        QVERIFY(m_inspector->setText(QLatin1String(name), QStringLiteral("code")));
    QVERIFY(!m_inspector->isEditing());
    // Moving focus away after the edit was ended by code must not commit the dropped typing or
    // emit anything.
    m_elsewhere->setFocus();
    QCOMPARE(m_inspector->text(QStringLiteral("rowCaption")), "code");
    QCOMPARE(m_inspector->text(QStringLiteral("ROWSELECTSQL")), "code");
    QCOMPARE(edited.count(), 0);
    QCOMPARE(closedUp.count(), 0);
}

void TestWidgets::memoPopup_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("edits");
    QTest::addColumn<int>("closeUps");
    // Each case starts from "select 1". OK on unchanged text emits closedUp only; Cancel emits
    // neither signal.
    QTest::newRow("OK stores the text") << true << "select *\nfrom T"
                                        << "select *\nfrom T" << 1 << 1;
    QTest::newRow("OK on the same text only closes up") << true << "select 1"
                                                        << "select 1" << 0 << 1;
    QTest::newRow("Cancel keeps the text") << false << "select 2"
                                           << "select 1" << 0 << 0;
}

void TestWidgets::memoPopup()
{
    QFETCH(bool, ok);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, edits);
    QFETCH(int, closeUps);
    const QString row = QStringLiteral("rowSelectSQL");
    m_inspector->setText(row, QStringLiteral("select 1"));
    QSignalSpy edited(m_inspector, &PropertyInspector::edited);
    QSignalSpy closedUp(m_inspector, &PropertyInspector::closedUp);
    QString seen;
    QSize size;
    // The runModal callback runs when the memo dialog opens modally. It records the size and
    // "title|text", replaces the text and presses a button. leftOpen being false shows the button
    // closed the dialog.
    auto driver = test::runModal([&](QWidget *dialog) {
        size = dialog->size();
        auto *memo = dialog->findChild<QPlainTextEdit *>(QStringLiteral("memoTextEdit"));
        seen = dialog->windowTitle() + u'|' + memo->toPlainText();
        memo->setPlainText(typed);
        dialog->findChild<QPushButton *>(ok ? QStringLiteral("okButton") : QStringLiteral("cancelButton"))->click();
    });
    m_inspector->rowButton(row)->click();
    QVERIFY(driver->ran);
    QVERIFY(!driver->leftOpen);
    QCOMPARE(seen, "设置SQL|select 1");
    QVERIFY(size.width() >= 400 && size.height() >= 300);
    QCOMPARE(m_inspector->text(row), expected);
    // This row keeps its value out of the grid.
    QCOMPARE(m_inspector->row(row)->text(1), QString());
    QCOMPARE(edited.count(), edits);
    QCOMPARE(closedUp.count(), closeUps);
}

void TestWidgets::memoPopupTakesLongStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("longLine");
    QTest::addColumn<QString>("typed"); // appended in the memo; empty: OK at once
    QTest::addColumn<QString>("expected");
    QString huge = QStringLiteral("select ");
    // Grows the statement until it reaches 500 * 1024 characters. Each alias is numbered by the
    // current length, so every column name differs. A typed value of "" means OK is pressed with
    // no change.
    while (huge.size() < 500 * 1024)
        huge += QStringLiteral("t.column%1 as 列%1, ").arg(huge.size());
    huge += QStringLiteral("1 from t");
    QTest::newRow("500 KB on one line") << huge << true << "" << huge;
    QTest::newRow("500 KB on one line, then edited") << huge << true << "\nwhere 1=1" << huge + "\nwhere 1=1";
    QTest::newRow("lines ended by CR LF come back so") << "select a,\r\n  b\r\nfrom t\r\n"
                                                       << false << ""
                                                       << "select a,\r\n  b\r\nfrom t\r\n";
    QTest::newRow("a line added to CR LF lines ends so") << "select a\r\nfrom t" << false << "\nwhere 1=1"
                                                         << "select a\r\nfrom t\r\nwhere 1=1";
    QTest::newRow("lines ended by LF") << "select a,\n  b\nfrom t" << false << ""
                                       << "select a,\n  b\nfrom t";
}

// A long statement opens at once: laid out once, at the memo's final width, wrapped, so that a
// repaint draws only the lines in view. The text comes back as it went in.
void TestWidgets::memoPopupTakesLongStatements()
{
    QFETCH(QString, sql);
    QFETCH(bool, longLine);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    const QString row = QStringLiteral("rowSelectSQL");
    m_inspector->setText(row, sql);
    QSignalSpy edited(m_inspector, &PropertyInspector::edited);
    QSignalSpy closedUp(m_inspector, &PropertyInspector::closedUp);
    auto driver = test::runModal([&](QWidget *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("memoDialog"));
        auto *memo = dialog->findChild<QPlainTextEdit *>(QStringLiteral("memoTextEdit"));
        QVERIFY(memo);
        // The memo holds LF-only text. The inspector brings back CR LF endings on OK when the
        // original used them. In the second CR LF case, the "\nwhere 1=1" added in the memo
        // therefore returns as "\r\nwhere 1=1".
        QCOMPARE(memo->toPlainText(), QString(sql).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // PreferNoShaping is expected only for the very long single-line statements.
        QCOMPARE(bool(memo->font().styleStrategy() & QFont::PreferNoShaping), longLine);
        memo->moveCursor(QTextCursor::End);
        memo->insertPlainText(typed);
        dialog->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    });
    m_inspector->rowButton(row)->click();
    QVERIFY(driver->ran);
    QVERIFY(!driver->leftOpen);
    QCOMPARE(m_inspector->text(row), expected);
    // An unchanged statement emits no edit, but OK always emits one closedUp.
    QCOMPARE(edited.count(), expected == sql ? 0 : 1);
    QCOMPARE(closedUp.count(), 1);
}

void TestWidgets::buttonRows()
{
    QSignalSpy clicked(m_inspector, &PropertyInspector::buttonClicked);
    const QString row = QStringLiteral("dataInspectRow8");
    // One direct button click and then Enter, Space and F2 on the focused row each emit
    // buttonClicked, so the count is 4. Once the row is disabled, its button is disabled and
    // startEdit refuses, so the count stays 4.
    m_inspector->rowButton(row)->click();
    m_inspector->setCurrentRow(row);
    m_inspector->tree()->setFocus();
    play({"Enter", "Space", "F2"});
    QCOMPARE(clicked.count(), 4);
    QCOMPARE(clicked.at(0).at(0).toString(), row);
    m_inspector->setRowEnabled(row, false);
    QVERIFY(!m_inspector->rowButton(row)->isEnabled());
    QVERIFY(!m_inspector->startEdit(row));
    QCOMPARE(clicked.count(), 4);
}

void TestWidgets::keyboardMovesBetweenRows_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // The setup column is "hide X", "disable X" or "fold X", or empty; keyboardMovesBetweenRows
    // takes X as the text after the first space.
    QTest::newRow("Down goes to the next row") << "rowCaption"
                                               << ""
                                               << "Down"
                                               << "rowCanNull";
    QTest::newRow("Up reaches the category") << "rowCaption"
                                             << ""
                                             << "Up"
                                             << "basic";
    QTest::newRow("Tab passes over a category") << "rowLength"
                                                << ""
                                                << "Tab"
                                                << "rowComboType";
    QTest::newRow("Shift+Tab passes over a category") << "rowComboType"
                                                      << ""
                                                      << "Backtab"
                                                      << "rowLength";
    QTest::newRow("Down skips a hidden row") << "rowCaption"
                                             << "hide rowCanNull"
                                             << "Down"
                                             << "rowLength";
    QTest::newRow("Down skips a disabled row") << "rowCaption"
                                               << "disable rowCanNull"
                                               << "Down"
                                               << "rowLength";
    QTest::newRow("Down passes a folded category") << "basic"
                                                   << "fold basic"
                                                   << "Down"
                                                   << "extended";
    // Enter on a category leaves the current row in place but folds the category, which
    // keyboardMovesBetweenRows checks with isExpanded.
    QTest::newRow("Enter folds a category") << "extended"
                                            << ""
                                            << "Enter"
                                            << "extended";
}

void TestWidgets::keyboardMovesBetweenRows()
{
    QFETCH(QString, start);
    QFETCH(QString, setup);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QString target = setup.section(u' ', 1);
    if (setup.startsWith(QLatin1String("hide")))
        m_inspector->setRowVisible(target, false);
    if (setup.startsWith(QLatin1String("disable")))
        m_inspector->setRowEnabled(target, false);
    if (setup.startsWith(QLatin1String("fold")))
        m_inspector->setExpanded(target, false);
    m_inspector->setCurrentRow(start);
    m_inspector->tree()->setFocus();
    play({key});
    QCOMPARE(m_inspector->currentRow(), expected);
    QVERIFY(!m_inspector->isEditing());
    if (key == QLatin1String("Enter"))
        QVERIFY(!m_inspector->isExpanded(start));
}

void TestWidgets::dividerAndRowHeight()
{
    // The divider and row height are set from code; the row height applies to plain rows and
    // button rows alike.
    m_inspector->setDividerPosition(125);
    m_inspector->setRowHeight(24);
    QCOMPARE(m_inspector->dividerPosition(), 125);
    QTreeWidget *tree = m_inspector->tree();
    QCOMPARE(tree->visualItemRect(m_inspector->row(QStringLiteral("rowCaption"))).height(), 24);
    QCOMPARE(tree->visualItemRect(m_inspector->row(QStringLiteral("dataInspectRow8"))).height(), 24);
}

void TestWidgets::columnsFitTheGrid_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 420;
    // 140 is smaller than the 125 divider plus the header's minimum section size, so the header is
    // longer than the viewport.
    QTest::newRow("narrower than the captions and a value") << 140;
}

void TestWidgets::columnsFitTheGrid()
{
    QFETCH(int, width);
    m_inspector->setFixedWidth(width);
    m_inspector->setDividerPosition(125);
    QTreeWidget *tree = m_inspector->tree();
    // QTRY waits for the fixed width to reach the tree through layout before the header is
    // measured.
    QTRY_COMPARE(tree->width(), width);
    QHeaderView *header = tree->header();
    QCOMPARE(header->sectionSize(0), 125);
    // Column 0 stays at 125, and the header length is the larger of the viewport width and 125
    // plus the minimum section size. At 420 wide, the header ends exactly at the viewport's edge.
    QCOMPARE(header->length(), qMax(tree->viewport()->width(), 125 + header->minimumSectionSize()));
    // Edits bring their rows into view, never sideways: the captions stay where they are.
    m_inspector->setCurrentRow(QStringLiteral("rowCaption"));
    m_inspector->tree()->setFocus();
    // Edits rowCaption, tabs twice past rowCanNull to rowLength and enters 5. It then moves down
    // twice, and opens and cancels one more editor. None of this may scroll the tree sideways.
    play({"F2", "type a", "Tab", "Tab", "F2", "type 5", "Enter", "Down", "Down", "F2", "Esc"});
    QCOMPARE(m_inspector->text(QStringLiteral("rowCaption")), QStringLiteral("a"));
    QCOMPARE(m_inspector->text(QStringLiteral("rowLength")), QStringLiteral("5"));
    QCOMPARE(tree->horizontalScrollBar()->value(), 0);
    QCOMPARE(tree->visualRect(tree->currentIndex().siblingAtColumn(0)).left() >= 0, true);
}

void TestWidgets::paletteSelection()
{
    QCOMPARE(m_palette->itemCount(), 4);
    QCOMPARE(m_palette->itemCaption(2), "下拉框");
    QCOMPARE(m_palette->itemCaption(3), "其它");
    QSignalSpy selected(m_palette, &Palette::selected);
    QSignalSpy groupChanged(m_palette, &Palette::activeGroupChanged);
    // Clicking item 2 selects it and makes group 0 active. Item 3 lies in group 1, so clicking it
    // changes the active group once.
    QTest::mouseClick(m_palette, Qt::LeftButton, {}, m_palette->itemRect(2).center());
    QCOMPARE(m_palette->selectedIndex(), 2);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 2);
    QCOMPARE(m_palette->activeGroup(), 0);

    QTest::mouseClick(m_palette, Qt::LeftButton, {}, m_palette->itemRect(3).center());
    QCOMPARE(m_palette->activeGroup(), 1);
    QCOMPARE(groupChanged.count(), 1);

    // Selecting from code also emits selected, which brings the count to 2.
    m_palette->setSelectedIndex(0);
    QCOMPARE(m_palette->selectedIndex(), 0);
    QCOMPARE(selected.count(), 2);

    // A header click folds its group away, and makes it the active one.
    QTest::mouseClick(m_palette, Qt::LeftButton, {}, m_palette->groupRect(0).center());
    QCOMPARE(m_palette->activeGroup(), 0);
    QVERIFY(m_palette->itemRect(1).isEmpty());
    // With group 0 folded, item 1 has no rect. The first item under group 1's header is item 3,
    // the only item in that group.
    QCOMPARE(m_palette->indexAt(m_palette->groupRect(1).bottomLeft() + QPoint(5, 5)), 3);
}

void TestWidgets::paletteDrag_data()
{
    QTest::addColumn<bool>("overSurface");
    QTest::newRow("dropped on the surface") << true;
    QTest::newRow("dropped where nothing takes it") << false;
}

void TestWidgets::paletteDrag()
{
    QFETCH(bool, overSurface);
    QWidget *target = overSurface ? m_surface->viewport() : m_elsewhere;
    // -2 is only a starting value. Seeing 3 afterwards proves that the drag hook ran and read item
    // 2's tag.
    int tag = -2;
    setDragRunner([&](QDrag *drag, Qt::DropActions actions) {
        tag = Palette::tagOf(drag->mimeData(), QStringLiteral("application/x-quorel-field-kind"));
        // Drops at (30, 40) on the surface's viewport, or on the spare line edit, which the test
        // expects to take nothing.
        return deliverDrop(target, QPoint(30, 40), drag->mimeData(), actions);
    });
    QSignalSpy ended(m_palette, &Palette::dragEnded);
    QSignalSpy selected(m_palette, &Palette::selected);
    const QPoint from = m_palette->itemRect(2).center();
    windowPress(m_palette, from);
    // The move must go past startDragDistance for the press to turn into a drag. The release point
    // does not matter, because the hook has already delivered the drop.
    windowMove(m_palette, from + QPoint(QApplication::startDragDistance() + 5, 0));
    windowRelease(m_palette, from + QPoint(40, 0));
    QCOMPARE(tag, 3);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(ended.count(), 1);
    // dragEnded reports the item index and whether the drop was taken. Only the surface case adds
    // a "dropped" log entry.
    QCOMPARE(ended.at(0).at(0).toInt(), 2);
    QCOMPARE(ended.at(0).at(1).toBool(), overSurface);
    QCOMPARE(m_log, overSurface ? QStringList{"dropped:application/x-quorel-field-kind@30,40"} : QStringList());
}

void TestWidgets::surfaceAcceptsAnyDrag_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("a palette item") << "application/x-quorel-field-kind";
    QTest::newRow("plain text") << "text/plain";
    QTest::newRow("a type nobody knows") << "application/x-unknown";
    QTest::newRow("no data at all") << "";
}

void TestWidgets::surfaceAcceptsAnyDrag()
{
    QFETCH(QString, format);
    QMimeData data;
    // An empty format leaves the QMimeData with no data at all. The surface must still accept the
    // enter, the move and the drop with CopyAction.
    if (!format.isEmpty())
        data.setData(format, "1");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_surface->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(QPoint(8, 9), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_surface->viewport(), &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(deliverDrop(m_surface->viewport(), QPoint(8, 9), &data, Qt::CopyAction), Qt::CopyAction);
}

void TestWidgets::surfaceDropsInClientCoordinates_data()
{
    QTest::addColumn<int>("scroll");
    QTest::newRow("not scrolled") << 0;
    QTest::newRow("scrolled down 100") << 100;
}

void TestWidgets::surfaceDropsInClientCoordinates()
{
    QFETCH(int, scroll);
    // A 2000-high content area gives room to scroll, and scrollY is read back to make sure the
    // scroll took effect.
    m_surface->setContentHeight(2000);
    m_surface->setScrollY(scroll);
    QCOMPARE(m_surface->scrollY(), scroll);
    QMimeData data;
    data.setData(QStringLiteral("application/x-quorel-field-kind"), "0");
    deliverDrop(m_surface->viewport(), QPoint(30, 40), &data, Qt::CopyAction);
    // The drop is reported in viewport coordinates whatever the scroll. toCanvas adds the scroll:
    // with 100, (30, 40) becomes (30, 140).
    QCOMPARE(m_log, QStringList{"dropped:application/x-quorel-field-kind@30,40"});
    QCOMPARE(m_surface->toCanvas(QPoint(30, 40)), QPoint(30, 40 + scroll));

    // Placed in client coordinates, a widget keeps its place on the canvas whatever the scroll.
    m_surface->place(m_label, QRect(20, 22 - scroll, 60, 18));
    QCOMPARE(m_label->pos(), QPoint(20, 22));
    QCOMPARE(m_surface->clientGeometry(m_label).topLeft(), QPoint(20, 22 - scroll));
    m_log.clear();
    // A press and release on empty canvas with no movement logs one "clicked" entry, in client
    // coordinates.
    windowPress(m_surface->viewport(), QPoint(300, 300));
    windowRelease(m_surface->viewport(), QPoint(300, 300));
    QCOMPARE(m_log, QStringList{"clicked@300,300"});
}

void TestWidgets::surfaceGestures_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a draggable label dragged is dropped as itself")
        << "lblKHMC" << true << QStringList{"childDropped:lblKHMC@120,200"};
    QTest::newRow("a draggable label clicked is a click") << "lblKHMC" << false << QStringList{"childClicked:lblKHMC"};
    QTest::newRow("a sample editor clicked is a click") << "edtKHMC" << false << QStringList{"childClicked:edtKHMC"};
    QTest::newRow("a sample editor is not dragged") << "edtKHMC" << true << QStringList();
    QTest::newRow("the empty canvas clicked") << "" << false << QStringList{"clicked@300,250"};
}

void TestWidgets::surfaceGestures()
{
    QFETCH(QString, widget);
    QFETCH(bool, moved);
    QFETCH(QStringList, expected);
    int drags = 0;
    setDragRunner([&](QDrag *drag, Qt::DropActions actions) {
        ++drags;
        return deliverDrop(m_surface->viewport(), QPoint(120, 200), drag->mimeData(), actions);
    });
    QWidget *child = m_surface->canvas()->findChild<QWidget *>(widget);
    // The start point is the child's canvas centre converted to client coordinates. For the
    // label's rect (20, 22, 60, 18) that centre is (49, 30). On empty canvas the start point is
    // (300, 250).
    const QPoint from = child ? m_surface->toClient(child->geometry().center()) : QPoint(300, 250);
    // A moved gesture goes down by startDragDistance + 4, enough to start a drag. Otherwise press
    // and release happen at the same point.
    const QPoint to = moved ? from + QPoint(0, QApplication::startDragDistance() + 4) : from;
    QWidget *viewport = m_surface->viewport();
    windowPress(viewport, from);
    if (moved)
        windowMove(viewport, to);
    windowRelease(viewport, to);
    QCOMPARE(m_log, expected);
    // Only the dragged label starts a drag. Every other case must finish without calling the drag
    // hook.
    QCOMPARE(drags, expected.value(0).startsWith(QLatin1String("childDropped")) ? 1 : 0);
}

void TestWidgets::surfaceGrowsAndReportsResize()
{
    QSignalSpy resized(m_surface, &DesignSurface::surfaceResized);
    QScrollBar *bar = m_surface->verticalScrollBar();
    // The scroll bar starts with no range, because the canvas fits the view.
    QCOMPARE(bar->maximum(), 0);
    const int wide = m_surface->surfaceWidth();
    // Moving the line edit to y 1500 with height 22 makes the canvas 1522 tall, so the vertical
    // bar gets a range. The bar takes width from the visible area, so surfaceWidth shrinks.
    // surfaceResized reports the new width, which the canvas width matches. QTRY waits for this to
    // settle.
    m_surface->place(m_sample, QRect(90, 1500, 150, 22));
    QTRY_VERIFY(bar->maximum() > 0);
    // The bar took room from the visible area, and the surface said so.
    QVERIFY(m_surface->surfaceWidth() < wide);
    QVERIFY(!resized.isEmpty());
    QCOMPARE(resized.last().at(0).toInt(), m_surface->surfaceWidth());
    QCOMPARE(m_surface->canvas()->width(), m_surface->surfaceWidth());
    QCOMPARE(m_surface->canvas()->height(), 1522);

    resized.clear();
    // A wider window must emit surfaceResized again with the new width. Moving the line edit back
    // to the top removes the scroll range.
    m_window->resize(1000, 500);
    QTRY_VERIFY(!resized.isEmpty());
    QCOMPARE(resized.last().at(0).toInt(), m_surface->surfaceWidth());
    m_surface->place(m_sample, QRect(90, 20, 150, 22));
    QTRY_COMPARE(bar->maximum(), 0);
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
