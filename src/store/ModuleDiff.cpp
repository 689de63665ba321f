/*
 * Compares two module definition documents and lists their differences as ModuleChange entries,
 * then condenses them into a summary line. rootOf parses each document and sectionsOf splits it
 * into the root's children. compareSection then handles each pair: entry sections are matched
 * entry by entry through entriesOf and compareEntries, single-value sections are compared as
 * properties, and other sections are flattened into path-keyed leaves that compareLeaves matches.
 * Sections are taken in the new document's order, followed by those found only in the old one.
 * changesSummary counts the changes per subject, and documentSummary joins both steps.
 */
#include "store/ModuleDiff.h"

#include "store/ConfigDocument.h"

#include <QDomDocument>
#include <QHash>
#include <QSet>

namespace quorel {

namespace {

// One value of a document: path identifies it across both documents, label is what a change shows,
// and value is the element's text.
struct Leaf
{
    QString path;
    QString label;
    QString value;
};

// The editors' names for the values they show; other elements keep their own name.
QString valueLabel(const QString &element)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("type"), QStringLiteral("类型")},
        {QStringLiteral("name"), QStringLiteral("字段名")},
        {QStringLiteral("fieldName"), QStringLiteral("字段名")},
        {QStringLiteral("caption"), QStringLiteral("标题")},
        {QStringLiteral("title"), QStringLiteral("标题")},
        {QStringLiteral("length"), QStringLiteral("字段长度")},
        {QStringLiteral("canNull"), QStringLiteral("允许为空")},
        {QStringLiteral("isInListTable"), QStringLiteral("列表中显示")},
        {QStringLiteral("defaultValue"), QStringLiteral("默认值")},
        {QStringLiteral("items"), QStringLiteral("选项")},
        {QStringLiteral("minValue"), QStringLiteral("最小值")},
        {QStringLiteral("maxValue"), QStringLiteral("最大值")},
        {QStringLiteral("width"), QStringLiteral("宽度")},
        {QStringLiteral("height"), QStringLiteral("高度")},
        {QStringLiteral("canAdd"), QStringLiteral("可增加")},
        {QStringLiteral("canView"), QStringLiteral("可查看")},
        {QStringLiteral("canModify"), QStringLiteral("可修改")},
        {QStringLiteral("viewType"), QStringLiteral("查看范围")},
        {QStringLiteral("modifyType"), QStringLiteral("修改范围")},
        {QStringLiteral("roleName"), QStringLiteral("对象")},
        {QStringLiteral("roleType"), QStringLiteral("对象类型")},
    };
    // Unknown elements are shown under their own tag name.
    return labels.value(element, element);
}

// Sections made of entries: what one entry is called, and how entries are matched.
struct EntrySection
{
    // The root child's tag that marks this kind of section.
    const char *section;
    // The word each change in this section is filed under.
    const char *subject;
    bool byRole; // rule entries are matched by subject type and name, fields by name
};
// Only these tags are compared entry by entry; any other section with children is compared as a
// group of leaves.
constexpr EntrySection kEntrySections[] = {
    {"Data", "字段", false},   {"Data-Fields", "字段", false}, {"Authentication", "权限", true},
    {"Warning", "提醒", true}, {"Check", "审批", true},
};

QString groupSubject(const QString &section)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("NumberFormat"), QStringLiteral("编号")},
        {QStringLiteral("Seria-Field"), QStringLiteral("系列字段")},
        {QStringLiteral("Group-Field"), QStringLiteral("分组字段")},
    };
    // Unmapped sections use their tag as the subject.
    return names.value(section, section);
}

QString shown(const QString &value)
{
    // An empty value gets a visible placeholder, and each line break becomes one arrow mark, with
    // CR LF counting once, so every change stays on one line.
    if (value.isEmpty())
        return QStringLiteral("（空）");
    QString v = value;
    v.replace(QLatin1String("\r\n"), QStringLiteral("↵"));
    v.replace(u'\n', QStringLiteral("↵"));
    v.replace(u'\r', QStringLiteral("↵"));
    return v;
}

QString childText(const QDomElement &e, const QString &name)
{
    return e.firstChildElement(name).text();
}

bool hasChildElements(const QDomElement &e)
{
    // Text-only elements have no child element and are treated as leaves.
    return !e.firstChildElement().isNull();
}

