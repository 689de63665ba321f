#include "Pinyin.h"
#include "PinyinTable.h"
#include "StoreSupport.h"
#include "textcodec.h"

#include <QProcess>
#include <QtTest>

using namespace quorel;

class TestPinyin : public QObject
{
    Q_OBJECT
private slots:
    void initials_data();
    void initials();
    void phraseRules();
    void indexMatchesScan();
    void loadingTheList();
    void tableIsComplete();
    void toolPrintsInitials();
};

static QByteArray initialsOf(const QString &text, const PhraseList &phrases = PhraseList())
{
    return PinyinInitials(toGbk(text), phrases);
}

void TestPinyin::initials_data()
{
    QTest::addColumn<QByteArray>("gbk");
    QTest::addColumn<QByteArray>("expected");
    auto row = [](const char *name, const QString &text, const char *expected) {
        QTest::newRow(name) << toGbk(text) << QByteArray(expected);
    };
    row("title", QStringLiteral("模块名称"), "mkmc");
    row("digits stay", QStringLiteral("工作流2"), "gzl2");
    row("full-width brackets add nothing", QStringLiteral("（备注）"), "bz");
    row("full-width capitals stay upper", QStringLiteral("ＡＢ"), "AB");
    row("full-width digit", QStringLiteral("０９"), "09");
    row("empty", QString(), "");
    row("ascii punctuation only", QStringLiteral("-_.,;!"), "");
    row("ascii letters lowered", QStringLiteral("a-b_c 9"), "abc9");
    row("ascii capitals lowered", QStringLiteral("ABc"), "abc");
    row("circled one", QStringLiteral("①"), "1");
    row("roman twelve", QStringLiteral("Ⅻ"), "12");
    row("parenthesised twenty", QStringLiteral("⒇"), "20");
    row("greek alpha both cases and theta", QStringLiteral("αΑθ"), "aath");
    row("usual reading override", QStringLiteral("长度"), "cd");
    row("chinese punctuation", QStringLiteral("，。、"), "");
    QTest::newRow("lone lead byte at the end") << QByteArray("\xd6\xd0\xb9") << QByteArray("z");
    QTest::newRow("lead byte before a digit is single") << QByteArray("\xd6"
                                                                      "1")
                                                        << QByteArray("1");
    QTest::newRow("lead byte before a letter pairs with it") << QByteArray("\xa1"
                                                                           "a")
                                                             << QByteArray("");
    QTest::newRow("trail byte 0xFF") << QByteArray("\xb0\xff") << QByteArray("");
    QTest::newRow("numbered row below 0xA1") << QByteArray("\xa2\x50") << QByteArray("");
}

void TestPinyin::initials()
{
    QFETCH(QByteArray, gbk);
    QFETCH(QByteArray, expected);
    QCOMPARE(PinyinInitials(gbk, PhraseList()), expected);
}

void TestPinyin::phraseRules()
{
    PhraseList list;
    QCOMPARE(initialsOf(QStringLiteral("重庆"), list), QByteArray("zq"));
    list.append(QStringLiteral("重庆"), QStringLiteral("chong\t qing"));
    QCOMPARE(initialsOf(QStringLiteral("重庆银行"), list), QByteArray("cqyx"));
    // First match in file order wins, not the longest.
    list.append(QStringLiteral("银"), QStringLiteral("Yin"));
    list.append(QStringLiteral("银行"), QStringLiteral("yin hang"));
    QCOMPARE(initialsOf(QStringLiteral("银行"), list), QByteArray("Yx"));
    // Empty phrases never enter the list.
    list.append(QStringLiteral("  "), QStringLiteral("x"));
    QCOMPARE(list.size(), 3);
    QCOMPARE(initialsOf(QStringLiteral("中国"), list), QByteArray("zg"));
    // A phrase that runs past the end of the text does not match.
    list.append(QStringLiteral("中国人"), QStringLiteral("a b c"));
    QCOMPARE(initialsOf(QStringLiteral("中国"), list), QByteArray("zg"));
}

