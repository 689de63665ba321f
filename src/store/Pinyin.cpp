/*
 * Turns GBK-encoded text into pinyin initials. ASCII letters come through lower-cased and digits
 * as they are. Each Chinese character gives the first letter of its syllable from the character
 * table, and a few symbol rows give digits or Latin spellings. A listed phrase gives the initials
 * of its own readings in place of its characters. PhraseList holds those phrases in file order and
 * indexes them twice: once as a trie over byte pairs, kept in one open-addressing table keyed by
 * parent id and bytes, and once, for phrases of four bytes or more, as groups keyed by the first
 * four bytes behind a bit filter. initialsOf walks the text and asks matchAt, which takes a cheap
 * path where it can and otherwise falls back to matchByTrieAt; the QString overloads use the
 * shared list as loadPolyphones left it.
 */
#include "store/Pinyin.h"

#include "store/PinyinTable.h"
#include "store/textcodec.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstring>

namespace quorel {

namespace {

constexpr bool isAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What a single byte adds: ASCII letters lowered, digits; 0 for nothing.
constexpr std::array<char, 256> kSingleByte = [] {
    std::array<char, 256> t{};
    // Capitals are lowered by adding 'a' − 'A'; every other byte, including all of 0x80 and above,
    // stays 0 and adds nothing.
    for (int c = 0; c < 256; ++c)
        if (isAsciiAlnum(static_cast<unsigned char>(c)))
            t[c] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return t;
}();

// The character table as first letters (0 for none), with a column for trail byte 0xFF so that
// no pair needs a bound check.
const char *initialLetters()
{
    // The row is lead − 0x81 (0 to 125) and the column is trail − 0x40 (0 to 190); the source
    // table is 191 wide and this one is 192, so the extra column stays 0, as does any character
    // whose syllable index is 0.
    static const std::array<char, 126 * 192> letters = [] {
        std::array<char, 126 * 192> t{};
        for (int lead = 0; lead < 126; ++lead)
            for (int trail = 0; trail < 191; ++trail)
                if (const int syllable = pinyin::kCharTable[lead * 191 + trail])
                    t[lead * 192 + trail] = pinyin::kSyllables[syllable][0];
        return t;
    }();
    return letters.data();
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
    // Each range counts from 1 at its first byte: trail 0xB5 falls in the second range and gives
    // numbers[0xB5 − 0xB1 + 1], "5"; a trail in no range adds nothing.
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
    // Both ranges map onto the same 24 spellings by offset from their first byte, so 0xA3 and 0xC3
    // both give "g".
    if (trail >= 0xA1 && trail <= 0xB8)
        return letters[trail - 0xA1];
    if (trail >= 0xC1 && trail <= 0xD8)
        return letters[trail - 0xC1];
    return "";
}

// Keys of the trie's nodes: the parent's id, whether the step is a pair of bytes or a last
// single byte, and the bytes. Never 0.
std::uint64_t pairKey(int parent, unsigned char a, unsigned char b)
{
    // The tag at bit 16, 1 for a pair and 2 for a leaf, keeps the two kinds apart and every key
    // non-zero, since key 0 marks an empty slot; node ids start at 1, so parent 0 is the root.
    return (static_cast<std::uint64_t>(parent) << 18) | (1u << 16) | (a << 8) | b;
}

std::uint64_t leafKey(int parent, unsigned char a)
{
    return (static_cast<std::uint64_t>(parent) << 18) | (2u << 16) | a;
}

std::size_t slotOf(std::uint64_t key, int shift)
{
    // Multiplies to spread the key and keeps the top bits; shift is 64 minus the log2 of the table
    // size, so the slot is always in range (64 slots, shift 58, six bits).
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
}

Q_ALWAYS_INLINE std::uint32_t quadAt(const unsigned char *p)
{
    std::uint32_t q;
    // memcpy reads four bytes at any alignment; they land in host order, the same when indexing
    // and when matching.
    std::memcpy(&q, p, sizeof q);
    return q;
}

Q_ALWAYS_INLINE std::uint32_t quadBit(std::uint32_t quad, int log2)
{
    // The top log2 bits of a 32-bit product: an index into a bit set of 2^log2 bits.
    return (quad * 0x85EBCA6Bu) >> (32 - log2);
}

Q_ALWAYS_INLINE bool testBit(const std::vector<std::uint64_t> &bits, std::uint32_t i)
{
    return bits[i >> 6] >> (i & 63) & 1;
}

void setBit(std::vector<std::uint64_t> &bits, std::uint32_t i)
{
    bits[i >> 6] |= std::uint64_t(1) << (i & 63);
}

// A group larger than this is left to the trie, which needs no more steps than the phrase has.
constexpr int kGroupScan = 8;

} // namespace

PhraseList::PhraseList()
{
    clear();
}

void PhraseList::append(const QString &phrase, const QString &readings)
{
    appendGbk(toGbk(phrase.trimmed()), readings);
}

void PhraseList::appendGbk(const QByteArray &bytes, const QString &readings)
{
    // An empty phrase is dropped without taking an index.
    if (bytes.isEmpty())
        return;
    static const QRegularExpression separators(QStringLiteral("[ \\t]+"));
    QByteArray initials;
    // Each reading adds its first character, so "zhong guo" gives "zg"; an ASCII letter keeps its
    // case, and anything else adds its GBK bytes.
    for (const QString &r : readings.trimmed().split(separators, Qt::SkipEmptyParts)) {
        // Readings start with an ASCII letter; only anything else needs the codec, which is slow to open.
        const QChar first = r.front();
        if (first.unicode() < 0x80)
            initials += static_cast<char>(first.unicode());
        else
            initials += toGbk(QStringView(r).left(1));
    }
    // The index is the phrase's position in file order; m_phrases and m_initials share it, and the
    // lower index wins any match.
    const int index = static_cast<int>(m_phrases.size());
    m_phrases.append(bytes);
    m_initials.append(initials);

    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    // Marks the first two bytes, so a position whose pair is unmarked is rejected at once.
    if (bytes.size() >= 2) {
        const unsigned pair = (b[0] << 8) | b[1];
        m_firstPairs[pair >> 6] |= std::uint64_t(1) << (pair & 63);
    }
    // Walks or builds the trie two bytes a step; a node created here keeps this index as the first
    // phrase through it.
    int parent = 0;
    Node *node = nullptr;
    qsizetype i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        node = findOrInsert(pairKey(parent, b[i], b[i + 1]), index);
        parent = node->id;
    }
    // An odd last byte becomes a leaf, and its parent is marked so that matching looks for leaves
    // there.
    if (i < bytes.size()) {
        (node ? node->hasLeaves : m_rootHasLeaves) = true;
        node = findOrInsert(leafKey(parent, b[i]), index);
    }
    // A repeated phrase never wins over its first occurrence.
    node->entry = std::min(node->entry, index);

