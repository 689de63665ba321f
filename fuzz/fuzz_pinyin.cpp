// PinyinInitials on raw bytes. Input up to the first NUL byte is a phrase list ("phrase|readings"
// lines, GBK), the rest the text. The phrase lookup must agree with a scan of the list in file
// order at every byte, the quick path must agree with the trie alone, and without phrases only
// ASCII letters and digits come out.
#include "store/Pinyin.h"
#include "store/textcodec.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

using namespace quorel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype split = input.indexOf('\0');
    const QByteArray text = split < 0 ? input : input.mid(split + 1);

    for (const char c : PinyinInitials(text, PhraseList())) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum)
            std::abort();
    }
    if (split < 0)
        return 0;

    PhraseList phrases;
    for (const QString &line : fromGbk(input.left(split)).split(u'\n')) {
        const QStringList pieces = line.split(u'|');
        if (pieces.size() >= 2)
            phrases.append(pieces.at(0), pieces.at(1));
    }
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        int scan = -1;
        for (int k = 0; k < phrases.size() && scan < 0; ++k)
            if (text.mid(pos, phrases.phrase(k).size()) == phrases.phrase(k))
                scan = k;
        if (phrases.match(text, pos) != scan || phrases.matchByTrie(text, pos) != scan)
            std::abort();
    }
    if (PinyinInitials(text, phrases) != PinyinInitialsByTrie(text, phrases))
        std::abort();
    return 0;
}
