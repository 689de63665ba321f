// Where the program keeps its files: beside itself where its folder is the user's, the user's XDG
// folders where it is installed.
#include "store/IniFile.h"
#include "store/paths.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace quorel;

namespace {

// Creates the parent folders first, so a file can be written under a fresh temporary root;
// Truncate makes a rewrite replace older contents. On a failed open, QVERIFY records the failure
// and returns from this helper only, so the calling test carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened reads as an empty byte array rather than failing here, so a missing
// file only shows up later as a mismatch in a comparison.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A copy of a program and its files laid out as the package installs them, or as a build folder
// holds them.
struct Layout
{
    // Folder that holds the program; tests pass it to programFolders as the program's own folder.
    QString bin;
    // Folder that holds the files the program ships: usr/share/quorel-manager in the installed
    // layout, and the bin folder itself in a build layout.
    QString shipped;
};

// For example, root "/tmp/r" installed gives bin "/tmp/r/usr/bin" and shipped
// "/tmp/r/usr/share/quorel-manager", while a build layout gives "/tmp/r/bin" for both. Either way
// the shipped folder gets a CR LF config.ini naming a sqlite demo.db, and a catalogue file at that
// name.
Layout makeLayout(const QString &root, bool installed)
{
    Layout l;
    l.bin = QDir(root).filePath(installed ? QStringLiteral("usr/bin") : QStringLiteral("bin"));
    l.shipped = installed ? QDir(root).filePath(QStringLiteral("usr/share/quorel-manager")) : l.bin;
    // In the installed layout writeFile only creates the share folder, so bin must be made here or
    // the program folder would not exist.
    QDir().mkpath(l.bin);
    writeFile(QDir(l.shipped).filePath(QStringLiteral("config.ini")),
              "[DB]\r\nHost=sqlite\r\nDataBase=demo.db\r\n[Skin]\r\nSkin=Office2007\r\n");
    createCatalogueFile(QDir(l.shipped).filePath(QStringLiteral("demo.db")), true);
    return l;
}

} // namespace

class TestPaths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void folders_data();
    void folders();
    void firstStartMakesTheUsersFiles();
    void fileNames();
    void installedProgram_data();
    void installedProgram();

private:
    // Temporary folder that stands in for the home; m_config and m_data are subfolders of it,
    // exported as the XDG folders.
    QTemporaryDir m_home;
    QString m_config;
    QString m_data;
};

// Sets the XDG variables once, before any test runs, so every programFolders call resolves the
// user's folders inside the temporary home instead of the real one.
void TestPaths::initTestCase()
{
    QVERIFY(m_home.isValid());
    m_config = m_home.filePath(QStringLiteral("config"));
    m_data = m_home.filePath(QStringLiteral("data"));
    qputenv("XDG_CONFIG_HOME", m_config.toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_data.toLocal8Bit());
}

// Runs before each test function and each data row, so every case starts as a first start with
// neither XDG folder present.
void TestPaths::init()
{
    QDir(m_config).removeRecursively();
    QDir(m_data).removeRecursively();
}

// installedLayout says whether a share folder exists, readOnly whether the program folder is made
// unwritable, and installed is the expected verdict. Either condition alone makes the program
// count as installed. Without a share folder the shipped files stay beside the program.
void TestPaths::folders_data()
{
    QTest::addColumn<bool>("installedLayout");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("installed");
    QTest::newRow("build folder: everything beside the program") << false << false << false;
    QTest::newRow("unpacked package, folder writable: still installed") << true << false << true;
    QTest::newRow("installed, read-only") << true << true << true;
    QTest::newRow("read-only folder without share: defaults beside the program") << false << true << true;
}

