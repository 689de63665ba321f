/*
 * Tests that turn GBK text into one initial per Han character, through both the byte overload and
 * the QString overload of PinyinInitials. Phrase lists loaded into PhraseList replace the
 * character table wherever one of their phrases matches. The first phrase in file order that fits
 * at a position wins, and that is checked against a plain linear scan for both the indexed match
 * and matchByTrie. Further tests cover loading the list file, every two-byte GBK code in the
 * character table, and the command-line tool. Each test builds its own PhraseList, so no state is
 * shared between them.
 */
#include "StoreSupport.h"
#include "store/Pinyin.h"
#include "store/PinyinTable.h"
#include "store/textcodec.h"

#include <QProcess>
#include <QtTest>

#include <cstring>

using namespace quorel;

// Each private slot is a QtTest case, and each *_data slot feeds its namesake one row at a time.
class TestPinyin : public QObject
{
    Q_OBJECT
private slots:
    void initials_data();
    void initials();
    void phraseRules_data();
    void phraseRules();
    void indexMatchesScan();
    void quickPathMatchesTrie_data();
    void quickPathMatchesTrie();
    void textEndingInsideAPhrase();
    void loadingTheList();
    void tableIsComplete();
    void toolPrintsInitials();
};

// Encodes the text to GBK first so that phrase rows exercise the byte path, which is the one that
// consults the phrase list.
static QByteArray initialsOf(const QString &text, const PhraseList &phrases = PhraseList())
{
    return PinyinInitials(toGbk(text), phrases);
}

void TestPinyin::initials_data()
{
    // Rows made from a text also run through the QString overload, encoder included.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("gbk");
    QTest::addColumn<QByteArray>("expected");
    // Rows built from text carry both the string and its GBK bytes, so initials() can check both
    // overloads against one expected value.
    auto row = [](const char *name, const QString &text, const char *expected) {
        QTest::newRow(name) << text << toGbk(text) << QByteArray(expected);
    };
    // Rows given as raw bytes hold byte sequences that no QString encodes to, such as lone lead
    // bytes, so their text column is null.
    auto bytes = [](const char *name, const QByteArray &gbk, const char *expected) {
        // The null QString is what initials() tests to skip the QString overload for these rows.
        QTest::newRow(name) << QString() << gbk << QByteArray(expected);
    };
    row("title", QStringLiteral("模块名称"), "mkmc");
    row("digits stay", QStringLiteral("工作流2"), "gzl2");
    // Full-width brackets are GBK symbols with no reading, so only the two Han characters inside
    // give letters.
    row("full-width brackets add nothing", QStringLiteral("（备注）"), "bz");
    // Full-width Latin keeps its case, while plain ASCII letters are lowered, as the next rows
    // show.
    row("full-width capitals stay upper", QStringLiteral("ＡＢ"), "AB");
    row("full-width digit", QStringLiteral("０９"), "09");
    row("empty", QString(""), "");
    row("ascii punctuation only", QStringLiteral("-_.,;!"), "");
    row("ascii letters lowered", QStringLiteral("a-b_c 9"), "abc9");
    row("ascii capitals lowered", QStringLiteral("ABc"), "abc");
    row("circled one", QStringLiteral("①"), "1");
    row("roman twelve", QStringLiteral("Ⅻ"), "12");
    row("parenthesised twenty", QStringLiteral("⒇"), "20");
    row("greek alpha both cases and theta", QStringLiteral("αΑθ"), "aath");
    row("usual reading override", QStringLiteral("长度"), "cd");
    row("chinese punctuation", QStringLiteral("，。、"), "");
    // The ideographic zero lies outside the unified Han block and must still read as a Han
    // numeral, giving the second letter of "elesnbb".
    row("ideographic zero outside the unified block", QStringLiteral("二〇二四年报表"), "elesnbb");
    row("compatibility ideograph reads as its unified twin", QStringLiteral("\uF92C中"), "lz");
    row("compatibility ideograph in the last GBK row", QStringLiteral("\uFA0C"), "w");
    // Each U+F8F5 becomes the single byte 0xFF, which reads nothing, so "@" adds nothing and only
    // the "A" after the second one is kept, lowered to "a".
    row("U+F8F5 is GBK byte 0xFF alone", QStringLiteral("\uF8F5@\uF8F5A"), "a");
    // The first pair reads "z", and the trailing 0xB9 has no trail byte, so it adds nothing.
    bytes("lone lead byte at the end", "\xd6\xd0\xb9", "z");
    // A lead byte followed by a digit does not pair with it: the lead byte is dropped alone and
    // the digit still reads "1".
    bytes("lead byte before a digit is single",
          "\xd6"
          "1",
          "1");
    // Here the letter is taken as the trail byte, so the pair reads as one symbol with no initial,
    // and the "a" is lost.
    bytes("lead byte before a letter pairs with it",
          "\xa1"
          "a",
          "");
    // 0xFF is never a trail byte, so these pairs give nothing, including in the last lead row
    // 0xFE.
    bytes("trail byte 0xFF", "\xb0\xff", "");
    bytes("trail byte 0xFF in the last row", "\xfe\xff", "");
    bytes("numbered row below 0xA1", "\xa2\x50", "");
    bytes("0xFF is no lead byte", "\xff\x40", "");
    // 0xFF is skipped on its own, so 0x41 stays ASCII and is lowered to "a", then the second 0xFF
    // is skipped and the final pair reads "z".
    bytes("0xFF leaves the next byte its own", "\xff\x41\xff\xd6\xd0", "az");
    bytes("0xFF at the end", "\xd6\xd0\xff", "z");
}