    // Phrases of four bytes or more go to the groups; shorter ones mark their first pair, which
    // tells matchAt the groups cannot answer for it.
    if (bytes.size() >= 4) {
        indexLong(bytes, index);
    } else if (bytes.size() >= 2) {
        const unsigned pair = (b[0] << 8) | b[1];
        setBit(m_shortPairs, pair);
    }
}

void PhraseList::indexLong(const QByteArray &bytes, int index)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const std::uint32_t quad = quadAt(b);
    const int id = static_cast<int>(m_long.size());
    // m_tails keeps only the bytes after the first four, since the whole group shares those; next
    // stays -1 until a later phrase of the group follows.
    m_long.push_back(Long{index, static_cast<int>(bytes.size()), static_cast<int>(m_tails.size()), -1});
    m_tails.append(bytes.constData() + 4, bytes.size() - 4);

    const std::size_t mask = m_groups.size() - 1;
    // Open addressing on the first four bytes, with count 0 marking an empty slot; shifting the
    // 32-bit product by m_groupShift gives a slot below the table size.
    std::size_t i = (quad * 0x9E3779B1u) >> m_groupShift;
    while (m_groups[i].count != 0 && m_groups[i].key != quad)
        i = (i + 1) & mask;
    // Appending at the group's last member keeps each chain in file order, which matchAt relies
    // on.
    if (m_groups[i].count != 0) {
        Group &g = m_groups[i];
        m_long[g.last].next = id;
        g.last = id;
        ++g.count;
        return;
    }
    m_groups[i] = Group{quad, 1, id, id};
    ++m_groupCount;
    // Past half full the table doubles and each group is placed anew, since slots depend on
    // m_groupShift.
    if (2 * m_groupCount > m_groups.size()) {
        std::vector<Group> old(m_groups.size() * 2);
        old.swap(m_groups);
        --m_groupShift;
        const std::size_t wider = m_groups.size() - 1;
        for (const Group &g : old) {
            if (g.count == 0)
                continue;
            std::size_t j = (g.key * 0x9E3779B1u) >> m_groupShift;
            while (m_groups[j].count != 0)
                j = (j + 1) & wider;
            m_groups[j] = g;
        }
    }
    // About 32 bits a group keeps a miss through the bits to a few in a hundred.
    if (m_groupCount * 32 > (std::size_t(1) << m_quadBitsLog2))
        growQuadBits();
    else
        setBit(m_quadBits, quadBit(quad, m_quadBitsLog2));
}

