/*
 * Tests for the store layer. This covers the hex password cipher and its storable-password check,
 * IniFile reading and rewriting across GBK, UTF-8, byte-order marks and line endings, and building
 * connection strings and translating them to Qt driver settings. Most of the remaining tests make
 * a temporary test::ProgramDir, connect a TDMFrm data module to a SQLite catalogue through
 * test::connectSqlite, and then check statements, transactions, catalogue operations and
 * SqlComponent datasets through test::queryRows. The last test covers the DraftStore files. Each
 * test builds its own directory and data module, so no state carries over between them.
 */
#include "StoreSupport.h"
#include "store/DM.h"
#include "store/Drafts.h"
#include "store/IniFile.h"
#include "store/Statements.h"
#include "store/catalogueOps.h"
#include "store/cipher.h"
#include "store/connection.h"
#include "store/schema.h"
#include "store/sqldialect.h"
#include "store/textcodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QtTest>

using namespace quorel;

// Slots are grouped by area: cipher, INI files, connection strings, operations against the
// catalogue, and drafts.
class TestStore : public QObject
{
    Q_OBJECT
private slots:
    void cipherKnownTexts_data();
    void cipherKnownTexts();
    void cipherRoundTripsBytes1To254AtEveryOffset();
    void cipherCanStorePassword_data();
    void cipherCanStorePassword();
    void cipherDecipherEdges_data();
    void cipherDecipherEdges();
    void passwordSetting();

    void iniSemantics();
    void iniMissingFile();
    void iniEncodings_data();
    void iniEncodings();
    void iniValuesStayOneLine_data();
    void iniValuesStayOneLine();

    void connectionString();
    void translation_data();
    void translation();

    void statementsRunOnSqlite();
    void sqlServerTexts();
    void missingCatalogueIsFailedLogin();
    void sqlServerLoginFails_data();
    void sqlServerLoginFails();
    void transactions();
    void oneTransactionHelper_data();
    void oneTransactionHelper();
    void storeOperationsLeaveSharedDatasets();
    void componentsBelongToTheirOwner();
    void demoCatalogue();
    void moduleTablesOnSqlite_data();
    void moduleTablesOnSqlite();
    void catalogueTablesAreNoModules_data();
    void catalogueTablesAreNoModules();
    void loneSurrogatesRunNothing_data();
    void loneSurrogatesRunNothing();
    void reopenedDatasetHoldsItsOwnRows_data();
    void reopenedDatasetHoldsItsOwnRows();
    void onlyNamedParametersBind_data();
    void onlyNamedParametersBind();

    void drafts_data();
    void drafts();
};

// Each row gives a fixed starting offset, so the enciphered text is predictable and can be
// compared exactly.
void TestStore::cipherKnownTexts_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("cipher");
    QTest::addColumn<QByteArray>("deciphered");
    // Worked out independently from the rules: v = ((b + offset) mod 255) xor key[p], offset := v.
    QTest::newRow("three letters") << QByteArray("abc") << QByteArray("quvistarelmonbe") << 0x10
                                   << QByteArray("1000170C") << QByteArray("abc");
    // Empty text produces only the two hex digits of the offset.
    QTest::newRow("empty text is two digits")
        << QByteArray() << QByteArray("quvistarelmonbe") << 0xAB << QByteArray("AB") << QByteArray();
    // With offset 0, 'a' 0x61 xor 'R' 0x52 gives 0x33, then (0x62 + 0x33) xor 0x52 gives 0xC7.
    QTest::newRow("empty key uses R throughout")
        << QByteArray("ab") << QByteArray() << 0 << QByteArray("0033C7") << QByteArray("ab");
    // A one-letter key repeats: (0x61 + 1) xor 'k' 0x6B = 0x09, (0x61 + 0x09) xor 0x6B = 0x01, and
    // then 0x09 again.
    QTest::newRow("key shorter than text wraps")
        << QByteArray("aaa") << QByteArray("k") << 1 << QByteArray("01090109") << QByteArray("aaa");
    // mod 255 folds 0x00 and 0xFF together; deciphering picks one of them.
    QTest::newRow("0x00 comes back as 0xFF") << QByteArray(1, '\x00') << QByteArray("quvistarelmonbe") << 0x10
                                             << QByteArray("1061") << QByteArray(1, '\xFF');
    // (0xFF + 0xFF) mod 255 = 0, and 0 xor 0x71 = 0x71, which is the same kind of fold as the row
    // above, but it deciphers the other way.
    QTest::newRow("0xFF at offset 255 comes back as 0x00") << QByteArray(1, '\xFF') << QByteArray("quvistarelmonbe")
                                                           << 0xFF << QByteArray("FF71") << QByteArray(1, '\x00');
}

void TestStore::cipherKnownTexts()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, key);
    QFETCH(int, offset);
    QFETCH(QByteArray, cipher);
    QFETCH(QByteArray, deciphered);
    QCOMPARE(cipherText(plain, key, CipherDirection::Encipher, offset), cipher);
    QCOMPARE(cipherText(cipher, key, CipherDirection::Decipher), deciphered);
    // Lower-case hex digits must decipher the same as upper-case ones.
    QCOMPARE(cipherText(cipher.toLower(), key, CipherDirection::Decipher), deciphered);
}

// Each case enciphers one byte of text, so every starting offset is covered.
void TestStore::cipherRoundTripsBytes1To254AtEveryOffset()
{
    // Each byte is enciphered with the previous cipher byte as its offset, and the key's xor is
    // undone exactly: one byte at every offset covers every text of such bytes.
    for (int offset = 0; offset <= 255; ++offset) {
        // Bytes 0x00 and 0xFF are left out because they do not round-trip, as cipherKnownTexts
        // shows.
        for (int b = 1; b <= 254; ++b) {
            for (const QByteArray &key : {QByteArray("quvistarelmonbe"), QByteArray()}) {
                const QByteArray plain(1, char(b));
                const QByteArray c = cipherText(plain, key, CipherDirection::Encipher, offset);
                QVERIFY(isCipherText(c));
                QCOMPARE(cipherText(c, key, CipherDirection::Decipher), plain);
            }
        }
    }
    QByteArray all;
    for (int b = 1; b <= 254; ++b)
        all.append(char(b));
    for (int offset : {0, 1, 127, 254, 255}) {
        for (const QByteArray &key : {QByteArray("quvistarelmonbe"), QByteArray(), QByteArray("x")}) {
            const QByteArray c = cipherText(all, key, CipherDirection::Encipher, offset);
            // The two hex digits of the offset, plus two for each byte.
            QCOMPARE(c.size(), 2 + 2 * all.size());
            QCOMPARE(cipherText(c, key, CipherDirection::Decipher), all);
        }
    }
    // The random first byte makes two encipherings differ, both deciphering alike.
    QSet<QByteArray> seen;
    for (int i = 0; i < 20; ++i) {
        // Without an explicit offset, a random one is chosen. Twenty tries that all gave the same
        // result would point to a fixed offset.
        const QByteArray c = cipherText("secret", "quvistarelmonbe", CipherDirection::Encipher);
        QCOMPARE(cipherText(c, "quvistarelmonbe", CipherDirection::Decipher), QByteArray("secret"));
        seen.insert(c);
    }
    QVERIFY(seen.size() > 1);
}

void TestStore::cipherCanStorePassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("storable");
    QTest::newRow("letters and digits") << "Passw0rd" << true;
    QTest::newRow("chinese") << "密码九" << true;
    QTest::newRow("empty") << "" << true;
    // 0xFF and 0x00 fold together mod 255, so a password holding either cannot be promised to read
    // back.
    QTest::newRow("U+F8F5 is GBK byte 0xFF") << QStringLiteral("a") + QChar(0xF8F5) << false;
    QTest::newRow("U+0000 is byte 0x00") << QString(QChar(0)) << false;
    // A character with no GBK form cannot be stored at all.
    QTest::newRow("no GBK form") << QStringLiteral("😀") << false;
}