void TestPinyin::initials()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, gbk);
    QFETCH(QByteArray, expected);
    // The byte path runs with an empty list, so only the character table and the symbol rules are
    // tested here.
    QCOMPARE(PinyinInitials(gbk, PhraseList()), expected);
    // Rows built from bytes have no text, so the QString overload, with its GBK encoding step,
    // runs only for text rows.
    if (!text.isNull())
        QCOMPARE(PinyinInitials(text), QString::fromLatin1(expected));
}

void TestPinyin::phraseRules_data()
{
    // Each phrase line as the list file holds it, in file order.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    auto row = [](const char *name, const QStringList &lines, const QString &text, const char *expected) {
        QTest::newRow(name) << lines << text << QByteArray(expected);
    };
    // Without a phrase list, the first character takes its table reading, which gives "z" rather
    // than the "c" the next row's phrase supplies.
    row("no list, character table", {}, QStringLiteral("重庆"), "zq");
    // A tab and a blank together separate syllables: "chong\t qing" gives "cq", and the rest of
    // the text falls back to the table.
    row("phrase fixes the reading", {QStringLiteral("重庆|chong\t qing")}, QStringLiteral("重庆银行"), "cqyx");
    row("readings keep their case", {QStringLiteral("银|Yin")}, QStringLiteral("银行"), "Yx");
    // The first phrase in file order that fits at a position wins, even if a longer one follows
    // it, so "银" is read by itself and "行" falls back to the table.
    row("shorter phrase first wins over longer", {QStringLiteral("银|Yin"), QStringLiteral("银行|yin hang")},
        QStringLiteral("银行"), "Yx");
    row("longer phrase first wins over shorter", {QStringLiteral("银行|yin hang"), QStringLiteral("银|Yin")},
        QStringLiteral("银行"), "yh");
    row("deep phrase first wins over its prefixes",
        {QStringLiteral("重庆银行|A B C D"), QStringLiteral("重|x"), QStringLiteral("重庆|y z")},
        QStringLiteral("重庆银行"), "ABCD");
    // "重庆" fits first, after which matching restarts at "银", where no phrase fits, so the table
    // gives "yx".
    row("prefix first wins over a deeper phrase",
        {QStringLiteral("重庆|y z"), QStringLiteral("重庆银行|A B C D"), QStringLiteral("重|x")},
        QStringLiteral("重庆银行"), "yzyx");
    // "行A" takes three bytes and its two syllables give "XY", then the leftover ASCII "B" is
    // lowered to "b".
    row("odd-length shorter phrase first", {QStringLiteral("行A|X Y"), QStringLiteral("行AB|P Q R")},
        QStringLiteral("行AB"), "XYb");
    row("odd-length longer phrase first", {QStringLiteral("行AB|P Q R"), QStringLiteral("行A|X Y")},
        QStringLiteral("行AB"), "PQR");
    row("odd-length phrase first, even one below it", {QStringLiteral("行A|X Y"), QStringLiteral("行A重|P Q R")},
        QStringLiteral("行A重"), "XYz");
    // A repeated phrase keeps its first reading, so "hui ji" never applies.
    row("repeated phrase: the first stays", {QStringLiteral("会计|kuai ji"), QStringLiteral("会计|hui ji")},
        QStringLiteral("会计"), "kj");
    // A phrase made only of blanks is treated as empty and must not match at every position.
    row("blank phrase never matches", {QStringLiteral("  |x")}, QStringLiteral("中国"), "zg");
    row("phrase past the end of the text", {QStringLiteral("中国人|a b c")}, QStringLiteral("中国"), "zg");
    row("phrase found after a miss", {QStringLiteral("国人|g r")}, QStringLiteral("中国人"), "zgr");
    // At a byte that is ASCII, the phrase list is not consulted at all, so "A重" never matches and
    // each character reads on its own.
    row("phrase starting with ASCII is never consulted", {QStringLiteral("A重|a z")}, QStringLiteral("重A重"), "zaz");
    // All four phrases share their first character. The first does not fit the text, the second
    // differs at "子", so the third, "重庆银行", wins over the later and shorter "重庆银".
    row("long phrases sharing their first character: the earlier that fits wins",
        {QStringLiteral("重庆银行分|a b c d e"), QStringLiteral("重庆银子|p q r s"), QStringLiteral("重庆银行|A B C D"),
         QStringLiteral("重庆银|x y z")},
        QStringLiteral("重庆银行"), "ABCD");
    // After the long phrase matches, matching resumes at the next byte, where the shorter phrase
    // "重庆" matches the tail.
    row("short phrase after long ones sharing its start",
        {QStringLiteral("重庆银行|A B C D"), QStringLiteral("重庆|y z")}, QStringLiteral("重庆银行重庆"), "ABCDyz");
    row("odd-length long phrase", {QStringLiteral("重庆A|X Y Z")}, QStringLiteral("重庆A重庆"), "XYZzq");
}

