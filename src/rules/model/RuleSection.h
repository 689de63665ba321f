#pragma once

#include <QDomElement>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorel {

// A permission subject: "1" a post, "2" a department, "3" a person (employee number).
struct Subject
{
    QString type;
    QString name;
    bool operator==(const Subject &) const = default;
};

// The text without leading and trailing blanks and control characters.
QString trimmedText(const QString &text);
// The subject an entry stores (its roleType and roleName, with their defaults), without completing
// the entry.
Subject storedSubject(const QDomElement &entry);

// Boolean texts of the entries.
QString boolToString(bool value);
QString boolToChar(const QString &text);
// A stored code shown through its list of texts (code n is text n - 1): a text that is no number
// counts as 1, a number outside the list is shown as stored.
QString codeText(const QStringList &texts, const QString &stored);
// A text-message flag: "启用" for 1, "不启用" otherwise.
QString smsText(const QString &stored);
// The text of the element's first child of that name, or `def` when there is none; unlike
// getPropertyDef it never adds the child.
QString childText(const QDomElement &element, const QString &child, const QString &def);
// The grid texts of a subject type and of a stored range.
QString subjectTypeText(const QString &roleType);
QString rangeText(const QString &range);
// The position of a stored range among "本人", "全部门", "全公司", "隶属"; anything else is 0.
int rangeIndex(const QString &range);
// The texts of the pickers, code n being text n - 1: ranges, warning events and grades, approval
// types.
const QStringList &rangeTexts();
const QStringList &warningEvents();
const QStringList &warningGrades();
const QStringList &checkTypes();

enum class SectionKind { RoleAuth, Warning, Check, ReportAuth, Mappings };

struct SectionChild
{
    QString name;
    QString def;
};

// What a kind of section holds and how its grid is headed.
struct SectionDescription
{
    // The name of the entries an edit creates.
    QString tag;
    // An entry's values in the order a new entry is written.
    QList<SectionChild> children;
    QStringList headers;
    QList<int> widths;
    // Whether entries name a permission subject (roleName, roleType).
    bool subjects = true;
};
const SectionDescription &describe(SectionKind kind);

// Child name and text, in any order: entries are always written in their kind's order.
using EntryValues = QList<QPair<QString, QString>>;

// A subject's name as the organisation tables hold it (for a person the employee's name);
// nullopt when they do not hold it.
using SubjectLookup = std::function<std::optional<QString>(const Subject &)>;

// Drops the section's children that hold nothing and gives one row of texts per entry left, read
// in document order.
QList<QStringList> readEntries(QDomElement section, const std::function<QStringList(QDomElement)> &row);

// One rule section of a module document: the entries, what the grid shows of each and the edits.
// Entry n (n >= 1) is the section's n-th child and grid row n; the blank row after the last entry
// is never an entry. Every edit changes the caller's document in place.
class RuleSection
{
public:
    explicit RuleSection(SectionKind kind, QDomElement section = {}, SubjectLookup lookup = {});

    SectionKind kind() const { return m_kind; }
    const SectionDescription &description() const { return describe(m_kind); }
    void setSection(QDomElement section) { m_section = section; }
    QDomElement section() const { return m_section; }
    // Without a lookup, names are shown as stored and nothing is marked.
    void setLookup(SubjectLookup lookup) { m_lookup = std::move(lookup); }

    int entryCount() const;
    bool holdsEntry(int n) const { return n >= 1 && n <= entryCount(); }
    // Null when n is no entry.
    QDomElement entryAt(int n) const;

    // readEntries with this kind's row texts: every entry read is completed with its defaults.
    QList<QStringList> read();
    // The grid texts of one entry, reading (and so completing) its values in the kind's order.
    QStringList rowTexts(QDomElement entry) const;
    // What the name column shows of a subject: a person's name, a post's or department's name,
    // "#" when the organisation tables no longer hold it.
    QString shownName(const Subject &subject) const;

    // A new entry at the end holding `values`; for a kind with subjects `values` names one.
    QDomElement add(const EntryValues &values);
    // Entry n rewritten with `values`; a kind with subjects keeps its stored subject unless one
    // was `picked`. Null, and nothing changed, when n is no entry.
    QDomElement modify(int n, const std::optional<Subject> &picked, const EntryValues &values);
    // Removes entry n; false when n is no entry.
    bool remove(int n);

    // How a step names an entry: "部门 财务部", "岗位 会计", "员工 张三"; a mapping by its local
    // field, or its source field when that is empty.
    QString entryCaption(const QDomElement &entry) const;

    static EntryValues subjectValues(const Subject &subject);

private:
    void write(QDomElement entry, const EntryValues &values) const;

    SectionKind m_kind;
    QDomElement m_section;
    SubjectLookup m_lookup;
};

} // namespace quorel
