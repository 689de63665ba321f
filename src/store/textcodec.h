#pragma once

#include <QByteArray>
#include <QString>

namespace quorel {

// The workstation's Chinese code page, where the system works on bytes (pinyin, cipher).
QByteArray toGbk(QStringView text);
QString fromGbk(const QByteArray &bytes);
// polyphone.db and similar files: UTF-8 when they are valid UTF-8, GBK otherwise.
QString decodeUtf8OrGbk(const QByteArray &bytes);
// One line of a file that may mix UTF-8 and GBK lines (config.ini), decided by its own bytes:
// UTF-8 when they are valid UTF-8, except that valid GBK bytes whose UTF-8 reading holds a
// character of U+0080 to U+07FF are GBK (Chinese text is never there in UTF-8, while GBK
// Chinese that happens to be valid UTF-8 mostly is: "一" is D2 BB). A byte-order mark is a
// character here. `gbk` tells which reading was taken.
QString decodeLineUtf8OrGbk(const QByteArray &bytes, bool *gbk = nullptr);

} // namespace quorel
