#pragma once

#include <QByteArray>
#include <QString>

namespace quorel {

class IniFile;

enum class CipherDirection { Encipher, Decipher };

// The reversible byte cipher of the stored database password. `offset` is the first byte of
// an enciphered text; a negative value draws it at random (tests fix it).
QByteArray cipherText(const QByteArray &text, const QByteArray &key, CipherDirection direction, int offset = -1);

// True when the text is something cipherText could have written: hexadecimal digits, at least
// one pair.
bool isCipherText(const QByteArray &text);

// The key of config.ini's Password value: [Security] CipherKey, or the historical key when absent.
QByteArray passwordCipherKey(const IniFile &ini);

// Whether encipherPassword/decipherPassword give the password back whatever the random offset:
// every character must have a GBK form, and no byte may be 0x00 (it comes back as 0xFF) or
// 0xFF (it comes back as 0x00 where the offset is 255). U+F8F5 encodes to 0xFF.
bool cipherCanStore(const QString &plain);

// The password field's text as stored in config.ini, and back; the password is GBK text.
QString encipherPassword(const QString &password, const QByteArray &key, int offset = -1);
// A value that is not valid cipher text reads as the empty password.
QString decipherPassword(const QString &stored, const QByteArray &key);

} // namespace quorel