void TestStore::cipherCanStorePassword()
{
    QFETCH(QString, password);
    QFETCH(bool, storable);
    // The promise checked below is that a storable password reads back at every one of the 256
    // offsets, and any other password fails at one or more of them.
    QCOMPARE(cipherCanStore(password), storable);
    // What it promises: the stored value reads back whatever the random offset was.
    bool always = true;
    // Once "always" becomes false, the && skips the remaining round trips.
    for (int offset = 0; offset <= 255; ++offset)
        always = always &&
                 decipherPassword(encipherPassword(password, "quvistarelmonbe", offset), "quvistarelmonbe") == password;
    QCOMPARE(always, storable);
}

void TestStore::cipherDecipherEdges_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("password");
    const QByteArray key("quvistarelmonbe");
    // Offset 7 fixes the enciphered text, so an odd trailing digit can be added to it.
    const QString abc = QString::fromLatin1(cipherText("abc", key, CipherDirection::Encipher, 7));
    // The extra "F" makes the length odd, and only the whole pairs before it are deciphered.
    QTest::newRow("odd length ignores the lone last digit") << abc + u'F' << QStringLiteral("abc");
    QTest::newRow("not hexadecimal reads as empty") << QStringLiteral("zz12") << QString();
    QTest::newRow("one digit reads as empty") << QStringLiteral("A") << QString();
    QTest::newRow("empty value") << QString() << QString();
    QTest::newRow("chinese password") << encipherPassword(QStringLiteral("密码9"), key, 3) << QStringLiteral("密码9");
}

void TestStore::cipherDecipherEdges()
{
    QFETCH(QString, stored);
    QFETCH(QString, password);
    QCOMPARE(decipherPassword(stored, "quvistarelmonbe"), password);
}

// With no config file, the built-in key is used. Once [Security] CipherKey is written, that value
// replaces it.
void TestStore::passwordSetting()
{
    test::ProgramDir dir;
    IniFile ini(dir.file(QStringLiteral("config.ini")));
    QCOMPARE(passwordCipherKey(ini), QByteArray("quvistarelmonbe"));
    ini.writeString(QStringLiteral("Security"), QStringLiteral("CipherKey"), QStringLiteral("other"));
    QCOMPARE(passwordCipherKey(ini), QByteArray("other"));
}

void TestStore::iniSemantics()
{
    test::ProgramDir dir;
    // The file mixes a comment, a lower-case section name, blanks around a value, a quoted value
    // and a blank line before the next section.
    dir.writeConfig(
        QStringLiteral("; kept comment\r\n[db]\r\nhost = server1 \r\nOther=\"quoted\"\r\n\r\n[Skin]\r\nSkin=MacX\r\n"));
    IniFile ini(dir.file(QStringLiteral("config.ini")));
    // Section and key names match regardless of case, and the blanks around the value are trimmed.
    QCOMPARE(ini.readString(QStringLiteral("DB"), QStringLiteral("Host")), QStringLiteral("server1"));
    // The surrounding double quotes are removed when reading, but the quoted form stays in the
    // file, as the check of the raw text shows.
    QCOMPARE(ini.readString(QStringLiteral("DB"), QStringLiteral("OTHER")), QStringLiteral("quoted"));
    QCOMPARE(ini.readString(QStringLiteral("DB"), QStringLiteral("Missing")), QString());
    QCOMPARE(ini.readString(QStringLiteral("Nope"), QStringLiteral("Host")), QString());

    // The value holds "=" and ";", which are written unchanged and read back whole.
    QVERIFY(ini.writeString(QStringLiteral("DB"), QStringLiteral("HOST"), QStringLiteral("a=b;c")));
    QVERIFY(ini.writeString(QStringLiteral("DB"), QStringLiteral("DataBase"), QStringLiteral("demo.db")));
    QVERIFY(ini.writeString(QStringLiteral("danger"), QStringLiteral("DBName"), QStringLiteral("prod")));
    QCOMPARE(ini.readString(QStringLiteral("db"), QStringLiteral("host")), QStringLiteral("a=b;c"));
    QCOMPARE(ini.readString(QStringLiteral("DB"), QStringLiteral("DataBase")), QStringLiteral("demo.db"));
    QCOMPARE(ini.readString(QStringLiteral("Skin"), QStringLiteral("Skin")), QStringLiteral("MacX"));

    // Reads the raw file to check how the write changed it, not only what readString returns.
    QFile f(ini.path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The rewritten line takes the spelling of the key as written ("HOST"). The new key goes after
    // the section's last key, ahead of the blank line, and the comment and other lines keep their
    // bytes.
    QVERIFY(text.startsWith(
        QStringLiteral("; kept comment\r\n[db]\r\nHOST=a=b;c\r\nOther=\"quoted\"\r\nDataBase=demo.db\r\n")));
    // A section that did not exist is appended at the end of the file.
    QVERIFY(text.endsWith(QStringLiteral("[danger]\r\nDBName=prod\r\n")));
}

void TestStore::iniMissingFile()
{
    test::ProgramDir dir;
    // Reading from a path whose folder does not exist gives an empty string rather than an error.
    IniFile ini(dir.file(QStringLiteral("none/config.ini")));
    QCOMPARE(ini.readString(QStringLiteral("DB"), QStringLiteral("Host")), QString());
    IniFile fresh(dir.file(QStringLiteral("new.ini")));
    // Writing to a file that does not exist yet creates it.
    QVERIFY(fresh.writeString(QStringLiteral("Skin"), QStringLiteral("Skin"), QStringLiteral("Win9X")));
    QCOMPARE(fresh.readString(QStringLiteral("skin"), QStringLiteral("skin")), QStringLiteral("Win9X"));
}

void TestStore::iniEncodings_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<QString>("key");       // written in [DB]
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("kept"); // [danger] DBName, read before and after the write

    auto gbk = [](const char *utf8) { return toGbk(QString::fromUtf8(utf8)); };
    // Other lines keep their exact bytes and the new value is written in GBK, the encoding the
    // file already uses.
    QTest::newRow("gbk file: chinese read right, other rows keep their bytes, new value in gbk")
        << gbk("; 生产环境\r\n[danger]\r\nDBName=生产库\r\n[DB]\r\nHost=服务器\r\n") << "UserName"
        << "管理员" << true
        << gbk("; 生产环境\r\n[danger]\r\nDBName=生产库\r\n[DB]\r\nHost=服务器\r\nUserName=管理员\r\n") << "生产库";
    // A lone lead byte decodes to a replacement character; only the row's own bytes bring it back.
    QTest::newRow("gbk file: a replaced value in gbk, a broken row kept byte for byte")
        << QByteArray(gbk("[danger]\r\nDBName=生产库\r\n; ") + "\x81\r\n" + gbk("[DB]\r\nHost=旧\r\n")) << "host"
        << "新服务器" << true
        << QByteArray(gbk("[danger]\r\nDBName=生产库\r\n; ") + "\x81\r\n" + gbk("[DB]\r\nhost=新服务器\r\n"))
        << "生产库";
    // The emoji has no GBK form, so the write is refused and the file stays byte for byte as it
    // was.
    QTest::newRow("gbk file: a value gbk cannot hold is refused, file unchanged")
        << gbk("[danger]\r\nDBName=生产库\r\n") << "Host" << QString::fromUtf8("库😀") << false
        << gbk("[danger]\r\nDBName=生产库\r\n") << "生产库";
    // Without the CRLF added first, the new key would join the last line.
    QTest::newRow("gbk file: a last line without ending gets one before the new line")
        << gbk("[danger]\r\nDBName=生产库\r\n[DB]\r\nHost=甲") << "User"
        << "乙" << true << gbk("[danger]\r\nDBName=生产库\r\n[DB]\r\nHost=甲\r\nUser=乙\r\n") << "生产库";
    QTest::newRow("utf-8 file stays utf-8 and keeps LF endings")
        << QByteArray("[danger]\nDBName=生产库\n[DB]\nHost=服务器\n") << "DataBase"
        << "库" << true << QByteArray("[danger]\nDBName=生产库\n[DB]\nHost=服务器\nDataBase=库\n") << "生产库";
    // The byte-order mark is kept on rewrite. It must also be skipped when reading, or it would
    // become part of the first section name.
    QTest::newRow("utf-8 byte-order mark kept and skipped when reading")
        << QByteArray("\xEF\xBB\xBF[danger]\r\nDBName=生产库\r\n[DB]\r\nHost=a\r\n") << "Host"
        << "乙" << true << QByteArray("\xEF\xBB\xBF[danger]\r\nDBName=生产库\r\n[DB]\r\nHost=乙\r\n") << "生产库";
    // The rest of the system reads GBK: a file that says nothing about its encoding gets GBK.
    QTest::newRow("no file: a new file in gbk with CRLF") << QByteArray() << "Host"
                                                          << "服务器" << true << gbk("[DB]\r\nHost=服务器\r\n") << "";
    QTest::newRow("ascii file: a chinese value written in gbk")
        << QByteArray("[danger]\r\nDBName=prod\r\n[DB]\r\nHost=a\r\n") << "UserName"
        << "管理员" << true << QByteArray("[danger]\r\nDBName=prod\r\n[DB]\r\nHost=a\r\n") + gbk("UserName=管理员\r\n")
        << "prod";
    // A file marked as UTF-8 keeps its encoding even when it holds only ASCII. As the expected
    // bytes show, the new section here comes after a blank line.
    QTest::newRow("ascii file with a byte-order mark stays utf-8")
        << QByteArray("\xEF\xBB\xBF[danger]\r\nDBName=prod\r\n") << "Host"
        << "乙" << true << QByteArray("\xEF\xBB\xBF[danger]\r\nDBName=prod\r\n\r\n[DB]\r\nHost=乙\r\n") << "prod";
    QTest::newRow("byte-order mark before a gbk file: the first section still reads")
        << QByteArray("\xEF\xBB\xBF" + gbk("[danger]\r\nDBName=生产库\r\n[DB]\r\nHost=甲\r\n")) << "Host"
        << "乙" << true << QByteArray("\xEF\xBB\xBF" + gbk("[danger]\r\nDBName=生产库\r\n[DB]\r\nHost=乙\r\n"))
        << "生产库";
    // A single file may hold both UTF-8 and GBK lines, and each line is decoded on its own.
    QTest::newRow("utf-8 value beside a gbk one reads right; new value in gbk")
        << QByteArray("[danger]\r\nDBName=生产库\r\n[DB]\r\n" + gbk("Host=服务器\r\n")) << "UserName"
        << "管理员" << true
        << QByteArray("[danger]\r\nDBName=生产库\r\n[DB]\r\n" + gbk("Host=服务器\r\nUserName=管理员\r\n")) << "生产库";
    QTest::newRow("gbk value beside a utf-8 one reads right; replacing the utf-8 one keeps the other")
        << QByteArray(gbk("[danger]\r\nDBName=生产库\r\n") + "[DB]\r\nHost=服务器\r\n") << "Host"
        << "新" << true << QByteArray(gbk("[danger]\r\nDBName=生产库\r\n") + gbk("[DB]\r\nHost=新\r\n")) << "生产库";
    // D2 BB is "一" in GBK and a valid UTF-8 letter (U+04BB).
    QTest::newRow("gbk that is also valid utf-8 reads as gbk, in an ascii file too")
        << QByteArray("[danger]\r\nDBName=\xD2\xBB\r\n[DB]\r\nHost=a\r\n") << "Host"
        << "一" << true << QByteArray("[danger]\r\nDBName=\xD2\xBB\r\n[DB]\r\nHost=\xD2\xBB\r\n") << "一";
    // A final lone CR already ends the line, so the new key follows it directly, and its own line
    // ends in CRLF.
    QTest::newRow("a last line ending in a lone CR gains no second CR")
        << gbk("[danger]\r\nDBName=生产库\r\n[DB]\r\nHost=甲\r") << "User"
        << "乙" << true << gbk("[danger]\r\nDBName=生产库\r\n[DB]\r\nHost=甲\rUser=乙\r\n") << "生产库";
    // In a file that uses only CR, the replaced line keeps that ending.
    QTest::newRow("lone CRs end lines and new lines follow them")
        << QByteArray("[danger]\rDBName=prod\r[DB]\rHost=a\r") << "Host"
        << "b" << true << QByteArray("[danger]\rDBName=prod\r[DB]\rHost=b\r") << "prod";
    // The CR after "prod" ends that line, so "[DB]" opens a section and "Host" is added under it
    // rather than joined to the DBName line.
    QTest::newRow("a key on a line after a lone CR is no part of the line before")
        << QByteArray("[danger]\r\nDBName=prod\r[DB]\r\n") << "Host"
        << "b" << true << QByteArray("[danger]\r\nDBName=prod\r[DB]\r\nHost=b\r\n") << "prod";
}

