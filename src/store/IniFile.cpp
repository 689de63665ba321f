#include "IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace quorel {

namespace {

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
    if (trimmed.isEmpty() || trimmed.startsWith(u';'))
        return QString();
    const qsizetype eq = trimmed.indexOf(u'=');
    if (eq <= 0)
        return QString();
    if (value)
        *value = trimmed.mid(eq + 1).trimmed();
    return trimmed.left(eq).trimmed();
}

QString unquote(const QString &v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{}

QStringList IniFile::readLines() const
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    bool inSection = false;
    for (const QString &line : readLines()) {
        const QString t = line.trimmed();
        QString name;
        if (isSectionLine(t, &name)) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString value;
        const QString k = keyOf(t, &value);
        if (inSection && !k.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0)
            return unquote(value);
    }
    return def;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QStringList lines = readLines();
    const QString entry = key + u'=' + value;
    qsizetype sectionAt = -1;
    qsizetype lastInSection = -1;
    bool done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        const QString t = lines.at(i).trimmed();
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
        if (!t.isEmpty())
            lastInSection = i;
        const QString k = keyOf(t);
        if (!k.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = entry;
            done = true;
        }
    }
    if (!done) {
        if (sectionAt < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QString();
            lines << u'[' + section + u']' << entry;
        } else {
            lines.insert(lastInSection + 1, entry);
        }
    }
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(lines.join(QLatin1String("\r\n")).toUtf8());
    f.write("\r\n");
    return f.commit();
}

} // namespace quorel