void PhraseList::growQuadBits()
{
    // Doubles the bit set and sets every group's bit again, because each bit index depends on the
    // log2; with 4096 bits the 129th group makes 129 × 32 = 4128 > 4096, so the set grows to 8192
    // bits.
    ++m_quadBitsLog2;
    m_quadBits.assign((std::size_t(1) << m_quadBitsLog2) / 64, 0);
    for (const Group &g : m_groups)
        if (g.count != 0)
            setBit(m_quadBits, quadBit(g.key, m_quadBitsLog2));
}

void PhraseList::clear()
{
    m_phrases.clear();
    m_initials.clear();
    // Starting sizes: 64 trie slots with shift 58, 64 group slots with shift 26 and 4096 filter
    // bits; the two pair sets have one bit for each of the 65536 byte pairs.
    m_table.assign(64, Node());
    m_shift = 64 - 6;
    m_nodeCount = 0;
    m_rootHasLeaves = false;
    m_firstPairs.assign(65536 / 64, 0);
    m_long.clear();
    m_tails.clear();
    m_groups.assign(64, Group());
    m_groupShift = 32 - 6;
    m_groupCount = 0;
    m_quadBitsLog2 = 12;
    m_quadBits.assign((std::size_t(1) << m_quadBitsLog2) / 64, 0);
    m_shortPairs.assign(65536 / 64, 0);
}

Q_ALWAYS_INLINE std::size_t PhraseList::slotFor(std::uint64_t key) const
{
    const std::size_t mask = m_table.size() - 1;
    std::size_t i = slotOf(key, m_shift);
    // Stops at the key or at an empty slot; the table is never more than half full, so an empty
    // slot always ends the probe.
    while (m_table[i].key != key && m_table[i].key != 0)
        i = (i + 1) & mask;
    return i;
}

Q_ALWAYS_INLINE const PhraseList::Node *PhraseList::find(std::uint64_t key) const
{
    const Node &n = m_table[slotFor(key)];
    return n.key == key ? &n : nullptr;
}

PhraseList::Node *PhraseList::findOrInsert(std::uint64_t key, int entry)
{
    std::size_t i = slotFor(key);
    if (m_table[i].key == key)
        return &m_table[i];
    // At most half full, so that a miss ends after a probe or two.
    if (2 * (m_nodeCount + 1) > m_table.size()) {
        std::vector<Node> old(m_table.size() * 2);
        old.swap(m_table);
        // Doubling takes one more bit of the hash, so every node and then the new key are placed
        // again.
        --m_shift;
        for (const Node &n : old)
            if (n.key != 0)
                m_table[slotFor(n.key)] = n;
        i = slotFor(key);
    }
    // A new node gets the next id, no phrase ending at it yet (kNone), and entry as the first
    // phrase through it; since indices only grow, that is the lowest index passing through it.
    m_table[i] = Node{key, static_cast<int>(++m_nodeCount), kNone, entry, false};
    return &m_table[i];
}

