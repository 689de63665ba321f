#include "textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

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
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromGbk(bytes);
}

} // namespace quorel