QString roleTypeText(const QString &code)
{
    // Role type codes 1 to 3 get words; any other code is shown as it stands.
    if (code == QLatin1String("1"))
        return QStringLiteral("岗位");
    if (code == QLatin1String("2"))
        return QStringLiteral("部门");
    if (code == QLatin1String("3"))
        return QStringLiteral("人员");
    return code;
}

// Every value below `e`, keyed by its path. Repeated elements are told apart by their name
// (sub-table fields) or their place.
void flatten(const QDomElement &e, const QString &path, const QString &label, QVector<Leaf> &out)
{
    // seen counts each tag met so far under this element, so n is 0 for its first occurrence.
    QHash<QString, int> seen;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        const int n = seen[tag]++;
        if (!hasChildElements(c)) {
            // Example: two <width> leaves under one element give the paths ".../width" and
            // ".../width#2"; the first gets no suffix.
            const QString suffix = n ? u'#' + QString::number(n + 1) : QString();
            out.append({path + u'/' + tag + suffix, label + valueLabel(tag) + suffix, c.text()});
            continue;
        }
        const QString name = childText(c, QStringLiteral("name"));
        // An element with a name child is keyed by that name, so moving named children keeps their
        // paths; without a name, its place among siblings of the same tag is used.
        QString key = tag + u'[' + (name.isEmpty() ? QString::number(n + 1) : name) + u']';
        QString childLabel = label;
        // A Sub-Field is labelled by its name, a subTable adds nothing to the label, and other
        // elements add their tag.
        if (tag == QLatin1String("Sub-Field"))
            childLabel += QStringLiteral("子表字段 ") + (name.isEmpty() ? QString::number(n + 1) : name) + u' ';
        else if (tag != QLatin1String("subTable"))
            childLabel += tag + (n ? u'#' + QString::number(n + 1) : QString()) + u' ';
        flatten(c, path + u'/' + key, childLabel, out);
    }
}

void compareLeaves(const QVector<Leaf> &before, const QVector<Leaf> &after, const QString &subject,
                   const QString &owner, QVector<ModuleChange> &out)
{
    // Leaves are matched by path; the pointers refer into before, which lives through the call.
    QHash<QString, const Leaf *> old;
    for (const Leaf &l : before)
        old.insert(l.path, &l);
    QSet<QString> kept;
    const QString head = owner + u'：';
    for (const Leaf &l : after) {
        kept.insert(l.path);
        const Leaf *o = old.value(l.path);
        // An element added or dropped empty says what its absence said: no change.
        if (!o && l.value.isEmpty())
            continue;
        if (!o)
            out.append(
                {ModuleChange::Changed, subject, head + QStringLiteral("增加 ") + l.label + u' ' + shown(l.value)});
        else if (o->value != l.value)
            out.append({ModuleChange::Changed, subject,
                        head + l.label + u' ' + shown(o->value) + QStringLiteral(" → ") + shown(l.value)});
    }
    // A leaf found only in the old document is reported as removed unless it was empty.
    for (const Leaf &l : before)
        if (!kept.contains(l.path) && !l.value.isEmpty())
            out.append(
                {ModuleChange::Changed, subject, head + QStringLiteral("去掉 ") + l.label + u' ' + shown(l.value)});
}

struct Entry
{
    QString key;
    QString label;
    QDomElement element;
};

QVector<Entry> entriesOf(const QDomElement &section, bool byRole)
{
    QVector<Entry> entries;
    QHash<QString, int> seen;
    int place = 0;
    for (QDomElement c = section.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        ++place;
        QString key;
        QString label;
        if (byRole) {
            const QString type = childText(c, QStringLiteral("roleType"));
            const QString name = childText(c, QStringLiteral("roleName"));
            // Type and name are joined by the 0x1f character, so type "1" with name "2x" and type
            // "12" with name "x" get different keys.
            key = type + u'\x1f' + name;
            label = roleTypeText(type) + u' ' + name;
        } else {
            QString name = childText(c, QStringLiteral("name"));
            if (name.isEmpty())
                name = childText(c, QStringLiteral("fieldName"));
            // Without a name or fieldName the entry is keyed by its place, with 0x1f in front.
            key = name.isEmpty() ? u'\x1f' + QString::number(place) : name;
            label = name.isEmpty() ? QStringLiteral("第%1个").arg(place) : name;
        }
        // The same key twice: the second is its own entry.
        const int n = seen[key]++;
        // Example: two fields both named amount give the keys amount and amount#2.
        if (n) {
            key += u'#' + QString::number(n + 1);
            label += u'#' + QString::number(n + 1);
        }
        entries.append({key, label, c});
    }
    return entries;
}

