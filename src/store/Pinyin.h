#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>
#include <vector>

namespace quorel {

// Phrases whose characters have several readings, with the readings that win, in file order.
class PhraseList
{
public:
    PhraseList();

    // Empty phrases (after trimming) never enter the list.
    void append(const QString &phrase, const QString &readings);
    void clear();
    int size() const { return static_cast<int>(m_phrases.size()); }
    // The first entry in file order whose phrase stands in `text` at `pos`, or -1.
    int match(const QByteArray &text, qsizetype pos) const { return match(text.constData(), text.size(), pos); }
    int match(const char *text, qsizetype size, qsizetype pos) const;
    // The same through the trie alone: slower, and what the quick path is checked against.
    int matchByTrie(const QByteArray &text, qsizetype pos) const;
    const QByteArray &phrase(int i) const { return m_phrases.at(i); }
    const QByteArray &initials(int i) const { return m_initials.at(i); }

    // Reads "phrase|readings" lines; a missing file leaves the list empty.
    bool loadFile(const QString &path);

private:
    template<bool byTrie> friend QByteArray initialsOf(const QByteArray &gbk, const PhraseList &phrases);

    static constexpr int kNone = 0x7fffffff;
    // A node of the phrases' trie, which steps two bytes at a time (a GBK character, mostly); a
    // phrase of odd length ends on a one-byte leaf. A node keeps the earliest entry ending there
    // and the earliest entry at or below it: once a match earlier than that is in hand nothing
    // below can win, so a lookup walks at most the longest phrase and usually much less.
    struct Node
    {
        std::uint64_t key = 0; // parent, kind of step and bytes; 0 marks a free slot
        int id = 0;
        int entry = kNone;
        int firstIn = kNone;
        bool hasLeaves = false; // one-byte leaves hang below
    };
    void appendGbk(const QByteArray &bytes, const QString &readings);
    int matchAt(const unsigned char *text, qsizetype size, qsizetype pos) const;
    int matchByTrieAt(const unsigned char *text, qsizetype size, qsizetype pos) const;
    void indexLong(const QByteArray &bytes, int index);
    void growQuadBits();
    std::size_t slotFor(std::uint64_t key) const;
    const Node *find(std::uint64_t key) const;
    Node *findOrInsert(std::uint64_t key, int entry);

    QVector<QByteArray> m_phrases;
    QVector<QByteArray> m_initials;
    // Every node but the root, open-addressed by its key: a step down is one probe that also
    // brings the node's entries.
    std::vector<Node> m_table;
    int m_shift = 0;
    std::size_t m_nodeCount = 0;
    bool m_rootHasLeaves = false;
    // One bit per first two bytes of a phrase: positions whose character starts no phrase end here.
    std::vector<std::uint64_t> m_firstPairs;

    // Phrases of four bytes or more, grouped by their first four bytes, so that a position is
    // mostly settled by a bit or a probe and a match by one comparison; the trie stays for
    // phrases of one to three bytes and for groups too large to try one by one.
    struct Long
    {
        int entry;
        int length;
        int offset; // of its bytes after the first four, in m_tails
        int next;   // the next of its group, in file order; -1 ends it
    };
    struct Group
    {
        std::uint32_t key = 0;
        int count = 0; // 0 marks a free slot
        int first = -1;
        int last = -1;
    };
    std::vector<Long> m_long;
    QByteArray m_tails;
    std::vector<Group> m_groups;
    int m_groupShift = 0;
    std::size_t m_groupCount = 0;
    // One hashed bit per group, small enough to stay in the cache.
    std::vector<std::uint64_t> m_quadBits;
    int m_quadBitsLog2 = 0;
    // Phrases of two or three bytes, by their first two bytes: positions holding them take the trie.
    std::vector<std::uint64_t> m_shortPairs;
};

// The process-wide list, filled once at start-up.
PhraseList &phraseList();
// Reads "polyphone.db" from the working directory.
void loadPolyphones(const QString &path = QStringLiteral("polyphone.db"));

// First letters of the pinyin readings of a GBK text.
QByteArray PinyinInitials(const QByteArray &gbk, const PhraseList &phrases);
// The same with every phrase looked up through the trie alone, to check the quick path against.
QByteArray PinyinInitialsByTrie(const QByteArray &gbk, const PhraseList &phrases);
QString PinyinInitials(const QString &text);
// What callers propose as an identifier: the initials with Latin letters upper-cased.
QString proposedIdentifier(const QString &text);

} // namespace quorel
