// quorel-shots FOLDER: starts the program on a fresh demo catalogue, walks through its windows as
// a user would and saves a picture of each into FOLDER, as the guides show them. A modal window is
// drawn over the main window where the screen would show it. Runs on the offscreen platform at
// 1280×800, so no display is needed. `--list` prints the names of the pictures it makes.

#include "app/AppWindows.h"
#include "app/ServerFields.h"
#include "app/mainFrm.h"
#include "app/selServer.h"
#include "catalogue/newModule.h"
#include "catalogue/openModule.h"
#include "catalogue/selectModuleGroup.h"
#include "designer/confirmBuildDB.h"
#include "designer/editSubTable.h"
#include "designer/editWorkFlow.h"
#include "designer/model/WorkFlowModule.h"
#include "designer/model/WorkFlowSubTable.h"
#include "editors/editChartModule.h"
#include "editors/editReportModule.h"
#include "rules/QuickSettingTree.h"
#include "rules/SubjectPickers.h"
#include "store/DM.h"
#include "store/Drafts.h"
#include "store/Pinyin.h"
#include "store/paths.h"
#include "store/schema.h"
#include "viewer/ViewRole.h"
#include "widgets/FileDialog.h"
#include "widgets/MessageBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace quorel;

namespace {

const QSize kScreen(1280, 800);

// Every picture this program makes, in the order it makes them.
const char *const kShots[] = {
    "login",
    "login-refused",
    "main",
    "module-search",
    "new-module",
    "group-tree",
    "designer",
    "sub-table",
    "sub-table-mappings",
    "role-permissions",
    "warnings",
    "approvals",
    "field-mappings",
    "edit-history",
    "save-as",
    "build-confirm",
    "table-script",
    "report-editor",
    "report-permissions",
    "report-trial-run",
    "chart-editor",
    "add-on-editor",
    "package-export",
    "sync-plan",
    "module-versions",
    "package-import",
    "deleted-modules",
    "catalogue-check",
    "permission-viewer",
    "settings-database",
    "settings-skin",
    "about",
};

QStringList g_made;
QStringList g_failures;
// The modal windows on screen, the lowest first, drawn in this order over the main window.
QList<QPointer<QWidget>> g_modals;
// While a module window is being closed its question is answered Yes: the pictures are taken.
bool g_closing = false;
// The one question answered Yes when it comes (a deletion the pictures show afterwards).
QString g_yesTo;
// The program folder, where the package file is written.
QString g_work;

void say(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Lets layouts, queued calls and paints run.
void settle(int ms = 60)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A picture is worth keeping when it shows more than a few flat colours.
bool looksDrawn(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    return colours.size() >= 16;
}

// Offscreen windows have no frame: a title bar with the caption shows where a window begins.
void drawWindow(QPainter &p, QWidget *w, QPoint at)
{
    const int bar = 24;
    const QRect client(at, w->size());
    const QRect frame = client.adjusted(-1, -bar - 1, 1, 1);
    const QPalette pal = w->palette();
    p.fillRect(frame, pal.color(QPalette::Highlight));
    p.setPen(pal.color(QPalette::HighlightedText));
    p.drawText(QRect(frame.left() + 8, frame.top() + 1, frame.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft,
               w->windowTitle());
    p.drawPixmap(client.topLeft(), w->grab());
    p.setPen(pal.color(QPalette::Shadow));
    p.drawRect(frame.adjusted(0, 0, -1, -1));
}

void save(const QString &folder, const QString &name, QWidget *only = nullptr)
{
    settle();
    QImage image;
    if (only) {
        // A window on its own, on a plain background the size of its frame.
        const int bar = 24;
        image = QImage(only->width() + 2, only->height() + bar + 2, QImage::Format_RGB32);
        image.fill(only->palette().color(QPalette::Window));
        QPainter p(&image);
        drawWindow(p, only, QPoint(1, bar + 1));
    } else {
        QWidget *main = appWindows().mainFrm;
        image = main->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QPainter p(&image);
        for (const QPointer<QWidget> &w : std::as_const(g_modals))
            if (w && w->isVisible())
                drawWindow(p, w, w->mapToGlobal(QPoint(0, 0)) - main->mapToGlobal(QPoint(0, 0)));
    }
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!looksDrawn(image))
        g_failures << name + QStringLiteral(": the picture is nearly empty");
    else if (!image.save(file))
        g_failures << name + QStringLiteral(": cannot write ") + file;
    else
        g_made << name;
}

// Runs `open`, which shows a modal window and returns once it has closed; `drive` is called with
// the window once it is up, and the window is closed after it unless `drive` closed it.
void withModal(const QString &what, const std::function<void()> &open, const std::function<void(QWidget *)> &drive)
{
    QWidget *before = QApplication::activeModalWidget();
    bool ran = false;
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, before, drive, &ran] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == before || ran)
            return;
        ran = true;
        timer->stop();
        QPointer<QWidget> window = w;
        g_modals << window;
        settle();
        drive(w);
        g_modals.removeAll(window);
        if (window && window->isVisible() && QApplication::activeModalWidget() == window) {
            if (auto *dialog = qobject_cast<QDialog *>(window.data()))
                dialog->reject();
            else
                window->close();
        }
    });
    timer->start();
    open();
    delete timer;
    if (!ran)
        g_failures << what + QStringLiteral(": the window never came up");
}

