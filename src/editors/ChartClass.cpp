/*
 * Loads the chart type catalogue from an XML file into a three-level list of types, subtypes and
 * field labels, and answers lookups by name or title over it. Every lookup returns a pointer into
 * that list, which stays valid only until the next load clears it.
 */
#include "editors/ChartClass.h"

#include <QDomDocument>
#include <QFile>

namespace quorel {

namespace {
template<typename T> const T *lastWhere(const QList<T> &list, QString T::*member, const QString &value)
{
    // Scans from the end, so the last entry with a matching member wins; null when none matches.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).*member == value)
            return &list.at(i);
    }
    return nullptr;
}
} // namespace

ChartClass::Status ChartClass::load(const QString &path, QString *error)
{
    // Cleared first, so every failing return leaves the catalogue empty.
    m_types.clear();
    QFile file(path);
    if (!file.exists()) {
        // For a missing file the error text is the path itself.
        if (error)
            *error = path;
        return Status::Missing;
    }
    QDomDocument doc;
    QString parseError;
    int line = 0;
    // A parse failure gives the parser's message with its line. An open failure leaves that
    // message empty, so the file's own error string is used instead.
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file, &parseError, &line)) {
        if (error)
            *error = parseError.isEmpty() ? file.errorString() : QStringLiteral("%1 (%2)").arg(parseError).arg(line);
        return Status::Broken;
    }
    QDomElement root;
    // Only the document's top-level nodes are searched, and the first element named ChartClass
    // becomes the root.
    for (QDomNode n = doc.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement() && n.nodeName() == QLatin1String("ChartClass")) {
            root = n.toElement();
            break;
        }
    }
    // A catalogue without its root would leave the editor with nothing to choose from.
    if (root.isNull()) {
        if (error)
            *error = QStringLiteral("ChartClass");
        return Status::Broken;
    }
    // Three levels of child elements are read by position, whatever their names: types, their
    // subtypes, and the fields of each subtype. A missing attribute reads as an empty text.
    for (QDomElement t = root.firstChildElement(); !t.isNull(); t = t.nextSiblingElement()) {
        ChartType type{t.attribute(QStringLiteral("name")), t.attribute(QStringLiteral("title")), {}};
        for (QDomElement s = t.firstChildElement(); !s.isNull(); s = s.nextSiblingElement()) {
            ChartSubtype sub{s.attribute(QStringLiteral("name")), s.attribute(QStringLiteral("title")), {}};
            for (QDomElement f = s.firstChildElement(); !f.isNull(); f = f.nextSiblingElement())
                sub.fields << f.attribute(QStringLiteral("name"));
            type.subtypes << sub;
        }
        m_types << type;
    }
    return Status::Loaded;
}

QStringList ChartClass::typeTitles() const
{
    QStringList titles;
    for (const ChartType &t : m_types)
        titles << t.title;
    return titles;
}

const ChartType *ChartClass::typeByName(const QString &name) const
{
    return lastWhere(m_types, &ChartType::name, name);
}

const ChartType *ChartClass::typeByTitle(const QString &title) const
{
    return lastWhere(m_types, &ChartType::title, title);
}

const ChartSubtype *ChartClass::subtypeByName(const ChartType &type, const QString &name)
{
    return lastWhere(type.subtypes, &ChartSubtype::name, name);
}

const ChartSubtype *ChartClass::subtypeByTitle(const ChartType &type, const QString &title)
{
    return lastWhere(type.subtypes, &ChartSubtype::title, title);
}

} // namespace quorel