void TestPaths::folders()
{
    QFETCH(bool, installedLayout);
    QFETCH(bool, readOnly);
    QFETCH(bool, installed);
    // Root writes anywhere, so a read-only folder is one only for others.
    if (readOnly && geteuid() == 0)
        QSKIP("root may write into any folder");
    QTemporaryDir root;
    const Layout l = makeLayout(root.path(), installedLayout);
    // Owner read and execute only, so the test's user can list the folder but cannot write into
    // it.
    if (readOnly)
        QFile::setPermissions(l.bin, QFile::ReadOwner | QFile::ExeOwner);
    const ProgramFolders f = programFolders(l.bin);
    // Write permission comes back before any comparison can fail and return early; otherwise
    // QTemporaryDir could be left unable to remove the folder.
    QFile::setPermissions(l.bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(f.installed, installed);
    // Canonical forms are compared so that two spellings of the same folder, for example through a
    // symlinked temporary path, still match.
    QCOMPARE(QDir(f.shipped).canonicalPath(), QDir(l.shipped).canonicalPath());
    // Compared as plain strings, so the returned spelling must match the XDG folder plus
    // "/quorel-manager" exactly.
    QCOMPARE(f.settings, installed ? m_config + QStringLiteral("/quorel-manager") : l.bin);
    QCOMPARE(f.catalogue, installed ? m_data + QStringLiteral("/quorel-manager") : l.bin);
}

void TestPaths::firstStartMakesTheUsersFiles()
{
    QTemporaryDir root;
    const Layout l = makeLayout(root.path(), true);
    const ProgramFolders f = programFolders(l.bin);
    const QString config = QDir(f.settings).filePath(QStringLiteral("config.ini"));
    const QString demo = QDir(f.catalogue).filePath(QStringLiteral("demo.db"));
    // Makes the shipped config.ini read-only, so the permission check below proves the user's copy
    // is made writable whatever mode its source has.
    QFile::setPermissions(QDir(l.shipped).filePath(QStringLiteral("config.ini")), QFile::ReadOwner | QFile::ReadOther);

    QString error;
    QVERIFY2(prepareUserFiles(f, &error), qPrintable(error));
    QCOMPARE(readFile(config), readFile(QDir(l.shipped).filePath(QStringLiteral("config.ini"))));
    QCOMPARE(readFile(demo), readFile(QDir(l.shipped).filePath(QStringLiteral("demo.db"))));
    // The user's copy is theirs to save into, even where the shipped one is read-only.
    QVERIFY(QFileInfo(config).permissions() & QFile::WriteOwner);
    // The user's copy gets Skin=MacX, a change the second prepareUserFiles call below must not
    // undo.
    QVERIFY(IniFile(config).writeString(QStringLiteral("Skin"), QStringLiteral("Skin"), QStringLiteral("MacX")));

    // A later start keeps what the user changed, and makes again what they removed.
    QVERIFY(QFile::remove(demo));
    QVERIFY2(prepareUserFiles(f, &error), qPrintable(error));
    QCOMPARE(IniFile(config).readString(QStringLiteral("Skin"), QStringLiteral("Skin")), QStringLiteral("MacX"));
    QCOMPARE(IniFile(QDir(l.shipped).filePath(QStringLiteral("config.ini")))
                 .readString(QStringLiteral("Skin"), QStringLiteral("Skin")),
             QStringLiteral("Office2007"));
    QVERIFY(QFileInfo(demo).isFile());

    // Beside the program nothing is copied anywhere.
    init();
    // The init() call above empties the XDG folders again, so the existence checks below see only
    // what a build-layout start creates.
    QTemporaryDir build;
    // Succeeds, and because both folders point beside the program, neither XDG folder is created.
    QVERIFY(prepareUserFiles(programFolders(makeLayout(build.path(), false).bin), &error));
    QVERIFY(!QFileInfo::exists(m_config));
    QVERIFY(!QFileInfo::exists(m_data));
}

// A test's own program folder stands for everything, as a build folder does.
void TestPaths::fileNames()
{
    // Passing an empty string at the end undoes the setting, so the next test function does not
    // resolve files in this temporary folder, which is removed when dir goes out of scope.
    QTemporaryDir dir;
    setProgramDir(dir.path());
    QCOMPARE(programFile(QStringLiteral("config.ini")), dir.filePath(QStringLiteral("config.ini")));
    QCOMPARE(programFile(QStringLiteral("ChartClass.xml")), dir.filePath(QStringLiteral("ChartClass.xml")));
    QCOMPARE(catalogueDir(), dir.path());
    QVERIFY(!currentProgramFolders().installed);
    setProgramDir(QString());
}

// The real programs copied into a package's layout: their first start and what they report.
void TestPaths::installedProgram_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("unpacked package") << true;
    QTest::newRow("build folder") << false;
}

