/*
 * Describes the five kinds of rule section, giving each its child names and defaults, grid headers
 * and widths. RuleSection wraps one section element of a DOM document. read goes through
 * readEntries, which first prunes children that hold nothing and then builds each row with
 * rowTexts. rowTexts reads values through getPropertyDef, so reading also completes entries with
 * their defaults. add, modify and remove change the caller's document in place, and write always
 * lays children out in the kind's order. shownName checks subjects through an optional lookup, and
 * the free functions turn stored codes into grid texts.
 */
#include "rules/model/RuleSection.h"

#include "store/ConfigDocument.h"
#include "store/codes.h"

namespace quorel {

namespace {

// A list's position plus one is the stored code, so "本人" is "1" and "隶属" is "4".
const QStringList kRanges{QStringLiteral("本人"), QStringLiteral("全部门"), QStringLiteral("全公司"),
                          QStringLiteral("隶属")};
const QStringList kEvents{QStringLiteral("添加完成"), QStringLiteral("信息修改"), QStringLiteral("信息删除"),
                          QStringLiteral("审批完成")};
const QStringList kGrades{QStringLiteral("提醒"), QStringLiteral("报警")};
const QStringList kCheckTypes{QStringLiteral("固定岗位"), QStringLiteral("直接上级"), QStringLiteral("特殊审批岗位")};
const QStringList kSubjectTypes{QStringLiteral("按岗位"), QStringLiteral("按部门"), QStringLiteral("按个人")};

QList<SectionChild> subjectAnd(QList<SectionChild> rest)
{
    // Prepending roleType and then roleName leaves roleName first, so every subject kind writes
    // roleName "#" and roleType "1" ahead of its own children.
    rest.prepend({QStringLiteral("roleType"), QStringLiteral("1")});
    rest.prepend({QStringLiteral("roleName"), QStringLiteral("#")});
    return rest;
}

SectionDescription roleAuth()
{
    // The seven headers match the seven cells that rowTexts returns for this kind. The tag is the
    // same one the report section uses.
    return {QStringLiteral("Role-Auth"),
            subjectAnd({{QStringLiteral("canAdd"), QStringLiteral("false")},
                        {QStringLiteral("canView"), QStringLiteral("false")},
                        {QStringLiteral("canModify"), QStringLiteral("false")},
                        {QStringLiteral("viewType"), QStringLiteral("1")},
                        {QStringLiteral("modifyType"), QStringLiteral("1")}}),
            {QStringLiteral("权限类型"), QStringLiteral("名称"), QStringLiteral("增加"), QStringLiteral("查看"),
             QStringLiteral("修改"), QStringLiteral("查看范围"), QStringLiteral("修改范围")},
            {74, 107, 51, 47, 42, 87, 66}};
}

SectionDescription warning()
{
    return {QStringLiteral("Role-Warning"),
            subjectAnd({{QStringLiteral("warningType"), QStringLiteral("1")},
                        {QStringLiteral("grade"), QStringLiteral("1")},
                        {QStringLiteral("warningContext"), QStringLiteral("#")},
                        {QStringLiteral("sMobileEnable"), QStringLiteral("0")}}),
            {QStringLiteral("名称"), QStringLiteral("提醒内容"), QStringLiteral("提醒类型"), QStringLiteral("等级"),
             QStringLiteral("短信启用")},
            {123, 223, 100, 79, 64}};
}

SectionDescription check()
{
    return {QStringLiteral("Check-Role"),
            subjectAnd({{QStringLiteral("checkType"), QStringLiteral("1")},
                        {QStringLiteral("limitTime"), QStringLiteral("60")},
                        {QStringLiteral("cMobileEnable"), QStringLiteral("0")}}),
            {QStringLiteral("权限类型"), QStringLiteral("审批类型"), QStringLiteral("名称"), QStringLiteral("限时(分)"),
             QStringLiteral("启用短信")},
            {93, 120, 267, 79, 64}};
}

SectionDescription reportAuth()
{
    // A report entry holds only its subject, shown in one name column.
    return {QStringLiteral("Role-Auth"), subjectAnd({}), {QStringLiteral("名称")}, {389}};
}

SectionDescription mappings()
{
    // Mappings name no subject, so the subject flag is false. Only source and title default to
    // "#"; the other fields default to empty.
    return {QStringLiteral("Mapping"),
            {{QStringLiteral("source"), QStringLiteral("#")},
             {QStringLiteral("local"), QString()},
             {QStringLiteral("title"), QStringLiteral("#")},
             {QStringLiteral("url"), QString()},
             {QStringLiteral("modulename"), QString()},
             {QStringLiteral("posttext"), QString()},
             {QStringLiteral("poptext"), QString()}},
            {QStringLiteral("源模块字段"), QStringLiteral("本模块字段"), QStringLiteral("标题"), QStringLiteral("链接"),
             QStringLiteral("模块"), QStringLiteral("传递文本"), QStringLiteral("前台提示")},
            {121, 114, 138, 147, 100, 156, 174},
            false};
}

} // namespace

QString trimmedText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The test covers space, tab, newline and every other control character below it. For example,
    // "\x01ab " becomes "ab".
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

Subject storedSubject(const QDomElement &entry)
{
    return {childText(entry, QStringLiteral("roleType"), QStringLiteral("1")),
            childText(entry, QStringLiteral("roleName"), QStringLiteral("#"))};
}

QString boolToString(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString boolToChar(const QString &text)
{
    return readsAsTrue(text) ? QStringLiteral("√") : QStringLiteral("×");
}

QString codeText(const QStringList &texts, const QString &stored)
{
    bool ok = false;
    int n = stored.trimmed().toInt(&ok);
    // A text that is not a number counts as 1. Given the grades list, "2" gives "报警", "" gives
    // "提醒", and "5" is shown as "5".
    if (!ok)
        n = 1;
    return n >= 1 && n <= texts.size() ? texts[n - 1] : stored;
}

QString smsText(const QString &stored)
{
    // A text that is not a number converts to 0 and so reads as "不启用".
    return stored.trimmed().toInt() == 1 ? QStringLiteral("启用") : QStringLiteral("不启用");
}

QString childText(const QDomElement &element, const QString &child, const QString &def)
{
    const QDomElement e = element.firstChildElement(child);
    return e.isNull() ? def : e.text();
}

QString subjectTypeText(const QString &roleType)
{
    if (roleType == QLatin1String("2"))
        return QStringLiteral("按部门");
    if (roleType == QLatin1String("3"))
        return QStringLiteral("按个人");
    // Every other value, including an empty one, counts as a post.
    return QStringLiteral("按岗位");
}

int rangeIndex(const QString &range)
{
    bool ok = false;
    const int n = range.toInt(&ok);
    // Only the exact texts "1" to "4" match. "02" converts to 2 but differs from "2", so it falls
    // back to 0.
    return ok && n >= 1 && n <= 4 && QString::number(n) == range ? n - 1 : 0;
}

QString rangeText(const QString &range)
{
    return kRanges[rangeIndex(range)];
}

const QStringList &rangeTexts()
{
    return kRanges;
}

const QStringList &warningEvents()
{
    return kEvents;
}

const QStringList &warningGrades()
{
    return kGrades;
}

const QStringList &checkTypes()
{
    return kCheckTypes;
}

const SectionDescription &describe(SectionKind kind)
{
    // The array order must follow the SectionKind enumerators, because a kind's value is used as
    // its index. The array is built on the first call.
    static const SectionDescription kinds[] = {roleAuth(), warning(), check(), reportAuth(), mappings()};
    return kinds[int(kind)];
}

QList<QStringList> readEntries(QDomElement section, const std::function<QStringList(QDomElement)> &row)
{
    QList<QStringList> rows;
    QDomNodeList children = section.childNodes();
    int n = children.count();
    int position = 0;
    // Removing a child shrinks the live node list, so the position stays put and the count drops.
    // For example, with children A, an empty element and B, the empty one is removed, the count
    // becomes 2 and B is read from position 1.
    while (position < n) {
        QDomNode child = children.at(position);
        // Any node without children is dropped, whether an empty element or a bare text or comment
        // node.
        if (!child.hasChildNodes()) {
            section.removeChild(child);
            --n;
            continue;
        }
        rows << row(child.toElement());
        ++position;
    }
    return rows;
}

RuleSection::RuleSection(SectionKind kind, QDomElement section, SubjectLookup lookup)
    : m_kind(kind)
    , m_section(section)
    , m_lookup(std::move(lookup))
{}

int RuleSection::entryCount() const
{
    // Every child node counts as an entry here, so the count matches the grid rows only once read
    // has pruned the empty children.
    return m_section.isNull() ? 0 : m_section.childNodes().count();
}

QDomElement RuleSection::entryAt(int n) const
{
    // Entry n sits at child index n - 1.
    return holdsEntry(n) ? m_section.childNodes().at(n - 1).toElement() : QDomElement();
}

QList<QStringList> RuleSection::read()
{
    return readEntries(m_section, [this](QDomElement e) { return rowTexts(e); });
}

QStringList RuleSection::rowTexts(QDomElement e) const
{
    const SectionDescription &d = description();
    // A name that the kind does not list is read with an empty default.
    const auto get = [&](const QString &name) {
        for (const SectionChild &c : d.children)
            if (c.name == name)
                return getPropertyDef(e, name, c.def);
        return getPropertyDef(e, name, QString());
    };
    if (m_kind == SectionKind::Mappings) {
        // Read local field first, shown in the order the children are written.
        QStringList cells(d.children.size());
        // Each value keeps its own position i, so the columns follow the order of the children,
        // while the reading order decides which missing child is added first.
        for (int i : {1, 0, 2, 3, 4, 5, 6})
            cells[i] = get(d.children[i].name);
        return cells;
    }
    const QString roleType = get(QStringLiteral("roleType"));
    const QString roleName = get(QStringLiteral("roleName"));
    // The shown name is worked out for every kind except mappings, whichever branch below uses it.
    const QString name = shownName({roleType, roleName});
    switch (m_kind) {
    case SectionKind::RoleAuth: {
        const QString canAdd = get(QStringLiteral("canAdd"));
        const QString canView = get(QStringLiteral("canView"));
        const QString canModify = get(QStringLiteral("canModify"));
        const QString noRight = QStringLiteral("无权");
        // A range is read, and so completed, only where its right is granted.
        const QString view = canView == QLatin1String("true") ? rangeText(get(QStringLiteral("viewType"))) : noRight;
        const QString modify =
            canModify == QLatin1String("true") ? rangeText(get(QStringLiteral("modifyType"))) : noRight;
        return {subjectTypeText(roleType),
                name,
                boolToChar(canAdd),
                boolToChar(canView),
                boolToChar(canModify),
                view,
                modify};
    }
    case SectionKind::Warning: {
        const QString context = get(QStringLiteral("warningContext"));
        const QString event = get(QStringLiteral("warningType"));
        const QString grade = get(QStringLiteral("grade"));
        const QString sms = get(QStringLiteral("sMobileEnable"));
        // For example, a stored event "2" shows as "信息修改" and a stored grade "1" as "提醒".
        return {name, context, codeText(kEvents, event), codeText(kGrades, grade), smsText(sms)};
    }
    case SectionKind::Check: {
        const QString checkType = get(QStringLiteral("checkType"));
        const QString limit = get(QStringLiteral("limitTime"));
        const QString sms = get(QStringLiteral("cMobileEnable"));
        // The subject type is shown through codeText, so a roleType of "3" gives "按个人", and a type
        // that is not a number gives "按岗位".
        return {codeText(kSubjectTypes, roleType), codeText(kCheckTypes, checkType), name, limit, smsText(sms)};
    }
    default:
        return {name};
    }
}

QString RuleSection::shownName(const Subject &subject) const
{
    const bool person = subject.type == QLatin1String("3");
    // Only the three known subject types are checked against the lookup; any other type is shown
    // as stored.
    if (!m_lookup || !(person || subject.type == QLatin1String("1") || subject.type == QLatin1String("2")))
        return subject.name;
    // A post or department gone from the organisation is marked as a departed person is.
    const std::optional<QString> found = m_lookup(subject);
    if (!found)
        return QStringLiteral("#");
    // For a person the lookup's result, the employee's name, replaces the stored employee number.
    // Posts and departments keep their stored name.
    return person ? *found : subject.name;
}

void RuleSection::write(QDomElement entry, const EntryValues &values) const
{
    // Each of the kind's children takes the first value with its name. Names the kind does not
    // list are ignored, and children with no value are left untouched.
    for (const SectionChild &c : description().children)
        for (const auto &[name, text] : values)
            if (name == c.name) {
                WriteChildText(entry, name, text);
                break;
            }
}

EntryValues RuleSection::subjectValues(const Subject &subject)
{
    return {{QStringLiteral("roleName"), subject.name}, {QStringLiteral("roleType"), subject.type}};
}

QDomElement RuleSection::add(const EntryValues &values)
{
    // The entry is appended at the end, so it becomes entry entryCount().
    QDomElement entry = m_section.ownerDocument().createElement(description().tag);
    m_section.appendChild(entry);
    write(entry, values);
    return entry;
}

QDomElement RuleSection::modify(int n, const std::optional<Subject> &picked, const EntryValues &values)
{
    QDomElement entry = entryAt(n);
    if (entry.isNull())
        return entry;
    // The stored subject is kept while the pickers were not touched, so one no longer in the
    // organisation tables is not replaced by whatever the pickers fell back to.
    EntryValues all = description().subjects ? subjectValues(picked.value_or(storedSubject(entry))) : EntryValues{};
    // The subject values come first, and write takes the first match, so they win over any
    // roleName or roleType in values.
    all += values;
    write(entry, all);
    return entry;
}

bool RuleSection::remove(int n)
{
    if (!holdsEntry(n))
        return false;
    m_section.removeChild(m_section.childNodes().at(n - 1));
    return true;
}

QString RuleSection::entryCaption(const QDomElement &entry) const
{
    if (!description().subjects) {
        const QString local = childText(entry, QStringLiteral("local"), QString());
        // A mapping with an empty local field is named by its source field.
        return local.isEmpty() ? childText(entry, QStringLiteral("source"), QString()) : local;
    }
    const QString type = childText(entry, QStringLiteral("roleType"), QStringLiteral("1"));
    const QString name = childText(entry, QStringLiteral("roleName"), QString());
    // A type other than "2" or "3" is named as a post.
    const QString kind = type == QLatin1String("2")   ? QStringLiteral("部门")
                         : type == QLatin1String("3") ? QStringLiteral("员工")
                                                      : QStringLiteral("岗位");
    // A subject gone from the organisation is named as stored.
    const QString shown = shownName({type, name});
    // For example, type "2" with the name "财务部" gives "部门 财务部" whether or not the lookup still
    // holds it, because a "#" result falls back to the stored name.
    return kind + u' ' + (shown == QLatin1String("#") ? name : shown);
}

} // namespace quorel
