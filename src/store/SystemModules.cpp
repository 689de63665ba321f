/*
 * Reads the permission section of a module's configuration document and turns what it finds into
 * entries, roles and display cells. That section is the root's second-level Authentication
 * element, whose children are entries and whose grandchildren are their fields. A hand-written
 * scanner tries first and hands each entry on as views into the text. When it gives up,
 * QXmlStreamReader reads the document instead, with the same depth limit and the same
 * first-of-each-name rule. TSystemModules keeps the result for one document, evaluateSubjects
 * scans once for several subjects, and searchPermissions and loadEntryList pull documents from the
 * catalogue through a SqlComponent.
 */
#include "store/SystemModules.h"

#include "store/ConfigDocument.h"
#include "store/SqlComponent.h"
#include "store/Statements.h"

#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <utility>

namespace quorel {

namespace {

// Module types "2", "3" and "4" have their own root names; any other value, including "1" or an
// empty one, expects WorkFlowModule. getAuthentication and evaluateSubjects refuse a document
// whose root differs.
QString rootFor(const QString &moduleType)
{
    if (moduleType == QLatin1String("2"))
        return QStringLiteral("ReportModule");
    if (moduleType == QLatin1String("3"))
        return QStringLiteral("ChartModule");
    if (moduleType == QLatin1String("4"))
        return QStringLiteral("AddOnModule");
    return QStringLiteral("WorkFlowModule");
}

// Only readSection calls this, after fieldBit has matched the name, so for the names it passes the
// result is never null.
QString *entryField(PermissionEntry &e, QStringView name)
{
    if (name == QLatin1String("roleName"))
        return &e.roleName;
    if (name == QLatin1String("roleType"))
        return &e.roleType;
    if (name == QLatin1String("canAdd"))
        return &e.canAdd;
    if (name == QLatin1String("canView"))
        return &e.canView;
    if (name == QLatin1String("canModify"))
        return &e.canModify;
    if (name == QLatin1String("viewType"))
        return &e.viewType;
    if (name == QLatin1String("modifyType"))
        return &e.modifyType;
    return nullptr;
}

// The two readers of a document's permission section. The scanner covers every form the catalogue
// holds (declarations the program writes, comments, processing instructions, attributes,
// references, CDATA, any line ends) and reads entries as views into the text, so a search over
// thousands of documents allocates almost nothing; on anything else (a document type, namespaces,
// names beyond ASCII, characters XML forbids, any fault) it gives up and the stream reader decides.
// It therefore never accepts a text the reader would refuse, nor reads one differently.

// The text of one entry field: a view into the document while it is one plain run, a buffer once
// references, line ends or several pieces make it up.
class FieldText
{
public:
    // The buffer's storage is left in place, so the next entry that needs a buffer reuses it.
    void reset()
    {
        m_view = QStringView();
        m_inBuffer = false;
    }
    // Example: "a&amp;b" arrives as the view "a", then the character '&', which copies "a" into
    // the buffer, then "b" appended, giving "a&b". A field made of one plain run is never copied.
    void add(QStringView piece)
    {
        if (piece.isEmpty())
            return;
        if (m_inBuffer) {
            m_buffer.append(piece);
        } else if (m_view.isEmpty()) {
            m_view = piece;
        } else {
            toBuffer();
            m_buffer.append(piece);
        }
    }
    void add(char16_t c)
    {
        toBuffer();
        m_buffer.append(QChar(c));
    }
    // A view may point into the scanned document, so it is valid only while that text lives and
    // until the next reset.
    QStringView text() const { return m_inBuffer ? QStringView(m_buffer) : m_view; }

private:
    void toBuffer()
    {
        if (m_inBuffer)
            return;
        m_buffer.truncate(0);
        m_buffer.append(m_view);
        m_inBuffer = true;
    }