void TestPinyin::phraseRules()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    PhraseList list;
    for (const QString &line : lines)
        list.append(line.section(u'|', 0, 0), line.section(u'|', 1, 1));
    QCOMPARE(initialsOf(text, list), expected);
}

// For every byte position, including ones in the middle of a two-byte character, the indexed match
// must return the same list index as a linear scan in file order, or -1 where the scan finds
// nothing.
void TestPinyin::indexMatchesScan()
{
    // The indexed lookup returns what a scan of the list in file order returns, at every byte.
    PhraseList list;
    const QString chars = QStringLiteral("重庆银行会计出差长调动处");
    // Twelve first characters, each paired with four others at j = 0, 3, 6 and 9, give 48 phrases.
    // An odd i adds two characters instead of one, so both two- and three-character phrases
    // appear.
    for (int i = 0; i < chars.size(); ++i)
        for (int j = 0; j < chars.size(); j += 3)
            list.append(chars.mid(i, 1) + chars.mid(j, 1 + (i % 2)), QStringLiteral("p%1 q r").arg(i));
    // "银" comes after every longer phrase that starts with it, so it must win only where none of
    // those fits.
    list.append(chars.mid(2, 1), QStringLiteral("single"));
    // Many phrases sharing prefixes in every order, of odd and even byte lengths, repeats among them.
    const QString mixed = QStringLiteral("重庆银行A1");
    // A fixed seed keeps the 3000 random phrases, and hence any failure, the same from run to run.
    QRandomGenerator rng(2024);
    auto randomText = [&](int length) {
        QString t;
        for (int k = 0; k < length; ++k)
            t += mixed.at(rng.bounded(mixed.size()));
        return t;
    };
    // Phrases of one to five symbols drawn from six are bound to repeat, and the ASCII symbols
    // give odd byte lengths.
    for (int i = 0; i < 3000; ++i)
        list.append(randomText(1 + rng.bounded(5)), QStringLiteral("r%1").arg(i));
    // The two copies of chars meet every fixed phrase, and the random tail meets the random ones.
    const QByteArray text = toGbk(chars + chars + randomText(600));
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        int scan = -1;
        // Looping stops at the first hit, so scan is the lowest index, which is the rule of file
        // order.
        for (int k = 0; k < list.size() && scan < 0; ++k)
            if (text.mid(pos, list.phrase(k).size()) == list.phrase(k))
                scan = k;
        QCOMPARE(list.match(text, pos), scan);
    }
}

