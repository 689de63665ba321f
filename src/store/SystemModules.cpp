#include "store/SystemModules.h"

#include "store/ConfigDocument.h"
#include "store/SqlComponent.h"
#include "store/Statements.h"

#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <utility>

namespace quorel {

namespace {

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

// A scanner for the plain documents the editors write: elements without attributes, text
// without references, CDATA, comments or carriage returns. On anything else, and on any fault,
// it gives up and the full reader decides; so it never accepts a text the reader would refuse.
class PlainScan
{
public:
    explicit PlainScan(QStringView text)
        : m_s(text)
    {}

    bool run(QString &root, bool &hasSection, QVector<PermissionEntry> &entries)
    {
        // A declaration stands first, before any blank.
        if (m_s.startsWith(u"<?") && !declaration())
            return false;
        QVarLengthArray<QStringView, 16> open;
        bool rootDone = false;
        bool inSection = false;
        PermissionEntry entry;
        unsigned seen = 0;
        QString *field = nullptr;
        const qsizetype n = m_s.size();
        while (m_i < n) {
            const QChar c = m_s[m_i];
            if (c != u'<') {
                const qsizetype start = m_i;
                while (m_i < n && m_s[m_i] != u'<') {
                    const char16_t u = m_s[m_i].unicode();
                    if (u == u'&' || u == u']' || u == u'\r' || (u < 0x20 && u != u'\t' && u != u'\n') ||
                        (u >= 0xD800 && u <= 0xDFFF) || u >= 0xFFFE)
                        return false;
                    if (open.isEmpty() && u != u' ' && u != u'\t' && u != u'\n')
                        return false;
                    ++m_i;
                }
                if (field)
                    field->append(m_s.mid(start, m_i - start));
                continue;
            }
            ++m_i;
            if (m_i >= n)
                return false;
            if (m_s[m_i] == u'/') {
                ++m_i;
                const QStringView name = readName();
                if (name.isEmpty() || m_i >= n || m_s[m_i] != u'>' || open.isEmpty() || open.back() != name)
                    return false;
                ++m_i;
                const qsizetype depth = open.size();
                open.pop_back();
                if (depth == 4 && field)
                    field = nullptr;
                else if (depth == 3 && inSection)
                    entries.append(std::exchange(entry, PermissionEntry()));
                else if (depth == 2 && inSection)
                    inSection = false;
                else if (depth == 1)
                    rootDone = true;
                continue;
            }
            const QStringView name = readName();
            if (name.isEmpty() || m_i >= n || rootDone)
                return false;
            bool empty = false;
            if (m_s[m_i] == u'/') {
                empty = true;
                ++m_i;
            }
            if (m_i >= n || m_s[m_i] != u'>')
                return false;
            ++m_i;
            const qsizetype depth = open.size() + 1;
            if (field) // a rights field holding elements: the reader's text rules apply
                return false;
            if (depth > kMaxDocumentDepth)
                return false;
            if (depth == 1) {
                root = name.toString();
            } else if (depth == 2 && !hasSection && name == u"Authentication") {
                hasSection = true;
                inSection = !empty;
            } else if (depth == 3 && inSection) {
                seen = 0;
                if (empty)
                    entries.append(PermissionEntry());
            } else if (depth == 4 && inSection) {
                const int bit = fieldBit(name);
                if (bit >= 0 && !(seen & (1u << bit))) {
                    seen |= 1u << bit;
                    field = entryField(entry, name);
                    if (empty)
                        field = nullptr;
                }
            }
            if (empty) {
                if (depth == 1)
                    rootDone = true;
            } else {
                open.append(name);
            }
        }
        return rootDone && open.isEmpty();
    }

    static int fieldBit(QStringView name)
    {
        static const char16_t *const names[] = {u"roleName",  u"roleType", u"canAdd",    u"canView",
                                                u"canModify", u"viewType", u"modifyType"};
        for (int i = 0; i < 7; ++i)
            if (name == QStringView(names[i]))
                return i;
        return -1;
    }

private:
    void skipBlanks()
    {
        while (m_i < m_s.size() && (m_s[m_i] == u' ' || m_s[m_i] == u'\t' || m_s[m_i] == u'\n'))
            ++m_i;
    }

    // ASCII names without a prefix only.
    QStringView readName()
    {
        const qsizetype start = m_i;
        while (m_i < m_s.size()) {
            const char16_t u = m_s[m_i].unicode();
            const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
            const bool other = (u >= u'0' && u <= u'9') || u == u'-' || u == u'.';
            if (!letter && !(other && m_i > start))
                break;
            ++m_i;
        }
        return m_s.mid(start, m_i - start);
    }

