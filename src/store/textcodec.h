#pragma once

#include <QByteArray>
#include <QString>

namespace quorel {

// The workstation's Chinese code page, where the system works on bytes (pinyin, cipher).
QByteArray toGbk(QStringView text);
QString fromGbk(const QByteArray &bytes);
// polyphone.db and similar files: UTF-8 when they are valid UTF-8, GBK otherwise.
QString decodeUtf8OrGbk(const QByteArray &bytes);

} // namespace quorel
