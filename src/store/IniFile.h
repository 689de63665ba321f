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
// Files written by the Windows version are GBK: a file is read as UTF-8 when its bytes are valid
// UTF-8 and as GBK otherwise, and a write keeps that encoding (a new file is UTF-8). Lines a
// write does not touch keep their bytes and line endings.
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
    bool writeString(const QString &section, const QString &key, const QString &value);

private:
    struct Content
    {
        bool gbk = false;
        QList<QByteArray> raw;  // each line's bytes, without its ending
        QList<QByteArray> ends; // each line's ending: "\r\n", "\n", or empty for a last line without one
        QStringList lines;      // each line decoded
    };
    Content read() const;

    QString m_path;
};

} // namespace quorel
