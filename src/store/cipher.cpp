/*
 * Sets up a reversible, chained byte cipher for the database password in config.ini. Each plain
 * byte is shifted by the previous enciphered value modulo 255, XORed with the next key byte and
 * written as two uppercase hex digits. The output starts with a pair holding the starting offset.
 * KeyWalker supplies the key bytes in a cycle, and the password functions convert between QString
 * and GBK bytes around cipherText.
 */
#include "store/cipher.h"

#include "store/IniFile.h"
#include "store/textcodec.h"

#include <QRandomGenerator>

namespace quorel {

namespace {

class KeyWalker
{
public:
    explicit KeyWalker(const QByteArray &key)
        : m_length(key.size())
        , m_key(key.isEmpty() ? QByteArray("Ruk Dan") : key)
    {}
    // The length is taken before an empty key is replaced, so that case always uses the
    // default key's first character.
    unsigned char next()
    {
        // m_pos runs 1, 2, …, length and back to 1, so with a three-byte key the bytes used are at
        // indexes 0, 1, 2, 0, 1, and so on.
        m_pos = m_pos < m_length ? m_pos + 1 : 1;
        return static_cast<unsigned char>(m_key.at(m_pos - 1));
    }

private:
    qsizetype m_length;
    QByteArray m_key;
    qsizetype m_pos = 0;
};

void appendHexPair(QByteArray &out, int v)
{
    static const char digits[] = "0123456789ABCDEF";
    out.append(digits[(v >> 4) & 0xF]);
    out.append(digits[v & 0xF]);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

int hexPair(const QByteArray &text, qsizetype at)
{
    const int hi = hexDigit(text.at(at));
    const int lo = hexDigit(text.at(at + 1));
    return hi < 0 || lo < 0 ? 0 : hi * 16 + lo;
}

} // namespace

QByteArray cipherText(const QByteArray &text, const QByteArray &key, CipherDirection direction, int offset)
{
    KeyWalker walker(key);
    QByteArray out;
    if (direction == CipherDirection::Encipher) {
        int off = offset >= 0 ? (offset & 0xFF) : static_cast<int>(QRandomGenerator::global()->bounded(256));
        out.reserve(2 + 2 * text.size());
        appendHexPair(out, off);
        for (const char ch : text) {
            const int b = static_cast<unsigned char>(ch);
            // Worked case: offset 16, byte 65, key byte 32 gives (65 + 16) % 255 = 81, then 81 XOR
            // 32 = 113, written as "71" after the leading "10".
            int v = (b + off) % 255;
            v ^= walker.next();
            appendHexPair(out, v);
            // The value just written becomes the next byte's offset, so equal plain bytes encipher
            // differently at different positions.
            off = v;
        }
        return out;
    }
    if (text.size() < 2)
        return out;
    int off = hexPair(text, 0);
    // 1-based positions 3, 5, 7 … while the position is below the length: a lone last
    // character is ignored.
    for (qsizetype i = 2; i + 1 < text.size(); i += 2) {
        const int c = hexPair(text, i);
        int t = c ^ walker.next();
        // This undoes the modulo. In the case above, 113 XOR 32 = 81, which is above 16, so 81 −
        // 16 = 65. A value equal to the offset maps to 255, which is how a zero byte comes back as
        // 0xFF.
        t = t <= off ? t + 255 - off : t - off;
        out.append(static_cast<char>(t));
        off = c;
    }
    return out;
}

bool isCipherText(const QByteArray &text)
{
    if (text.size() < 2)
        return false;
    for (const char c : text)
        if (hexDigit(c) < 0)
            return false;
    return true;
}

QByteArray passwordCipherKey(const IniFile &ini)
{
    const QString key = ini.readString(QStringLiteral("Security"), QStringLiteral("CipherKey"));
    return key.isEmpty() ? QByteArray("quvistarelmonbe") : toGbk(key);
}

bool cipherCanStore(const QString &plain)
{
    const QByteArray bytes = toGbk(plain);
    return fromGbk(bytes) == plain && !bytes.contains('\x00') && !bytes.contains('\xFF');
}

QString encipherPassword(const QString &password, const QByteArray &key, int offset)
{
    return QString::fromLatin1(cipherText(toGbk(password), key, CipherDirection::Encipher, offset));
}

QString decipherPassword(const QString &stored, const QByteArray &key)
{
    // Cipher text is only hex digits, so Latin-1 carries it unchanged.
    const QByteArray bytes = stored.toLatin1();
    if (stored.isEmpty() || !isCipherText(bytes))
        return QString();
    return fromGbk(cipherText(bytes, key, CipherDirection::Decipher));
}

} // namespace quorel
