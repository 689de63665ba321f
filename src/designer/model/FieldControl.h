#pragma once

#include "designer/model/FieldLayout.h"
#include "designer/model/FieldSchema.h"

#include <QDomElement>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace quorel {

// One field bound to its element in the module document: the property texts it caches, its kind,
// the identifiers its label and editor carry, and where the layout last put them. The window's
// widgets are handed to it and die with it.
class TFieldControl
{
public:
    TFieldControl(const FieldSchema &schema, QDomElement element);
    virtual ~TFieldControl();
    TFieldControl(const TFieldControl &) = delete;
    TFieldControl &operator=(const TFieldControl &) = delete;

    const FieldSchema &schema() const { return m_schema; }
    QDomElement element() const { return m_element; }
    FieldKind kind() const { return m_kind; }
    int editorHeight() const;

    // Reads every property in the order name, caption, type, then the rest, appending a missing
    // element with its default; the counter's number goes into the default name and caption and
    // the counter then moves on.
    void ReadProperties();
    // The same after another window changed the element (the sub-table window); the counter
    // stays where it is.
    void RereadProperties();
    QString getPropertyDef(const QString &child, const QString &def);
    // False when the text cannot be held in XML; the element then keeps its value.
    bool WriteChildText(const QString &child, const QString &text);
    // Every property but `type`, in property order; false when one was refused.
    bool WriteProperties();

    // The cached property of that element; empty for an element that is no property.
    QString property(const QString &element) const;
    const QStringList &properties() const { return m_values; }
    QString name() const { return m_values.at(0); }
    QString caption() const { return m_values.at(1); }

    // Every property row with the text it shows, in property order.
    QList<RowValue> ShowInInspector() const;
    // Takes every property row's text and writes the properties into the element. A text XML
    // cannot hold is not taken (the property keeps its value) and the result is false.
    bool ReadInspector(const RowText &rowText);

    // "lbl" + name and "edt" + name as they were last accepted.
    QString labelId() const { return m_labelId; }
    QString editorId() const { return m_editorId; }
    // Gives the identifiers the current name. A name that cannot form an identifier (ASCII
    // letters, digits and underscores only) leaves both as they were and returns false; the name
    // itself stays changed.
    bool RefreshIdentifiers();
    static bool isIdentifierName(const QString &name);

    // The ModelField-Mappings child, appended empty when missing.
    QDomElement MappingsElement();

    // The label and editor the window made for this field; deleted with the field.
    void setWidgets(QObject *label, QObject *editor);
    QObject *labelWidget() const { return m_label.data(); }
    QObject *editorWidget() const { return m_editor.data(); }

    // Where the latest layout placed the field.
    const FieldGeometry &geometry() const { return m_geometry; }
    void setGeometry(const FieldGeometry &g) { m_geometry = g; }

private:
    void readFromElement();

    const FieldSchema &m_schema;
    QDomElement m_element;
    QStringList m_values;
    FieldKind m_kind = FieldKind::TextBox;
    QString m_labelId;
    QString m_editorId;
    QPointer<QObject> m_label;
    QPointer<QObject> m_editor;
    FieldGeometry m_geometry;
};

} // namespace quorel
