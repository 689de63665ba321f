/*
 * Reads and writes a chart module's document in place. setDocument caches the series, group,
 * data-field and permission elements, and the six field lines map onto them by index. A value or
 * line text is written only after isXmlSafeText accepts it. setLineText finds its target by child
 * position, so a line still missing its fieldName or title gives NoTarget until completeLines has
 * appended them.
 */
#include "editors/model/ChartModuleModel.h"

#include "store/ConfigDocument.h"
#include "store/codes.h"

namespace quorel {

namespace {
// The k-th child element (from 0); null when there are fewer.
QDomElement childElementAt(const QDomElement &parent, int k)
{
    // The loop stops early at null. For example, k=3 on a parent with two child elements returns a
    // null element.
    QDomElement e = parent.firstChildElement();
    for (int i = 0; i < k && !e.isNull(); ++i)
        e = e.nextSiblingElement();
    return e;
}

int childElementCount(const QDomElement &parent)
{
    int n = 0;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        ++n;
    return n;
}

void setElementText(QDomElement element, const QString &text)
{
    // Every child goes, nested elements included, so the element ends up holding only the new
    // text. An empty text leaves it with no children at all.
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
    if (!text.isEmpty())
        element.appendChild(element.ownerDocument().createTextNode(text));
}
} // namespace

void ChartModuleModel::setDocument(QDomDocument doc, QDomElement root)
{
    m_doc = doc;
    m_root = root;
    m_seria = findSection(m_root, QStringLiteral("Seria-Field"));
    m_group = findSection(m_root, QStringLiteral("Group-Field"));
    m_dataFields = findSection(m_root, QStringLiteral("Data-Fields"));
    m_auth = findSection(m_root, QStringLiteral("Authentication"));
}

bool ChartModuleModel::setText(const QString &text)
{
    ParsedDocument parsed = parseConfiguration(text, ChartModule);
    if (!parsed.ok())
        return false;
    setDocument(parsed.doc, parsed.root);
    return true;
}

QString ChartModuleModel::text() const
{
    return serializeDocument(m_doc);
}

QString ChartModuleModel::value(const QString &element)
{
    return findSection(m_root, element).text();
}

bool ChartModuleModel::setValue(const QString &element, const QString &text)
{
    if (!isXmlSafeText(text))
        return false;
    setElementText(findSection(m_root, element), text);
    return true;
}

void ChartModuleModel::completeLines()
{
    for (int line = 0; line < kLineCount; ++line) {
        const int k = line - kGroupLine;
        if (k >= 1 && childElementCount(m_dataFields) < k)
            m_dataFields.appendChild(m_doc.createElement(QStringLiteral("Data-Field")));
        QDomElement e = lineElement(line);
        // Called only for its side effect of appending a missing fieldName or title; the returned
        // text is dropped.
        getPropertyDef(e, QStringLiteral("fieldName"), QString());
        getPropertyDef(e, QStringLiteral("title"), QString());
    }
}

QDomElement ChartModuleModel::lineElement(int line) const
{
    if (line == kSeriaLine)
        return m_seria;
    if (line == kGroupLine)
        return m_group;
    if (line < 0 || line >= kLineCount)
        return {};
    return childElementAt(m_dataFields, line - 2);
}

QString ChartModuleModel::lineField(int line) const
{
    return lineElement(line).firstChildElement(QStringLiteral("fieldName")).text();
}

QString ChartModuleModel::lineTitle(int line) const
{
    return lineElement(line).firstChildElement(QStringLiteral("title")).text();
}

ChartModuleModel::LineWrite ChartModuleModel::setLineText(int line, bool title, const QString &text)
{
    // Position 1 is the title and position 0 the field name. An out-of-range line gives a null
    // parent, and so a null target.
    const QDomElement target = childElementAt(lineElement(line), title ? 1 : 0);
    if (target.isNull())
        return LineWrite::NoTarget;
    // Checked after the target, so a missing line reports NoTarget even when the text is also
    // unsafe.
    if (!isXmlSafeText(text))
        return LineWrite::Unsafe;
    setElementText(target, text);
    return LineWrite::Written;
}

} // namespace quorel
