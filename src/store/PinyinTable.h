#pragma once

namespace quorel::pinyin {

// Lead bytes 0x81–0xFE, trail bytes 0x40–0xFE.
inline constexpr int kCharTableSize = 126 * 191;

extern const int kSyllableCount;
// Index 0 is "no reading".
extern const char *const kSyllables[];
extern const unsigned short kCharTable[kCharTableSize];

} // namespace quorel::pinyin
