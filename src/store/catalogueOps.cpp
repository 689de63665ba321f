/*
 * Groups and modules of the catalogue are read and changed here: the group tree is loaded level by
 * level, groups are added, renamed, hidden and deleted, and modules are created, renamed,
 * regrouped, switched between authenticated and not, and dropped. Statements run through
 * components owned by `dm` or through local ones, and `exec` and `rowsOf` close a component before
 * giving it new text, so the shared ones can be reused from call to call. Module changes read the
 * row's state before writing and add a history entry only after the write succeeds.
 */
#include "store/catalogueOps.h"

#include "store/ConfigDocument.h"
#include "store/DM.h"
#include "store/History.h"
#include "store/Statements.h"
#include "store/schema.h"

#include <QSet>

namespace quorel {

namespace {

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// Any filter text other than these three gives an empty statement, and loadGroupTree then returns
// no groups.
QString groupStatement(const QString &filter)
{
    if (filter == QStringLiteral("只有显示"))
        return text(sql::groupsShown);
    if (filter == QStringLiteral("只有隐藏"))
        return text(sql::groupsHidden);
    if (filter == QStringLiteral("全部"))
        return text(sql::groupsAll);
    return QString();
}

// All rows of one level are copied out and `ds` is closed before any child level is queried. Each
// recursive call opens its own `groupDS`.
void addItems(TDMFrm *dm, const QString &statement, int parentId, QVector<GroupNode> &into, QSet<int> &path)
{
    SqlComponent ds(dm, QStringLiteral("groupDS"));
    ds.setCommandText(statement);
    ds.setParam(QStringLiteral("groupid"), QString::number(parentId));
    if (!ds.open())
        return;
    const int idCol = ds.fields().indexOf(QStringLiteral("id"));
    const int titleCol = ds.fields().indexOf(QStringLiteral("title"));
    QVector<QPair<int, QString>> rows;
    for (const auto &row : ds.rows())
        rows.append({row.at(idCol).toInt(), row.at(titleCol).toString()});
    ds.close();
    for (const auto &[id, title] : rows) {
        GroupNode node{id, title, {}};
        // `path` holds the ids on the current branch, so a cycle ends. For example, with 5 under 7
        // and 7 under 5, starting at 5, node 7 is built, and its child 5 is appended without
        // children.
        if (!path.contains(id)) {
            path.insert(id);
            addItems(dm, statement, id, node.children, path);
            path.remove(id);
        }
        into.append(std::move(node));
    }
}

// The component is closed before its text changes, because a shared component may still be open
// from an earlier call.
bool exec(SqlComponent *c, const char *statement, std::initializer_list<std::pair<const char *, QVariant>> params)
{
    c->close();
    c->setCommandText(text(statement));
    for (const auto &[name, value] : params)
        c->setParam(QLatin1String(name), value);
    return c->execute();
}

// Opens `ds` on a statement; nullopt when it fails, else whether it returned rows.
std::optional<int> rowsOf(SqlComponent *ds, const char *statement, const char *param, const QVariant &value)
{
    ds->close();
    ds->setCommandText(text(statement));
    ds->setParam(QLatin1String(param), value);
    if (!ds->open())
        return std::nullopt;
    // Callers compare this count to 0, 1 and 2, so it must be the number of rows returned.
    return ds->recordCount();
}

} // namespace

QVector<GroupNode> loadGroupTree(TDMFrm *dm, const QString &filter, int parentId)
{
    QVector<GroupNode> roots;
    const QString statement = groupStatement(filter);
    if (statement.isEmpty() || !dm->connected())
        return roots;
    QSet<int> path{parentId};
    addItems(dm, statement, parentId, roots, path);
    return roots;
}

// The new id is the stored maximum plus one, so a maximum of "41" gives 42. A null or blank
// maximum, as on an empty table, gives 1. A failed query, an empty result or a non-numeric maximum
// gives nullopt.
std::optional<int> newGroupId(SqlComponent *ds)
{
    ds->close();
    ds->setCommandText(text(sql::maxGroupId));
    if (!ds->open() || ds->isEmpty())
        return std::nullopt;
    const QVariant max = ds->value(0);
    if (max.isNull() || max.toString().trimmed().isEmpty())
        return 1;
    bool ok = false;
    const int id = max.toString().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return id + 1;
}

bool addGroup(TDMFrm *dm, const QVariant &parent, const QString &title)
{
    SqlComponent idDS(dm, QStringLiteral("groupIdDS"));
    SqlComponent cmd(dm, QStringLiteral("groupInsertCMD"));
    // The maximum id is read and the row inserted in the same transaction, and a missing id aborts
    // it before anything is written.
    return dm->runInTransaction([&] {
        const std::optional<int> id = newGroupId(&idDS);
        if (!id)
            return false;
        return exec(&cmd, sql::insertGroup,
                    {{"a", *id},
                     {"b", parent},
                     {"c", title.trimmed()},
                     {"d", QStringLiteral("60000")},
                     {"e", QString(QLatin1String(""))}});
    });
}

bool renameGroup(TDMFrm *dm, const QString &id, const QString &title)
{
    return exec(dm->UpdateModulecmd, sql::renameGroup, {{"a", title.trimmed()}, {"b", id.trimmed()}});
}

// A failed query and an absent row both read as Missing. `state` is written only on Found, and an
// empty stored value reads as "显示".
GroupShowState readGroupShow(TDMFrm *dm, const QString &id, QString *state)
{
    SqlComponent ds(dm, QStringLiteral("groupShowDS"));
    const std::optional<int> rows = rowsOf(&ds, sql::groupShow, "a", id.trimmed());
    if (!rows || *rows == 0)
        return GroupShowState::Missing;
    if (*rows > 1)
        return GroupShowState::Duplicated;
    const QString show = ds.value(0).toString();
    *state = show.isEmpty() ? QStringLiteral("显示") : show;
    return GroupShowState::Found;
}

bool setGroupShow(TDMFrm *dm, const QString &id, bool show)
{
    return dm->runInTransaction([&] {
        return exec(dm->shareQuery, sql::updateGroupShow,
                    {{"a", show ? QString(QLatin1String("")) : QStringLiteral("隐藏")}, {"b", id.trimmed()}});
    });
}

// The checks run in this order: child groups, then modules in the group, then duplicate ids. A
// failed query at any step returns Failed. A group id with no row is not refused, and the delete
// statement still runs.
GroupDeleteResult deleteGroup(TDMFrm *dm, const QString &id)
{
    const QString key = id.trimmed();
    SqlComponent ds(dm, QStringLiteral("groupCheckDS"));
    std::optional<int> rows = rowsOf(&ds, sql::childGroups, "a", key);
    if (!rows)
        return GroupDeleteResult::Failed;
    if (*rows > 0)
        return GroupDeleteResult::HasChildren;
    rows = rowsOf(&ds, sql::modulesOfGroup, "B", key);
    if (!rows)
        return GroupDeleteResult::Failed;
    if (*rows > 0)
        return GroupDeleteResult::HasModules;
    rows = rowsOf(&ds, sql::groupById, "c", key);
    if (!rows)
        return GroupDeleteResult::Failed;
    if (*rows >= 2)
        return GroupDeleteResult::DuplicateId;
    // The check component is closed before the delete transaction starts.
    ds.close();
    const bool ok = dm->runInTransaction([&] { return exec(dm->ShareCMD, sql::deleteGroup, {{"d", key}}); });
    return ok ? GroupDeleteResult::Deleted : GroupDeleteResult::Failed;
}

// A failed query returns false, just as for a free name, so callers must also read `ok`.
bool moduleNameExists(TDMFrm *, SqlComponent *checkDS, const QString &name, bool *ok)
{
    const std::optional<int> rows = rowsOf(checkDS, sql::checkModuleName, "name", name);
    if (ok)
        *ok = rows.has_value();
    return rows.value_or(0) > 0;
}

ModuleChangeResult createModule(TDMFrm *dm, const NewModule &m)
{
    // Reserved catalogue table names are refused before anything is written.
    if (isCatalogueTableName(m.name))
        return ModuleChangeResult::CatalogueTableName;
    // An empty configuration is replaced by the initial document for the module type, and that
    // same text goes to the history entry.
    const QString configuration = m.configuration.isEmpty() ? initialDocument(m.moduleType) : m.configuration;
    const bool ok = dm->runInTransaction([&] {
        return exec(dm->CmdCreateModule, sql::insertModule,
                    {{"name", m.name},
                     {"Title", m.title},
                     {"AuthType", m.authType},
                     {"ModuleType", m.moduleType},
                     {"Configuration", configuration},
                     {"SmallClassId", m.groupId}});
    });
    if (!ok)
        return ModuleChangeResult::Failed;
    // A given document is the designer's Save As; otherwise a new module.
    recordChange(dm, text(m.configuration.isEmpty() ? historyAction::create : historyAction::saveAs), std::nullopt,
                 {m.name, m.title, m.authType, m.moduleType, m.groupId, configuration});
    return ModuleChangeResult::Done;
}

// When `unauthenticated` is true, an absoluteness row is inserted. Otherwise that row is deleted.
bool recordAuthentication(TDMFrm *dm, const QString &name, bool unauthenticated)
{
    return dm->runInTransaction([&] {
        return exec(dm->ShareCMD, unauthenticated ? sql::insertAbsoluteness : sql::deleteAbsolutenessOnChange,
                    {{"a", name.trimmed()}});
    });
}

QString moduleSearchStatement()
{
    // Every parameter is wrapped in "%", so an empty field becomes "%%" and matches any non-null
    // value. Modules with no group still match through the "is null" branches, and an empty title
    // matches whatever the title pattern is.
    return text(sql::moduleSearchHead) + QStringLiteral("(m.title like :title  or m.title='') and m.AuthType like :auth"
                                                        " and (g.title like :gtitle or g.title is null) "
                                                        " and (g.id like :gid or g.id is null) "
                                                        " and m.name like :name");
}

bool searchModules(SqlComponent *ds, const SearchFields &f)
{
    ds->close();
    const QString auth = f.authType.trimmed();
    // "验证" becomes "1", "不验证" becomes "0", and any other text becomes empty, which matches every
    // AuthType.
    const QString a = auth == QStringLiteral("验证")     ? QStringLiteral("1")
                      : auth == QStringLiteral("不验证") ? QStringLiteral("0")
                                                         : QString();
    auto like = [](const QString &s) { return QString(u'%' + s.trimmed() + u'%'); };
    ds->setCommandText(moduleSearchStatement());
    ds->setParam(QStringLiteral("title"), like(f.title));
    ds->setParam(QStringLiteral("auth"), like(a));
    ds->setParam(QStringLiteral("gtitle"), like(f.groupTitle));
    ds->setParam(QStringLiteral("gid"), like(f.groupId));
    ds->setParam(QStringLiteral("name"), like(f.name));
    return ds->open();
}

bool deleteModuleRow(TDMFrm *dm, const QString &name)
{
    // The state is read before the delete, because afterwards the row is gone. The history entry
    // is written only if that row existed and the delete removed at least one row.
    const std::optional<ModuleState> before = readModuleState(dm, name);
    SqlComponent *c = dm->deleteModuleCMD;
    c->setCommandText(text(sql::deleteModule));
    c->setParam(QStringLiteral("name"), name);
    if (!c->execute())
        return false;
    // The history keeps the deleted row, so that the module can be brought back.
    if (before && c->rowsAffected() > 0)
        recordChange(dm, text(historyAction::remove), before, *before);
    return true;
}

bool deleteAbsoluteness(TDMFrm *dm, const QString &name)
{
    return exec(dm->ShareCMD, sql::deleteAbsoluteness, {{"a", name}});
}

ModuleChangeResult changeModuleTitle(TDMFrm *dm, const QString &oldName, const QString &title, const QString *newName)
{
    // The reserved-name check applies only when a new name is given.
    if (newName && isCatalogueTableName(*newName))
        return ModuleChangeResult::CatalogueTableName;
    const std::optional<ModuleState> before = readModuleState(dm, oldName);
    const bool ok =
        newName ? exec(dm->UpdateModulecmd, sql::updateTitleAndName, {{"a", title}, {"b", *newName}, {"c", oldName}})
                : exec(dm->UpdateModulecmd, sql::updateTitle, {{"a", title}, {"c", oldName}});
    if (!ok)
        return ModuleChangeResult::Failed;
    if (before && dm->UpdateModulecmd->rowsAffected() > 0) {
        ModuleState after = *before;
        after.title = title;
        if (newName)
            after.name = *newName;
        // The entry is recorded as a rename only if the name really changes. Passing the same name
        // records a title change.
        recordChange(dm, text(newName && after.name != before->name ? historyAction::rename : historyAction::title),
                     before, after);
    }
    return ModuleChangeResult::Done;
}

bool updateModuleGroup(TDMFrm *dm, const QString &name, const QString &groupId)
{
    const std::optional<ModuleState> before = readModuleState(dm, name.trimmed());
    if (!exec(dm->UpdateModulecmd, sql::updateGroup, {{"a", groupId}, {"b", name.trimmed()}}))
        return false;
    // No history entry is written when no row matched the module name.
    if (before && dm->UpdateModulecmd->rowsAffected() > 0) {
        ModuleState after = *before;
        after.groupId = groupId;
        recordChange(dm, text(historyAction::group), before, after);
    }
    return true;
}

AuthChangeResult changeAuthentication(TDMFrm *dm, const QString &name, bool authenticated)
{
    // The result stays UpdateFailed when the AuthType update fails. It becomes DeleteFailed or
    // InsertFailed when the second statement fails, and the transaction then returns false.
    AuthChangeResult failure = AuthChangeResult::UpdateFailed;
    const std::optional<ModuleState> before = readModuleState(dm, name.trimmed());
    const bool changed = dm->runInTransaction([&] {
        if (!exec(dm->UpdateModulecmd, sql::updateAuthType, {{"a", authenticated ? 1 : 0}, {"b", name.trimmed()}}))
            return false;
        // Authenticating deletes the module's absoluteness row, and removing authentication
        // inserts one. Both changes commit together or not at all.
        if (!exec(dm->ShareCMD, authenticated ? sql::deleteAbsolutenessOnChange : sql::insertAbsoluteness,
                  {{"a", name.trimmed()}})) {
            failure = authenticated ? AuthChangeResult::DeleteFailed : AuthChangeResult::InsertFailed;
            return false;
        }
        return true;
    });
    if (!changed)
        return failure;
    // Unlike the title and group changes, this entry does not depend on the rows affected. It is
    // written whenever the previous state could be read.
    if (before) {
        ModuleState after = *before;
        after.authType = authenticated ? 1 : 0;
        recordChange(dm, text(historyAction::authentication), before, after);
    }
    return AuthChangeResult::Changed;
}

bool dropTable(TDMFrm *dm, const QString &name)
{
    // Reserved catalogue table names are never dropped. The drop statement is built for the
    // connection's dialect from the trimmed name.
    if (isCatalogueTableName(name))
        return false;
    SqlComponent *q = dm->shareQuery;
    q->close();
    q->setCommandText(dropTableStatement(name.trimmed(), dm->dialect()));
    return q->execute();
}

} // namespace quorel
