/*
 * Keeps a list of field controls in step with the children of one DOM container that carry the
 * schema's element name, and keeps each list entry and its element in the same relative order. The
 * constructor builds one control per matching child through the factory. Adding, removing and
 * moving a field change the list and the DOM together. The set owns its controls. Arrange and
 * fieldAtDrop share each control's geometry: Arrange stores it, and drop lookups read the label
 * positions back from it.
 */
#include "designer/model/FieldControlSet.h"

#include "store/ConfigDocument.h"

namespace quorel {

FieldSetCore::FieldSetCore(const FieldSchema &schema, QDomElement container, Factory make)
    : m_schema(schema)
    , m_container(container)
    , m_make(make)
{
    // Only children with the schema's element name are collected, in document order, so entry i is
    // always the i-th such child. Children with other names are skipped.
    for (QDomElement e = container.firstChildElement(schema.elementName); !e.isNull();
         e = e.nextSiblingElement(schema.elementName))
        m_fields << m_make(e);
}

FieldSetCore::~FieldSetCore()
{
    // The set owns every control it built or added, so destroying the set deletes them all.
    qDeleteAll(m_fields);
}

TFieldControl *FieldSetCore::addField(int kind)
{
    // The range comes from kindTexts, so the sub-table set, which has eight texts, refuses code 8
    // and returns null.
    if (kind < 0 || kind >= m_schema.kindCount())
        return nullptr;
    QDomDocument doc = m_container.ownerDocument();
    // The new element goes after every existing child of the container, including children with
    // other names, so it becomes the last matching child, just as the control becomes the last
    // entry.
    QDomElement e = m_container.appendChild(doc.createElement(m_schema.elementName)).toElement();
    // The type text is written before the factory runs, so the control is built from an element
    // that already names its kind.
    WriteChildText(e, QStringLiteral("type"), m_schema.kindTexts.at(kind));
    m_fields << m_make(e);
    return m_fields.last();
}

bool FieldSetCore::RemoveField(const TFieldControl *field)
{
    // The const_cast is needed only because the list holds non-const pointers. If the pointer
    // appears more than once, the last match is the one removed.
    const int i = static_cast<int>(m_fields.lastIndexOf(const_cast<TFieldControl *>(field)));
    if (i < 0)
        return false;
    TFieldControl *f = m_fields.takeAt(i);
    QDomElement e = f->element();
    // The element is detached from whatever parent it has now, before the control that refers to
    // it is deleted.
    e.parentNode().removeChild(e);
    delete f;
    return true;
}

TFieldControl *FieldSetCore::findByEditor(const QString &id) const
{
    for (TFieldControl *f : m_fields)
        if (f->editorId() == id)
            return f;
    return nullptr;
}

TFieldControl *FieldSetCore::findByLabel(const QString &id) const
{
    for (TFieldControl *f : m_fields)
        if (f->labelId() == id)
            return f;
    return nullptr;
}

bool FieldSetCore::NameExists(const QString &name) const
{
    // The name is prefixed and lower-cased once, and each editor id is lower-cased too. For
    // example, "Amount" matches an editor id of "EDTamount".
    const QString id = (QStringLiteral("edt") + name).toLower();
    for (const TFieldControl *f : m_fields)
        if (f->editorId().toLower() == id)
            return true;
    return false;
}

NameCheck FieldSetCore::CheckNewName(const QString &name) const
{
    // Characters above code 126 are refused before the duplicate check is made. An empty name
    // passes straight on to NameExists.
    for (const QChar c : name)
        if (c.unicode() > 126)
            return NameCheck::SpecialCharacter;
    return NameExists(name) ? NameCheck::Duplicate : NameCheck::Accepted;
}

int FieldSetCore::IndexOfField(const TFieldControl *field) const
{
    // A missing field (-1) is reported as index 0, so callers always get a valid index when the
    // set is not empty.
    return qMax(0, static_cast<int>(m_fields.lastIndexOf(const_cast<TFieldControl *>(field))));
}

void FieldSetCore::MoveField(int from, int to)
{
    const int n = count();
    if (from == to || from < 0 || to < 0 || from >= n || to >= n)
        return;
    TFieldControl *moved = m_fields.takeAt(from);
    QDomElement e = moved->element();
    // The element must leave the container before it is reinserted. Example with n = 4, moving 0
    // to 2: after takeAt the list is [1,2,3], and the element goes before field 3's element,
    // giving [1,2,0,3]. Moving 0 to 3 instead appends the element after field 3's element.
    m_container.removeChild(e);
    // The element goes next to the field it lands beside, so elements of other names keep their
    // neighbours.
    if (to < n - 1)
        m_container.insertBefore(e, m_fields.at(to)->element());
    else
        m_container.insertAfter(e, m_fields.last()->element());
    m_fields.insert(to, moved);
}

void FieldSetCore::MoveToDrop(const TFieldControl *field, int x, int y, int surfaceWidth)
{
    // A drop that finds no target, which happens only in an empty set, does nothing. A dragged
    // field that is not in the set is treated as index 0.
    if (const TFieldControl *target = fieldAtDrop(x, y, surfaceWidth))
        MoveField(IndexOfField(field), IndexOfField(target));
}

TFieldControl *FieldSetCore::fieldAtDrop(int x, int y, int surfaceWidth) const
{
    // These positions are the geometry stored by the latest Arrange, so a drop made before any
    // Arrange sees the default geometry.
    QList<QPoint> labels;
    labels.reserve(m_fields.size());
    for (const TFieldControl *f : m_fields)
        labels << QPoint(f->geometry().labelLeft, f->geometry().labelTop);
    const int i = quorel::FieldAtDrop(surfaceWidth, x, y, labels);
    return i < 0 ? nullptr : m_fields.at(i);
}

QList<int> FieldSetCore::Arrange(int surfaceWidth, int scrollY,
                                 const std::function<int(const TFieldControl &)> &labelWidth)
{
    QList<std::optional<LayoutItem>> items;
    items.reserve(m_fields.size());
    // Every entry is filled because the set never holds null controls. The caller's callback
    // measures each label.
    for (const TFieldControl *f : m_fields)
        items << LayoutItem{labelWidth(*f), f->editorHeight()};
    const LayoutResult layout = quorel::Arrange(*m_schema.layout, surfaceWidth, scrollY, items);
    for (int i = 0; i < m_fields.size(); ++i)
        if (layout.fields.at(i))
            m_fields.at(i)->setGeometry(*layout.fields.at(i));
    return layout.emptyEntries;
}

} // namespace quorel