void TestStore::iniEncodings()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, written);
    QFETCH(QByteArray, after);
    QFETCH(QString, kept);
    test::ProgramDir dir;
    const QString path = dir.file(QStringLiteral("config.ini"));
    // A null value for before means no file, so nothing is written and IniFile starts without one.
    if (!before.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    IniFile ini(path);
    const QString danger = QStringLiteral("danger");
    const QString dbName = QStringLiteral("DBName");
    // DBName is read before and after the write: rewriting a different section must leave how it
    // reads unchanged.
    QCOMPARE(ini.readString(danger, dbName), kept);
    QCOMPARE(ini.writeString(QStringLiteral("DB"), key, value), written);
    QFile f(path);
    // The file can be opened exactly when the expected bytes are non-null, so a refused write does
    // not create or remove the file.
    QCOMPARE(f.open(QIODevice::ReadOnly), !after.isNull());
    QCOMPARE(f.readAll(), after);
    QCOMPARE(ini.readString(danger, dbName), kept);
    if (written)
        QCOMPARE(ini.readString(QStringLiteral("db"), key), value);
}

void TestStore::iniValuesStayOneLine_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("stored"); // what [DB] Password reads afterwards

    // If a line break survived in the value, this text would start a [Security] section and set a
    // different cipher key.
    const QString inject = QStringLiteral("[Security]%1CipherKey=evil%1");
    // Line breaks are removed from the value, so the injected section text ends up inside the
    // password value instead.
    QTest::newRow("LF in a value is removed") << "DB"
                                              << "Password" << QStringLiteral("pw\n") + inject.arg(QStringLiteral("\n"))
                                              << true << "pw[Security]CipherKey=evil";
    QTest::newRow("CR in a value is removed") << "DB"
                                              << "Password" << QStringLiteral("pw\r") + inject.arg(QStringLiteral("\r"))
                                              << true << "pw[Security]CipherKey=evil";
    QTest::newRow("CRLF in a value is removed")
        << "DB"
        << "Password" << QStringLiteral("pw\r\n") + inject.arg(QStringLiteral("\r\n")) << true
        << "pw[Security]CipherKey=evil";
    // Removing line breaks from keys or sections would change what they name, so those writes are
    // refused outright.
    QTest::newRow("line break in a key is refused")
        << "DB" << QStringLiteral("Password\r\n[Security]\r\nCipherKey") << "evil" << false << "old";
    QTest::newRow("line break in a section is refused") << QStringLiteral("DB]\n[Security") << "CipherKey"
                                                        << "evil" << false << "old";
}

