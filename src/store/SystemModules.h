#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace quorel {

class SqlComponent;

// One permission entry as stored; a missing child reads as empty text.
struct PermissionEntry
{
    bool operator==(const PermissionEntry &) const = default;
    QString roleName;
    QString roleType;
    QString canAdd;
    QString canView;
    QString canModify;
    QString viewType;
    QString modifyType;
};

// The rights of one subject in one module, untrimmed; "null" five times when it has no entry.
struct Roles
{
    QString canAdd = QStringLiteral("null");
    QString canView = QStringLiteral("null");
    QString canModify = QStringLiteral("null");
    QString viewType = QStringLiteral("null");
    QString modifyType = QStringLiteral("null");
    bool operator==(const Roles &) const = default;
};

// What a document holds for the viewer: its root's name and the first Authentication section
// under the root.
struct SectionContent
{
    // False when the text is not well-formed XML (an empty text included); nothing else is then set.
    bool readable = false;
    QString root;
    bool hasSection = false;
    QVector<PermissionEntry> entries;
    bool operator==(const SectionContent &) const = default;
};

namespace detail {
// The fast scanner alone: nothing when it leaves the text to the full reader.
std::optional<SectionContent> scanSection(QStringView text);
// The stream reader over the whole text, which decides every text.
SectionContent readSection(const QString &text);
} // namespace detail

// The permission section of one module document, read in one pass without a DOM: searches over
// thousands of documents never build one.
class TSystemModules
{
public:
    explicit TSystemModules(const QString &text);
    bool readable() const { return m_content.readable; }
    // The entries of the Authentication element under the root of that type code ("1" to "4",
    // anything else as "1"); nothing when the root or the section is missing.
    std::optional<QVector<PermissionEntry>> getAuthentication(const QString &moduleType) const;

private:
    SectionContent m_content;
};

// The viewer's code tables, apart from the editors' ones of the same names; every other value
// shows "无" (moduleTypeText: "未知").
namespace viewer {
QString rightMark(const QString &value);
QString rangeText(const QString &value);
QString roleTypeText(const QString &value);
QString moduleTypeText(const QString &value);
// The module list's own texts for ModuleType and AuthType; other values shown as stored.
QString moduleListTypeText(const QString &value);
QString moduleListAuthText(const QString &value);
} // namespace viewer

// The first entry in document order whose trimmed roleType and roleName equal the trimmed
// subject's, exactly. No combining of a person's rights with the post's or department's.
Roles evaluateSubject(const TSystemModules &doc, const QString &moduleType, const QString &subjectType,
                      const QString &subjectName);
Roles evaluateSubject(const QString &moduleType, const QString &documentText, const QString &subjectType,
                      const QString &subjectName);
// evaluateSubject for several (type, name) subjects at once, in one reading of the text that keeps
// no entry but theirs. `readable` tells whether the text parsed.
QVector<Roles> evaluateSubjects(const QString &moduleType, const QString &documentText,
                                const QVector<QPair<QString, QString>> &subjects, bool *readable = nullptr);
bool isUnassigned(const Roles &roles);

// The texts of "增加", "查看", "修改", "查看范围" and "修改范围" as the grids show them.
QStringList rightCells(const QString &canAdd, const QString &canView, const QString &canModify, const QString &viewType,
                       const QString &modifyType);

struct SubjectRow
{
    QString name;
    QString title;
    bool authenticated = false;
    QString moduleType;
    QString subjectName;
    Roles roles;
    // The ten cells of the result grid.
    QStringList cells() const;
};

struct PermissionQuery
{
    QString subjectType; // "1" post, "2" department, "3" person
    QString subjectName;
    QString dept; // the department and post the pickers show, for "多个记录"
    QString post;
    QString titleText;
    bool multiple = false;
    bool hideUnassigned = false;
};

struct PermissionSearch
{
    bool ok = false;
    QString error;
    int modules = 0;
    // Modules whose document does not parse: listed with no rights, never stopping the search.
    int unreadable = 0;
    QVector<SubjectRow> rows;
};

// The title search: "%" + trimmed text + "%" as a bound parameter, so "%" and "_" in the text
// act as patterns. `ds` reads the rows forward only and keeps only their count. `progress` is
// called after each module.
PermissionSearch searchPermissions(SqlComponent *ds, const PermissionQuery &query,
                                   const std::function<void(int done, int total)> &progress = {});

struct EntryList
{
    enum Status { Listed, NotFound, BadDocument, QueryFailed } status = QueryFailed;
    QString title;
    QString moduleType;
    QVector<PermissionEntry> entries;
};

// One module's entries through `ds` with its own statement.
EntryList loadEntryList(SqlComponent *ds, const QString &moduleName);
// The nine cells of the entry list.
QStringList entryCells(const QString &moduleName, const QString &title, const PermissionEntry &entry);

} // namespace quorel