void compareEntries(const QDomElement &before, const QDomElement &after, const EntrySection &kind,
                    QVector<ModuleChange> &out)
{
    const QString subject = QString::fromUtf8(kind.subject);
    const QVector<Entry> old = entriesOf(before, kind.byRole);
    const QVector<Entry> now = entriesOf(after, kind.byRole);
    QHash<QString, const Entry *> oldByKey;
    for (const Entry &e : old)
        oldByKey.insert(e.key, &e);
    QSet<QString> nowKeys;
    QStringList commonNow;
    for (const Entry &e : now) {
        nowKeys.insert(e.key);
        const Entry *o = oldByKey.value(e.key);
        // A key missing from the old document is an added entry; a shared key is compared leaf by
        // leaf, with its changes owned by the subject and the entry's label.
        if (!o) {
            out.append({ModuleChange::Added, subject, subject + QStringLiteral("：增加 ") + e.label});
            continue;
        }
        commonNow << e.key;
        QVector<Leaf> a, b;
        flatten(o->element, QString(), QString(), b);
        flatten(e.element, QString(), QString(), a);
        compareLeaves(b, a, subject, subject + u' ' + e.label, out);
    }
    QStringList commonOld;
    for (const Entry &e : old) {
        if (nowKeys.contains(e.key))
            commonOld << e.key;
        else
            out.append({ModuleChange::Removed, subject, subject + QStringLiteral("：删除 ") + e.label});
    }
    // Shared keys are compared in each document's order: old A, B, C and new C, A give A, C
    // against C, A, so one order change is added besides B's removal.
    if (commonOld != commonNow)
        out.append({ModuleChange::Changed, subject, subject + QStringLiteral("：顺序改变")});
}

const EntrySection *entrySection(const QString &tag)
{
    for (const EntrySection &s : kEntrySections)
        if (tag == QLatin1String(s.section))
            return &s;
    return nullptr;
}

// The root's children by name (a repeated name numbered), in document order.
QVector<QPair<QString, QDomElement>> sectionsOf(const QDomElement &root)
{
    QVector<QPair<QString, QDomElement>> sections;
    QHash<QString, int> seen;
    for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const int n = seen[c.tagName()]++;
        sections.append({n ? c.tagName() + u'#' + QString::number(n + 1) : c.tagName(), c});
    }
    return sections;
}

void compareSection(const QString &key, const QDomElement &before, const QDomElement &after, QVector<ModuleChange> &out)
{
    // A section missing on one side arrives as a null element, so the tag comes from the side that
    // has it.
    const QString tag = after.isNull() ? before.tagName() : after.tagName();
    // Null elements have no children, so a section present on one side only is a leaf when the
    // side that has it holds no child elements.
    const bool leaf = !hasChildElements(before) && !hasChildElements(after);
    // An entry section goes through compareEntries only when a side has child elements; an empty
    // entry section falls through to the property case.
    if (const EntrySection *kind = entrySection(tag); kind && !leaf) {
        compareEntries(before, after, *kind, out);
        return;
    }
    // Single-value sections are properties, shown under their numbered key.
    if (leaf) {
        const QString subject = QStringLiteral("属性");
        if (before.isNull())
            out.append({ModuleChange::Added, subject,
                        QStringLiteral("属性：增加 ") + key + QStringLiteral(" = ") + shown(after.text())});
        else if (after.isNull())
            out.append({ModuleChange::Removed, subject, QStringLiteral("属性：删除 ") + key});
        else if (before.text() != after.text())
            out.append({ModuleChange::Changed, subject,
                        QStringLiteral("属性 ") + key + u'：' + shown(before.text()) + QStringLiteral(" → ") +
                            shown(after.text())});
        return;
    }
    // A group missing on one side flattens to nothing there, so all its values show as added or
    // removed.
    QVector<Leaf> a, b;
    if (!before.isNull())
        flatten(before, QString(), QString(), b);
    if (!after.isNull())
        flatten(after, QString(), QString(), a);
    compareLeaves(b, a, groupSubject(tag), groupSubject(tag), out);
}