void TestPinyin::indexMatchesScan()
{
    // The indexed lookup returns what a scan of the list in file order returns.
    PhraseList list;
    const QString chars = QStringLiteral("重庆银行会计出差长调动处");
    for (int i = 0; i < chars.size(); ++i)
        for (int j = 0; j < chars.size(); j += 3)
            list.append(chars.mid(i, 1) + chars.mid(j, 1 + (i % 2)), QStringLiteral("p%1 q r").arg(i));
    list.append(chars.mid(2, 1), QStringLiteral("single"));
    const QByteArray text = toGbk(chars + chars);
    for (qsizetype pos = 0; pos + 1 < text.size(); pos += 2) {
        int scan = -1;
        for (int k = 0; k < list.size() && scan < 0; ++k)
            if (text.mid(pos, list.phrase(k).size()) == list.phrase(k))
                scan = k;
        QCOMPARE(list.match(text, pos), scan);
    }
}

void TestPinyin::loadingTheList()
{
    test::ProgramDir dir;
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.file(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    PhraseList utf8;
    QVERIFY(utf8.loadFile(
        write(QStringLiteral("u.db"),
              QStringLiteral(" 重庆 | chong qing |extra\nx\n\n|nothing\nno pipe here\n会计|kuai ji\r\n").toUtf8())));
    QCOMPARE(utf8.size(), 2);
    QCOMPARE(initialsOf(QStringLiteral("重庆会计"), utf8), QByteArray("cqkj"));
    PhraseList gbk;
    QVERIFY(gbk.loadFile(write(QStringLiteral("g.db"), toGbk(QStringLiteral("会计|kuai ji\n")))));
    QCOMPARE(initialsOf(QStringLiteral("会计"), gbk), QByteArray("kj"));
    PhraseList none;
    QVERIFY(!none.loadFile(dir.file(QStringLiteral("absent.db"))));
    QCOMPARE(none.size(), 0);

    // The shipped list fixes the common cases.
    PhraseList shipped;
    QVERIFY(shipped.loadFile(QStringLiteral(QUOREL_DATA_DIR "/polyphone.db")));
    QVERIFY(shipped.size() >= 150);
    QCOMPARE(initialsOf(QStringLiteral("银行出差会计调动处长"), shipped), QByteArray("yhcckjddcz"));
}

void TestPinyin::tableIsComplete()
{
    int han = 0;
    int covered = 0;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const QString ch = fromGbk(QByteArray() + char(lead) + char(trail));
            if (ch.size() != 1 || ch.at(0).script() != QChar::Script_Han)
                continue;
            ++han;
            covered += pinyin::kCharTable[(lead - 0x81) * 191 + (trail - 0x40)] != 0;
        }
    }
    // GB2312's two levels of Chinese characters all carry a reading.
    QCOMPARE(covered, han);
    QVERIFY(han > 6700);
    QCOMPARE(QByteArray(pinyin::kSyllables[pinyin::kSyllableCount]).contains('v'), true);
}

void TestPinyin::toolPrintsInitials()
{
    QProcess p;
    p.start(QStringLiteral(QUOREL_TOOL),
            {QStringLiteral("pinyin"), QStringLiteral("模块名称"), QStringLiteral("ＡＢ")});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.readAllStandardOutput(), QByteArray("mkmc\nAB\n"));
    QProcess s;
    s.start(QStringLiteral(QUOREL_TOOL), {QStringLiteral("pinyin")});
    s.write(QStringLiteral("工作流2\n重庆\n").toUtf8());
    s.closeWriteChannel();
    QVERIFY(s.waitForFinished(10000));
    QCOMPARE(s.readAllStandardOutput(), QByteArray("gzl2\nzq\n"));
}

QTEST_MAIN(TestPinyin)
#include "tst_pinyin.moc"
