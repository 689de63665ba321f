// A module configuration text, parsed for a type taken from the first byte, serialised, parsed
// and serialised again: a loaded document passes the saving check, and a serialised one loads
// again and serialises the same.
#include "store/ConfigDocument.h"

#include <cstdint>
#include <cstdlib>

using namespace quorel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // 0 and 5 are no module type.
    const int type = data[0] % 6;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    const ParsedDocument first = parseConfiguration(text, type);
    if (!first.ok())
        return 0;
    // What loads can be saved, and what saves loads again.
    if (!documentSavingProblem(first.doc).isEmpty())
        std::abort();
    const QString once = serializeDocument(first.doc);
    const ParsedDocument second = parseConfiguration(once, type);
    if (!second.ok())
        std::abort();
    if (serializeDocument(second.doc) != once)
        std::abort();
    return 0;
}