void TestStore::iniValuesStayOneLine()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, written);
    QFETCH(QString, stored);
    test::ProgramDir dir;
    // The file starts with two lines ending in CRLF.
    dir.writeConfig(QStringLiteral("[DB]\r\nPassword=old\r\n"));
    IniFile ini(dir.file(QStringLiteral("config.ini")));
    QCOMPARE(ini.writeString(section, key, value), written);
    QCOMPARE(ini.readString(QStringLiteral("DB"), QStringLiteral("Password")), stored);
    // The [Security] key must stay absent, and the password cipher key must stay the default,
    // whatever was written.
    QCOMPARE(ini.readString(QStringLiteral("Security"), QStringLiteral("CipherKey")), QString());
    QCOMPARE(passwordCipherKey(ini), QByteArray("quvistarelmonbe"));
    QFile f(ini.path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Exactly two LFs remain, which shows that no write added a line of its own and any value
    // stayed on the password line.
    QCOMPARE(f.readAll().count('\n'), 2);
}

void TestStore::connectionString()
{
    // The password holds ";", and the catalogue name has blanks around it, to test both ways
    // through building and parsing.
    const QString s = buildConnectionString(QStringLiteral("p;w"), QStringLiteral("sa"), QStringLiteral(" oa "),
                                            QStringLiteral("10.0.0.1"));
    // The built string puts the password in as it is, separator included. Parsing below must still
    // recover all four fields exactly.
    QCOMPARE(s, QStringLiteral("Provider=SQLOLEDB.1;Password=p;w;Persist Security Info=True;User ID=sa;Initial "
                               "Catalog= oa ;Data Source=10.0.0.1"));
    const ConnectionFields f = parseConnectionString(s);
    QCOMPARE(f.password, QStringLiteral("p;w"));
    QCOMPARE(f.userName, QStringLiteral("sa"));
    QCOMPARE(f.dataBase, QStringLiteral(" oa "));
    QCOMPARE(f.server, QStringLiteral("10.0.0.1"));
}

void TestStore::translation_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("name");
    // A server named "sqlite", in any case, selects the SQLite driver. A relative database path is
    // taken from the program directory given as "/prog".
    QTest::newRow("sqlite any case, relative") << "SQLite"
                                               << "demo.db"
                                               << ""
                                               << "QSQLITE"
                                               << "/prog/demo.db";
    QTest::newRow("sqlite absolute") << "sqlite"
                                     << "/data/cat.db"
                                     << ""
                                     << "QSQLITE"
                                     << "/data/cat.db";
    QTest::newRow("host") << "db1"
                          << "oa"
                          << "pw"
                          << "QODBC"
                          << "DRIVER={FreeTDS};SERVER=db1;PORT=1433;DATABASE=oa;UID=sa;PWD=pw;TDS_Version=7.4;"
                             "ClientCharset=UTF-8";
    // "host,port" is split into SERVER and PORT. With no port, 1433 is used, as the row above
    // shows.
    QTest::newRow("host,port") << "db1,1500"
                               << "oa"
                               << "pw"
                               << "QODBC"
                               << "DRIVER={FreeTDS};SERVER=db1;PORT=1500;DATABASE=oa;UID=sa;PWD=pw;TDS_Version=7.4;"
                                  "ClientCharset=UTF-8";
    // A named instance stays in SERVER and no PORT is given.
    QTest::newRow("host\\instance") << "db1\\SQL2008"
                                    << "oa"
                                    << "pw"
                                    << "QODBC"
                                    << "DRIVER={FreeTDS};SERVER=db1\\SQL2008;DATABASE=oa;UID=sa;PWD=pw;TDS_Version=7.4;"
                                       "ClientCharset=UTF-8";
    // A password that holds ";" or "}" is wrapped in braces, and each "}" inside it is doubled.
    QTest::newRow("password with separators is braced")
        << "db1"
        << "oa"
        << "a;b}c"
        << "QODBC"
        << "DRIVER={FreeTDS};SERVER=db1;PORT=1433;DATABASE=oa;UID=sa;PWD={a;b}}c};TDS_Version=7.4;ClientCharset=UTF-8";
}

void TestStore::translation()
{
    QFETCH(QString, server);
    QFETCH(QString, database);
    QFETCH(QString, password);
    QFETCH(QString, driver);
    QFETCH(QString, name);
    const DriverConnection c = translateConnection(
        parseConnectionString(buildConnectionString(password, QStringLiteral("sa"), database, server)),
        QStringLiteral("/prog"));
    QCOMPARE(c.driver, driver);
    QCOMPARE(c.databaseName, name);
    // Only ODBC connections get the five-second login timeout option.
    if (driver == QLatin1String("QODBC"))
        QVERIFY(c.options.contains(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=5")));
}

void TestStore::statementsRunOnSqlite()
{
    test::ProgramDir dir;
    TDMFrm dm;
    // The second argument to makeCatalogue asks for the demo rows, which several statements below
    // need in order to return anything.
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue(QStringLiteral("c.db"), true)));
    QCOMPARE(dm.dialect(), Dialect::Sqlite);
    struct Run
    {
        const char *statement;
        QList<QPair<QString, QVariant>> params;
        bool returnsRows;
    };
    // Order matters here. T1 is inserted, renamed to T2, updated and deleted, and group 99 is
    // inserted, renamed and deleted, so each statement finds the rows the earlier ones left.
    const QList<Run> runs = {
        {sql::selectBigClass, {}, true},
        {sql::selectSmallClass, {{"BigClassId", 1}}, true},
        {sql::checkModuleName, {{"name", "CCSQ"}}, true},
        {sql::insertModule,
         {{"name", "T1"},
          {"Title", "t"},
          {"AuthType", 0},
          {"ModuleType", 2},
          {"Configuration", "<ReportModule></ReportModule>"},
          {"SmallClassId", "1"}},
         false},
        {sql::insertAbsoluteness, {{"a", "T1"}}, false},
        {sql::deleteAbsolutenessOnChange, {{"a", "T1"}}, false},
        {sql::deleteAbsoluteness, {{"a", "T1"}}, false},
        {sql::updateTitle, {{"a", "x"}, {"c", "T1"}}, false},
        {sql::updateTitleAndName, {{"a", "x"}, {"b", "T2"}, {"c", "T1"}}, false},
        {sql::updateGroup, {{"a", "2"}, {"b", "T2"}}, false},
        {sql::updateAuthType, {{"a", 1}, {"b", "T2"}}, false},
        {sql::selectModule, {{"name", "T2"}}, true},
        {sql::updateConfiguration, {{"config", "<ReportModule/>"}, {"name", "T2"}}, false},
        {sql::deleteModule, {{"name", "T2"}}, false},
        {sql::maxGroupId, {}, true},
        {sql::insertGroup, {{"a", 99}, {"b", 0}, {"c", "g"}, {"d", "60000"}, {"e", ""}}, false},
        {sql::renameGroup, {{"a", "h"}, {"b", "99"}}, false},
        {sql::childGroups, {{"a", "99"}}, true},
        {sql::modulesOfGroup, {{"B", "99"}}, true},
        {sql::groupById, {{"c", "99"}}, true},
        {sql::groupShow, {{"a", "99"}}, true},
        {sql::updateGroupShow, {{"a", "隐藏"}, {"b", "99"}}, false},
        {sql::groupsShown, {{"groupid", "0"}}, true},
        {sql::groupsHidden, {{"groupid", "0"}}, true},
        {sql::groupsAll, {{"groupid", "0"}}, true},
        {sql::deleteGroup, {{"d", "99"}}, false},
        {sql::selectDepts, {}, true},
        {sql::postsByDept, {{"Dept", "财务部"}}, true},
        {sql::employeesByPost, {{"gwmc", "会计"}}, true},
        {sql::employeeName, {{"Number", "E0001"}}, true},
        {sql::employeeWithDept, {{"numid", "E0001"}}, true},
        {sql::postByName, {{"jobname", "会计"}}, true},
    };
    // A fresh component for each statement keeps the parameters of one run from reaching the next.
    for (const Run &r : runs) {
        SqlComponent c(&dm, QStringLiteral("c"));
        c.setCommandText(QString::fromUtf8(r.statement));
        for (const auto &p : r.params)
            c.setParam(p.first, p.second);
        // Statements that return rows are opened as datasets, and the rest are executed as
        // commands.
        const bool ok = r.returnsRows ? c.open() : c.execute();
        QVERIFY2(ok, qPrintable(QString::fromUtf8(r.statement) + u' ' + c.lastError()));
        // The hidden groups, and the children and modules of the new group 99, may well be empty,
        // so only the other row-returning statements must find rows.
        if (r.returnsRows && QByteArray(r.statement) != QByteArray(sql::groupsHidden) &&
            QByteArray(r.statement) != QByteArray(sql::childGroups) &&
            QByteArray(r.statement) != QByteArray(sql::modulesOfGroup))
            QVERIFY2(!c.isEmpty(), r.statement);
    }
    // Confirms that deleteGroup removed group 99.
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select count(*) from system_ModuleGroup where id = 99")),
             QStringList{QStringLiteral("0")});
    // The table name is found despite the blanks around it, and a module name with no table of its
    // own is not found.
    QVERIFY(dm.tableExists(QStringLiteral(" system_Modules ")));
    QVERIFY(!dm.tableExists(QStringLiteral("CCSQ")));
}

