/*
 * Binds one field to its element in the module XML. Reading the element caches each property's
 * text in `m_values`, in the schema's property order, and appends any missing child with its
 * default. The counter reached through the schema numbers the defaults and is shared by every
 * field built on it. Inspector edits pass through ReadInspector into the cache and are then
 * written back to the element. The field owns its label and editor widgets through QPointer.
 */
#include "designer/model/FieldControl.h"

#include "store/ConfigDocument.h"

namespace quorel {

TFieldControl::TFieldControl(const FieldSchema &schema, QDomElement element)
    : m_schema(schema)
    , m_element(element)
{
    ReadProperties();
    // `name()` is `m_values[0]`, so the identifiers can only be built after ReadProperties; the
    // name is not checked with isIdentifierName at this point.
    m_labelId = QStringLiteral("lbl") + name();
    m_editorId = QStringLiteral("edt") + name();
}

TFieldControl::~TFieldControl()
{
    // A QPointer whose widget was already destroyed elsewhere gives null here, which makes the
    // delete a no-op.
    delete m_label.data();
    delete m_editor.data();
}

int TFieldControl::editorHeight() const
{
    // A kind with no entry in `editorHeights` gives 0.
    return m_schema.editorHeights.value(int(m_kind));
}

void TFieldControl::ReadProperties()
{
    readFromElement();
    // The counter advances after the read, so each new field's default name and caption carry the
    // next number; for example, counter 3 yields defaults ending in "3" and leaves the counter at
    // 4.
    ++*m_schema.counter;
}

void TFieldControl::RereadProperties()
{
    readFromElement();
}

void TFieldControl::readFromElement()
{
    const QString n = QString::number(*m_schema.counter);
    const QList<PropertyRow> &rows = m_schema.properties;
    m_values.resize(rows.size());
    // One walk over the children finds the first element of each property (and of `type`, at
    // the end), rather than a walk per property.
    QList<QDomElement> found(rows.size() + 1);
    for (QDomElement e = m_element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        const int i = tag == QLatin1String("type") ? int(rows.size()) : m_schema.indexOf(tag);
        // Only the first element with a given tag is kept; tags that are no property (indexOf
        // gives -1) are skipped.
        if (i >= 0 && found.at(i).isNull())
            found[i] = e;
    }
    // A missing element is known to be missing: appended without looking for it again.
    QDomDocument doc = m_element.ownerDocument();
    auto text = [&](int i, const QString &child, const QString &def) {
        if (!found.at(i).isNull())
            return found.at(i).text();
        // A default that XML cannot hold is returned as is but never appended.
        if (isXmlSafeText(def)) {
            QDomElement e = m_element.appendChild(doc.createElement(child)).toElement();
            if (!def.isEmpty())
                e.appendChild(doc.createTextNode(def));
        }
        return def;
    };
    auto read = [&](int i) {
        const PropertyRow &r = rows.at(i);
        m_values[i] = text(i, r.element, r.numbered ? r.defaultText + n : r.defaultText);
    };
    // The reading order also decides the order in which missing children are appended: name,
    // caption, type, then the rest.
    read(0);
    read(1);
    // A missing `type` child is appended as "TextBox".
    m_kind = m_schema.kindOfType(text(int(rows.size()), QStringLiteral("type"), QStringLiteral("TextBox")));
    for (int i = 2; i < rows.size(); ++i)
        read(i);
}

QString TFieldControl::getPropertyDef(const QString &child, const QString &def)
{
    return quorel::getPropertyDef(m_element, child, def);
}

bool TFieldControl::WriteChildText(const QString &child, const QString &text)
{
    return quorel::WriteChildText(m_element, child, text);
}

bool TFieldControl::WriteProperties()
{
    bool ok = true;
    for (int i = 0; i < m_schema.properties.size(); ++i)
        ok = WriteChildText(m_schema.properties.at(i).element, m_values.at(i)) && ok;
    return ok;
}

QString TFieldControl::property(const QString &element) const
{
    const int i = m_schema.indexOf(element);
    return i < 0 ? QString() : m_values.at(i);
}

QList<RowValue> TFieldControl::ShowInInspector() const
{
    QList<RowValue> rows;
    rows.reserve(m_values.size());
    for (int i = 0; i < m_values.size(); ++i)
        rows << RowValue{m_schema.properties.at(i).row, m_values.at(i)};
    return rows;
}

bool TFieldControl::ReadInspector(const RowText &rowText)
{
    bool ok = true;
    for (int i = 0; i < m_values.size(); ++i) {
        const QString text = rowText(m_schema.properties.at(i).row);
        // A refused text leaves that property's cached value in place, while the other rows are
        // still taken.
        if (isXmlSafeText(text))
            m_values[i] = text;
        else
            ok = false;
    }
    // WriteProperties runs first, so the element is written even when a text was refused.
    return WriteProperties() && ok;
}

bool TFieldControl::isIdentifierName(const QString &name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Only ASCII letters, digits and `_` pass; an empty name passes too, because the loop
        // never runs.
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'))
            return false;
    }
    return true;
}

bool TFieldControl::RefreshIdentifiers()
{
    if (!isIdentifierName(name()))
        return false;
    m_labelId = QStringLiteral("lbl") + name();
    m_editorId = QStringLiteral("edt") + name();
    return true;
}

QDomElement TFieldControl::MappingsElement()
{
    return findSection(m_element, QStringLiteral("ModelField-Mappings"));
}

void TFieldControl::setWidgets(QObject *label, QObject *editor)
{
    // The old widget is deleted only when a different object replaces it, so passing the same
    // widget again keeps it alive.
    if (m_label != label)
        delete m_label.data();
    if (m_editor != editor)
        delete m_editor.data();
    m_label = label;
    m_editor = editor;
}

} // namespace quorel
