#pragma once

#include "designer/model/FieldControl.h"

#include <QDomElement>
#include <QList>

#include <functional>

namespace quorel {

// The ordered fields bound to the children of one element (Data, or a sub-table's subTable):
// entry i of the list is the i-th child of the schema's element name. Children of other names
// are left alone and never shift a move or a removal.
class FieldSetCore
{
public:
    using Factory = TFieldControl *(*)(QDomElement element);
    FieldSetCore(const FieldSchema &schema, QDomElement container, Factory make);
    ~FieldSetCore();
    FieldSetCore(const FieldSetCore &) = delete;
    FieldSetCore &operator=(const FieldSetCore &) = delete;

    QDomElement container() const { return m_container; }
    int count() const { return static_cast<int>(m_fields.size()); }

    // Deletes the field, its widgets and its element; false when the field is not in the set.
    // The caller arranges.
    bool RemoveField(const TFieldControl *field);
    // True when some field's editor identifier equals "edt" + name, ignoring case; the field
    // being edited counts too.
    bool NameExists(const QString &name) const;
    // A name with a character above code 126 is refused first, then one NameExists knows.
    NameCheck CheckNewName(const QString &name) const;
    // The last entry equal to the field; 0 when it is not in the set.
    int IndexOfField(const TFieldControl *field) const;
    // Moves entry `from` to `to` in the list and its element along with it; nothing when the two
    // are equal or out of range.
    void MoveField(int from, int to);
    // Moves the field to the place of the field a drop at (x, y) takes (see FieldAtDrop).
    void MoveToDrop(const TFieldControl *field, int x, int y, int surfaceWidth);
    // Lays the fields out and keeps each one's geometry; the window then moves its widgets.
    // Returns the indices of empty entries, which the set never holds.
    QList<int> Arrange(int surfaceWidth, int scrollY, const std::function<int(const TFieldControl &)> &labelWidth);

protected:
    TFieldControl *addField(int kind);
    TFieldControl *fieldAt(int index) const { return m_fields.at(index); }
    TFieldControl *findByEditor(const QString &id) const;
    TFieldControl *findByLabel(const QString &id) const;
    TFieldControl *fieldAtDrop(int x, int y, int surfaceWidth) const;

private:
    const FieldSchema &m_schema;
    QDomElement m_container;
    Factory m_make;
    QList<TFieldControl *> m_fields;
};

// The set with the type of its fields.
template<class Control> class TFieldControlSet : public FieldSetCore
{
public:
    explicit TFieldControlSet(QDomElement container)
        : FieldSetCore(Control::fieldSchema(), container,
                       [](QDomElement e) -> TFieldControl * { return new Control(e); })
    {}

    Control *at(int index) const { return static_cast<Control *>(fieldAt(index)); }
    // Appends a field of that kind code, its element holding `type` first; null for a code the
    // set does not offer. The caller arranges and selects it.
    Control *AddField(FieldKind kind) { return static_cast<Control *>(addField(int(kind))); }
    // The first field whose identifier equals `id` exactly; null when none does.
    Control *FindByEditor(const QString &id) const { return static_cast<Control *>(findByEditor(id)); }
    Control *FindByLabel(const QString &id) const { return static_cast<Control *>(findByLabel(id)); }
    // The field whose place a drop at (x, y) takes, by the label positions of the latest Arrange;
    // null for an empty set.
    Control *FieldAtDrop(int x, int y, int surfaceWidth) const
    {
        return static_cast<Control *>(fieldAtDrop(x, y, surfaceWidth));
    }
};

} // namespace quorel