void TestStore::sqlServerTexts()
{
    // The name is trimmed, and its single quote is doubled inside the string literal.
    QCOMPARE(tableExistsStatement(QStringLiteral(" O'Brien "), Dialect::SqlServer),
             QStringLiteral("select name from sysobjects where id = OBJECT_ID('O''Brien') and "
                            "OBJECTPROPERTY(id, 'IsUserTable') = 1"));
    // A "]" in a name is doubled inside square brackets. Without a dialect argument, the bracket
    // form is used.
    QCOMPARE(dropTableStatement(QStringLiteral("a]b")), QStringLiteral("drop table [a]]b]"));
    QCOMPARE(dropTableStatement(QStringLiteral("a\"b]"), Dialect::SqlServer), QStringLiteral("drop table [a\"b]]]"));
    // The two dialects differ only in "from" after "delete", and the other statement passes
    // through SQLite unchanged.
    QCOMPARE(adaptStatement(QString::fromUtf8(sql::deleteModule), Dialect::SqlServer),
             QStringLiteral("delete system_Modules where name =:name"));
    QCOMPARE(adaptStatement(QString::fromUtf8(sql::deleteModule), Dialect::Sqlite),
             QStringLiteral("delete from system_Modules where name =:name"));
    QCOMPARE(adaptStatement(QString::fromUtf8(sql::deleteAbsolutenessOnChange), Dialect::Sqlite),
             QString::fromUtf8(sql::deleteAbsolutenessOnChange));
    TDMFrm dm;
    QCOMPARE(dm.updateConfigurationDS->commandText(),
             QStringLiteral("update system_Modules set Configuration=:config where name=:name"));
    QCOMPARE(dm.EmpByJobDS->commandText(),
             QStringLiteral("select Number,Employee_Name from HR_Employees  where GWMC= :gwmc "));
    // The data module's children must appear in exactly this order with these names.
    QStringList order;
    for (QObject *c : dm.children())
        order << c->objectName();
    QCOMPARE(order, QStringList({"CmdCreateModule", "ModulesDS", "updateConfigurationDS", "createTableCMD",
                                 "deleteModuleCMD", "DeptDS", "RoleByDeptDS", "EmpByJobDS", "UpdateModulecmd",
                                 "EmpByNameDS", "ShareDS", "ShareCMD", "shareQuery", "ShareDS2", "ShareDS3"}));
}

void TestStore::missingCatalogueIsFailedLogin()
{
    test::ProgramDir dir;
    TDMFrm dm;
    // Connecting to a missing catalogue file fails, and it must not leave an empty database
    // behind.
    QVERIFY(!test::connectSqlite(&dm, dir.file(QStringLiteral("absent.db"))));
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("absent.db"))));
}

namespace {

// Why SQL Server cannot be reached through ODBC on this machine; empty when it can.
QString odbcMissing()
{
    // Each check names the first missing piece, so a skipped test says what to install.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        return QStringLiteral("Qt's ODBC driver (QODBC) is not installed");
    QProcess odbcinst;
    // "odbcinst -q -d" lists the registered drivers, and FreeTDS must be among them.
    odbcinst.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d")});
    if (!odbcinst.waitForFinished(10000) || odbcinst.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("odbcinst (unixODBC) cannot be run");
    if (!odbcinst.readAllStandardOutput().contains("[FreeTDS]"))
        return QStringLiteral("the FreeTDS driver is not registered with unixODBC (odbcinst -q -d)");
    return QString();
}

} // namespace

void TestStore::sqlServerLoginFails_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("nothing listens: refused") << false;
    QTest::newRow("a server that never answers: the login gives up by itself") << true;
}

void TestStore::sqlServerLoginFails()
{
    const QString missing = odbcMissing();
    // Without ODBC and FreeTDS the login could not even be attempted, so the test is skipped
    // rather than failed.
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QFETCH(bool, silent);
    QTcpServer server;
    // Port 1 is used for the "refused" row, where nothing listens on it.
    quint16 port = 1;
    if (silent) {
        // The server listens but never accepts or answers, so the login must give up on its own
        // timeout.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        port = server.serverPort();
    }
    TDMFrm dm;
    dm.setConnectionString(buildConnectionString(QStringLiteral("topsecret"), QStringLiteral("sa"),
                                                 QStringLiteral("oa"), QStringLiteral("127.0.0.1,%1").arg(port)));
    QElapsedTimer t;
    t.start();
    QString error;
    QVERIFY(!dm.open(&error));
    // The driver was there and the server was tried: not a missing driver's failure.
    QVERIFY2(error.startsWith(QStringLiteral("connection refused")), qPrintable(error));
    // The password must never appear in the error text.
    QVERIFY(!error.contains(QStringLiteral("topsecret")));
    // The thirty-second limit allows the login timeout but fails a login that waits indefinitely.
    QVERIFY2(t.elapsed() < 30000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!dm.connected());
}

void TestStore::transactions()
{
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    QVERIFY(!dm.InTransaction());
    QVERIFY(dm.BeginTrans());
    QVERIFY(dm.InTransaction());
    dm.ShareCMD->setCommandText(QString::fromUtf8(sql::insertAbsoluteness));
    dm.ShareCMD->setParam(QStringLiteral("a"), QStringLiteral("X"));
    QVERIFY(dm.ShareCMD->execute());
    // Rollback must discard the inserted row, as the zero count below checks.
    dm.RollbackTrans();
    QVERIFY(!dm.InTransaction());
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select count(*) from absolutenessModule")), QStringList{"0"});
    QVERIFY(dm.BeginTrans());
    // The command keeps its text and its bound parameter from before the rollback, so it can
    // simply run again.
    QVERIFY(dm.ShareCMD->execute());
    QVERIFY(dm.CommitTrans());
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select moduleName from absolutenessModule")), QStringList{"X"});
}

void TestStore::oneTransactionHelper_data()
{
    QTest::addColumn<bool>("alreadyOpen");
    QTest::addColumn<bool>("workSucceeds");
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("workRan");
    QTest::newRow("work succeeds: committed") << false << true << true << true;
    QTest::newRow("work fails: its rows rolled back") << false << false << false << true;
    // runInTransaction refuses to nest: if a transaction is already open, the work is not run and
    // nothing is committed.
    QTest::newRow("a transaction already open: refused, work not run") << true << true << false << false;
}