// A scan of the list in file order, as the matching rule reads.
static int scanMatch(const PhraseList &list, const QByteArray &text, qsizetype pos)
{
    // The length check comes before memcmp, so a phrase longer than what is left of the text never
    // reads past its end and simply fails to match.
    for (int k = 0; k < list.size(); ++k) {
        const QByteArray &phrase = list.phrase(k);
        if (phrase.size() <= text.size() - pos &&
            std::memcmp(text.constData() + pos, phrase.constData(), phrase.size()) == 0)
            return k;
    }
    return -1;
}

// Each row sets how the random phrase list is built for quickPathMatchesTrie, which is where the
// matching quick path and the trie must agree.
void TestPinyin::quickPathMatchesTrie_data()
{
    // Phrases drawn from `alphabet`, of `shortest` to `longest` characters, or cut out of the
    // text; `lines` stand before them in the list.
    QTest::addColumn<QString>("alphabet");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shortest");
    QTest::addColumn<int>("longest");
    QTest::addColumn<bool>("fromText");
    QTest::addColumn<QStringList>("lines");
    // Lead bytes 0xB0 and 0xB1 with trail bytes 0xA1 to 0xFE give 2 × 94 = 188 two-byte codes, a
    // large alphabet of characters.
    QByteArray common;
    for (int lead = 0xB0; lead <= 0xB1; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail)
            common += char(lead) + QByteArray(1, char(trail));
    const QString many = fromGbk(common);
    const QString few = QStringLiteral("重庆银行");
    const QString mixed = QStringLiteral("重庆银行A1");
    QTest::newRow("many characters, random phrases") << many << 2000 << 2 << 16 << false << QStringList();
    QTest::newRow("phrases cut from the text") << many << 2000 << 2 << 16 << true << QStringList();
    // With only four characters, many phrases share each first character, which makes large groups
    // per starting character.
    QTest::newRow("few characters: groups too large to try one by one")
        << few << 500 << 2 << 6 << false << QStringList();
    QTest::newRow("groups just around the size tried one by one") << few << 40 << 2 << 3 << true << QStringList();
    QTest::newRow("odd lengths and ASCII inside phrases") << mixed << 800 << 1 << 7 << true << QStringList();
    QTest::newRow("one-character phrases among long ones")
        << many << 1000 << 1 << 8 << true << QStringList{QStringLiteral("阿"), QStringLiteral("埃挨")};
    // A one-byte ASCII phrase at the top of the list may match at ASCII positions, which, as the
    // row name says, sends every position to the trie.
    QTest::newRow("a one-byte phrase sends every position to the trie")
        << many << 1000 << 2 << 8 << true << QStringList{QStringLiteral("A")};
}

