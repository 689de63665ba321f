// The permission viewer on the demo catalogue: search, lists, exports and opening editors.
#include "TestSupport.h"
#include "app/AppWindows.h"
#include "app/mainFrm.h"
#include "rules/SubjectPickers.h"
#include "store/DM.h"
#include "viewer/ViewRole.h"
#include "widgets/FileDialog.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace quorel;

namespace {

// The shared strings of a workbook: every text cell it holds.
QString sharedStrings(const QString &file)
{
    // Runs the system unzip tool with -p, which writes the named archive member to standard
    // output. An xlsx workbook is a zip archive, so this returns the XML text of
    // xl/sharedStrings.xml. If unzip or the member is missing, the output is empty and the
    // callers' contains checks fail. The wait is capped at 30000 ms.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/sharedStrings.xml")});
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// Reads each column of one row through the view's model in the display role, so a whole row can be
// compared as one joined string. An index past the model's rows is invalid and gives empty
// strings.
QStringList rowTexts(const QTableView *view, int row)
{
    QStringList out;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        out << view->model()->index(row, c).data().toString();
    return out;
}

// QTreeWidgetItemIterator walks nested items in display order, so the list includes children as
// well as top-level items, first column only.
QStringList treeTitles(QTreeWidget *tree)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        out << (*it)->text(0);
    return out;
}

// Returns the first item, in iteration order, whose first column equals title, or null when none
// matches.
QTreeWidgetItem *treeItem(QTreeWidget *tree, const QString &title)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == title)
            return *it;
    return nullptr;
}

