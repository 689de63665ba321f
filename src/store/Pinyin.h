#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <unordered_map>

namespace quorel {

// Phrases whose characters have several readings, with the readings that win, in file order.
class PhraseList
{
public:
    // Empty phrases (after trimming) never enter the list.
    void append(const QString &phrase, const QString &readings);
    void clear();
    int size() const { return static_cast<int>(m_phrases.size()); }
    // The first entry in file order whose phrase stands in `text` at `pos`, or -1.
    int match(const QByteArray &text, qsizetype pos) const;
    const QByteArray &phrase(int i) const { return m_phrases.at(i); }
    const QByteArray &initials(int i) const { return m_initials.at(i); }

    // Reads "phrase|readings" lines; a missing file leaves the list empty.
    bool loadFile(const QString &path);

private:
    QVector<QByteArray> m_phrases;
    QVector<QByteArray> m_initials;
    // Entries by their first two bytes, in file order; one-byte phrases apart.
    std::unordered_map<unsigned short, QVector<int>> m_byPair;
    QVector<int> m_single;
};

// The process-wide list, filled once at start-up.
PhraseList &phraseList();
// Reads "polyphone.db" from the working directory.
void loadPolyphones(const QString &path = QStringLiteral("polyphone.db"));

// First letters of the pinyin readings of a GBK text.
QByteArray PinyinInitials(const QByteArray &gbk, const PhraseList &phrases);
QString PinyinInitials(const QString &text);
// What callers propose as an identifier: the initials with Latin letters upper-cased.
QString proposedIdentifier(const QString &text);

} // namespace quorel
