// What every quorel-tool command shares: the saved connection in place of FILE, --help, --version.
#include "StoreSupport.h"
#include "store/IniFile.h"
#include "store/cipher.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorel;

namespace {

// If the tool did not finish normally within the wait, exitCode stays -1 and both outputs stay
// empty.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runTool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(QUOREL_TOOL), args);
    Run r;
    // Waits up to 60 s. A crash is not a normal exit and also leaves the Run empty.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// A config.ini as the connection settings write it: the password enciphered.
QString writeConfig(const QString &dir, const QString &host, const QString &dataBase, const QString &password)
{
    const QString path = QDir(dir).filePath(QStringLiteral("config.ini"));
    // The file is removed first, so no keys written by an earlier test remain in it.
    QFile::remove(path);
    IniFile ini(path);
    ini.writeString(QStringLiteral("DB"), QStringLiteral("Host"), host);
    ini.writeString(QStringLiteral("DB"), QStringLiteral("DataBase"), dataBase);
    ini.writeString(QStringLiteral("DB"), QStringLiteral("UserName"), QStringLiteral("sa"));
    // The password is enciphered with the key that passwordCipherKey derives from this same
    // IniFile, as the connection settings store it.
    ini.writeString(QStringLiteral("DB"), QStringLiteral("Password"),
                    encipherPassword(password, passwordCipherKey(ini)));
    return path;
}

// Returns why the SQL Server test cannot run, or an empty string once three checks pass: Qt's
// QODBC driver is available, odbcinst runs and exits normally within 10 s, and its driver list
// contains FreeTDS.
QString odbcMissing()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        return QStringLiteral("Qt's ODBC driver (QODBC) is not installed");
    QProcess odbcinst;
    odbcinst.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d")});
    if (!odbcinst.waitForFinished(10000) || odbcinst.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("odbcinst (unixODBC) cannot be run");
    if (!odbcinst.readAllStandardOutput().contains("[FreeTDS]"))
        return QStringLiteral("the FreeTDS driver is not registered with unixODBC (odbcinst -q -d)");
    return QString();
}

} // namespace

// All tests share one temporary folder and one catalogue with demo data. Each writeConfig call
// replaces the same config.ini in it.
class TestTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void savedSqliteConnection_data();
    void savedSqliteConnection();
    void savedConnectionCreatesItsCatalogue();
    void refusedSqlServerConnection();
    void wrongConfigArguments_data();
    void wrongConfigArguments();

    void versionAndHelp();

private:
    QTemporaryDir m_dir;
    QString m_catalogue;
};

void TestTool::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The catalogue name contains a space, so every run passes a path that must stay one argument,
    // both on the command line and inside config.ini.
    m_catalogue = m_dir.filePath(QStringLiteral("demo catalogue.db"));
    QString error;
    QVERIFY2(createCatalogueFile(m_catalogue, true, &error), qPrintable(error));
}

// The same command on FILE and on a config.ini naming FILE prints the same bytes.
void TestTool::savedSqliteConnection_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("found");
    // The tool is run with before, then a location, then after. The location is FILE in one run
    // and "--config PATH" in the other, so options may sit on either side of it.
    QTest::newRow("table script: FILE first") << QStringList{"table-script"} << QStringList{"CCSQ"} << true;
    QTest::newRow("entry list: options after FILE")
        << QStringList{"permissions"} << QStringList{"--module", "CCSQ"} << true;
    QTest::newRow("title search: FILE between options")
        << QStringList{"permissions", "--dept", "技术研发部"} << QStringList{"--title", "申请"} << true;
    // A module that does not exist must fail the same way whichever way the catalogue was named.
    QTest::newRow("no such module: the same failure") << QStringList{"table-script"} << QStringList{"NOPE"} << false;
}

void TestTool::savedSqliteConnection()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(bool, found);
    const Run direct = runTool(before + QStringList{m_catalogue} + after);
    // Success, exit code 0, must match exactly the rows where the module is found.
    QCOMPARE(direct.exitCode == 0, found);
    if (found)
        QVERIFY(!direct.out.isEmpty());

    const QString config = writeConfig(m_dir.path(), QStringLiteral("SQLite"), m_catalogue, QStringLiteral("pw"));
    const Run saved = runTool(before + QStringList{"--config", config} + after);
    // Exit code, stdout and stderr must be the same byte for byte. Even a failure message must not
    // depend on how the catalogue was reached.
    QCOMPARE(saved.exitCode, direct.exitCode);
    QCOMPARE(saved.out, direct.out);
    QCOMPARE(saved.err, direct.err);
}