Q_ALWAYS_INLINE int PhraseList::matchAt(const unsigned char *text, qsizetype size, qsizetype pos) const
{
    // One-byte phrases start anywhere; they are rare enough to leave every position to the trie.
    if (m_rootHasLeaves || pos + 1 >= size)
        return matchByTrieAt(text, size, pos);
    const unsigned pair = (text[pos] << 8) | text[pos + 1];
    if (!testBit(m_firstPairs, pair))
        return -1;
    // A phrase of two or three bytes starts with this pair, and the groups do not hold such
    // phrases.
    if (testBit(m_shortPairs, pair))
        return matchByTrieAt(text, size, pos);
    // Only phrases of four bytes or more remain.
    if (pos + 4 > size)
        return -1;
    const std::uint32_t quad = quadAt(text + pos);
    // A clear bit means no group has these four bytes; a set bit may still be a false hit, which
    // the group table settles.
    if (!testBit(m_quadBits, quadBit(quad, m_quadBitsLog2)))
        return -1;
    const std::size_t mask = m_groups.size() - 1;
    std::size_t i = (quad * 0x9E3779B1u) >> m_groupShift;
    while (m_groups[i].count != 0 && m_groups[i].key != quad)
        i = (i + 1) & mask;
    const Group &g = m_groups[i];
    if (g.count == 0)
        return -1;
    if (g.count > kGroupScan)
        return matchByTrieAt(text, size, pos);
    // The group is in file order, so the first phrase of it standing here is the match.
    const char *tails = m_tails.constData();
    for (int id = g.first; id >= 0;) {
        const Long &l = m_long[id];
        // Bounds first, then the bytes after the four the group shares; every member has at least
        // four bytes, so length − 4 is never negative.
        if (l.length <= size - pos && std::memcmp(text + pos + 4, tails + l.offset, l.length - 4) == 0)
            return l.entry;
        id = l.next;
    }
    return -1;
}

int PhraseList::matchByTrieAt(const unsigned char *text, qsizetype size, qsizetype pos) const
{
    // With a one-byte phrase in the list the first pair proves nothing, so the filter is skipped.
    if (pos + 1 < size && !m_rootHasLeaves) {
        const unsigned pair = (text[pos] << 8) | text[pos + 1];
        if (!testBit(m_firstPairs, pair))
            return -1;
    }
    // best is the lowest index ending so far, and the walk stops at a node whose first phrase is
    // no earlier. With 0 "ABCD" and 1 "AB", text ABCD gives 1 after AB, then 0; listed the other
    // way round, the walk stops at ABCD (first phrase 1, not below 0) and returns 0.
    int best = kNone;
    int parent = 0;
    bool leaves = m_rootHasLeaves;
    for (qsizetype q = pos; q < size; q += 2) {
        if (leaves) {
            if (const Node *leaf = find(leafKey(parent, text[q])))
                best = std::min(best, leaf->entry);
        }
        // A single remaining byte can only end in a leaf.
        if (q + 1 >= size)
            break;
        const Node *n = find(pairKey(parent, text[q], text[q + 1]));
        if (!n || n->firstIn >= best)
            break;
        best = std::min(best, n->entry);
        parent = n->id;
        leaves = n->hasLeaves;
    }
    return best == kNone ? -1 : best;
}

int PhraseList::match(const char *text, qsizetype size, qsizetype pos) const
{
    if (pos < 0 || pos >= size)
        return -1;
    return matchAt(reinterpret_cast<const unsigned char *>(text), size, pos);
}

int PhraseList::matchByTrie(const QByteArray &text, qsizetype pos) const
{
    if (pos < 0 || pos >= text.size())
        return -1;
    return matchByTrieAt(reinterpret_cast<const unsigned char *>(text.constData()), text.size(), pos);
}

bool PhraseList::loadFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = decodeUtf8OrGbk(f.readAll());
    QStringList phrases;
    QStringList readings;
    // Each line is phrase|readings; lines under two characters or without a bar are skipped, and
    // any pieces after the second are ignored.
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.size() < 2)
            continue;
        const QStringList pieces = line.split(u'|');
        if (pieces.size() < 2)
            continue;
        phrases << pieces.at(0).trimmed();
        readings << pieces.at(1).trimmed();
    }
    // One pass of the codec for all phrases: opening it costs more than a phrase. No GBK
    // character holds a line feed byte, so the phrases split apart again.
    const QList<QByteArray> encoded = toGbk(phrases.join(u'\n')).split('\n');
    // If the joined encoding does not split back into one piece per phrase, each phrase is encoded
    // on its own; phrases are added after any already held.
    for (qsizetype i = 0; i < phrases.size(); ++i)
        appendGbk(encoded.size() == phrases.size() ? encoded.at(i) : toGbk(phrases.at(i)), readings.at(i));
    // False only when the file cannot be opened; lines that do not parse are simply skipped.
    return true;
}