QDomElement rootOf(const QString &text, int moduleType, QDomDocument &holder, bool *ok)
{
    *ok = true;
    // A blank definition has no root but is not an error, so a new module's document compares
    // against nothing.
    if (text.trimmed().isEmpty())
        return {};
    ParsedDocument parsed = parseConfiguration(text, moduleType);
    if (parsed.ok()) {
        holder = parsed.doc;
        return parsed.root;
    }
    // When the editors' parser rejects the text, it is read as plain XML; only text that neither
    // accepts sets ok to false.
    if (holder.setContent(text) && !holder.documentElement().isNull())
        return holder.documentElement();
    *ok = false;
    return {};
}

} // namespace

QString ModuleChange::line() const
{
    // Added shows "+", Removed shows "-", and any other kind shows "~".
    const char *sign = kind == Added ? "+ " : kind == Removed ? "- " : "~ ";
    return QLatin1String(sign) + text;
}

QVector<ModuleChange> compareDocuments(const QString &before, const QString &after, int moduleType)
{
    QVector<ModuleChange> out;
    // Identical texts are never parsed.
    if (before == after)
        return out;
    QDomDocument beforeDoc, afterDoc;
    bool beforeOk = false, afterOk = false;
    const QDomElement b = rootOf(before, moduleType, beforeDoc, &beforeOk);
    const QDomElement a = rootOf(after, moduleType, afterDoc, &afterOk);
    // Unreadable text or different root tags give one change that points to the raw texts, instead
    // of a list.
    if (!beforeOk || !afterOk || (!b.isNull() && !a.isNull() && a.tagName() != b.tagName())) {
        out.append({ModuleChange::Changed, QStringLiteral("定义"), QStringLiteral("定义：无法逐项比较，请对照原文")});
        return out;
    }
    const auto oldSections = sectionsOf(b);
    const auto newSections = sectionsOf(a);
    QHash<QString, QDomElement> old;
    for (const auto &[key, e] : oldSections)
        old.insert(key, e);
    QSet<QString> kept;
    for (const auto &[key, e] : newSections) {
        kept.insert(key);
        // A section missing from the old document comes back from the lookup as a null element, so
        // compareSection reports it as added.
        compareSection(key, old.value(key), e, out);
    }
    // Sections found only in the old document come after all the new document's sections.
    for (const auto &[key, e] : oldSections)
        if (!kept.contains(key))
            compareSection(key, e, QDomElement(), out);
    return out;
}

QString changesSummary(const QVector<ModuleChange> &changes)
{
    struct Count
    {
        QString subject;
        int added = 0, removed = 0, changed = 0;
    };
    QVector<Count> counts;
    for (const ModuleChange &c : changes) {
        // Subjects keep the order of their first change.
        auto it = std::find_if(counts.begin(), counts.end(), [&](const Count &k) { return k.subject == c.subject; });
        if (it == counts.end()) {
            counts.append({c.subject});
            it = counts.end() - 1;
        }
        (c.kind == ModuleChange::Added ? it->added : c.kind == ModuleChange::Removed ? it->removed : it->changed)++;
    }
    QStringList parts;
    for (const Count &k : counts) {
        // Fields are counted by what happened to them; everything else by its places.
        if (k.subject == QStringLiteral("字段")) {
            QStringList p;
            // Example: two added fields and one changed field give "+2" and "~1" parts joined by a
            // space.
            if (k.added)
                p << QStringLiteral("+%1 字段").arg(k.added);
            if (k.removed)
                p << QStringLiteral("−%1 字段").arg(k.removed);
            if (k.changed)
                p << QStringLiteral("~%1 字段").arg(k.changed);
            parts << p.join(u' ');
        } else {
            // Example: three property changes of any kind give the subject, then 3, then the
            // places word.
            parts << QStringLiteral("%1 %2 处").arg(k.subject).arg(k.added + k.removed + k.changed);
        }
    }
    return parts.join(QStringLiteral("，"));
}

QString documentSummary(const QString &before, const QString &after, int moduleType)
{
    if (before == after)
        return QString();
    const QString summary = changesSummary(compareDocuments(before, after, moduleType));
    // Different texts with no listed change, for example when only empty elements were added,
    // still get the unchanged-definition text rather than nothing.
    return summary.isEmpty() ? QStringLiteral("定义未变") : summary;
}

} // namespace quorel