void TestPinyin::quickPathMatchesTrie()
{
    QFETCH(QString, alphabet);
    QFETCH(int, count);
    QFETCH(int, shortest);
    QFETCH(int, longest);
    QFETCH(bool, fromText);
    QFETCH(QStringList, lines);
    // A fixed seed keeps the text and the phrases the same on every run.
    QRandomGenerator rng(16);
    auto draw = [&](int length) {
        QString t;
        for (int k = 0; k < length; ++k)
            t += alphabet.at(rng.bounded(alphabet.size()));
        return t;
    };
    // ASCII and punctuation now and then, so that phrases are also met out of step with the characters.
    QString text;
    // Every seventh chunk, starting with the first, adds "a，", so 43 of the 300 chunks break the
    // run of alphabet characters.
    for (int k = 0; k < 300; ++k)
        text += draw(1 + rng.bounded(12)) + (k % 7 == 0 ? QStringLiteral("a，") : QString());
    PhraseList list;
    for (const QString &line : lines)
        list.append(line, QStringLiteral("w"));
    for (int i = 0; i < count; ++i) {
        const int n = shortest + rng.bounded(longest - shortest + 1);
        // Phrases cut from the text start at random positions in it, so they are sure to match
        // somewhere. The upper bound text.size() - n keeps the cut inside the text.
        const QString phrase = fromText ? text.mid(rng.bounded(int(text.size()) - n), n) : draw(n);
        // Each reading begins with "r", which is what the final check looks for in the output.
        list.append(phrase, QStringLiteral("r%1 s t u v w x y z").arg(i));
    }
    const QByteArray gbk = toGbk(text);
    for (qsizetype pos = 0; pos < gbk.size(); ++pos) {
        // All three must agree at each byte. The failure message prints all three indices so a
        // mismatch can be traced.
        const int scan = scanMatch(list, gbk, pos);
        if (list.match(gbk, pos) != scan || list.matchByTrie(gbk, pos) != scan)
            QFAIL(qPrintable(QStringLiteral("at byte %1: scan %2, quick %3, trie %4")
                                 .arg(pos)
                                 .arg(scan)
                                 .arg(list.match(gbk, pos))
                                 .arg(list.matchByTrie(gbk, pos))));
    }
    // Beyond single matches, the two whole-text conversions must also agree, since matching
    // resumes after each phrase it finds.
    const QByteArray quick = PinyinInitials(gbk, list);
    QCOMPARE(quick, PinyinInitialsByTrie(gbk, list));
    // The lists must have been met: a row whose phrases never stand in the text proves nothing.
    if (fromText)
        QVERIFY(quick.contains('r'));
}

// The text is a view of the first bytes of a longer buffer, and the bytes past its end would
// complete the longer phrase.
void TestPinyin::textEndingInsideAPhrase()
{
    // The text is the start of a longer buffer that goes on with the rest of the phrase: what lies
    // past its end must not be read as part of it.
    PhraseList list;
    list.append(QStringLiteral("重庆银行"), QStringLiteral("a b c d"));
    list.append(QStringLiteral("重庆银行分行"), QStringLiteral("p q r s t u"));
    const QByteArray buffer = toGbk(QStringLiteral("重庆银行分行"));
    // Six bytes hold three characters and no phrase fits. At eight and ten bytes only the first
    // phrase, which is 8 bytes, fits, and its earlier place in the file means index 0 wins either
    // way.
    for (const qsizetype size : {qsizetype(6), qsizetype(8), qsizetype(10)}) {
        // fromRawData does not copy, so the bytes past size are still in memory right after the
        // view. Matching has to stop at size to get -1 for six bytes.
        const QByteArray text = QByteArray::fromRawData(buffer.constData(), size);
        QCOMPARE(list.match(text, 0), size >= 8 ? 0 : -1);
        // The pointer-and-length overload must respect the given size in the same way.
        QCOMPARE(list.match(buffer.constData(), size, 0), size >= 8 ? 0 : -1);
        QCOMPARE(PinyinInitials(text, list), PinyinInitialsByTrie(text, list));
    }
    // With no phrase fitting, the three characters fall back to the table.
    QCOMPARE(PinyinInitials(QByteArray::fromRawData(buffer.constData(), 6), list), QByteArray("zqy"));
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
    // The UTF-8 file mixes valid lines with ones to skip: a line with no "|", a blank line, an
    // empty phrase and a plain sentence. Blanks around the phrase are trimmed, the field after the
    // reading is ignored, and the CR of the CRLF ending is dropped.
    QVERIFY(utf8.loadFile(
        write(QStringLiteral("u.db"),
              QStringLiteral(" 重庆 | chong qing |extra\nx\n\n|nothing\nno pipe here\n会计|kuai ji\r\n").toUtf8())));
    // Only "重庆" and "会计" survive, out of the six lines in the file.
    QCOMPARE(utf8.size(), 2);
    QCOMPARE(initialsOf(QStringLiteral("重庆会计"), utf8), QByteArray("cqkj"));
    PhraseList gbk;
    // The same list file may also be in GBK and still load.
    QVERIFY(gbk.loadFile(write(QStringLiteral("g.db"), toGbk(QStringLiteral("会计|kuai ji\n")))));
    QCOMPARE(initialsOf(QStringLiteral("会计"), gbk), QByteArray("kj"));
    PhraseList none;
    // A missing file reports failure and leaves the list empty.
    QVERIFY(!none.loadFile(dir.file(QStringLiteral("absent.db"))));
    QCOMPARE(none.size(), 0);

    // The shipped list fixes the common cases.
    PhraseList shipped;
    QVERIFY(shipped.loadFile(QStringLiteral(QUOREL_DATA_DIR "/polyphone.db")));
    QVERIFY(shipped.size() >= 150);
    // Each of these pairs needs a phrase to get its usual reading.
    QCOMPARE(initialsOf(QStringLiteral("银行出差会计调动处长"), shipped), QByteArray("yhcckjddcz"));
}

