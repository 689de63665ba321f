/*
 * Edits a report module's document in place. The children of Data are the columns, numbered from
 * 1. Every read of a column value goes through the kColumn table, so a missing value is written
 * into the column with its default. addColumn and modifyColumn first pass checkColumn, then write
 * all six values by element name with WriteChildText. The header, size and statement are written
 * the same way, while property reads without creating anything.
 */
#include "editors/model/ReportModuleModel.h"

#include "store/ConfigDocument.h"
#include "store/codes.h"

#include <iterator>

namespace quorel {

namespace {
struct ColumnValue
{
    const char *element;
    const char *defaultText;
};
// A column's values in the order they are written and the grid shows them.
const ColumnValue kColumn[] = {
    {"fieldName", "#"},   {"title", "#"},    {"width", "100"},
    {"fontName", "宋体"}, {"fontSize", "9"}, {"displaySum", "false"},
};
// The write loops and columnTexts index by this count, and valuesOf must list its values in the
// same order as kColumn.
constexpr int kValues = int(std::size(kColumn));

QString columnValue(QDomElement column, int i)
{
    // getPropertyDef appends a missing child holding the default, so even the const readers below
    // can change the document.
    return getPropertyDef(column, QLatin1String(kColumn[i].element), QString::fromUtf8(kColumn[i].defaultText));
}

QStringList valuesOf(const ReportColumn &c)
{
    // displaySum becomes the literal text true or false, the same form as its stored default.
    return {c.fieldName, c.title,    c.width,
            c.fontName,  c.fontSize, c.displaySum ? QStringLiteral("true") : QStringLiteral("false")};
}
} // namespace

void ReportModuleModel::setDocument(QDomDocument doc, QDomElement root)
{
    m_doc = doc;
    m_root = root;
    m_data = findSection(m_root, QStringLiteral("Data"));
}

bool ReportModuleModel::setText(const QString &text)
{
    ParsedDocument parsed = parseConfiguration(text, ReportModule);
    if (!parsed.ok())
        return false;
    setDocument(parsed.doc, parsed.root);
    return true;
}

QString ReportModuleModel::text() const
{
    return serializeDocument(m_doc);
}

int ReportModuleModel::completeColumns()
{
    // childNodes is a live list: removing a child shifts the later ones down, so i stays put and n
    // shrinks. For example, with three children and the second empty, i=0 is kept, i=1 is removed
    // (n becomes 2), and i=1 is then the old third child.
    QDomNodeList children = m_data.childNodes();
    int n = children.count();
    int i = 0;
    while (i < n) {
        QDomNode child = children.at(i);
        // A child with no child nodes holds no values, whatever its name, and is dropped.
        if (!child.hasChildNodes()) {
            m_data.removeChild(child);
            --n;
            continue;
        }
        for (int v = 0; v < kValues; ++v)
            columnValue(child.toElement(), v);
        ++i;
    }
    return n;
}

int ReportModuleModel::columnCount() const
{
    // Counts every child node, so a non-element child still takes an entry number; columnElement
    // then returns a null element for it.
    return m_data.childNodes().count();
}

QDomElement ReportModuleModel::columnElement(int n) const
{
    // n is 1-based: n=1 is the first child. Zero and anything past the count give a null element.
    if (n < 1 || n > columnCount())
        return {};
    return m_data.childNodes().at(n - 1).toElement();
}

ReportColumn ReportModuleModel::column(int n) const
{
    const QDomElement e = columnElement(n);
    // The same defaults as kColumn, built directly because there is no element to write them into.
    if (e.isNull())
        return {QStringLiteral("#"),       QStringLiteral("#"), QStringLiteral("100"),
                QString::fromUtf8("宋体"), QStringLiteral("9"), false};
    ReportColumn c;
    c.fieldName = columnValue(e, 0);
    c.title = columnValue(e, 1);
    c.width = columnValue(e, 2);
    c.fontName = columnValue(e, 3);
    c.fontSize = columnValue(e, 4);
    c.displaySum = readsAsTrue(columnValue(e, 5));
    return c;
}

QStringList ReportModuleModel::columnTexts(int n) const
{
    const QDomElement e = columnElement(n);
    if (e.isNull())
        return {};
    return columnTexts(e);
}

QStringList ReportModuleModel::columnTexts(QDomElement column)
{
    QStringList texts;
    for (int i = 0; i < kValues; ++i)
        texts << columnValue(column, i);
    // Only the last value, displaySum, is turned into a mark; the other five stay as stored.
    texts.last() = readsAsTrue(texts.last()) ? QStringLiteral("√") : QStringLiteral("×");
    return texts;
}

ReportModuleModel::Result ReportModuleModel::checkColumn(const ReportColumn &column) const
{
    // The checks run in this order, so a column missing both its field name and its title reports
    // NoFieldName.
    if (column.fieldName.isEmpty())
        return Result::NoFieldName;
    if (column.title.isEmpty())
        return Result::NoTitle;
    for (const QString &value : valuesOf(column))
        if (!isXmlSafeText(value))
            return Result::Unsafe;
    return Result::Done;
}

ReportModuleModel::Result ReportModuleModel::addColumn(const ReportColumn &column)
{
    const Result checked = checkColumn(column);
    if (checked != Result::Done)
        return checked;
    QDomElement e = m_doc.createElement(QStringLiteral("Data-Field"));
    // Appended after the last child, so the new column becomes entry columnCount().
    m_data.appendChild(e);
    const QStringList values = valuesOf(column);
    for (int i = 0; i < kValues; ++i)
        WriteChildText(e, QLatin1String(kColumn[i].element), values[i]);
    return Result::Done;
}

ReportModuleModel::Result ReportModuleModel::modifyColumn(int n, const ReportColumn &column)
{
    // The column is checked before the entry is looked up, so an invalid column on a missing entry
    // reports the column's problem, not NoEntry.
    const Result checked = checkColumn(column);
    if (checked != Result::Done)
        return checked;
    QDomElement e = columnElement(n);
    if (e.isNull())
        return Result::NoEntry;
    const QStringList values = valuesOf(column);
    for (int i = 0; i < kValues; ++i)
        WriteChildText(e, QLatin1String(kColumn[i].element), values[i]);
    return Result::Done;
}

ReportModuleModel::Result ReportModuleModel::deleteColumn(int n)
{
    if (n < 1 || n > columnCount())
        return Result::NoEntry;
    // Uses the same 1-based position as columnElement, so any child node can be removed, not only
    // Data-Field elements.
    m_data.removeChild(m_data.childNodes().at(n - 1));
    return Result::Done;
}

QString ReportModuleModel::property(const QString &element) const
{
    return findSectionReadOnly(m_root, element).text();
}

bool ReportModuleModel::setHeaderAndSize(const QString &header, const QString &width, const QString &height)
{
    bool written = true;
    // All three writes are attempted even after a refusal, and &= keeps false once any of them
    // fails. For example, a refused width still writes the header and the height, and the method
    // returns false.
    written &= WriteChildText(m_root, QStringLiteral("reportHeader"), header);
    written &= WriteChildText(m_root, QStringLiteral("width"), width);
    written &= WriteChildText(m_root, QStringLiteral("height"), height);
    return written;
}

bool ReportModuleModel::setSelectSql(const QString &sql)
{
    return WriteChildText(m_root, QStringLiteral("selectSQL"), sql);
}

QDomElement ReportModuleModel::authentication()
{
    return findSection(m_root, QStringLiteral("Authentication"));
}

} // namespace quorel