void TestStore::oneTransactionHelper()
{
    QFETCH(bool, alreadyOpen);
    QFETCH(bool, workSucceeds);
    QFETCH(bool, done);
    QFETCH(bool, workRan);
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    if (alreadyOpen)
        QVERIFY(dm.BeginTrans());
    bool ran = false;
    // The helper commits when the work returns true and rolls back when it returns false. The
    // outer transaction, if any, must remain open.
    QCOMPARE(dm.runInTransaction([&] {
        ran = true;
        dm.ShareCMD->setCommandText(QString::fromUtf8(sql::insertAbsoluteness));
        dm.ShareCMD->setParam(QStringLiteral("a"), QStringLiteral("X"));
        return dm.ShareCMD->execute() && workSucceeds;
    }),
             done);
    QCOMPARE(ran, workRan);
    QCOMPARE(dm.InTransaction(), alreadyOpen);
    // This ends the outer transaction where one was opened, so the count below sees only committed
    // rows.
    dm.RollbackTrans();
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select moduleName from absolutenessModule")),
             done ? QStringList{"X"} : QStringList());

    // The catalogue's changes of several rows go through it: none starts inside another.
    if (alreadyOpen) {
        QVERIFY(dm.BeginTrans());
        QVERIFY(!addGroup(&dm, 0, QStringLiteral("组")));
        QCOMPARE(changeAuthentication(&dm, QStringLiteral("M"), false), AuthChangeResult::UpdateFailed);
        QVERIFY(dm.InTransaction());
        dm.RollbackTrans();
    }
}

void TestStore::storeOperationsLeaveSharedDatasets()
{
    // A window's grid may show any shared dataset; store operations read through their own.
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue(QStringLiteral("c.db"), true)));
    // These eight shared datasets are the ones a window may be displaying.
    const QList<SqlComponent *> shared = {dm.ModulesDS,   dm.DeptDS,  dm.RoleByDeptDS, dm.EmpByJobDS,
                                          dm.EmpByNameDS, dm.ShareDS, dm.ShareDS2,     dm.ShareDS3};
    for (SqlComponent *c : shared) {
        c->setCommandText(QStringLiteral("select DeptName from HR_Dept order by DeptName"));
        QVERIFY(c->open());
        // Moving each dataset to its second row gives a position that the checks below can see
        // being reset.
        c->next();
    }
    const int depts = shared.first()->recordCount();
    QString state;
    // Group 8 is hidden and has child groups, so it cannot be deleted, while group 10 has none.
    QCOMPARE(readGroupShow(&dm, QStringLiteral("8"), &state), GroupShowState::Found);
    QCOMPARE(state, QStringLiteral("隐藏"));
    QCOMPARE(deleteGroup(&dm, QStringLiteral("8")), GroupDeleteResult::HasChildren);
    QCOMPARE(deleteGroup(&dm, QStringLiteral("10")), GroupDeleteResult::Deleted);
    QVERIFY(addGroup(&dm, 0, QStringLiteral("新栏目")));
    for (SqlComponent *c : shared) {
        // Each shared dataset must still be open, with the same row count, on the same row and
        // with the same command text, which shows the store operations used datasets of their own.
        QVERIFY2(c->isOpen() && c->recordCount() == depts && c->currentRow() == 1, qPrintable(c->objectName()));
        QCOMPARE(c->commandText(), QStringLiteral("select DeptName from HR_Dept order by DeptName"));
    }
    // The new group takes id 10, the id just freed by the delete.
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select id, title from system_ModuleGroup where title = '新栏目'")),
             QStringList{QStringLiteral("10|新栏目")});
}

void TestStore::demoCatalogue()
{
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue(QStringLiteral("demo.db"), true)));
    auto count = [&](const char *sql) { return test::queryRows(&dm, QString::fromUtf8(sql)).value(0).toInt(); };
    QVERIFY(count("select count(*) from HR_Dept") >= 5);
    QVERIFY(count("select count(*) from HR_Jobs") >= 15);
    QVERIFY(count("select count(*) from HR_Employees") >= 40);
    QVERIFY(count("select count(*) from system_ModuleGroup where parentid <> 0") > 0);
    QVERIFY(count("select count(*) from system_ModuleGroup where show = '隐藏'") > 0);
    // The demo catalogue must hold modules of four distinct types.
    QCOMPARE(count("select count(distinct ModuleType) from system_Modules"), 4);
    // Every unauthenticated module has its row, and only those.
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select name from system_Modules where AuthType = 0 order by name")),
             test::queryRows(&dm, QStringLiteral("select moduleName from absolutenessModule order by moduleName")));
    // Every post names an existing department, every employee an existing post.
    QCOMPARE(count("select count(*) from HR_Jobs where Job_Dept not in (select DeptName from HR_Dept)"), 0);
    QCOMPARE(count("select count(*) from HR_Employees where GWMC not in (select JobName from HR_Jobs)"), 0);
    // Creating the catalogue file again over an existing one must fail.
    QVERIFY(!createCatalogueFile(dir.file(QStringLiteral("demo.db")), true));
    // No module may be named like a table the schema makes.
    for (const QString &table :
         test::queryRows(&dm, QStringLiteral("select name from sqlite_master where type = 'table'")))
        QVERIFY2(isCatalogueTableName(table) && isCatalogueTableName(table.toLower()), qPrintable(table));
}

void TestStore::moduleTablesOnSqlite_data()
{
    QTest::addColumn<QString>("created");
    QTest::addColumn<QString>("asked");
    QTest::newRow("bracket in the name") << "a]b"
                                         << "a]b";
    QTest::newRow("double quote in the name") << "a\"b"
                                              << "a\"b";
    QTest::newRow("both, doubled") << "a]]\"\"b"
                                   << "a]]\"\"b";
    QTest::newRow("asked in another case") << "CcSq"
                                           << "ccsq";
    QTest::newRow("asked with blanks around") << "CCSQ"
                                              << " CCSQ ";
    QTest::newRow("chinese name") << "出差"
                                  << "出差";
}

void TestStore::moduleTablesOnSqlite()
{
    QFETCH(QString, created);
    QFETCH(QString, asked);
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    QString quoted = created;
    // Double quotes are doubled so the test can create tables whose names hold quotes and
    // brackets.
    quoted.replace(u'"', QStringLiteral("\"\""));
    QVERIFY(test::queryRows(&dm, QStringLiteral("create table \"%1\" (x int)").arg(quoted)).isEmpty());
    bool ok = false;
    // The second argument reports whether the check could run. A false result must come with ok
    // set, so that it means the table is absent rather than that the check failed.
    QVERIFY(dm.tableExists(asked, &ok));
    QVERIFY(ok);
    QVERIFY2(dropTable(&dm, asked), qPrintable(dm.shareQuery->lastError()));
    QVERIFY(!dm.tableExists(asked, &ok));
    QVERIFY(ok);
    // Single quotes are doubled in the name compared, and the zero count shows that the drop
    // removed the table as created, not some other table.
    QCOMPARE(test::queryRows(&dm, QStringLiteral("select count(*) from sqlite_master where name = '%1'")
                                      .arg(QString(created).replace(u'\'', QStringLiteral("''")))),
             QStringList{QStringLiteral("0")});
}

void TestStore::catalogueTablesAreNoModules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("reserved");
    QTest::newRow("catalogue table") << "system_Modules" << true;
    QTest::newRow("catalogue table in upper case") << "SYSTEM_MODULEGROUP" << true;
    QTest::newRow("absolutenessModule in lower case") << "absolutenessmodule" << true;
    QTest::newRow("catalogue table with blanks around") << " system_BigClass " << true;
    QTest::newRow("human-resources table") << "HR_Employees" << true;
    QTest::newRow("any HR_ table, any case") << "hr_Stat" << true;
    QTest::newRow("ordinary module") << "QJSQ" << false;
    QTest::newRow("catalogue name inside a longer one") << "system_ModulesX" << false;
}

