#include "Pinyin.h"

#include "PinyinTable.h"
#include "textcodec.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace quorel {

namespace {

unsigned short pairKey(unsigned char a, unsigned char b)
{
    return static_cast<unsigned short>((a << 8) | b);
}

bool isAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Numbered symbols of GBK row 0xA2.
const char *numberedSymbol(unsigned char trail)
{
    static const char *const numbers[] = {"",   "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9", "10",
                                          "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};
    struct Range
    {
        unsigned char first, last;
    };
    static const Range ranges[] = {{0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8}, {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC}};
    for (const Range &r : ranges)
        if (trail >= r.first && trail <= r.last)
            return numbers[trail - r.first + 1];
    return "";
}

const char *greekLetter(unsigned char trail)
{
    static const char *const letters[] = {"a", "b", "g", "d", "e", "z", "e", "th", "i",  "k",  "l",  "m",
                                          "n", "x", "o", "p", "r", "s", "t", "u",  "ph", "kh", "ps", "o"};
    if (trail >= 0xA1 && trail <= 0xB8)
        return letters[trail - 0xA1];
    if (trail >= 0xC1 && trail <= 0xD8)
        return letters[trail - 0xC1];
    return "";
}

bool startsAt(const QByteArray &text, qsizetype pos, const QByteArray &phrase)
{
    return pos + phrase.size() <= text.size() && std::equal(phrase.begin(), phrase.end(), text.begin() + pos);
}

} // namespace

void PhraseList::append(const QString &phrase, const QString &readings)
{
    const QByteArray bytes = toGbk(phrase.trimmed());
    if (bytes.isEmpty())
        return;
    static const QRegularExpression separators(QStringLiteral("[ \\t]+"));
    QByteArray initials;
    for (const QString &r : readings.trimmed().split(separators, Qt::SkipEmptyParts))
        initials += toGbk(QStringView(r).left(1));
    const int index = static_cast<int>(m_phrases.size());
    m_phrases.append(bytes);
    m_initials.append(initials);
    if (bytes.size() >= 2)
        m_byPair[pairKey(bytes[0], bytes[1])].append(index);
    else
        m_single.append(index);
}

void PhraseList::clear()
{
    m_phrases.clear();
    m_initials.clear();
    m_byPair.clear();
    m_single.clear();
}

int PhraseList::match(const QByteArray &text, qsizetype pos) const
{
    if (m_phrases.isEmpty() || pos >= text.size())
        return -1;
    static const QVector<int> none;
    const QVector<int> *pairs = &none;
    if (pos + 1 < text.size()) {
        const auto it = m_byPair.find(pairKey(text[pos], text[pos + 1]));
        if (it != m_byPair.end())
            pairs = &it->second;
    }
    // Both candidate lists are in file order: walk them merged so the earliest entry wins.
    auto a = pairs->begin();
    auto b = m_single.begin();
    while (a != pairs->end() || b != m_single.end()) {
        int i;
        if (b == m_single.end() || (a != pairs->end() && *a < *b))
            i = *a++;
        else
            i = *b++;
        if (startsAt(text, pos, m_phrases.at(i)))
            return i;
    }
    return -1;
}

bool PhraseList::loadFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = decodeUtf8OrGbk(f.readAll());
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.size() < 2)
            continue;
        const QStringList pieces = line.split(u'|');
        if (pieces.size() < 2)
            continue;
        append(pieces.at(0).trimmed(), pieces.at(1).trimmed());
    }
    return true;
}

PhraseList &phraseList()
{
    static PhraseList list;
    return list;
}

void loadPolyphones(const QString &path)
{
    phraseList().loadFile(path);
}

QByteArray PinyinInitials(const QByteArray &gbk, const PhraseList &phrases)
{
    QByteArray out;
    const qsizetype n = gbk.size();
    qsizetype p = 0;
    while (p < n) {
        const auto lead = static_cast<unsigned char>(gbk[p]);
        const auto trail = static_cast<unsigned char>(p + 1 < n ? gbk[p + 1] : 0);
        if (lead < 0x81 || trail < 0x40) {
            if (isAsciiAlnum(lead))
                out.append(static_cast<char>(lead >= 'A' && lead <= 'Z' ? lead + ('a' - 'A') : lead));
            ++p;
            continue;
        }
        const int hit = phrases.match(gbk, p);
        if (hit >= 0) {
            out.append(phrases.initials(hit));
            p += phrases.phrase(hit).size();
            continue;
        }
        if (lead == 0xA2) {
            out.append(numberedSymbol(trail));
        } else if (lead == 0xA3) {
            const auto c = static_cast<unsigned char>(trail - 0x80);
            if (isAsciiAlnum(c))
                out.append(static_cast<char>(c));
        } else if (lead == 0xA6) {
            out.append(greekLetter(trail));
        } else if (trail <= 0xFE) {
            const int syllable = pinyin::kCharTable[(lead - 0x81) * 191 + (trail - 0x40)];
            if (syllable != 0)
                out.append(pinyin::kSyllables[syllable][0]);
        }
        p += 2;
    }
    return out;
}

QString PinyinInitials(const QString &text)
{
    return QString::fromLatin1(PinyinInitials(toGbk(text), phraseList()));
}

QString proposedIdentifier(const QString &text)
{
    QString s = PinyinInitials(text);
    for (QChar &c : s)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - ('a' - 'A'));
    return s;
}

} // namespace quorel
