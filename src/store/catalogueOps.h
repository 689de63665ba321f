#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

namespace quorel {

class SqlComponent;
class TDMFrm;

// ---- groups

struct GroupNode
{
    int id = 0;
    QString title;
    QVector<GroupNode> children;
};

// The group tree below `parentId` under a filter ("全部", "只有显示" or "只有隐藏"; anything else
// lists nothing). A group already on the path from the root is not descended into again, so a
// cycle of parent links cannot loop.
QVector<GroupNode> loadGroupTree(TDMFrm *dm, const QString &filter, int parentId = 0);

// MAX(id) + 1 through `ds`; 1 when there is no group yet; nothing when the query fails.
std::optional<int> newGroupId(SqlComponent *ds);

// Inserts a group in a transaction of its own, with queries of its own; the id is allocated inside
// it. `parent` goes into the statement as given: the text "0" for a top-level group, the id for a
// child.
bool addGroup(TDMFrm *dm, const QVariant &parent, const QString &title);
bool renameGroup(TDMFrm *dm, const QString &id, const QString &title);

enum class GroupShowState { Missing, Duplicated, Found };
GroupShowState readGroupShow(TDMFrm *dm, const QString &id, QString *state);
bool setGroupShow(TDMFrm *dm, const QString &id, bool show);

enum class GroupDeleteResult { Deleted, HasChildren, HasModules, DuplicateId, Failed };
GroupDeleteResult deleteGroup(TDMFrm *dm, const QString &id);

// ---- modules

bool moduleNameExists(TDMFrm *dm, SqlComponent *checkDS, const QString &name, bool *ok = nullptr);

// Why a change of a module's name or row was not made; the window picks the message.
enum class ModuleChangeResult {
    Done,
    Failed,
    // The name is one of the catalogue's own tables (isCatalogueTableName).
    CatalogueTableName,
};

struct NewModule
{
    QString name;
    QString title;
    int authType = 0;
    int moduleType = 1;
    QString groupId;
    // Empty: the initial document of the type.
    QString configuration;
};
// The catalogue row, in a transaction of its own.
ModuleChangeResult createModule(TDMFrm *dm, const NewModule &m);
// The absolutenessModule row for an authentication code (inserted for 0, removed otherwise), in
// a transaction of its own. `name` is trimmed.
bool recordAuthentication(TDMFrm *dm, const QString &name, bool unauthenticated);

struct SearchFields
{
    QString title;
    QString groupTitle;
    QString groupId;
    QString name;
    QString authType; // "所有方式", "验证" or "不验证"
};
// The module search text with its filters as bound parameters.
QString moduleSearchStatement();
bool searchModules(SqlComponent *ds, const SearchFields &f);

bool deleteModuleRow(TDMFrm *dm, const QString &name);
bool deleteAbsoluteness(TDMFrm *dm, const QString &name);
// The title, and the name too when `newName` is given.
ModuleChangeResult changeModuleTitle(TDMFrm *dm, const QString &oldName, const QString &title, const QString *newName);
bool updateModuleGroup(TDMFrm *dm, const QString &name, const QString &groupId);

enum class AuthChangeResult { Changed, UpdateFailed, DeleteFailed, InsertFailed };
AuthChangeResult changeAuthentication(TDMFrm *dm, const QString &name, bool authenticated);

// Drops a module's data table (name trimmed). The catalogue's own tables are never dropped:
// asked for one, it runs nothing and returns false.
bool dropTable(TDMFrm *dm, const QString &name);

} // namespace quorel