void TestStore::catalogueTablesAreNoModules()
{
    QFETCH(QString, name);
    QFETCH(bool, reserved);
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue(QStringLiteral("c.db"), true)));
    QCOMPARE(isCatalogueTableName(name), reserved);

    // "if not exists" leaves the catalogue's own tables untouched. Ordinary names get a table, so
    // that the drop at the end has something to remove.
    QVERIFY(test::queryRows(&dm, QStringLiteral("create table if not exists \"%1\" (x int)").arg(name.trimmed()))
                .isEmpty());
    auto modules = [&] { return test::queryRows(&dm, QStringLiteral("select name, Title from system_Modules")); };
    const QStringList before = modules();
    // Reserved names are refused for both creating and renaming. All other names must succeed.
    const ModuleChangeResult expected = reserved ? ModuleChangeResult::CatalogueTableName : ModuleChangeResult::Done;

    NewModule m;
    m.name = name;
    m.title = QStringLiteral("新");
    m.groupId = QStringLiteral("1");
    QCOMPARE(createModule(&dm, m), expected);
    QCOMPARE(modules().contains(name + QStringLiteral("|新")), !reserved);
    const QString renamed = name + QStringLiteral("_2");
    // An ordinary module is renamed to name_2 first, which frees its name so that CCSQ can take it
    // next.
    if (!reserved)
        QCOMPARE(changeModuleTitle(&dm, name, QStringLiteral("新"), &renamed), ModuleChangeResult::Done);
    // The last argument is the new module name. For reserved names, CCSQ must keep its row, and
    // the module table must match the snapshot taken before.
    QCOMPARE(changeModuleTitle(&dm, QStringLiteral("CCSQ"), QStringLiteral("改"), &name), expected);
    QCOMPARE(modules().contains(QStringLiteral("CCSQ|出差申请")), reserved);
    if (reserved)
        QCOMPARE(modules(), before);

    // Asked for whatever reason, the drop leaves the catalogue's own tables alone.
    QCOMPARE(dropTable(&dm, name), !reserved);
    QCOMPARE(dm.tableExists(name), reserved);
}

void TestStore::loneSurrogatesRunNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    const QChar high(0xD800);
    const QChar low(0xDC00);
    // SQLite pairs a lone high surrogate with the unit after it: the closing quote would go.
    const QString escaping = QStringLiteral("CCSQ") + high + QStringLiteral("\"]; drop table system_Modules; --");
    QTest::newRow("create: high surrogate before a quote in the name") << "create" << escaping << "t";
    QTest::newRow("create: lone low surrogate in the title") << "create"
                                                             << "NEW" << QStringLiteral("标题") + low;
    QTest::newRow("rename: surrogates in the wrong order in the new name") << "rename" << QString(low) + high << "t";
    QTest::newRow("drop: a name that would end its quoting") << "drop" << escaping << "";
    QTest::newRow("drop: lone surrogate at the end") << "drop" << QStringLiteral("CCSQ") + high << "";
    QTest::newRow("existence check") << "exists" << QStringLiteral("CCSQ") + high << "";
    QTest::newRow("search filter") << "search"
                                   << "" << QString(high);
}

void TestStore::loneSurrogatesRunNothing()
{
    QFETCH(QString, operation);
    QFETCH(QString, name);
    QFETCH(QString, title);
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue(QStringLiteral("c.db"), true)));
    // CCSQ gets a real table so that the drop and existence rows have something they could wrongly
    // act on.
    QVERIFY(test::queryRows(&dm, QStringLiteral("create table CCSQ (x int)")).isEmpty());
    // The snapshot covers the schema, the modules and the absolutenessModule rows. Any partial
    // change by an operation would show in it.
    auto snapshot = [&] {
        return test::queryRows(&dm, QStringLiteral("select type, name from sqlite_master order by name")) +
               test::queryRows(&dm, QStringLiteral("select * from system_Modules order by name")) +
               test::queryRows(&dm, QStringLiteral("select * from absolutenessModule order by moduleName"));
    };
    const QStringList before = snapshot();
    bool done = true;
    if (operation == QLatin1String("create")) {
        NewModule m;
        m.name = name;
        m.title = title;
        m.groupId = QStringLiteral("1");
        done = createModule(&dm, m) == ModuleChangeResult::Done;
    } else if (operation == QLatin1String("rename")) {
        done = changeModuleTitle(&dm, QStringLiteral("CCSQ"), title, &name) == ModuleChangeResult::Done;
    } else if (operation == QLatin1String("drop")) {
        done = dropTable(&dm, name);
    } else if (operation == QLatin1String("exists")) {
        // With an invalid name, tableExists must return false with done set to false, meaning the
        // check did not run.
        QVERIFY(!dm.tableExists(name, &done));
    } else {
        SearchFields f;
        f.title = title;
        f.authType = QStringLiteral("所有方式");
        done = searchModules(dm.ModulesDS, f);
    }
    // Each operation reports failure and changes nothing, and no transaction is left open behind
    // it.
    QVERIFY(!done);
    QCOMPARE(snapshot(), before);
    QVERIFY(!dm.InTransaction());
}

namespace {

// `count` rows of `columns` cells, the cell of row i and column c being i * 10 + c.
QString numbersStatement(int count, int columns)
{
    QString cells;
    for (int c = 0; c < columns; ++c)
        cells += QStringLiteral("%1i * 10 + %2").arg(c ? QStringLiteral(", ") : QString()).arg(c);
    // Example: count 3 with 2 columns selects "i * 10 + 0, i * 10 + 1" for i = 0, 1, 2, giving
    // rows (0, 1), (10, 11), (20, 21). With count 0 the recursion still seeds i = 0, and the outer
    // "i < 0" then removes it, giving no rows.
    return QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i + 1 < %1) "
                          "select %2 from n where i < %1")
        .arg(count)
        .arg(cells);
}

QVector<QVector<QVariant>> numbers(int count, int columns)
{
    QVector<QVector<QVariant>> rows;
    for (int i = 0; i < count; ++i) {
        QVector<QVariant> row;
        for (int c = 0; c < columns; ++c)
            row << QVariant(qlonglong(i * 10 + c));
        rows << row;
    }
    return rows;
}

} // namespace

// A dataset opened again, directly or after a close, holds exactly the new result, and rows taken
// from the earlier result keep their values.
void TestStore::reopenedDatasetHoldsItsOwnRows_data()
{
    QTest::addColumn<int>("firstCount");
    QTest::addColumn<int>("firstColumns");
    QTest::addColumn<int>("secondCount");
    QTest::addColumn<int>("secondColumns");
    QTest::addColumn<bool>("keepCopy");
    QTest::newRow("same shape") << 50 << 3 << 50 << 3 << false;
    QTest::newRow("fewer rows") << 50 << 3 << 7 << 3 << false;
    QTest::newRow("more rows") << 7 << 3 << 50 << 3 << false;
    QTest::newRow("narrower") << 20 << 5 << 20 << 2 << false;
    QTest::newRow("wider") << 20 << 2 << 30 << 5 << false;
    QTest::newRow("nothing found") << 20 << 3 << 0 << 3 << false;
    QTest::newRow("earlier rows copied") << 20 << 3 << 30 << 3 << true;
}