    // Only the declarations the program itself writes.
    bool declaration()
    {
        for (const char16_t *d :
             {u"<?xml version=\"1.0\"?>", u"<?xml version=\"1.0\" encoding=\"gb2312\"?>",
              u"<?xml version=\"1.0\" encoding=\"GB2312\"?>", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"}) {
            const QStringView v(d);
            if (m_s.mid(m_i).startsWith(v)) {
                m_i += v.size();
                skipBlanks();
                return true;
            }
        }
        return false;
    }

    QStringView m_s;
    qsizetype m_i = 0;
};

QString textOf(const SqlComponent *ds, const char *field)
{
    return ds->value(QLatin1String(field)).toString();
}

} // namespace

TSystemModules::TSystemModules(const QString &text)
{
    if (PlainScan(text).run(m_root, m_hasSection, m_entries)) {
        m_readable = true;
        return;
    }
    m_root.clear();
    m_hasSection = false;
    m_entries.clear();
    // One pass over the tokens, so that the depth is known: a document the editors refuse as
    // too deep is no more readable here.
    QXmlStreamReader xml(text);
    int depth = 0;
    bool inSection = false;
    PermissionEntry entry;
    unsigned seen = 0;
    QString *field = nullptr;
    bool tooDeep = false;
    while (!xml.atEnd() && !tooDeep) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (++depth > kMaxDocumentDepth) {
                tooDeep = true;
                break;
            }
            if (depth == 1) {
                m_root = xml.name().toString();
            } else if (depth == 2 && !m_hasSection && xml.name() == QLatin1String("Authentication")) {
                m_hasSection = inSection = true;
            } else if (depth == 3 && inSection) {
                entry = PermissionEntry();
                seen = 0;
            } else if (depth == 4 && inSection) {
                // The first child of each name counts, as a DOM lookup by name would.
                const int bit = PlainScan::fieldBit(xml.name());
                if (bit >= 0 && !(seen & (1u << bit))) {
                    seen |= 1u << bit;
                    field = entryField(entry, xml.name());
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (depth == 4)
                field = nullptr;
            else if (depth == 3 && inSection)
                m_entries.append(std::exchange(entry, PermissionEntry()));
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
    m_readable = !tooDeep && !xml.hasError();
    if (!m_readable) {
        m_hasSection = false;
        m_entries.clear();
    }
}

std::optional<QVector<PermissionEntry>> TSystemModules::getAuthentication(const QString &moduleType) const
{
    if (!m_readable || !m_hasSection || m_root != rootFor(moduleType))
        return std::nullopt;
    return m_entries;
}

namespace viewer {

QString rightMark(const QString &value)
{
    if (value == QLatin1String("true"))
        return QStringLiteral("√");
    if (value == QLatin1String("false"))
        return QStringLiteral("×");
    return QStringLiteral("无");
}

QString rangeText(const QString &value)
{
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
    return evaluateSubject(TSystemModules(documentText), moduleType, subjectType, subjectName);
}

bool isUnassigned(const Roles &r)
{
    const QString joined = rightMark(r.canAdd).trimmed() + rightMark(r.canView).trimmed() +
                           rightMark(r.canModify).trimmed() + rangeText(r.viewType).trimmed() +
                           rangeText(r.modifyType).trimmed();
    return joined == QStringLiteral("无无无无无");
}

QStringList rightCells(const QString &canAdd, const QString &canView, const QString &canModify, const QString &viewType,
                       const QString &modifyType)
{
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
    QStringList c{name.trimmed(), title.trimmed(), authenticated ? QStringLiteral("验证") : QStringLiteral("不验证"),
                  moduleTypeText(moduleType).trimmed(), subjectName.trimmed()};
    if (authenticated)
        c += rightCells(roles.canAdd, roles.canView, roles.canModify, roles.viewType, roles.modifyType);
    else
        c += QStringList(5, QString());
    return c;
}

PermissionSearch searchPermissions(SqlComponent *ds, const PermissionQuery &q,
                                   const std::function<void(int, int)> &progress)
{
    PermissionSearch out;
    ds->setCommandText(QString::fromUtf8(sql::permissionModulesByTitle));
    ds->setParam(QStringLiteral("a"), QString(QLatin1Char('%') + q.titleText.trimmed() + QLatin1Char('%')));
    if (!ds->open()) {
        out.error = ds->lastError();
        return out;
    }
    out.ok = true;
    out.modules = ds->recordCount();

    // The levels of "多个记录", broadest first.
    QVector<QPair<QString, QString>> levels;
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

    out.rows.reserve(out.modules * (q.multiple ? int(levels.size()) : 1));
    int done = 0;
    for (ds->setCurrentRow(0); !ds->eof(); ds->next()) {
        SubjectRow row;
        row.name = textOf(ds, "name");
        row.title = textOf(ds, "Title");
        row.moduleType = textOf(ds, "ModuleType");
        row.authenticated = textOf(ds, "AuthType") == QLatin1String("1");
        if (!row.authenticated) {
            row.subjectName = q.subjectName;
            out.rows.append(row);
        } else {
            const TSystemModules doc(textOf(ds, "Configuration"));
            if (!doc.readable())
                ++out.unreadable;
            for (const auto &[type, name] : levels) {
                row.subjectName = name;
                row.roles = evaluateSubject(doc, row.moduleType, type, name);
                if (!(q.hideUnassigned && isUnassigned(row.roles)))
                    out.rows.append(row);
            }
        }
        ++done;
        if (progress)
            progress(done, out.modules);
    }
    return out;
}

EntryList loadEntryList(SqlComponent *ds, const QString &moduleName)
{
    EntryList out;
    ds->setCommandText(QString::fromUtf8(sql::permissionModuleByName));
    ds->setParam(QStringLiteral("a"), moduleName.trimmed());
    if (!ds->open())
        return out;
    if (ds->isEmpty()) {
        out.status = EntryList::NotFound;
        return out;
    }
    ds->setCurrentRow(0);
    out.title = textOf(ds, "Title");
    out.moduleType = textOf(ds, "ModuleType");
    const TSystemModules doc(textOf(ds, "Configuration").trimmed());
    const auto section = doc.getAuthentication(out.moduleType);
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
    return QStringList{moduleName.trimmed(), title.trimmed(), e.roleName, roleTypeText(e.roleType)} +
           rightCells(e.canAdd, e.canView, e.canModify, e.viewType, e.modifyType);
}

} // namespace quorel