    QStringView m_view;
    QString m_buffer;
    bool m_inBuffer = false;
};

constexpr int kFields = 7;

// The index is both the slot in EntryFields and the bit in an entry's seen mask. toEntry and
// evaluateSubjects read the slots by these positions: f[0] is the role name and f[1] the role
// type.
int fieldBit(QStringView name)
{
    static const char16_t *const names[kFields] = {u"roleName",  u"roleType", u"canAdd",    u"canView",
                                                   u"canModify", u"viewType", u"modifyType"};
    for (int i = 0; i < kFields; ++i)
        if (name == QStringView(names[i]))
            return i;
    return -1;
}

// An entry as the scanner hands it on: its fields in the order of fieldBit, valid until the next.
using EntryFields = FieldText[kFields];

inline bool isBlank(char16_t u)
{
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r';
}

// Characters XML allows, bar surrogates: pairs are left to the reader.
inline bool isPlainChar(char16_t u)
{
    // Example: 0x0B and 0xFFFE fail, and so does any surrogate, so a character beyond the Basic
    // Multilingual Plane sends the whole document to the reader.
    return u >= 0x20 ? (u < 0xD800 || (u >= 0xE000 && u <= 0xFFFD)) : (u == u'\t' || u == u'\n' || u == u'\r');
}

class SectionScan
{
public:
    explicit SectionScan(QStringView text)
        : m_s(text)
        , m_n(text.size())
    {}

    // False when the scanner gives up. `entry` is called for each entry of the section.
    template<typename Sink> bool run(QString &root, bool &hasSection, Sink &&entry)
    {
        // A declaration is accepted only at the very start of the text. One that follows leading
        // blanks reaches instruction(), whose "xml" check gives up.
        if (m_s.startsWith(u"<?xml") && !declaration())
            return false;
        QVarLengthArray<QStringView, 16> open;
        bool rootDone = false;
        bool inSection = false;
        unsigned seen = 0;
        FieldText *field = nullptr;
        qsizetype fieldDepth = 0;
        // Outside every element only blanks may stand, before or after the root; inside an
        // element, text runs into the current field if one is open.
        while (m_i < m_n) {
            if (m_s[m_i] != u'<') {
                if (open.isEmpty()) {
                    if (!isBlank(m_s[m_i].unicode()))
                        return false;
                    ++m_i;
                } else if (!text(field)) {
                    return false;
                }
                continue;
            }
            if (++m_i >= m_n)
                return false;
            const char16_t next = m_s[m_i].unicode();
            // Comments may stand anywhere, CDATA only inside an element; any other "<!" makes the
            // scanner give up.
            if (next == u'!') {
                if (m_s.mid(m_i).startsWith(u"!--")) {
                    m_i += 3;
                    if (!comment())
                        return false;
                } else if (m_s.mid(m_i).startsWith(u"![CDATA[") && !open.isEmpty()) {
                    m_i += 8;
                    if (!cdata(field))
                        return false;
                } else {
                    return false; // a document type: its entities are the reader's business
                }
                continue;
            }
            if (next == u'?') {
                ++m_i;
                if (!instruction())
                    return false;
                continue;
            }
            if (next == u'/') {
                ++m_i;
                const QStringView name = readName();
                if (name.isEmpty() || open.isEmpty() || open.back() != name)
                    return false;
                skipBlanks();
                if (m_i >= m_n || m_s[m_i] != u'>')
                    return false;
                ++m_i;
                // The depth is taken before the pop, so it is the closing element's own depth: a
                // field closes at 4, an entry at 3 (handing its fields on), the section at 2 and
                // the root at 1.
                const qsizetype depth = open.size();
                open.pop_back();
                if (field && depth == fieldDepth)
                    field = nullptr;
                else if (depth == 3 && inSection)
                    entry(m_fields);
                else if (depth == 2 && inSection)
                    inSection = false;
                else if (depth == 1)
                    rootDone = true;
                continue;
            }
            const QStringView name = readName();
            // A second root element, after the first has closed, makes the scanner give up.
            if (name.isEmpty() || rootDone)
                return false;
            bool empty = false;
            if (!attributes(empty))
                return false;
            const qsizetype depth = open.size() + 1;
            // This is the same limit readSection applies, so neither reader accepts a document the
            // other would refuse as too deep.
            if (depth > kMaxDocumentDepth)
                return false;
            // A self-closed root, such as "<WorkFlowModule/>", ends the document at once.
            if (depth == 1) {
                root = name.toString();
                rootDone = empty;
            } else if (depth == 2 && !hasSection && name == u"Authentication") {
                // Only the first Authentication child of the root counts; a self-closed one marks
                // the section present with no entries.
                hasSection = true;
                inSection = !empty;
            } else if (depth == 3 && inSection) {
                // Any element at depth 3 is an entry, whatever its name; a self-closed one is
                // handed on straight away with every field empty.
                seen = 0;
                for (FieldText &f : m_fields)
                    f.reset();
                if (empty)
                    entry(m_fields);
            } else if (depth == 4 && inSection && !empty) {
                // The first child of each name counts, as a DOM lookup by name would.
                const int bit = fieldBit(name);
                if (bit >= 0 && !(seen & (1u << bit))) {
                    seen |= 1u << bit;
                    field = &m_fields[bit];
                    fieldDepth = depth;
                }
            } else if (depth == 4 && inSection) {
                // A self-closed field still uses up its name. In "<canAdd/><canAdd>true</canAdd>"
                // the value stays empty, which is also what readSection's path gives.
                const int bit = fieldBit(name);
                if (bit >= 0)
                    seen |= 1u << bit;
            }
            if (!empty)
                open.append(name);
        }
        // Comments, instructions and blanks after the root are allowed; the text counts only if
        // the root closed and nothing is left open.
        return rootDone && open.isEmpty();
    }

private:
    void skipBlanks()
    {
        while (m_i < m_n && isBlank(m_s[m_i].unicode()))
            ++m_i;
    }

