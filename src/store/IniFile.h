#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quorel {

// An INI file read and written the way the Windows profile functions do it: sections and keys
// match without regard to case, each write touches one key and keeps every other line, and a
// missing file, section or key reads as the empty text.
//
// Files written by the Windows version are GBK, and the rest of the system reads GBK. Each line
// is read as UTF-8 or GBK by its own bytes (decodeLineUtf8OrGbk), so a file mixing the two reads
// right and writing one key never changes how another reads; a UTF-8 byte-order mark is skipped.
// A write keeps every other line's bytes and line ending; CR LF, LF and a lone CR each end a
// line. Written lines are UTF-8 in a UTF-8 file (no GBK line, and a byte-order mark or non-ASCII
// text) and GBK otherwise, a new file and an ASCII one included.
//
// A value is one line: line breaks (CR, LF) in a written value are removed, so no typed value
// can add a key or a section. writeString refuses (returns false, the file unchanged) a section
// or key that could not be read back as written, and a value the file's encoding cannot hold.
class IniFile
{
public:
    explicit IniFile(QString path);

    QString path() const { return m_path; }
    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    // A section's keys and values from one reading of the file, as readString gives them.
    class Section
    {
    public:
        QString readString(const QString &key, const QString &def = QString()) const;

    private:
        friend class IniFile;
        QStringList m_keys;
        QStringList m_values;
    };
    Section readSection(const QString &section) const;
    bool writeString(const QString &section, const QString &key, const QString &value);

private:
    struct Content
    {
        bool utf8 = false;      // where written lines are UTF-8
        QByteArray bom;         // a UTF-8 byte-order mark the file starts with, written back
        QList<QByteArray> raw;  // each line's bytes, without its ending
        QList<QByteArray> ends; // each line's ending: "\r\n", "\n", "\r", or empty for a last line without one
        QStringList lines;      // each line decoded
    };
    Content read() const;

    QString m_path;
};

} // namespace quorel