// Installs a save-file responder for as long as the object lives. Each request is recorded in
// requests, and answers are handed out first in, first out. Once they run out, the responder
// returns an empty name. The destructor installs an empty responder again, so one test's answers
// cannot leak into the next.
struct SaveAnswers
{
    QList<SaveFileRequest> requests;
    QStringList answers;
    SaveAnswers()
    {
        setSaveFileResponder([this](const SaveFileRequest &r) {
            requests << r;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    ~SaveAnswers() { setSaveFileResponder({}); }
};

} // namespace

class TestViewRole : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void searchExportAndOpen();
    void nothingToExport();
    void hiddenGroupsUnderShownOnes();
    void treePanelHotSpot();
    void openedFromTheMainWindow();
    void layoutAsDesigned();

private:
    test::ProgramDir *m_dir = nullptr;
    TDMFrm *m_dm = nullptr;
    QMdiArea *m_area = nullptr;
    ModuleEditors *m_editors = nullptr;
    // Filled by the RecordingEditor instances made in init. The tests compare it with strings such
    // as "2:BXTJB", the editor type and then the module id.
    QStringList m_opened;
};

void TestViewRole::init()
{
    // Every test gets a fresh program directory, catalogue, MDI area and editor registry, so no
    // state carries over between slots. If connecting fails, QVERIFY returns early and the
    // remaining members stay null.
    m_dir = new test::ProgramDir;
    m_dm = new TDMFrm;
    QVERIFY(test::connectSqlite(m_dm, m_dir->makeCatalogue(QStringLiteral("cat.db"), true)));
    m_area = new QMdiArea;
    m_editors = new ModuleEditors(m_area, m_dm);
    m_opened.clear();
    // Registers types 1 to 4. The type is captured by value, so each factory's RecordingEditor
    // records its own number into m_opened.
    for (int type = 1; type <= 4; ++type)
        m_editors->registerEditor(type, [this, type](TDMFrm *, QWidget *parent) {
            return new test::RecordingEditor(type, &m_opened, parent);
        });
}

void TestViewRole::cleanup()
{
    // Deletes in reverse order of creation: the editors go before the area and the data module
    // they were built on, and the directory holding the catalogue file goes last.
    delete m_editors;
    delete m_area;
    delete m_dm;
    delete m_dir;
}

// Runs the whole viewer flow against the demo catalogue on one TfmViewRole. It picks a department,
// post and person, a check type and a module-name filter, then searches. It exports the grid, then
// a group's module list and one module's entries, and finally opens editors by double-click. Later
// steps reuse the grid, list and SaveAnswers built earlier, so the order of the blocks matters.
void TestViewRole::searchExportAndOpen()
{
    TfmViewRole v(m_dm, m_editors);
    v.show();
    SubjectPickers *p = v.pickers();
    p->select(p->cmbDept(), QStringLiteral("财务部"));
    p->select(p->cmbRoleName(), QStringLiteral("财务经理"));
    p->select(p->cmbEmp(), QStringLiteral("赵娜"));
    v.findChild<QComboBox *>(QStringLiteral("bsCheckTypes"))->setCurrentText(QStringLiteral("多个记录"));
    v.findChild<QLineEdit *>(QStringLiteral("bsModulename"))->setText(QStringLiteral("申请"));
    v.btnViewClick();

    // Department, post and person rows for the authenticated module, one row for the other.
    QTableView *grid = v.grid();
    // Five rows: three for CCSQ (department, post, person), one for HYSSQ, and a fifth whose cells
    // are all empty. The status text counts 2 modules and 4 valid rows, so the blank row is not
    // counted.
    QCOMPARE(grid->model()->rowCount(), 5);
    QCOMPARE(rowTexts(grid, 0).join('|'), QStringLiteral("CCSQ|出差申请|验证|工作流|财务部|无|无|无||"));
    QCOMPARE(rowTexts(grid, 1).join('|'), QStringLiteral("CCSQ|出差申请|验证|工作流|财务经理|×|√|×|全公司|无权"));
    QCOMPARE(rowTexts(grid, 2).join('|'), QStringLiteral("CCSQ|出差申请|验证|工作流|E0007|√|√|√|本人|本人"));
    QCOMPARE(rowTexts(grid, 3).join('|'), QStringLiteral("HYSSQ|会议室申请|不验证|工作流|E0007|||||"));
    QCOMPARE(rowTexts(grid, 4).join(QString()), QString());
    QCOMPARE(v.statusText(1), QStringLiteral("检索模块数是:2"));
    QCOMPARE(v.statusText(2), QStringLiteral("显示有效数量:4"));
    // Reads the cell's BackgroundRole brush. The checks below pin which cells share a colour:
    // columns 5 and 9 of row 1 match each other; column 2 differs between the CCSQ and HYSSQ rows;
    // column 0 differs between rows 0 and 1.
    auto colour = [&](int r, int c) {
        return grid->model()->index(r, c).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    QCOMPARE(colour(1, 5), QColor(238, 99, 99));
    QCOMPARE(colour(1, 6), QColor(193, 255, 193));
    QCOMPARE(colour(1, 9), QColor(238, 99, 99));
    QCOMPARE(colour(0, 2), QColor(245, 245, 220));
    QCOMPARE(colour(3, 2), QColor(245, 222, 179));
    QCOMPARE(colour(0, 0), QColor(238, 233, 233));
    QCOMPARE(colour(1, 0), QColor(255, 250, 250));

    // Kept alive through every export below, so requests accumulates across them and later checks
    // read requests.last().
    SaveAnswers save;
    {
        // A name without extension gets ".xlsx".
        save.answers << m_dir->file(QStringLiteral("grid"));
        // Exports the search grid. The dialog is asked with the xlsx filter and no proposed name.
        // The answer "grid" comes back without an extension and is written as grid.xlsx. The
        // strings checked are a mix of header captions and cell values.
        v.N5Click();
        QCOMPARE(save.requests.size(), 1);
        QCOMPARE(save.requests.at(0).filter, QStringLiteral("Excel文件(*.xlsx)"));
        QCOMPARE(save.requests.at(0).proposedName, QString());
        const QString strings = sharedStrings(m_dir->file(QStringLiteral("grid.xlsx")));
        for (const char *text : {"模块ID", "修改范围", "会议室申请", "财务经理", "全公司", "无权", "E0007"})
            QVERIFY2(strings.contains(QString::fromUtf8(text)), text);
    }

    // The module list of a group and one module's entries.
    v.tree()->setCurrentItem(treeItem(v.tree(), QStringLiteral("费用报销")));
    v.TreeView1Click();
    QTableView *list = v.moduleList();
    QCOMPARE(list->model()->rowCount(), 2);
    QCOMPARE(rowTexts(list, 1).mid(0, 4).join('|'), QStringLiteral("BXTJB|报销统计表|验证|文字报表"));
    list->setCurrentIndex(list->model()->index(0, 0));
    // Row 0 of the module list is CCSQ. Clicking it fills the entries list and sets status panel 3
    // to "id-name".
    v.DBAdvGrid1Click();
    QCOMPARE(v.statusText(3), QStringLiteral("CCSQ-出差申请"));
    QTableView *entries = v.entryList();
    QCOMPARE(entries->model()->rowCount(), 3);
    QCOMPARE(rowTexts(entries, 0).join('|'), QStringLiteral("CCSQ|出差申请|人力资源部|按部门|√|√|√|全部门|本人"));
    {
        save.answers << m_dir->file(QStringLiteral("entries.xlsx"));
        // Exports the entries list. Here the proposed name is the module's name followed by
        // today's date in yyyy-MM-dd form.
        v.MenuItem1Click();
        QCOMPARE(save.requests.last().proposedName,
                 QStringLiteral("出差申请") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        const QString strings = sharedStrings(m_dir->file(QStringLiteral("entries.xlsx")));
        for (const char *text : {"模块中文名", "人力资源部", "按部门", "按个人", "E0007"})
            QVERIFY2(strings.contains(QString::fromUtf8(text)), text);
    }
    {
        // A name that cannot be written: a message, and nothing left beside it.
        const QString blocked = m_dir->file(QStringLiteral("blocked.xlsx"));
        // A directory created at the answer's path means no file of that name can be written. The
        // directory listing must be the same before and after the export, so nothing partial is
        // left behind.
        QVERIFY(QDir().mkpath(blocked));
        const QStringList before =
            QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        save.answers << blocked;
        test::MessageRecorder messages;
        // The expected text uses %1 twice, and both places take the full blocked path.
        messages.expect(QStringLiteral("提示"), QStringLiteral("不能保存文件%1：cannot write %1").arg(blocked), MsgOk,
                        MsgIcon::Warning);
        v.MenuItem1Click();
        VERIFY_MESSAGES(messages);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }

    // A double-click opens the module's editor and closes the viewer.
    list->setCurrentIndex(list->model()->index(1, 0));
    // List row 1 is BXTJB, so the type-2 editor opens and the viewer hides. The viewer is shown
    // again so the grid's double-click can be tested. Grid row 2 is the E0007 row of CCSQ, which
    // opens the type-1 editor.
    v.DBAdvGrid1DblClick();
    QCOMPARE(m_opened, QStringList{"2:BXTJB"});
    QVERIFY(!v.isVisible());
    v.show();
    grid->setCurrentIndex(grid->model()->index(2, 0));
    v.gridDblClick();
    QCOMPARE(m_opened, (QStringList{"2:BXTJB", "1:CCSQ"}));
    QVERIFY(!v.isVisible());
}

void TestViewRole::nothingToExport()
{
    TfmViewRole v(m_dm, m_editors);
    // FormShow runs the viewer's show handler directly without displaying the window. Every call
    // below must warn instead of asking for a file name. save.requests staying empty proves that
    // no save dialog was opened.
    v.FormShow();
    SaveAnswers save;
    test::MessageRecorder messages;
    messages.expect(QStringLiteral("提示"), QStringLiteral("没有执行记录查询,不能导出数据"), MsgOk, MsgIcon::Warning)
        .expect(QStringLiteral("提示"), QStringLiteral("没有执行记录查询,不能导出数据"), MsgOk, MsgIcon::Warning)
        .expect(QStringLiteral("提示"), QStringLiteral("没有您要的记录"), MsgOk, MsgIcon::Warning)
        .expect(QStringLiteral("提示"), QStringLiteral("好像没有记录,不能导出数据"), MsgOk, MsgIcon::Warning)
        .expect(QStringLiteral("模块权限"), QStringLiteral("没有模块记录不能选择"), MsgOk, MsgIcon::Warning);
    v.N5Click();
    v.MenuItem1Click();
    v.findChild<QLineEdit *>(QStringLiteral("bsModulename"))->setText(QStringLiteral("没有这个模块"));
    v.btnViewClick();
    v.tree()->setCurrentItem(treeItem(v.tree(), QStringLiteral("办公管理")));
    v.TreeView1Click();
    v.MenuItem1Click();
    v.DBAdvGrid1Click();
    VERIFY_MESSAGES(messages);
    QVERIFY(save.requests.isEmpty());
}

void TestViewRole::hiddenGroupsUnderShownOnes()
{
    TfmViewRole v(m_dm, m_editors);
    v.FormShow();
    // The tree is read right after the text is set, so the filter has to take effect synchronously
    // on the combo's change.
    v.findChild<QComboBox *>(QStringLiteral("cbbType"))->setCurrentText(QStringLiteral("只有隐藏"));
    // 收文登记 is hidden but its parent is shown, so the filter never reaches it.
    QCOMPARE(treeTitles(v.tree()), (QStringList{"旧版归档", "历史报表"}));
}

void TestViewRole::treePanelHotSpot()
{
    TfmViewRole v(m_dm, m_editors);
    v.show();
    // Wider than the window's minimum, as on a real screen.
    v.resize(1196, 679);
    const int before = v.width();
    auto *panel = v.findChild<QWidget *>(QStringLiteral("RzSizePanel1"));
    // A positive width is required first, or the width comparisons below would prove nothing.
    const int panelWidth = panel->width();
    QVERIFY(panelWidth > 0);
    // Collapsing narrows the window by the panel's width; opening widens it again.
    v.RzSizePanel1HotSpotClick();
    QVERIFY(!panel->isVisible());
    QCOMPARE(v.width(), before - panelWidth);
    v.RzSizePanel1HotSpotClick();
    QCOMPARE(v.width(), before);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->width(), panelWidth);
}

// Drives the viewer as the real program opens it. The app is started logged in, and runModal's
// callback runs when the viewer is shown modally from ViewRoleClick. The callback's double-click
// on BXTJB closes the viewer, which lets ViewRoleClick return. The editor must then appear as the
// single MDI subwindow of the main window. destroyAppWindows tears down the global windows so
// later tests start clean.
void TestViewRole::openedFromTheMainWindow()
{
    test::ProgramDir dir;
    QVERIFY(test::startLoggedIn(dir, QString(), true));
    TfmViewRole *viewer = appWindows().fmViewRole;
    QVERIFY(viewer);
    auto driver = test::runModal([viewer](QWidget *w) {
        QCOMPARE(w, viewer);
        QVERIFY(viewer->pickers()->cmbDept()->count() > 0);
        viewer->tree()->setCurrentItem(treeItem(viewer->tree(), QStringLiteral("费用报销")));
        viewer->TreeView1Click();
        viewer->moduleList()->setCurrentIndex(viewer->moduleList()->model()->index(1, 0));
        viewer->DBAdvGrid1DblClick();
    });
    appWindows().mainFrm->ViewRoleClick();
    QVERIFY(driver->ran);
    QVERIFY(!viewer->isVisible());
    // The report's own editor, opened inside the main window.
    const auto windows = appWindows().mainFrm->mdiArea()->subWindowList();
    QCOMPARE(windows.size(), 1);
    QVERIFY(qobject_cast<ModuleEditor *>(windows.first()->widget()));
    destroyAppWindows();
}

void TestViewRole::layoutAsDesigned()
{
    // A module whose document does not parse: the row count panel then says so.
    QVERIFY(test::queryRows(m_dm, QStringLiteral("insert into system_Modules values "
                                                 "('BAD','申请坏文档',1,1,'<WorkFlowModule>',1)"))
                .isEmpty());
    TfmViewRole v(m_dm, m_editors);
    v.show();
    // Geometry is only meaningful once the window is exposed; processEvents after the resize lets
    // the layout settle before widths are read.
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // The designed size, as on a real screen (the test screen is narrower).
    v.resize(1196, 679);
    QCoreApplication::processEvents();
    QCOMPARE(v.findChild<QWidget *>(QStringLiteral("RzSizePanel1"))->width(), 255);

    v.findChild<QLineEdit *>(QStringLiteral("bsModulename"))->setText(QStringLiteral("申请"));
    v.btnViewClick();
    QCoreApplication::processEvents();
    auto *tabs = v.findChild<QTabWidget *>(QStringLiteral("tabsTabWidget"));
    // Each grid is made the current tab before it is measured, because a hidden tab's view is not
    // laid out at its real size.
    for (QTableView *view : {v.grid(), v.findChild<QTableView *>(QStringLiteral("GridRolesDis"))}) {
        tabs->setCurrentIndex(view == v.grid() ? 0 : 1);
        QCoreApplication::processEvents();
        // No row-number column; the last column ends at the grid's right edge, not beyond it.
        QVERIFY2(view->verticalHeader()->isHidden(), qPrintable(view->objectName()));
        const int last = view->model()->columnCount() - 1;
        // The last column's left edge plus its width must equal the viewport width exactly, so the
        // columns fill the grid with no gap and no overflow.
        QCOMPARE(view->columnViewportPosition(last) + view->columnWidth(last), view->viewport()->width());
    }
    QCOMPARE(v.grid()->columnWidth(0), 150);
    QVERIFY2(v.grid()->columnWidth(9) >= 64, qPrintable(QString::number(v.grid()->columnWidth(9))));

    auto *rowsPanel = v.findChild<QLabel *>(QStringLiteral("StatusPanel2"));
    QVERIFY2(rowsPanel->text().contains(QStringLiteral(" 无法读取:1")), qPrintable(rowsPanel->text()));
    // The panel must fit its whole text and be at least 150 wide, while panel 1 stays at exactly
    // 150.
    QVERIFY(rowsPanel->width() >= rowsPanel->fontMetrics().horizontalAdvance(rowsPanel->text()));
    QVERIFY(rowsPanel->width() >= 150);
    QCOMPARE(v.findChild<QLabel *>(QStringLiteral("StatusPanel1"))->width(), 150);
}

QTEST_MAIN(TestViewRole)
#include "tst_viewRole.moc"
