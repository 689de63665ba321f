// An INI file made of the input. Every section and key it names reads the same before and after
// a write of another key, and the written key reads back as written.
#include "store/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>

using namespace quorel;

namespace {

QString iniPath()
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("quorel-fuzz-%1.ini").arg(QCoreApplication::applicationPid()));
    return path;
}

// Names that can be written as they are: printable ASCII without the INI's own marks.
bool plainName(const QString &s)
{
    if (s.isEmpty() || s != s.trimmed() || s.size() > 40)
        return false;
    for (const QChar c : s)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E || c == u'[' || c == u']' || c == u'=' || c == u';' || c == u'"' ||
            c == u'\'')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    {
        QFile f(iniPath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    // The sections and keys the text seems to name, and a few it does not.
    QList<QPair<QString, QString>> names{{QStringLiteral("DB"), QStringLiteral("Host")},
                                         {QStringLiteral("Skin"), QStringLiteral("Skin")}};
    QString section;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    for (const QString &raw : QString::fromLatin1(bytes).split(lineEnd)) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[') && line.contains(u']'))
            section = line.mid(1, line.indexOf(u']') - 1).trimmed();
        else if (line.indexOf(u'=') > 0)
            names.append({section, line.left(line.indexOf(u'=')).trimmed()});
        if (names.size() > 64)
            break;
    }

    IniFile ini(iniPath());
    QStringList before;
    for (const auto &n : names)
        before << ini.readString(n.first, n.second);

    // The first plain pair the text names, else one of our own.
    QPair<QString, QString> target{QStringLiteral("Fuzz"), QStringLiteral("Key")};
    for (const auto &n : names)
        if (plainName(n.first) && plainName(n.second)) {
            target = n;
            break;
        }
    // A Chinese value too: its bytes must not change how any other line reads.
    const QString value = size % 2 ? QStringLiteral("written value 1") : QStringLiteral("服务器一");
    if (!ini.writeString(target.first, target.second, value))
        return 0;
    if (ini.readString(target.first, target.second) != value)
        std::abort();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const auto &n = names.at(i);
        const bool same = n.first.compare(target.first, Qt::CaseInsensitive) == 0 &&
                          n.second.compare(target.second, Qt::CaseInsensitive) == 0;
        if (!same && ini.readString(n.first, n.second) != before.at(i))
            std::abort();
    }
    return 0;
}