void TestPinyin::tableIsComplete()
{
    // Han characters of GBK to which the Unicode Han database gives no Mandarin reading: the
    // iteration mark, the Suzhou numerals, rare ideographs, and the twelve unified ideographs of
    // the compatibility block.
    const QString unread = QStringLiteral("々〡〢〣〤〥〦〧〨〩兙兡嗧桛烪瓧瓰瓱瓼甅"
                                          "\uFA0E\uFA0F\uFA11\uFA13\uFA14\uFA1F\uFA21\uFA23\uFA24\uFA27\uFA28\uFA29");
    int read = 0;
    // Walks every two-byte GBK code, including trail bytes such as 0x7F that no character uses.
    // Those decode to something that is not Han, so they must give nothing.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        // The rows of numbered symbols, full-width ASCII and Greek give texts of their own.
        const bool symbolRow = lead == 0xA2 || lead == 0xA3 || lead == 0xA6;
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const QByteArray code = QByteArray() + char(lead) + char(trail);
            const QString ch = fromGbk(code);
            // Han characters listed in unread have no Mandarin reading to take, so they are held
            // to the non-Han rule of giving nothing.
            const bool han = ch.size() == 1 && ch.at(0).script() == QChar::Script_Han && !unread.contains(ch);
            const QByteArray initial = PinyinInitials(code, PhraseList());
            // One lower-case letter for a Han character, nothing for anything else.
            const bool ok = han ? initial.size() == 1 && initial.at(0) >= 'a' && initial.at(0) <= 'z'
                                : symbolRow || initial.isEmpty();
            if (!ok)
                QFAIL(qPrintable(QStringLiteral("%1 (GBK %2) gives \"%3\"")
                                     .arg(ch, QString::fromLatin1(code.toHex()), QString::fromLatin1(initial))));
            read += han;
        }
    }
    // The lower bound shows that decoding worked and that the table was actually exercised, rather
    // than every code being skipped as non-Han.
    QVERIFY(read > 20000);
    QCOMPARE(QByteArray(pinyin::kSyllables[pinyin::kSyllableCount]).contains('v'), true);
}

void TestPinyin::toolPrintsInitials()
{
    QProcess p;
    // Given arguments, the tool prints one line of initials for each argument, keeping the case of
    // full-width capitals.
    p.start(QStringLiteral(QUOREL_TOOL),
            {QStringLiteral("pinyin"), QStringLiteral("模块名称"), QStringLiteral("ＡＢ")});
    // The ten-second limit keeps a hung tool from stalling the test run.
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.readAllStandardOutput(), QByteArray("mkmc\nAB\n"));
    QProcess s;
    // With no text arguments, the tool reads lines from standard input. Closing the write channel
    // ends that input so the tool can exit.
    s.start(QStringLiteral(QUOREL_TOOL), {QStringLiteral("pinyin")});
    s.write(QStringLiteral("工作流2\n重庆\n").toUtf8());
    s.closeWriteChannel();
    QVERIFY(s.waitForFinished(10000));
    QCOMPARE(s.readAllStandardOutput(), QByteArray("gzl2\nzq\n"));
}

QTEST_MAIN(TestPinyin)
#include "tst_pinyin.moc"