    // ASCII names without a prefix only; anything else is left to the reader.
    QStringView readName()
    {
        const qsizetype start = m_i;
        while (m_i < m_n) {
            const char16_t u = m_s[m_i].unicode();
            const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
            const bool other = (u >= u'0' && u <= u'9') || u == u'-' || u == u'.';
            // A digit, "-" or "." may only follow the first character, so "1a" reads as an empty
            // name and the caller gives up.
            if (!letter && !(other && m_i > start))
                break;
            ++m_i;
        }
        // A name that runs into ":" or a non-ASCII character is refused whole, which leaves
        // prefixed and non-ASCII names to the reader.
        if (m_i < m_n && (m_s[m_i] == u':' || m_s[m_i].unicode() >= 0x80))
            return {};
        return m_s.mid(start, m_i - start);
    }

    // Only the declarations the program itself writes.
    bool declaration()
    {
        // The comparison is character for character: single quotes or other spacing fail, and the
        // reader takes the document.
        for (const char16_t *d :
             {u"<?xml version=\"1.0\"?>", u"<?xml version=\"1.0\" encoding=\"gb2312\"?>",
              u"<?xml version=\"1.0\" encoding=\"GB2312\"?>", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"}) {
            const QStringView v(d);
            if (m_s.startsWith(v)) {
                m_i += v.size();
                return true;
            }
        }
        return false;
    }

    // After "<!--": up to "-->", with no "--" before it.
    bool comment()
    {
        for (; m_i < m_n; ++m_i) {
            const char16_t u = m_s[m_i].unicode();
            // XML forbids "--" inside a comment, so "<!-- a -- b -->" makes the scanner give up.
            if (u == u'-' && m_i + 1 < m_n && m_s[m_i + 1] == u'-') {
                if (m_i + 2 >= m_n || m_s[m_i + 2] != u'>')
                    return false;
                m_i += 3;
                return true;
            }
            if (!isPlainChar(u))
                return false;
        }
        return false;
    }

    // After "<?": a target that is not "xml" in any case, then anything up to "?>".
    bool instruction()
    {
        const QStringView target = readName();
        // Targets that merely start with "xml", such as "xml-stylesheet", are given up as well.
        if (target.isEmpty() || target.startsWith(u"xml", Qt::CaseInsensitive))
            return false;
        // The target ends at a blank or at "?>" itself: "<?x?y ?>" is no instruction.
        if (m_i < m_n && !isBlank(m_s[m_i].unicode()) && !(m_s[m_i] == u'?' && m_i + 1 < m_n && m_s[m_i + 1] == u'>'))
            return false;
        for (; m_i < m_n; ++m_i) {
            const char16_t u = m_s[m_i].unicode();
            if (u == u'?' && m_i + 1 < m_n && m_s[m_i + 1] == u'>') {
                m_i += 2;
                return true;
            }
            if (!isPlainChar(u))
                return false;
        }
        return false;
    }

    // Line ends read as one "\n" in text and CDATA alike.
    void addRun(FieldText *field, qsizetype start, qsizetype end)
    {
        if (!field)
            return;
        qsizetype from = start;
        // Example: "a\r\nb" adds "a", then "\n", then "b", giving "a\nb"; a lone "\r" becomes "\n"
        // the same way.
        for (qsizetype k = start; k < end; ++k) {
            if (m_s[k] != u'\r')
                continue;
            field->add(m_s.mid(from, k - from));
            field->add(u'\n');
            if (k + 1 < end && m_s[k + 1] == u'\n')
                ++k;
            from = k + 1;
        }
        field->add(m_s.mid(from, end - from));
    }

    // Character data up to the next "<", references resolved.
    bool text(FieldText *field)
    {
        qsizetype start = m_i;
        bool cr = false;
        while (m_i < m_n) {
            const char16_t u = m_s[m_i].unicode();
            if (u == u'<')
                break;
            if (u == u'&') {
                // The run before the reference goes in first, so the pieces keep their order.
                // After the reference a new run starts and its carriage-return flag is cleared.
                addRun(field, start, m_i);
                cr = false;
                char16_t c = 0;
                if (!reference(c))
                    return false;
                if (field)
                    field->add(c);
                start = m_i;
                continue;
            }
            // A literal "]]>" is not allowed in character data.
            if (u == u']' && m_s.mid(m_i).startsWith(u"]]>"))
                return false;
            if (!isPlainChar(u))
                return false;
            cr = cr || u == u'\r';
            ++m_i;
        }
        // Only a run that held a carriage return needs addRun's splitting; any other run is added
        // as a single view.
        if (cr || !field)
            addRun(field, start, m_i);
        else
            field->add(m_s.mid(start, m_i - start));
        return true;
    }

    // After "<![CDATA[": up to "]]>".
    bool cdata(FieldText *field)
    {
        const qsizetype start = m_i;
        for (; m_i < m_n; ++m_i) {
            const char16_t u = m_s[m_i].unicode();
            if (u == u']' && m_s.mid(m_i).startsWith(u"]]>")) {
                addRun(field, start, m_i);
                m_i += 3;
                return true;
            }
            if (!isPlainChar(u))
                return false;
        }
        return false;
    }

    // At "&": a predefined entity or a character reference within the plane the scanner handles.
    bool reference(char16_t &c)
    {
        ++m_i;
        // The limit of eight characters before ";" bounds the digits: "#x" leaves six hex digits
        // and "#" seven decimal ones, so v cannot overflow before the 0xFFFF test. "&;" gives an
        // empty name and the scanner gives up.
        const qsizetype semi = m_s.indexOf(u';', m_i);
        if (semi < 0 || semi - m_i > 8)
            return false;
        const QStringView ref = m_s.mid(m_i, semi - m_i);
        m_i = semi + 1;
        if (ref == u"amp")
            c = u'&';
        else if (ref == u"lt")
            c = u'<';
        else if (ref == u"gt")
            c = u'>';
        else if (ref == u"quot")
            c = u'"';
        else if (ref == u"apos")
            c = u'\'';
        else if (ref.startsWith(u'#') && ref.size() > 1) {
            // Only a lowercase "x" marks hexadecimal, so "&#X41;" fails when it reads "X" as a
            // digit.
            const bool hex = ref[1] == u'x';
            const QStringView digits = ref.mid(hex ? 2 : 1);
            if (digits.isEmpty())
                return false;
            char32_t v = 0;
            for (QChar d : digits) {
                const char16_t u = d.unicode();
                int k = -1;
                if (u >= u'0' && u <= u'9')
                    k = u - u'0';
                else if (hex && u >= u'a' && u <= u'f')
                    k = u - u'a' + 10;
                else if (hex && u >= u'A' && u <= u'F')
                    k = u - u'A' + 10;
                if (k < 0)
                    return false;
                v = v * (hex ? 16 : 10) + char32_t(k);
            }
            // Example: "&#x4E2D;" gives 0x4E2D, while "&#x1F600;" exceeds 0xFFFF and goes to the
            // reader.
            if (v > 0xFFFF || !isPlainChar(char16_t(v)))
                return false;
            c = char16_t(v);
        } else {
            return false;
        }
        return true;
    }

    // After an element's name: its attributes, checked and skipped, up to ">" or "/>".
    bool attributes(bool &empty)
    {
        // These are the names seen so far on this element; a repeated one makes the scanner give
        // up.
        QVarLengthArray<QStringView, 4> names;
        for (;;) {
            const qsizetype before = m_i;
            skipBlanks();
            if (m_i >= m_n)
                return false;
            if (m_s[m_i] == u'>') {
                ++m_i;
                return true;
            }
            if (m_s[m_i] == u'/') {
                if (m_i + 1 >= m_n || m_s[m_i + 1] != u'>')
                    return false;
                m_i += 2;
                empty = true;
                return true;
            }
            // Attributes must be separated by blanks: in "a='1'b='2'" nothing was skipped before
            // "b", so the scanner gives up.
            if (m_i == before)
                return false;
            const QStringView name = readName();
            // Names starting with "xmlns" declare namespaces, which the scanner leaves to the
            // reader.
            if (name.isEmpty() || name.startsWith(u"xmlns") || names.contains(name))
                return false;
            names.append(name);
            skipBlanks();
            if (m_i >= m_n || m_s[m_i] != u'=')
                return false;
            ++m_i;
            skipBlanks();
            if (m_i >= m_n || (m_s[m_i] != u'"' && m_s[m_i] != u'\''))
                return false;
            const QChar quote = m_s[m_i++];
            while (m_i < m_n && m_s[m_i] != quote) {
                const char16_t u = m_s[m_i].unicode();
                if (u == u'<' || !isPlainChar(u))
                    return false;
                if (u == u'&') {
                    char16_t c = 0;
                    if (!reference(c))
                        return false;
                } else {
                    ++m_i;
                }
            }
            if (m_i >= m_n)
                return false;
            ++m_i;
        }
    }

    QStringView m_s;
    qsizetype m_n;
    qsizetype m_i = 0;
    EntryFields m_fields;
};

PermissionEntry toEntry(const EntryFields &f)
{
    // Copies each field out of its view, in fieldBit's order, into a PermissionEntry that owns its
    // text.
    return {f[0].text().toString(), f[1].text().toString(), f[2].text().toString(), f[3].text().toString(),
            f[4].text().toString(), f[5].text().toString(), f[6].text().toString()};
}

QString textOf(const SqlComponent *ds, const char *field)
{
    // A field missing from the result gives an empty string, through value()'s empty variant.
    return ds->value(QLatin1String(field)).toString();
}

} // namespace

namespace detail {

std::optional<SectionContent> scanSection(QStringView text)
{
    // On success the scanner has filled root, hasSection and entries, and readable records that it
    // finished.
    SectionContent out;
    if (!SectionScan(text).run(out.root, out.hasSection, [&](const EntryFields &f) { out.entries.append(toEntry(f)); }))
        return std::nullopt;
    out.readable = true;
    return out;
}

SectionContent readSection(const QString &text)
{
    SectionContent out;
    // One pass over the tokens, so that the depth is known: a document the editors refuse as
    // too deep is no more readable here.
    QXmlStreamReader xml(text);
    // depth counts the open elements; field points into entry while a field element is open.
    int depth = 0;
    bool inSection = false;
    PermissionEntry entry;
    unsigned seen = 0;
    QString *field = nullptr;
    bool tooDeep = false;
    while (!xml.atEnd() && !tooDeep) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Reading stops at once, and the result is then dropped as unreadable.
            if (++depth > kMaxDocumentDepth) {
                tooDeep = true;
                break;
            }
            if (depth == 1) {
                out.root = xml.name().toString();
            } else if (depth == 2 && !out.hasSection && xml.name() == QLatin1String("Authentication")) {
                // As in the scanner, only the first Authentication child counts.
                out.hasSection = inSection = true;
            } else if (depth == 3 && inSection) {
                entry = PermissionEntry();
                seen = 0;
            } else if (depth == 4 && inSection) {
                const int bit = fieldBit(xml.name());
                // This is the scanner's first-of-each-name rule, with the same bits.
                if (bit >= 0 && !(seen & (1u << bit))) {
                    seen |= 1u << bit;
                    field = entryField(entry, xml.name());
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // Here depth still counts the closing element; it drops only after these checks.
            if (depth == 4)
                field = nullptr;
            else if (depth == 3 && inSection)
                out.entries.append(std::exchange(entry, PermissionEntry()));
            else if (depth == 2)
                inSection = false;
            --depth;
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            // A field's text includes the text of elements inside it.
            if (field)
                field->append(xml.text());
            break;
        default:
            break;
        }
    }
    // A reading error or excessive depth keeps the root but drops the section and any entries
    // already read, so a partial section is never used.
    out.readable = !tooDeep && !xml.hasError();
    if (!out.readable) {
        out.hasSection = false;
        out.entries.clear();
    }
    return out;
}

} // namespace detail

TSystemModules::TSystemModules(const QString &text)
{
    // The reader runs only when the scanner gives up, and the scanner never reads a text
    // differently, so m_content is the same either way.
    std::optional<SectionContent> read = detail::scanSection(text);
    m_content = read ? std::move(*read) : detail::readSection(text);
}

std::optional<QVector<PermissionEntry>> TSystemModules::getAuthentication(const QString &moduleType) const
{
    // Example: module type "2" needs a ReportModule root. A section that is present but empty
    // gives an empty vector, not nullopt.
    if (!m_content.readable || !m_content.hasSection || m_content.root != rootFor(moduleType))
        return std::nullopt;
    return m_content.entries;
}

namespace viewer {

QString rightMark(const QString &value)
{
    // The comparison is exact and case-sensitive, so "True" or " true" shows the same mark as a
    // missing value.
    if (value == QLatin1String("true"))
        return QStringLiteral("√");
    if (value == QLatin1String("false"))
        return QStringLiteral("×");
    return QStringLiteral("无");
}

QString rangeText(const QString &value)
{
    // Codes "1" to "4" have texts; any other value, including an empty one, shows the same none
    // text that rightMark gives.
    if (value == QLatin1String("1"))
        return QStringLiteral("本人");
    if (value == QLatin1String("2"))
        return QStringLiteral("全部门");
    if (value == QLatin1String("3"))
        return QStringLiteral("全公司");
    if (value == QLatin1String("4"))
        return QStringLiteral("隶属");
    return QStringLiteral("无");
}

QString roleTypeText(const QString &value)
{
    if (value == QLatin1String("1"))
        return QStringLiteral("按岗位");
    if (value == QLatin1String("2"))
        return QStringLiteral("按部门");
    if (value == QLatin1String("3"))
        return QStringLiteral("按个人");
    return QStringLiteral("无");
}

QString moduleTypeText(const QString &value)
{
    if (value == QLatin1String("1"))
        return QStringLiteral("工作流");
    if (value == QLatin1String("2"))
        return QStringLiteral("报表");
    if (value == QLatin1String("3"))
        return QStringLiteral("图表");
    if (value == QLatin1String("4"))
        return QStringLiteral("自定义模块");
    return QStringLiteral("未知");
}

QString moduleListTypeText(const QString &value)
{
    // Type "2" has its own list text; "1", "3" and "4" reuse moduleTypeText, and any other value
    // is shown as it stands.
    if (value == QLatin1String("2"))
        return QStringLiteral("文字报表");
    return value == QLatin1String("1") || value == QLatin1String("3") || value == QLatin1String("4")
               ? moduleTypeText(value)
               : value;
}

QString moduleListAuthText(const QString &value)
{
    if (value == QLatin1String("0"))
        return QStringLiteral("不验证");
    if (value == QLatin1String("1"))
        return QStringLiteral("验证");
    return value;
}

} // namespace viewer

using namespace viewer;

Roles evaluateSubject(const TSystemModules &doc, const QString &moduleType, const QString &subjectType,
                      const QString &subjectName)
{
    const auto section = doc.getAuthentication(moduleType);
    if (!section)
        return {};
    // Both sides are trimmed before comparing, and the first entry matching both type and name
    // wins. No match, or no usable section, gives default Roles.
    const QString type = subjectType.trimmed();
    const QString name = subjectName.trimmed();
    for (const PermissionEntry &e : *section) {
        if (e.roleType.trimmed() == type && e.roleName.trimmed() == name)
            return {e.canAdd, e.canView, e.canModify, e.viewType, e.modifyType};
    }
    return {};
}

Roles evaluateSubject(const QString &moduleType, const QString &documentText, const QString &subjectType,
                      const QString &subjectName)
{
    // The document is parsed afresh on every call; evaluateSubjects serves several subjects of one
    // document in a single pass.
    return evaluateSubject(TSystemModules(documentText), moduleType, subjectType, subjectName);
}

bool isUnassigned(const Roles &r)
{
    // True only when each of the five texts is the none text: every right other than exactly
    // "true" or "false", and both ranges outside "1" to "4". A single canAdd of "false" already
    // gives "×" and makes the subject assigned.
    const QString joined = rightMark(r.canAdd).trimmed() + rightMark(r.canView).trimmed() +
                           rightMark(r.canModify).trimmed() + rangeText(r.viewType).trimmed() +
                           rangeText(r.modifyType).trimmed();
    return joined == QStringLiteral("无无无无无");
}

QStringList rightCells(const QString &canAdd, const QString &canView, const QString &canModify, const QString &viewType,
                       const QString &modifyType)
{
    // A range cell depends on its right: "true" shows the range text, "false" the no-right text,
    // and anything else leaves the cell empty. Example: canView "true" with viewType "2" shows
    // rangeText("2").
    auto range = [](const QString &right, const QString &type) {
        if (right == QLatin1String("true"))
            return rangeText(type);
        if (right == QLatin1String("false"))
            return QStringLiteral("无权");
        return QString();
    };
    return {rightMark(canAdd), rightMark(canView), rightMark(canModify), range(canView, viewType),
            range(canModify, modifyType)};
}

QStringList SubjectRow::cells() const
{
    // There are ten cells either way: five describing the module and subject, then five of rights,
    // or five blanks for a module without authentication.
    QStringList c{name.trimmed(), title.trimmed(), authenticated ? QStringLiteral("验证") : QStringLiteral("不验证"),
                  moduleTypeText(moduleType).trimmed(), subjectName.trimmed()};
    if (authenticated)
        c += rightCells(roles.canAdd, roles.canView, roles.canModify, roles.viewType, roles.modifyType);
    else
        c += QStringList(5, QString());
    return c;
}

QVector<Roles> evaluateSubjects(const QString &moduleType, const QString &documentText,
                                const QVector<QPair<QString, QString>> &subjects, bool *readable)
{
    // Each slot keeps default Roles until its subject is found.
    QVector<Roles> out(subjects.size());
    QVarLengthArray<QPair<QString, QString>, 4> wanted;
    for (const auto &[type, name] : subjects)
        wanted.append({type.trimmed(), name.trimmed()});
    QVarLengthArray<bool, 4> found(wanted.size(), false);
    qsizetype left = wanted.size();
    QString root;
    bool hasSection = false;
    // Only the entries of the subjects become texts; the others are looked at in place.
    const auto match = [&](const EntryFields &f) {
        // Once every subject is found, later entries are passed over without even being trimmed.
        if (left == 0)
            return;
        const QStringView type = f[1].text().trimmed();
        const QStringView name = f[0].text().trimmed();
        // The loop does not stop at the first hit, so a subject listed twice fills both slots from
        // the same entry; a subject already found keeps its first entry.
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            if (found[i] || type != wanted[i].first || name != wanted[i].second)
                continue;
            found[i] = true;
            --left;
            out[i] = {f[2].text().toString(), f[3].text().toString(), f[4].text().toString(), f[5].text().toString(),
                      f[6].text().toString()};
        }
    };
    if (SectionScan(documentText).run(root, hasSection, match)) {
        if (readable)
            *readable = true;
        // The root is checked only after the scan, so matches made under the root of another
        // module type are cleared here.
        if (!hasSection || root != rootFor(moduleType))
            out.fill(Roles());
        return out;
    }
    // The scanner gave up, so every slot is recomputed through the stream reader; any match the
    // scanner made before giving up is overwritten.
    const TSystemModules doc(documentText);
    if (readable)
        *readable = doc.readable();
    for (qsizetype i = 0; i < subjects.size(); ++i)
        out[i] = evaluateSubject(doc, moduleType, subjects[i].first, subjects[i].second);
    return out;
}

PermissionSearch searchPermissions(SqlComponent *ds, const PermissionQuery &q,
                                   const std::function<void(int, int)> &progress)
{
    PermissionSearch out;
    ds->setCommandText(QString::fromUtf8(sql::permissionModulesByTitle));
    ds->setParam(QStringLiteral("a"), QString(QLatin1Char('%') + q.titleText.trimmed() + QLatin1Char('%')));

    // The levels of "多个记录", broadest first.
    QVector<QPair<QString, QString>> levels;
    // Example: subjectType "3" gives ("2", dept), ("1", post), ("3", subjectName); type "1" gives
    // the department level and ("1", subjectName); type "2" gives a single department level named
    // by subjectName.
    if (q.multiple) {
        levels.append({QStringLiteral("2"), q.dept});
        if (q.subjectType == QLatin1String("1") || q.subjectType == QLatin1String("3"))
            levels.append({QStringLiteral("1"), q.subjectType == QLatin1String("1") ? q.subjectName : q.post});
        if (q.subjectType == QLatin1String("3"))
            levels.append({QStringLiteral("3"), q.subjectName});
        if (q.subjectType == QLatin1String("2"))
            levels.first().second = q.subjectName;
    } else {
        levels.append({q.subjectType, q.subjectName});
    }

    // Forward only, one document at a time: a catalogue of 100,000 modules is never held whole.
    int done = 0;
    int fields[5] = {-1, -1, -1, -1, -1};
    const auto row = [&] {
        // Field positions and the reservation wait for the first row, when the fields are known
        // and recordCount() still holds the pre-counted total.
        if (done == 0) {
            const char *names[5] = {"name", "Title", "ModuleType", "AuthType", "Configuration"};
            for (int i = 0; i < 5; ++i)
                fields[i] = ds->fields().indexOf(QLatin1String(names[i]));
            out.rows.reserve(ds->recordCount() * (q.multiple ? int(levels.size()) : 1));
        }
        SubjectRow r;
        r.name = ds->value(fields[0]).toString();
        r.title = ds->value(fields[1]).toString();
        r.moduleType = ds->value(fields[2]).toString();
        // Only an AuthType of exactly "1" counts as authenticated.
        r.authenticated = ds->value(fields[3]).toString() == QLatin1String("1");
        // A module without authentication yields one row, whatever the levels, carrying the
        // searched subject's name and default roles.
        if (!r.authenticated) {
            r.subjectName = q.subjectName;
            out.rows.append(r);
        } else {
            bool readable = false;
            const QVector<Roles> roles =
                evaluateSubjects(r.moduleType, ds->value(fields[4]).toString(), levels, &readable);
            // This counts once per module whose document the stream reader also refused.
            if (!readable)
                ++out.unreadable;
            for (qsizetype i = 0; i < levels.size(); ++i) {
                r.subjectName = levels[i].second;
                r.roles = roles[i];
                if (!(q.hideUnassigned && isUnassigned(r.roles)))
                    out.rows.append(r);
            }
        }
        ++done;
        // progress gets the number of modules done so far and the pre-counted total.
        if (progress)
            progress(done, ds->recordCount());
    };
    if (!ds->openForward(row)) {
        out.error = ds->lastError();
        return out;
    }
    out.ok = true;
    // After the walk, recordCount() is the number of rows fetched, which may differ from the
    // pre-count.
    out.modules = ds->recordCount();
    return out;
}

EntryList loadEntryList(SqlComponent *ds, const QString &moduleName)
{
    EntryList out;
    ds->setCommandText(QString::fromUtf8(sql::permissionModuleByName));
    ds->setParam(QStringLiteral("a"), moduleName.trimmed());
    // A failed open returns out as constructed, with the error left in ds->lastError().
    if (!ds->open())
        return out;
    if (ds->isEmpty()) {
        out.status = EntryList::NotFound;
        return out;
    }
    ds->setCurrentRow(0);
    out.title = textOf(ds, "Title");
    out.moduleType = textOf(ds, "ModuleType");
    // The text is trimmed first: with a blank before the declaration the scanner gives up, because
    // its "<?xml" check needs the very start of the text.
    const TSystemModules doc(textOf(ds, "Configuration").trimmed());
    const auto section = doc.getAuthentication(out.moduleType);
    // An unreadable document and one with no section for this module type, a mismatched root
    // included, both count as bad.
    if (!doc.readable() || !section) {
        out.status = EntryList::BadDocument;
        return out;
    }
    out.entries = *section;
    out.status = EntryList::Listed;
    return out;
}

QStringList entryCells(const QString &moduleName, const QString &title, const PermissionEntry &e)
{
    // The cells are the role name untrimmed and the role type as its text, followed by the five
    // rights cells.
    return QStringList{moduleName.trimmed(), title.trimmed(), e.roleName, roleTypeText(e.roleType)} +
           rightCells(e.canAdd, e.canView, e.canModify, e.viewType, e.modifyType);
}

} // namespace quorel