QMdiSubWindow *activeChild()
{
    return appWindows().mainFrm->mdiArea()->activeSubWindow();
}

// Opens a module the way the user does: its name in the module search, then 打开.
template<class Editor> Editor *openModule(const QString &name)
{
    withModal(
        QStringLiteral("module search for ") + name, [] { appWindows().mainFrm->OpenModuleClick(); },
        [name](QWidget *) {
            TopenModuleFrm *search = appWindows().openModuleFrm;
            search->btnClearClick();
            search->edtEname()->setText(name);
            search->btnFindClick();
            settle();
            search->openSelectModule();
        });
    QMdiSubWindow *sub = activeChild();
    if (!sub) {
        g_failures << name + QStringLiteral(": no window opened");
        return nullptr;
    }
    sub->showMaximized();
    settle(150);
    return qobject_cast<Editor *>(sub->widget());
}

void closeChild()
{
    if (QMdiSubWindow *sub = activeChild()) {
        g_closing = true;
        sub->close();
        g_closing = false;
        settle();
    }
}

template<class Field, class Fields> Field *fieldNamed(Fields &fields, const QString &name)
{
    for (int i = 0; i < fields.count(); ++i)
        if (fields.at(i)->property(QStringLiteral("name")) == name)
            return fields.at(i);
    return nullptr;
}

// Clicks the button or triggers the action of that name, as the user does; false when there is none.
bool press(QObject *in, const char *name)
{
    if (auto *b = in->findChild<QAbstractButton *>(QLatin1String(name))) {
        b->click();
        return true;
    }
    if (auto *a = in->findChild<QAction *>(QLatin1String(name))) {
        a->trigger();
        return true;
    }
    return false;
}

// A window the program shows without waiting for it, found by its name once it is up.
QWidget *shownWindow(const char *name)
{
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->objectName() == QLatin1String(name))
            return t;
    return nullptr;
}

// Pictures a window shown without waiting for it, drawn over the main window, then closes it.
void saveShown(const QString &folder, const QString &name, const char *objectName)
{
    QWidget *window = shownWindow(objectName);
    if (!window) {
        g_failures << name + QStringLiteral(": the window never came up");
        return;
    }
    g_modals << window;
    save(folder, name);
    g_modals.removeAll(window);
    window->close();
}

// In the module search: finds the module by its name and selects its row.
void findInSearch(const QString &name)
{
    TopenModuleFrm *search = appWindows().openModuleFrm;
    search->btnClearClick();
    search->edtEname()->setText(name);
    search->btnFindClick();
    search->grid()->selectRow(0);
    settle();
}

QString packageFile()
{
    return QDir(g_work).filePath(QStringLiteral("出差申请.qpkg"));
}

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = QDir(to).filePath(QDir(from).relativeFilePath(src));
        QDir().mkpath(QFileInfo(dst).path());
        QFile::copy(src, dst);
    }
}

