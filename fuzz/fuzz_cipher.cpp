// The password cipher. Input: an offset byte, a key length byte, the key, then the text. What is
// enciphered is cipher text and deciphers to the text; deciphering arbitrary input never fails.
// The cipher works modulo 255, so bytes 0 and 0xFF can come back as each other.
#include "store/cipher.h"
#include "store/textcodec.h"

#include <cstdint>
#include <cstdlib>

using namespace quorel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int offset = data[0];
    const std::size_t keyLength = std::min<std::size_t>(data[1], size - 2);
    const QByteArray key(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(keyLength));
    const QByteArray text(reinterpret_cast<const char *>(data + 2 + keyLength),
                          static_cast<qsizetype>(size - 2 - keyLength));

    const QByteArray enciphered = cipherText(text, key, CipherDirection::Encipher, offset);
    if (enciphered.size() != 2 + 2 * text.size() || !isCipherText(enciphered))
        std::abort();
    const QByteArray deciphered = cipherText(enciphered, key, CipherDirection::Decipher);
    if (deciphered.size() != text.size())
        std::abort();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto a = static_cast<unsigned char>(text.at(i));
        const auto b = static_cast<unsigned char>(deciphered.at(i));
        if (a != b && !((a == 0 || a == 0xFF) && (b == 0 || b == 0xFF)))
            std::abort();
    }

    // Stored texts as config.ini may hold them.
    cipherText(text, key, CipherDirection::Decipher);
    decipherPassword(QString::fromLatin1(text), key);

    const QString password = fromGbk(text);
    if (toGbk(password) == text && !text.contains('\0') && !text.contains('\xff') &&
        decipherPassword(encipherPassword(password, key, offset), key) != password)
        std::abort();
    return 0;
}
