#pragma once

#include "store/sqldialect.h"

#include <QDomElement>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quorel {

class TDMFrm;
class SubjectNames;

enum class Severity { Error, Warning, Hint };
// "错误", "警告", "提示".
QString severityText(Severity severity);

// One mistake in a module's definition: where it is and what the web system would do with it.
struct Finding
{
    Severity severity = Severity::Error;
    QString module;
    QString place; // the field, section or entry: "字段 KHMC", "审批 第2条", "文档"
    QString message;
    bool operator==(const Finding &) const = default;
    // Severity, module, place, message: one line of `quorel-tool check`, one row of the window.
    QStringList cells() const { return {severityText(severity), module, place, message}; }
};

// A module as the catalogue holds it.
struct CheckedModule
{
    QString name;
    QString title;
    int authType = 1;
    int moduleType = 0;
    QString configuration;
};

// What the database says of a statement it was asked to prepare, without running it.
struct StatementShape
{
    bool ok = false;
    QString error;
    QStringList columns; // the first result set's columns; empty when it has none
};

// SQL Server describes a statement's first result set without running it; the statement is the
// bound parameter, never part of this text.
inline constexpr char kDescribeFirstResultSet[] = "exec sp_describe_first_result_set @tsql = ?";

// Prepares `sql` on `db` and reads its result columns. SQLite: the driver's prepare, which compiles
// and never steps. SQL Server: kDescribeFirstResultSet. Nothing the statement would change is changed.
StatementShape describeStatement(QSqlDatabase db, Dialect dialect, const QString &sql);

// The first character of the text that GBK cannot hold, or nullopt when it round-trips.
std::optional<QString> firstNonGbkCharacter(const QString &text);

// Checks module definitions against each other, the organisation tables and the database.
class CatalogueCheck
{
public:
    explicit CatalogueCheck(TDMFrm *dm);
    ~CatalogueCheck();

    // Reads every module of the catalogue; false (and `error`) when the catalogue cannot be read.
    bool load(QString *error = nullptr);
    // Modules given rather than read (tests, an editor's unsaved document): replaces a loaded module
    // of the same name or adds it.
    void setModule(const CheckedModule &module);
    const QList<CheckedModule> &modules() const { return m_modules; }

    // The findings of the named modules (all when `names` is empty), in module order, each module's
    // in document order. Cross-module clashes are found against every module held.
    QList<Finding> check(const QStringList &names = {});

private:
    struct Context;
    void checkModule(const CheckedModule &module, const QDomElement &root, const Context &context, QList<Finding> &out);
    void checkFields(const CheckedModule &module, const QDomElement &root, const Context &context, QList<Finding> &out);
    void checkSubjects(const QDomElement &root, bool report, QList<Finding> &out);
    // The statement's columns when the database prepares it; a finding at `place` when not.
    std::optional<QStringList> checkSql(const QString &sql, const QString &place, bool needsResult,
                                        QList<Finding> &out);
    StatementShape shape(const QString &sql);
    std::optional<QString> subjectName(const QString &type, const QString &name);

    TDMFrm *m_dm;
    QList<CheckedModule> m_modules;
    QHash<QString, StatementShape> m_shapes;
    QHash<QString, std::optional<QString>> m_subjects;
    std::unique_ptr<QObject> m_owner;
    std::unique_ptr<SubjectNames> m_names;
};

// Whether any finding is an 错误.
bool hasError(const QList<Finding> &findings);

} // namespace quorel