void shoot(const QString &out)
{
    AppWindows &w = appWindows();

    save(out, QStringLiteral("login"), w.selServerFrm);
    // A server that refuses the connection: the login window says so in its status line.
    ServerFields *f = w.selServerFrm->fields();
    const QStringList demo = {f->edtIP->text(), f->edtDBName->text()};
    f->edtIP->setText(QStringLiteral("127.0.0.1,1"));
    f->edtDBName->setText(QStringLiteral("QuorelOA"));
    f->edtUserName->setText(QStringLiteral("sa"));
    w.selServerFrm->connectServer();
    save(out, QStringLiteral("login-refused"), w.selServerFrm);
    f->edtIP->setText(demo[0]);
    f->edtDBName->setText(demo[1]);
    f->edtUserName->clear();
    w.selServerFrm->connectServer();
    if (!w.mainFrm->isVisible()) {
        g_failures << QStringLiteral("login: the demo catalogue did not open");
        return;
    }
    w.mainFrm->setGeometry(QRect(QPoint(0, 0), kScreen));
    w.mainFrm->showMaximized();
    settle(200);
    save(out, QStringLiteral("main"));

    withModal(
        QStringLiteral("module search"), [&w] { w.mainFrm->OpenModuleClick(); },
        [&](QWidget *) {
            w.openModuleFrm->btnClearClick();
            w.openModuleFrm->btnFindClick();
            save(out, QStringLiteral("module-search"));
            // A package of 出差申请 as it is now, imported again once the designer has changed it.
            findInSearch(QStringLiteral("CCSQ"));
            withModal(
                QStringLiteral("package export"), [] { press(appWindows().openModuleFrm, "btnExportPackage"); },
                [&](QWidget *d) {
                    save(out, QStringLiteral("package-export"));
                    setSaveFileResponder([](const SaveFileRequest &) { return packageFile(); });
                    press(d, "btnExport");
                    setSaveFileResponder({});
                });
        });

    withModal(
        QStringLiteral("new module"), [&w] { w.mainFrm->NewModuleClick(); },
        [&](QWidget *) {
            // With 自动转换 ticked the name is proposed from the title's pinyin initials.
            if (auto *upper = w.newModuleFrm->findChild<QCheckBox *>(QStringLiteral("bscrUP")))
                upper->setChecked(true);
            w.newModuleFrm->cName()->setText(QStringLiteral("请假申请"));
            save(out, QStringLiteral("new-module"));
            withModal(
                QStringLiteral("group tree"), [&w] { w.newModuleFrm->btnGroupClick(); },
                [&](QWidget *) {
                    w.selectModuleGroupFrm->btnExpandClick();
                    save(out, QStringLiteral("group-tree"));
                });
        });

    if (auto *designer = openModule<TeditWorkFlowFrm>(QStringLiteral("CCSQ"))) {
        TWorkFlowControls &fields = designer->model()->fields();
        designer->EditorClick(qobject_cast<QWidget *>(fields.at(0)->editorWidget()));
        save(out, QStringLiteral("designer"));

        if (TWorkFlowControl *sub = fieldNamed<TWorkFlowControl>(fields, QStringLiteral("CCSQ_XC"))) {
            designer->EditorClick(qobject_cast<QWidget *>(sub->editorWidget()));
            withModal(
                QStringLiteral("sub-table window"),
                [designer] { designer->inspectorButtonClick(QStringLiteral("rowSubTable")); },
                [&](QWidget *d) {
                    auto *window = qobject_cast<TsubTableFrm *>(d);
                    TWorkFlowSubTableControl *column = window->model()->columns().at(1);
                    window->EditorClick(qobject_cast<QWidget *>(column->editorWidget()));
                    save(out, QStringLiteral("sub-table"));
                    withModal(
                        QStringLiteral("sub-table mappings"),
                        [window] { window->inspectorButtonClick(QStringLiteral("dataInspectRow22")); },
                        [&](QWidget *) { save(out, QStringLiteral("sub-table-mappings")); });
                });
        } else {
            g_failures << QStringLiteral("designer: no sub-table field CCSQ_XC");
        }

        const struct
        {
            const char *row, *shot;
        } rules[] = {{"rowAuthentication", "role-permissions"}, {"rowWarning", "warnings"}, {"rowCheck", "approvals"}};
        for (const auto &r : rules)
            withModal(
                QLatin1String(r.shot), [designer, &r] { designer->inspectorButtonClick(QLatin1String(r.row)); },
                [&](QWidget *d) {
                    // The quick-setting tree with every department, opened.
                    if (auto *tree = d->findChild<QuickSettingTree *>()) {
                        tree->btnCheckClick();
                        for (int i = 0; i < 100 && tree->isSearching(); ++i)
                            settle(50);
                        tree->btnZKClick();
                    }
                    save(out, QLatin1String(r.shot));
                });

        if (TWorkFlowControl *list = fieldNamed<TWorkFlowControl>(fields, QStringLiteral("SSBM"))) {
            designer->EditorClick(qobject_cast<QWidget *>(list->editorWidget()));
            withModal(
                QStringLiteral("field mappings"),
                [designer] { designer->inspectorButtonClick(QStringLiteral("dataInspectRow24")); },
                [&](QWidget *) { save(out, QStringLiteral("field-mappings")); });
        } else {
            g_failures << QStringLiteral("designer: no field SSBM");
        }

        // A version in the module's history before the fields below are added.
        designer->SaveDocument();
        // Two fields added by their Alt keys' slot: steps that 历史 lists.
        designer->AddFieldOfKind(FieldKind::TextBox);
        designer->AddFieldOfKind(FieldKind::IntBox);
        if (QAction *history = designer->findChild<QAction *>(QStringLiteral("actHistory")))
            withModal(
                QStringLiteral("edit history"), [history] { history->trigger(); },
                [&](QWidget *) { save(out, QStringLiteral("edit-history")); });
        else
            g_failures << QStringLiteral("designer: no 历史 action");

        withModal(
            QStringLiteral("save as"), [designer] { designer->btnSaveAsClick(); },
            [&](QWidget *) { save(out, QStringLiteral("save-as")); });

        // 保存 stores the document, asks before the build; 查看SQL shows the script instead.
        bool scriptShown = false;
        withModal(
            QStringLiteral("build confirmation"), [designer] { designer->btnSaveClick(); },
            [&](QWidget *d) {
                auto *confirm = qobject_cast<TconfirmBuildDBFrm *>(d);
                confirm->edit()->setText(QStringLiteral("OK"));
                save(out, QStringLiteral("build-confirm"));
                // The script viewer comes up once the question has closed.
                auto *watch = new QTimer;
                watch->setInterval(20);
                QObject::connect(watch, &QTimer::timeout, [&, watch, confirm] {
                    QWidget *m = QApplication::activeModalWidget();
                    if (!m || m == confirm)
                        return;
                    watch->deleteLater();
                    scriptShown = true;
                    g_modals << m;
                    save(out, QStringLiteral("table-script"));
                    g_modals.removeAll(m);
                    qobject_cast<QDialog *>(m)->reject();
                });
                watch->start();
                confirm->btnShowSqlClick();
            });
        if (!scriptShown)
            g_failures << QStringLiteral("table script: the viewer never came up");

        withModal(
            QStringLiteral("sync plan"), [designer] { press(designer, "btnSync"); },
            [&](QWidget *) { save(out, QStringLiteral("sync-plan")); });
        withModal(
            QStringLiteral("module versions"), [designer] { press(designer, "btnVersions"); },
            [&](QWidget *d) {
                // The two saves above, compared.
                if (auto *versions = d->findChild<QTableWidget *>()) {
                    versions->clearSelection();
                    versions->selectRow(versions->rowCount() - 1);
                    versions->selectionModel()->select(versions->model()->index(versions->rowCount() - 2, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
                }
                press(d, "btnCompare");
                save(out, QStringLiteral("module-versions"));
            });
        closeChild();
    }

    if (auto *report = openModule<TeditReportModuleFrm>(QStringLiteral("BXTJB"))) {
        save(out, QStringLiteral("report-editor"));
        withModal(
            QStringLiteral("report permissions"), [report] { report->dataInspectRow8ButtonClick(); },
            [&](QWidget *) { save(out, QStringLiteral("report-permissions")); });
        // 试运行 runs the report's SQL on its own connection; the rows come while the window is up.
        if (press(report, "actTrialRun")) {
            settle(1500);
            saveShown(out, QStringLiteral("report-trial-run"), "reportTrialRunFrm");
        } else {
            g_failures << QStringLiteral("report editor: no 试运行");
        }
        closeChild();
    }
    if (openModule<TeditChartModuleFrm>(QStringLiteral("GBMRYTJ"))) {
        save(out, QStringLiteral("chart-editor"));
        closeChild();
    }
    if (openModule<ModuleEditor>(QStringLiteral("KQDK"))) {
        save(out, QStringLiteral("add-on-editor"));
        closeChild();
    }

    withModal(
        QStringLiteral("module search, later"), [&w] { w.mainFrm->OpenModuleClick(); },
        [&](QWidget *) {
            withModal(
                QStringLiteral("package import"), [] { press(appWindows().openModuleFrm, "btnImportPackage"); },
                [&](QWidget *d) {
                    if (auto *file = d->findChild<QLineEdit *>(QStringLiteral("edtFile")))
                        file->setText(packageFile());
                    press(d, "btnPreview");
                    save(out, QStringLiteral("package-import"));
                });
            // 历史归档 deleted, then found among the deleted modules.
            findInSearch(QStringLiteral("LSGD"));
            g_yesTo = QStringLiteral("确定要删除所选模块吗?");
            w.openModuleFrm->btnDeleteClick();
            g_yesTo.clear();
            withModal(
                QStringLiteral("deleted modules"), [] { press(appWindows().openModuleFrm, "btnShowDeleted"); },
                [&](QWidget *) { save(out, QStringLiteral("deleted-modules")); });
        });

    // The check finds the rules that name a post the organisation no longer has.
    QSqlQuery(w.DMFrm->database()).exec(QStringLiteral("delete from HR_Jobs where JobName = '部门经理'"));
    if (press(w.mainFrm, "actCheckCatalogue")) {
        settle(200);
        saveShown(out, QStringLiteral("catalogue-check"), "checkCatalogueFrm");
    } else {
        g_failures << QStringLiteral("catalogue check: no 检查目录 in the menu");
    }

    withModal(
        QStringLiteral("permission viewer"), [&w] { w.mainFrm->ViewRoleClick(); },
        [&](QWidget *) {
            SubjectPickers *p = w.fmViewRole->pickers();
            p->select(p->cmbDept(), QStringLiteral("财务部"));
            w.fmViewRole->btnViewClick();
            w.fmViewRole->bsSkinSpeedButton4Click();
            save(out, QStringLiteral("permission-viewer"));
        });
    withModal(
        QStringLiteral("database settings"), [&w] { w.mainFrm->ConfigDBClick(); },
        [&](QWidget *) { save(out, QStringLiteral("settings-database")); });
    withModal(
        QStringLiteral("skin settings"), [&w] { w.mainFrm->ConfigSystemClick(); },
        [&](QWidget *) { save(out, QStringLiteral("settings-skin")); });
    withModal(
        QStringLiteral("about"), [&w] { w.mainFrm->AboutClick(); },
        [&](QWidget *) { save(out, QStringLiteral("about")); });
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && qstrcmp(argv[1], "--list") == 0) {
        for (const char *name : kShots)
            std::printf("%s\n", name);
        return 0;
    }
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: quorel-shots FOLDER | --list\n");
        return 2;
    }
    QTemporaryDir work;
    g_work = work.path();
    // The offscreen screen is 800×600 unless told otherwise; the pictures are taken at 1280×800.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QString screens = work.filePath(QStringLiteral("screens.json"));
        QFile f(screens);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral(R"({"screens": [{"name": "shots", "x": 0, "y": 0, "width": %1, "height": %2,)"
                               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                    .arg(kScreen.width())
                    .arg(kScreen.height())
                    .toUtf8());
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toLocal8Bit());
    }

    QApplication app(argc, argv);
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);

    // A program folder of its own: the shipped files, a fresh demo catalogue, drafts kept apart.
    copyTree(QStringLiteral(QUOREL_DATA_DIR), work.path());
    QFile::remove(work.filePath(QStringLiteral("config.ini")));
    setProgramDir(work.path());
    DraftStore::setDefaultFolder(work.filePath(QStringLiteral("drafts")));
    QString error;
    if (!createCatalogueFile(work.filePath(QStringLiteral("cat.db")), true, &error)) {
        say(QStringLiteral("cannot make the demo catalogue: ") + error);
        return 1;
    }
    QFile config(work.filePath(QStringLiteral("config.ini")));
    config.open(QIODevice::WriteOnly);
    config.write(
        "[DB]\r\nHost=sqlite\r\nDataBase=cat.db\r\nUserName=\r\nPassword=\r\n\r\n[Skin]\r\nSkin=Office2007\r\n");
    config.close();

    // Boxes are answered as a careful user would: No where there is a choice.
    setMessageResponder([](const MessageRequest &r) {
        say(QStringLiteral("box: ") + r.caption + QStringLiteral(" / ") + r.text);
        if (r.buttons & MsgYes && (g_closing || r.text == g_yesTo))
            return MsgYes;
        return (r.buttons & MsgNo) ? MsgNo : MsgOk;
    });

    prepareApplication();
    loadPolyphones(work.filePath(QStringLiteral("polyphone.db")));
    createAppWindows();
    settle(200);
    shoot(out);

    while (activeChild() && appWindows().mainFrm->mdiArea()->subWindowList().size())
        closeChild();
    destroyAppWindows();

    QStringList missing;
    for (const char *name : kShots)
        if (!g_made.contains(QLatin1String(name)))
            missing << QLatin1String(name);
    for (const QString &f : std::as_const(g_failures))
        say(f);
    if (!missing.isEmpty())
        say(QStringLiteral("not made: ") + missing.join(QStringLiteral(", ")));
    say(QStringLiteral("%1 pictures in %2").arg(g_made.size()).arg(out));
    return missing.isEmpty() && g_failures.isEmpty() ? 0 : 1;
}
