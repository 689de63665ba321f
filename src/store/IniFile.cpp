/*
 * Reads and edits INI files line by line, keeping each line's original bytes and ending. read
 * splits the file on CR and LF bytes and decodes each line on its own as UTF-8 or GBK. readSection
 * and readString search the decoded lines. writeString replaces one line or inserts new ones in
 * that same list of raw bytes, then writes the file whole through QSaveFile. The utf8 flag that
 * read derives decides which encoding new lines get.
 */
#include "store/IniFile.h"

#include "store/textcodec.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace quorel {

namespace {

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// "[name]" gives the trimmed name and text after the closing bracket is ignored, so "[ a ] x"
// names "a"; a line without "]" is not a section.
bool isSectionLine(const QString &trimmed, QString *name)
{
    if (!trimmed.startsWith(u'['))
        return false;
    const qsizetype end = trimmed.indexOf(u']');
    if (end < 0)
        return false;
    *name = trimmed.mid(1, end - 1).trimmed();
    return true;
}

// Returns the key of a "key=value" line, or a null string for other lines.
QString keyOf(const QString &trimmed, QString *value = nullptr)
{
    // Only ';' starts a comment line, and a blank line holds no key.
    if (trimmed.isEmpty() || trimmed.startsWith(u';'))
        return QString();
    const qsizetype eq = trimmed.indexOf(u'=');
    // A line without '=', or one starting with it such as "=value", has no key and is skipped.
    if (eq <= 0)
        return QString();
    if (value)
        *value = trimmed.mid(eq + 1).trimmed();
    return trimmed.left(eq).trimmed();
}

QString unquote(const QString &v)
{
    // Only matching quotes at both ends are removed: 'a' gives a, while a value opened with one
    // kind of quote and closed with the other stays as written.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{}

IniFile::Content IniFile::read() const
{
    Content c;
    QFile f(m_path);
    // A missing or unreadable file reads as no lines and not UTF-8.
    if (!f.open(QIODevice::ReadOnly))
        return c;
    QByteArray bytes = f.readAll();
    // The mark is kept apart so that no line decodes with it, and a write puts it back in front.
    if (bytes.startsWith(kUtf8Bom)) {
        c.bom = kUtf8Bom;
        bytes.remove(0, c.bom.size());
    }
    // CR and LF never occur inside a GBK or UTF-8 character, so lines can be cut on bytes.
    bool anyGbk = false;
    bool anyNonAscii = false;
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype stop = start;
        // Example: the bytes a, CR, LF, b give lines "a" and "b" with endings CR LF and none; a
        // final LF ends the last line and adds no empty one.
        while (stop < n && bytes.at(stop) != '\r' && bytes.at(stop) != '\n')
            ++stop;
        QByteArray end;
        if (stop < n)
            end = bytes.at(stop) == '\r' && stop + 1 < n && bytes.at(stop + 1) == '\n' ? QByteArray("\r\n")
                                                                                       : bytes.mid(stop, 1);
        const QByteArray line = bytes.mid(start, stop - start);
        bool gbk = false;
        c.lines << decodeLineUtf8OrGbk(line, &gbk);
        c.raw << line;
        c.ends << end;
        anyGbk = anyGbk || gbk;
        anyNonAscii = anyNonAscii || std::any_of(line.begin(), line.end(), [](char b) { return b & 0x80; });
        start = stop + end.size();
    }
    // Example: an ASCII file without a mark stays non-UTF-8, so new lines are GBK; a single GBK
    // line also keeps the file GBK.
    c.utf8 = !anyGbk && (anyNonAscii || !c.bom.isEmpty());
    return c;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    return readSection(section).readString(key, def);
}

IniFile::Section IniFile::readSection(const QString &section) const
{
    Section found;
    bool inSection = false;
    // Each call reads the file anew; keys before the first section belong to no section.
    for (const QString &line : read().lines) {
        const QString t = line.trimmed();
        QString name;
        if (isSectionLine(t, &name)) {
            // Every header resets inSection, so the keys under repeated headers of the same name
            // all count, in file order.
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString value;
        const QString k = keyOf(t, &value);
        if (inSection && !k.isEmpty()) {
            found.m_keys << k;
            found.m_values << unquote(value);
        }
    }
    return found;
}

// The first of a key's lines counts, as with the Windows functions.
QString IniFile::Section::readString(const QString &key, const QString &def) const
{
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        if (m_keys.at(i).compare(key, Qt::CaseInsensitive) == 0)
            return m_values.at(i);
    return def;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]"));
    // Refused so that the name and key read back as written: a ']' would cut the section name, and
    // '=' would split the key.
    if (section.contains(lineBreaks) || section.contains(u']') || key.trimmed().isEmpty() || key.contains(lineBreaks) ||
        key.contains(u'='))
        return false;
    Content c = read();
    QString v = value;
    // Removing the breaks keeps the value on one line.
    v.remove(lineBreaks);
    const QString entry = key + u'=' + v;

    // A line is written in the file's encoding, or in the other one where those bytes would read
    // back as another text; a text GBK cannot hold is refused outside a UTF-8 file.
    auto encode = [&c](const QString &text, QByteArray *out) {
        QStringEncoder gbk("GBK");
        const QByteArray asGbk = gbk.encode(text);
        const bool gbkHolds = !gbk.hasError() && fromGbk(asGbk) == text;
        QList<QByteArray> tries;
        // Order of tries: in a UTF-8 file, UTF-8 comes first; GBK bytes come next when GBK holds
        // the text exactly, then UTF-8 again for when those GBK bytes would decode as other text.
        // Outside a UTF-8 file, text GBK cannot hold gets no tries, and the write is refused.
        if (c.utf8)
            tries << text.toUtf8();
        if (gbkHolds)
            tries << asGbk << text.toUtf8();
        for (const QByteArray &bytes : std::as_const(tries)) {
            if (decodeLineUtf8OrGbk(bytes) == text) {
                *out = bytes;
                return true;
            }
        }
        return false;
    };
    QByteArray entryBytes;
    if (!encode(entry, &entryBytes))
        return false;

    qsizetype sectionAt = -1;
    qsizetype lastInSection = -1;
    qsizetype replaceAt = -1;
    // The scan stops at the first line of the key in the first matching section, or at the next
    // section header, so the line replaced is the one readString reads.
    for (qsizetype i = 0; i < c.lines.size() && replaceAt < 0; ++i) {
        const QString t = c.lines.at(i).trimmed();
        QString name;
        if (isSectionLine(t, &name)) {
            if (sectionAt >= 0)
                break;
            if (name.compare(section, Qt::CaseInsensitive) == 0)
                sectionAt = lastInSection = i;
            continue;
        }
        if (sectionAt < 0)
            continue;
        // lastInSection tracks the last non-blank line, so a new key goes before the blank lines
        // that separate sections.
        if (!t.isEmpty())
            lastInSection = i;
        const QString k = keyOf(t);
        if (!k.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0)
            replaceAt = i;
    }

    // New lines end like the file's first line; the last line gets an ending before anything
    // follows it.
    QByteArray eol = "\r\n";
    // With no line ending anywhere in the file, CR LF is used.
    for (const QByteArray &e : std::as_const(c.ends)) {
        if (!e.isEmpty()) {
            eol = e;
            break;
        }
    }
    // This happens on a replace too, so a last line without an ending gains one.
    if (!c.ends.isEmpty() && c.ends.last().isEmpty())
        c.ends.last() = eol;

    if (replaceAt >= 0) {
        // The replaced line keeps its own ending.
        c.raw[replaceAt] = entryBytes;
    } else if (sectionAt >= 0) {
        c.raw.insert(lastInSection + 1, entryBytes);
        c.ends.insert(lastInSection + 1, eol);
    } else {
        QByteArray header;
        if (!encode(u'[' + section + u']', &header))
            return false;
        // A blank line separates the new section from a non-blank last line; an empty or missing
        // file gets just the header and the key.
        if (!c.lines.isEmpty() && !c.lines.last().trimmed().isEmpty()) {
            c.raw << QByteArray();
            c.ends << eol;
        }
        c.raw << header << entryBytes;
        c.ends << eol << eol;
    }

    QByteArray out = c.bom;
    for (qsizetype i = 0; i < c.raw.size(); ++i)
        out += c.raw.at(i) + c.ends.at(i);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(out);
    return f.commit();
}

} // namespace quorel