PhraseList &phraseList()
{
    // One list for the process, shared by loadPolyphones and the QString PinyinInitials.
    static PhraseList list;
    return list;
}

void loadPolyphones(const QString &path)
{
    phraseList().loadFile(path);
}

template<bool byTrie> QByteArray initialsOf(const QByteArray &gbk, const PhraseList &phrases)
{
    const auto *in = reinterpret_cast<const unsigned char *>(gbk.constData());
    const qsizetype n = gbk.size();
    const char *letters = initialLetters();
    // Written through a pointer, appending costs more than the lookups. Outside phrases the
    // result never outgrows the bytes read, so room is made only for a phrase's initials.
    QByteArray out(n, Qt::Uninitialized);
    char *o = out.data();
    qsizetype p = 0;
    while (p < n) {
        const unsigned char lead = in[p];
        // Past the end the trail reads as 0, below 0x40, so a last byte is taken alone.
        const unsigned char trail = p + 1 < n ? in[p + 1] : 0;
        // 0xFF leads no GBK pair (Qt's codec reads it alone, as U+F8F5).
        if (lead < 0x81 || lead == 0xFF || trail < 0x40) {
            *o = kSingleByte[lead];
            // The byte is always written but kept only when it adds something; a 0 is overwritten
            // by the next byte.
            o += *o != 0;
            ++p;
            continue;
        }
        // Where a phrase matches, its initials replace the rules below for every byte it covers.
        const int hit = byTrie ? phrases.matchByTrieAt(in, n, p) : phrases.matchAt(in, n, p);
        if (hit >= 0) {
            const QByteArray &initials = phrases.m_initials.at(hit);
            const qsizetype length = phrases.m_phrases.at(hit).size();
            const qsizetype written = o - out.constData();
            // Room for what is written, the initials, and at most one output byte per byte left: a
            // two-byte phrase with initials "xyz" at p 0 of 10 bytes needs 0 + 3 + 8 = 11 > 10, so
            // out grows to 11.
            const qsizetype room = written + initials.size() + (n - p - length);
            if (room > out.size()) {
                out.resize(room);
                o = out.data() + written;
            }
            o = std::copy(initials.begin(), initials.end(), o);
            p += length;
            continue;
        }
        // Rows 0xA2 and 0xA6 give one or two characters for two bytes, still within the bytes
        // read.
        if (lead == 0xA2 || lead == 0xA6) {
            for (const char *s = lead == 0xA2 ? numberedSymbol(trail) : greekLetter(trail); *s; ++s)
                *o++ = *s;
        } else if (lead == 0xA3) {
            // Full-width ASCII; capitals stay upper-case.
            const auto c = static_cast<unsigned char>(trail - 0x80);
            *o = isAsciiAlnum(c) ? static_cast<char>(c) : 0;
            o += *o != 0;
        } else {
            *o = letters[(lead - 0x81) * 192 + (trail - 0x40)];
            o += *o != 0;
        }
        p += 2;
    }
    // Drops the room left unused by bytes that added nothing.
    out.truncate(o - out.constData());
    return out;
}

QByteArray PinyinInitials(const QByteArray &gbk, const PhraseList &phrases)
{
    return initialsOf<false>(gbk, phrases);
}

QByteArray PinyinInitialsByTrie(const QByteArray &gbk, const PhraseList &phrases)
{
    return initialsOf<true>(gbk, phrases);
}

QString PinyinInitials(const QString &text)
{
    // Bytes that a phrase's initials took from the codec come through as Latin-1 characters.
    return QString::fromLatin1(PinyinInitials(toGbk(text), phraseList()));
}

QString proposedIdentifier(const QString &text)
{
    QString s = PinyinInitials(text);
    // Only a to z are raised; digits and any other characters stay as they are.
    for (QChar &c : s)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - ('a' - 'A'));
    return s;
}

} // namespace quorel