void TestTool::savedConnectionCreatesItsCatalogue()
{
    const QString file = m_dir.filePath(QStringLiteral("made.db"));
    const QString config = writeConfig(m_dir.path(), QStringLiteral("sqlite"), file, QString());
    // create-catalogue makes the file that DataBase names. table-script through the config must
    // then print what it prints on the file directly.
    const Run made = runTool({"create-catalogue", "--config", config, "--demo"});
    QCOMPARE(made.err, QByteArray());
    QCOMPARE(made.exitCode, 0);
    QVERIFY(QFileInfo(file).isFile());
    QCOMPARE(runTool({"table-script", "--config", config, "CCSQ"}).out, runTool({"table-script", file, "CCSQ"}).out);

    // A SQL Server catalogue is the server's to make.
    const QString server = writeConfig(m_dir.path(), QStringLiteral("127.0.0.1,1"), QStringLiteral("oa"), QString());
    const Run refused = runTool({"create-catalogue", "--config", server});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.err, QByteArray("quorel-tool: the saved connection names no SQLite catalogue\n"));
}

void TestTool::refusedSqlServerConnection()
{
    const QString missing = odbcMissing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    // Nothing listens on port 1, so the login is refused at once.
    const QString password = QStringLiteral("topsecret");
    const QString config = writeConfig(m_dir.path(), QStringLiteral("127.0.0.1,1"), QStringLiteral("oa"), password);
    // The enciphered form is read back, so the checks below can require that neither the plain nor
    // the stored password shows up in the error text.
    const QString stored = IniFile(config).readString(QStringLiteral("DB"), QStringLiteral("Password"));
    for (const QStringList &args : {QStringList{"permissions", "--config", config, "--module", "CCSQ"},
                                    QStringList{"table-script", "--config", config, "CCSQ"}}) {
        const Run r = runTool(args);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QByteArray());
        const QString err = QString::fromUtf8(r.err);
        QVERIFY2(err.startsWith(QStringLiteral("quorel-tool: connection refused: ")), qPrintable(err));
        // The driver's own reason follows, not just a code.
        QVERIFY2(err.size() > int(qstrlen("quorel-tool: connection refused: ")) + 10, qPrintable(err));
        QVERIFY(!err.contains(password));
        QVERIFY(!err.contains(stored));
    }
}

void TestTool::wrongConfigArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    const QString missing = QStringLiteral("/nonexistent/config.ini");
    // Rows with exit code 2 are checked only for the usage prefix. The row with exit code 1 must
    // match its error message exactly.
    QTest::newRow("no PATH: usage") << QStringList{"table-script", "CCSQ", "--config"} << 2 << QString();
    QTest::newRow("--config twice: usage")
        << QStringList{"table-script", "--config", "a.ini", "--config", "b.ini", "CCSQ"} << 2 << QString();
    QTest::newRow("FILE and --config: usage")
        << QStringList{"table-script", "x.db", "--config", "CONFIG", "CCSQ"} << 2 << QString();
    QTest::newRow("pinyin takes no FILE: usage") << QStringList{"pinyin", "--config", "CONFIG"} << 2 << QString();
    QTest::newRow("unreadable config.ini") << QStringList{"table-script", "--config", missing, "CCSQ"} << 1
                                           << QStringLiteral("quorel-tool: cannot read %1\n").arg(missing);
}

void TestTool::wrongConfigArguments()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    const QString config = writeConfig(m_dir.path(), QStringLiteral("sqlite"), m_catalogue, QString());
    // The placeholder CONFIG is replaced by the path of the config.ini written just above.
    args.replaceInStrings(QStringLiteral("CONFIG"), config);
    const Run r = runTool(args);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out, QByteArray());
    // On exit code 2 the err column is not used. Otherwise it must be the whole of stderr.
    if (exitCode == 2)
        QVERIFY2(r.err.startsWith("usage: quorel-tool "), r.err.constData());
    else
        QCOMPARE(QString::fromUtf8(r.err), err);
}

void TestTool::versionAndHelp()
{
    const Run version = runTool({"--version"});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QByteArray("quorel-tool " QUOREL_VERSION "\n"));

    // Asked for, the usage goes to stdout and is no failure; it names every command and --config.
    const Run help = runTool({"--help"});
    QCOMPARE(help.exitCode, 0);
    QCOMPARE(help.err, QByteArray());
    // With no arguments the tool prints the usage to stderr with exit code 2.
    const Run wrong = runTool({});
    QCOMPARE(wrong.exitCode, 2);
    // The requested help and the usage printed after a mistake must be the same bytes; only the
    // stream and the exit code differ.
    QCOMPARE(help.out, wrong.err);
    for (const char *word : {"create-catalogue", "pinyin", "table-script", "permissions", "--config PATH", "--version"})
        QVERIFY2(help.out.contains(word), word);
}

// The tests run without a GUI application.
QTEST_GUILESS_MAIN(TestTool)
#include "tst_tool.moc"
