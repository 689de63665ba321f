#pragma once

#include <QString>
#include <QStringList>

namespace quorel {

// An INI file read and written the way the Windows profile functions do it: sections and keys
// match without regard to case, each write touches one key and keeps every other line, and a
// missing file, section or key reads as the empty text.
class IniFile
{
public:
    explicit IniFile(QString path);

    QString path() const { return m_path; }
    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    bool writeString(const QString &section, const QString &key, const QString &value);

private:
    QStringList readLines() const;

    QString m_path;
};

} // namespace quorel