void TestStore::reopenedDatasetHoldsItsOwnRows()
{
    QFETCH(int, firstCount);
    QFETCH(int, firstColumns);
    QFETCH(int, secondCount);
    QFETCH(int, secondColumns);
    QFETCH(bool, keepCopy);
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue(QStringLiteral("c.db"), false)));
    SqlComponent ds(&dm, QStringLiteral("ds"));
    // The first pass reopens directly, and the second closes before reopening.
    for (bool closeFirst : {false, true}) {
        ds.setCommandText(numbersStatement(firstCount, firstColumns));
        QVERIFY2(ds.open(), qPrintable(ds.lastError()));
        QCOMPARE(ds.rows(), numbers(firstCount, firstColumns));
        // A copy of all rows, and one row taken separately, must keep their values after the
        // dataset reloads.
        const QVector<QVector<QVariant>> copy = keepCopy ? ds.rows() : QVector<QVector<QVariant>>();
        const QVector<QVariant> oneRow = ds.rows().value(1);
        if (closeFirst) {
            ds.close();
            // Closing must clear the rows at once.
            QVERIFY(ds.rows().isEmpty());
        }
        ds.setCommandText(numbersStatement(secondCount, secondColumns));
        QVERIFY2(ds.open(), qPrintable(ds.lastError()));
        QCOMPARE(ds.rows(), numbers(secondCount, secondColumns));
        QCOMPARE(ds.recordCount(), secondCount);
        // The field count must follow the new result, narrower or wider.
        QCOMPARE(ds.fields().count(), secondColumns);
        if (keepCopy)
            QCOMPARE(copy, numbers(firstCount, firstColumns));
        QCOMPARE(oneRow, numbers(firstCount, firstColumns).value(1));
        // Closed and left to the event loop, then opened afresh.
        ds.close();
        // Delivers any queued calls posted to ds before the next open, so nothing left over from
        // the close can affect the fresh result.
        QCoreApplication::sendPostedEvents(&ds, QEvent::MetaCall);
        QVERIFY2(ds.open(), qPrintable(ds.lastError()));
        QCOMPARE(ds.rows(), numbers(secondCount, secondColumns));
    }
}

// A parameter binds only where the text names it, never into a longer name it begins.
void TestStore::onlyNamedParametersBind_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("prefix of a longer name") << QStringLiteral("select :ab, :a") << QStringList{"long", "short"};
    QTest::newRow("name at the end") << QStringLiteral("select :a") << QStringList{"short"};
    QTest::newRow("followed by a digit") << QStringLiteral("select :a1, :a") << QStringList{"digit", "short"};
    QTest::newRow("followed by an underscore") << QStringLiteral("select :a_b") << QStringList{"underscore"};
}

void TestStore::onlyNamedParametersBind()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, expected);
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue(QStringLiteral("c.db"), false)));
    SqlComponent ds(&dm, QStringLiteral("ds"));
    ds.setCommandText(statement);
    // All four parameters are set for every statement, so a name that is a prefix of another must
    // bind only where it stands alone.
    ds.setParam(QStringLiteral("a"), QStringLiteral("short"));
    ds.setParam(QStringLiteral("ab"), QStringLiteral("long"));
    ds.setParam(QStringLiteral("a1"), QStringLiteral("digit"));
    ds.setParam(QStringLiteral("a_b"), QStringLiteral("underscore"));
    QVERIFY2(ds.open(), qPrintable(ds.lastError()));
    QCOMPARE(ds.recordCount(), 1);
    QStringList got;
    // The row holds one value for each placeholder, in the order the statement names them.
    for (const QVariant &v : ds.rows().at(0))
        got << v.toString();
    QCOMPARE(got, expected);
}

void TestStore::componentsBelongToTheirOwner()
{
    test::ProgramDir dir;
    // The data module is allocated on the heap so it can be deleted while the component still
    // exists.
    auto *dm = new TDMFrm;
    QVERIFY(test::connectSqlite(dm, dir.makeCatalogue()));
    QObject window;
    // The component is owned by the window rather than the data module, but it still runs on the
    // data module's connection.
    auto *ds =
        new SqlComponent(dm, QStringLiteral("ownDS"), QStringLiteral("select id from system_ModuleGroup"), &window);
    QCOMPARE(ds->parent(), &window);
    QVERIFY(ds->open());
    // Closing the connection closes every component on it, whoever owns it.
    dm->close();
    QVERIFY(!ds->isOpen());
    // The reconnect gives the data module a live connection again before it is deleted.
    QVERIFY(test::connectSqlite(dm, dir.file(QStringLiteral("test.db"))));
    // A data module that goes first leaves its components failing, not dangling.
    delete dm;
    // Once the data module is gone, opening fails instead of using it. The window still deletes
    // the component when it goes out of scope.
    QVERIFY(!ds->open());
}

void TestStore::drafts_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readCatalogue");
    QTest::addColumn<QString>("readModule");
    // The existing comment explains sameFile. The found column says whether reading
    // (readCatalogue, readModule) must return the draft.
    QTest::addColumn<bool>("sameFile"); // the file read is the one written, whatever its name
    QTest::addColumn<bool>("found");

    const QString cat = QStringLiteral("sqlite//srv/cat.db");
    QTest::newRow("a draft reads back as written")
        << cat << "BB"
        << "<ReportModule><Data/></ReportModule>" << cat << "BB" << false << true;
    QTest::newRow("CR LF, a lone CR, blanks and Chinese kept exactly")
        << cat << "BB"
        << "<ReportModule>\r\n <selectSQL>select 1\r\nfrom 销售\r</selectSQL>  \n</ReportModule>\r\n"
        << cat << "BB" << false << true;
    // The module name holds path separators, "..", characters that file systems reject, and
    // Chinese, none of which may reach the file name.
    QTest::newRow("a name no file could carry") << cat << "a/../b:*?\"<>|\\考勤"
                                                << "<AddOnModule/>" << cat << "a/../b:*?\"<>|\\考勤" << false << true;
    QTest::newRow("another module's draft is not read") << cat << "BB"
                                                        << "<ReportModule/>" << cat << "CC" << false << false;
    // The same module name under another catalogue is a different draft.
    QTest::newRow("the module of another catalogue is another module") << cat << "BB"
                                                                       << "<ReportModule/>"
                                                                       << "srv/other"
                                                                       << "BB" << false << false;
    QTest::newRow("names differing in letter case are different drafts")
        << cat << "BB"
        << "<ReportModule/>" << cat << "bb" << false << false;
    // Files are named by a digest; a file that names another module is not this module's draft.
    QTest::newRow("a file holding another module's draft is not read")
        << cat << "BB"
        << "<ReportModule/>" << cat << "CC" << true << false;
}

void TestStore::drafts()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, module);
    QFETCH(QString, text);
    QFETCH(QString, readCatalogue);
    QFETCH(QString, readModule);
    QFETCH(bool, sameFile);
    QFETCH(bool, found);
    QTemporaryDir dir;
    // The folder does not exist until the first write creates it.
    const DraftStore store(dir.path() + QStringLiteral("/drafts")); // made by the first write
    const Draft draft{catalogue, module, QStringLiteral("<ReportModule>\r\n</ReportModule>"), text,
                      QDateTime::currentDateTime()};
    QVERIFY(store.write(draft));
    const QString file = store.fileOf(catalogue, module);
    // The draft's file must lie directly in the store's folder, whatever the module name holds.
    QCOMPARE(QFileInfo(file).dir(), QDir(store.folder()));
    if (sameFile)
        QVERIFY(QFile::copy(file, store.fileOf(readCatalogue, readModule)));

    std::optional<Draft> read = store.read(readCatalogue, readModule);
    QCOMPARE(read.has_value(), found);
    if (found) {
        QCOMPARE(read->catalogue, catalogue);
        QCOMPARE(read->module, module);
        QCOMPARE(read->baseText, draft.baseText);
        QCOMPARE(read->text, text);
        // The time written must come back exactly as it was stored.
        QCOMPARE(read->written, draft.written);
        // A later write replaces the draft whole.
        Draft later = draft;
        later.text = QStringLiteral("<ReportModule/>");
        QVERIFY(store.write(later));
        QCOMPARE(store.read(catalogue, module)->text, later.text);
    }
    // Removing the draft that was read leaves the other alone; removing what is not there is harmless.
    store.remove(readCatalogue, readModule);
    QVERIFY(!store.read(readCatalogue, readModule));
    QCOMPARE(store.read(catalogue, module).has_value(), !found);
    // A second remove of a file already gone must do nothing.
    store.remove(readCatalogue, readModule);
}

QTEST_MAIN(TestStore)
#include "tst_store.moc"
