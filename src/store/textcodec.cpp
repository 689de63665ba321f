/*
 * Converts between QString and GBK bytes, and decides per buffer or per line whether bytes are
 * UTF-8 or GBK. Each call builds its own encoder or decoder, so no state carries over between
 * calls.
 */
#include "store/textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace quorel {

QByteArray toGbk(QStringView text)
{
    QStringEncoder enc("GBK");
    return enc.encode(text);
}

QString fromGbk(const QByteArray &bytes)
{
    QStringDecoder dec("GBK");
    return dec.decode(bytes);
}

QString decodeUtf8OrGbk(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // One invalid UTF-8 sequence anywhere sends the whole buffer to GBK.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromGbk(bytes);
}

QString decodeLineUtf8OrGbk(const QByteArray &bytes, bool *gbk)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(bytes);
    bool asGbk = utf8.hasError();
    if (!asGbk) {
        const bool twoByte =
            std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80 && c.unicode() < 0x800; });
        if (twoByte) {
            QStringDecoder dec("GBK");
            const QString other = dec.decode(bytes);
            // GBK wins only if the bytes decode without error and re-encode to exactly the same
            // bytes. D2 BB reads in UTF-8 as U+04BB, which is in the two-byte range, and in GBK as
            // "一", which re-encodes to D2 BB, so the line is taken as GBK.
            asGbk = !dec.hasError() && toGbk(other) == bytes;
        }
    }
    if (gbk)
        *gbk = asGbk;
    return asGbk ? fromGbk(bytes) : text;
}

} // namespace quorel