// The built binaries, named by the QUOREL_MANAGER and QUOREL_TOOL macros, are copied into the
// layout's bin. Each copy then finds its files relative to where it now sits.
void TestPaths::installedProgram()
{
    QFETCH(bool, installed);
    QTemporaryDir root;
    const Layout l = makeLayout(root.path(), installed);
    for (const QString &program : {QStringLiteral(QUOREL_MANAGER), QStringLiteral(QUOREL_TOOL)})
        QVERIFY(QFile::copy(program, QDir(l.bin).filePath(QFileInfo(program).fileName())));
    const QString manager = QDir(l.bin).filePath(QStringLiteral("quorel-manager"));
    const QString tool = QDir(l.bin).filePath(QStringLiteral("quorel-tool"));
    // Same expectation as in folders(): XDG folders when installed, the program folder otherwise.
    const QString settings = installed ? m_config + QStringLiteral("/quorel-manager") : l.bin;
    const QString catalogue = installed ? m_data + QStringLiteral("/quorel-manager") : l.bin;

    QProcess help;
    help.start(manager, {QStringLiteral("--help")});
    QVERIFY(help.waitForFinished(30000));
    QCOMPARE(help.exitCode(), 0);
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    // The checks match the help text's fixed column padding and its line ends, so changing the
    // layout of --help breaks them. The shipped folder goes through cleanPath first.
    QVERIFY2(text.contains(QStringLiteral("  config.ini                 %1\n").arg(settings)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("  demo catalogue             %1\n").arg(catalogue)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("  skins, ChartClass.xml      %1\n").arg(QDir::cleanPath(l.shipped))),
             qPrintable(text));

    // The first start puts the user's files where --help said, before the login reads them.
    QProcess start;
    // The offscreen platform lets the GUI program run without a display, and
    // --quit-after-first-paint makes it exit by itself once its first paint is done, within a
    // 60-second limit.
    start.start(manager,
                {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--quit-after-first-paint")});
    QVERIFY(start.waitForFinished(60000));
    QCOMPARE(start.exitCode(), 0);
    QVERIFY(QFileInfo(QDir(settings).filePath(QStringLiteral("config.ini"))).isFile());
    QVERIFY(QFileInfo(QDir(catalogue).filePath(QStringLiteral("demo.db"))).isFile());
    // The XDG config folder may appear only for the installed layout; a build-folder start writes
    // nothing there.
    QCOMPARE(QFileInfo::exists(m_config), installed);

    // The saved connection's bare catalogue name is found where the login finds it.
    QProcess script;
    // Passes the user's config.ini and the module "CCSQ". Stderr must stay empty and stdout must
    // hold a CREATE TABLE statement, which shows the tool resolved the saved catalogue name.
    script.start(tool, {QStringLiteral("table-script"), QStringLiteral("--config"),
                        QDir(settings).filePath(QStringLiteral("config.ini")), QStringLiteral("CCSQ")});
    QVERIFY(script.waitForFinished(30000));
    QCOMPARE(script.readAllStandardError(), QByteArray());
    QCOMPARE(script.exitCode(), 0);
    QVERIFY(script.readAllStandardOutput().contains("CREATE TABLE"));
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
