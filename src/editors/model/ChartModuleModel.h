#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace quorel {

// The document of a chart module without its window: the statement, the type and subtype codes,
// the header and sizes, the field lines and the permission section. It works on the document it
// is given, not on a copy.
class ChartModuleModel
{
public:
    // The field lines: the series, the group, then the first four data fields.
    static constexpr int kSeriaLine = 0;
    static constexpr int kGroupLine = 1;
    static constexpr int kLineCount = 6;

    // Takes Seria-Field, Group-Field, Data-Fields and Authentication with findSection, in that
    // order, so missing ones are appended in that order.
    void setDocument(QDomDocument doc, QDomElement root);
    // Parses a ChartModule text; false (and nothing changed) when it does not load.
    bool setText(const QString &text);
    QString text() const;
    bool isLoaded() const { return !m_root.isNull(); }
    QDomElement root() const { return m_root; }
    QDomElement authentication() const { return m_auth; }

    // The text of a child of ChartModule (selectSQL, type, subtype, reportHeader, width, height,
    // chartWidth, chartHeight); a missing one is appended empty.
    QString value(const QString &element);
    // Sets that text, appending the element when missing; false (nothing written) when XML
    // cannot hold it.
    bool setValue(const QString &element, const QString &text);

    // Gives every line its fieldName and title (appended empty when missing) and Data-Fields at
    // least four Data-Field children; more are kept.
    void completeLines();
    // A line's field name and title, read by name.
    QString lineField(int line) const;
    QString lineTitle(int line) const;
    enum class LineWrite { Written, NoTarget, Unsafe };
    // Writes by position: the field name is the line element's first child, the title its second.
    LineWrite setLineText(int line, bool title, const QString &text);

private:
    QDomElement lineElement(int line) const;

    QDomDocument m_doc;
    QDomElement m_root;
    QDomElement m_seria;
    QDomElement m_group;
    QDomElement m_dataFields;
    QDomElement m_auth;
};

} // namespace quorel
