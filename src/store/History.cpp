/*
 * Records each module change as a numbered version in a history table of the catalogue, and reads
 * those versions back to list, load, restore or bring back modules. ensureHistoryTable makes the
 * table once per connection and database and caches the outcome in a process-wide map.
 * recordChange relies on that map, then insertRecord numbers the new version after the highest one
 * stored under the module's name. restoreVersion and bringBackModule change the module row first
 * and record the change afterwards, so history is written only when the change itself went
 * through. compareStates and changeSummary turn two module rows into the detailed change list and
 * the one-line summary kept with each version.
 */
#include "store/History.h"

#include "store/DM.h"
#include "store/ModuleDiff.h"
#include "store/SqlComponent.h"
#include "store/Statements.h"
#include "store/codes.h"
#include "store/connection.h"

#include <QDateTime>
#include <QHash>
#include <QSysInfo>

namespace quorel {

namespace {

// Decodes the UTF-8 SQL texts and action names kept as char arrays, so parameters and comparisons
// all use the same QString form.
QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// Per catalogue, not per data module: a login to another database asks again.
QString catalogueKey(TDMFrm *dm)
{
    // The connection name and the database name together form the key, so the same database
    // reached through another connection is asked again.
    const QSqlDatabase db = dm->database();
    return db.connectionName() + u'\n' + db.databaseName();
}

// Outcome of making the history table per catalogue key, shared by every data module in the
// process; an entry is dropped only by recordChange when an insert fails.
QHash<QString, HistoryState> &tableStates()
{
    static QHash<QString, HistoryState> states;
    return states;
}

// Outcome of the latest recordChange per catalogue key, read by lastHistoryState.
QHash<QString, HistoryState> &lastStates()
{
    static QHash<QString, HistoryState> states;
    return states;
}

// Every history query read through here must return version, time, user, machine, action, summary
// and title as columns 0 to 6, in this order.
VersionInfo infoOf(const SqlComponent &ds, int row)
{
    const QVector<QVariant> &r = ds.rows().at(row);
    VersionInfo v;
    v.version = r.at(0).toInt();
    v.time = r.at(1).toString();
    v.user = r.at(2).toString();
    v.machine = r.at(3).toString();
    v.action = r.at(4).toString();
    v.summary = r.at(5).toString();
    v.title = r.at(6).toString();
    return v;
}

// A row of historyVersion or historyDeleted.
Version versionOf(const SqlComponent &ds, int row)
{
    // Columns 7 to 12 follow the ones infoOf reads: type, authentication, group, definition
    // before, definition after and name; the title comes from column 6 through infoOf.
    const QVector<QVariant> &r = ds.rows().at(row);
    Version v;
    v.info = infoOf(ds, row);
    v.module.name = r.at(12).toString();
    v.module.title = v.info.title;
    v.module.moduleType = r.at(7).toInt();
    v.module.authType = r.at(8).toInt();
    v.module.groupId = r.at(9).toString();
    v.before = r.at(10).toString();
    v.module.configuration = r.at(11).toString();
    return v;
}

// Writes one history row for the change and returns false when any query fails, so that
// recordChange can make the table again and retry.
bool insertRecord(TDMFrm *dm, const QString &action, const std::optional<ModuleState> &before, const ModuleState &after)
{
    SqlComponent cmd(dm, QStringLiteral("historyCMD"));
    // Highest version stored under a name: 0 when there is none, and nothing when the query fails,
    // so a failed read is never taken as an empty history.
    const auto maxVersion = [&cmd](const QString &name) -> std::optional<int> {
        cmd.setCommandText(text(sql::historyMaxVersion));
        cmd.setParam(QStringLiteral("name"), name);
        if (!cmd.open())
            return std::nullopt;
        const int max = cmd.isEmpty() ? 0 : cmd.value(0).toInt();
        cmd.close();
        return max;
    };
    // A rename first moves the old name's versions, passing in as the offset the highest version
    // already stored under the new name.
    if (before && before->name != after.name) {
        const std::optional<int> taken = maxVersion(after.name);
        if (!taken)
            return false;
        cmd.setCommandText(text(sql::historyRename));
        cmd.setParam(QStringLiteral("newName"), after.name);
        cmd.setParam(QStringLiteral("offset"), *taken);
        cmd.setParam(QStringLiteral("oldName"), before->name);
        if (!cmd.execute())
            return false;
    }
    // This is read after the rename, so the new version is numbered after any moved ones: with
    // versions up to 3 the change becomes version 4, and a module without history gets 1.
    const std::optional<int> last = maxVersion(after.name);
    if (!last)
        return false;
    const int version = *last + 1;
    cmd.setCommandText(text(sql::historyInsert));
    cmd.setParam(QStringLiteral("name"), after.name);
    cmd.setParam(QStringLiteral("version"), version);
    // UTC in ISO form, so the stored text sorts in time order.
    cmd.setParam(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    cmd.setParam(QStringLiteral("user"), historyUser(dm));
    cmd.setParam(QStringLiteral("machine"), historyMachine());
    cmd.setParam(QStringLiteral("action"), action);
    cmd.setParam(QStringLiteral("summary"), changeSummary(action, before, after));
    cmd.setParam(QStringLiteral("title"), after.title);
    cmd.setParam(QStringLiteral("type"), after.moduleType);
    cmd.setParam(QStringLiteral("auth"), after.authType);
    cmd.setParam(QStringLiteral("grp"), after.groupId);
    // A new module has no earlier definition, so the empty text is stored.
    cmd.setParam(QStringLiteral("before"), before ? before->configuration : QString(QLatin1String("")));
    cmd.setParam(QStringLiteral("after"), after.configuration);
    return cmd.execute();
}

QString authText(int code)
{
    // Code 0 has its own words and every other code shares one, so a change between two non-zero
    // codes shows no difference.
    return code == 0 ? QStringLiteral("不验证") : QStringLiteral("验证");
}

} // namespace

QString historyUser(TDMFrm *dm)
{
    // The user name is taken from the data module's connection string, not from the database
    // session.
    return parseConnectionString(dm->connectionString()).userName;
}

QString historyMachine()
{
    return QSysInfo::machineHostName();
}

// Columns 0 to 5 of the module query are read as name, title, authentication, type, definition and
// group; the result is nothing when the query fails or finds no row.
std::optional<ModuleState> readModuleState(TDMFrm *dm, const QString &name)
{
    SqlComponent ds(dm, QStringLiteral("moduleStateDS"));
    ds.setCommandText(text(sql::moduleState));
    ds.setParam(QStringLiteral("name"), name);
    if (!ds.open() || ds.isEmpty())
        return std::nullopt;
    ModuleState m;
    m.name = ds.value(0).toString();
    m.title = ds.value(1).toString();
    m.authType = ds.value(2).toInt();
    m.moduleType = ds.value(3).toInt();
    m.configuration = ds.value(4).toString();
    m.groupId = ds.value(5).toString();
    return m;
}

HistoryState ensureHistoryTable(TDMFrm *dm)
{
    // A disconnected data module reports NotKept without caching it, so a later connection still
    // tries to make the table.
    if (!dm->connected())
        return HistoryState::NotKept;
    const QString key = catalogueKey(dm);
    const auto known = tableStates().constFind(key);
    if (known != tableStates().constEnd())
        return *known;
    // Each dialect has its own pair of create statements for the table and its index.
    const bool sqlite = dm->dialect() == Dialect::Sqlite;
    SqlComponent cmd(dm, QStringLiteral("historyTableCMD"));
    cmd.setCommandText(text(sqlite ? sql::historyCreateTableSqlite : sql::historyCreateTable));
    bool made = cmd.execute();
    if (made) {
        cmd.setCommandText(text(sqlite ? sql::historyCreateIndexSqlite : sql::historyCreateIndex));
        // Without its index the table still keeps every change; listing is only slower.
        cmd.execute();
    }
    // A failure is cached as well, so a catalogue where the table cannot be made is not asked
    // again in this process.
    const HistoryState state = made ? HistoryState::Kept : HistoryState::NotKept;
    tableStates().insert(key, state);
    return state;
}

HistoryState lastHistoryState(TDMFrm *dm)
{
    // Before any recording on a catalogue this reports Kept, so no warning shows until a change
    // actually went unrecorded.
    return lastStates().value(catalogueKey(dm), HistoryState::Kept);
}

HistoryState recordChange(TDMFrm *dm, const QString &action, const std::optional<ModuleState> &before,
                          const ModuleState &after)
{
    // Retry example: the cache says Kept but the insert fails; the cache entry is dropped, the
    // table is made again and the insert is tried once more; a second failure gives NotKept.
    HistoryState state = ensureHistoryTable(dm);
    if (state == HistoryState::Kept && !insertRecord(dm, action, before, after)) {
        // The table may have gone since it was made (another catalogue file under the same
        // path): make it again once.
        tableStates().remove(catalogueKey(dm));
        state = ensureHistoryTable(dm);
        if (state == HistoryState::Kept && !insertRecord(dm, action, before, after))
            state = HistoryState::NotKept;
    }
    // Stored per catalogue, so lastHistoryState reports this outcome until the next recording.
    lastStates().insert(catalogueKey(dm), state);
    return state;
}

QVector<VersionInfo> listVersions(TDMFrm *dm, const QString &name, bool *ok)
{
    QVector<VersionInfo> versions;
    // Without a history table there are no versions, which is not a query failure, so ok stays
    // true.
    if (ensureHistoryTable(dm) == HistoryState::NotKept) {
        if (ok)
            *ok = true;
        return versions;
    }
    SqlComponent ds(dm, QStringLiteral("historyDS"));
    ds.setCommandText(text(sql::historyList));
    ds.setParam(QStringLiteral("name"), name);
    const bool opened = ds.open();
    if (ok)
        *ok = opened;
    versions.reserve(ds.recordCount());
    for (int i = 0; i < ds.recordCount(); ++i)
        versions.append(infoOf(ds, i));
    return versions;
}

std::optional<VersionInfo> latestVersion(TDMFrm *dm, const QString &name)
{
    if (ensureHistoryTable(dm) == HistoryState::NotKept)
        return std::nullopt;
    SqlComponent ds(dm, QStringLiteral("historyDS"));
    ds.setCommandText(text(sql::historyLatest));
    ds.setParam(QStringLiteral("name"), name);
    // The latest-version query takes the module name under two parameter names, both given the
    // same value.
    ds.setParam(QStringLiteral("name2"), name);
    if (!ds.open() || ds.isEmpty())
        return std::nullopt;
    return infoOf(ds, 0);
}

std::optional<Version> loadVersion(TDMFrm *dm, const QString &name, int version)
{
    if (ensureHistoryTable(dm) == HistoryState::NotKept)
        return std::nullopt;
    SqlComponent ds(dm, QStringLiteral("historyDS"));
    ds.setCommandText(text(sql::historyVersion));
    ds.setParam(QStringLiteral("name"), name);
    ds.setParam(QStringLiteral("version"), version);
    if (!ds.open() || ds.isEmpty())
        return std::nullopt;
    return versionOf(ds, 0);
}

QVector<Version> listDeletedModules(TDMFrm *dm, bool *ok)
{
    QVector<Version> deleted;
    if (ensureHistoryTable(dm) == HistoryState::NotKept) {
        if (ok)
            *ok = true;
        return deleted;
    }
    SqlComponent ds(dm, QStringLiteral("historyDS"));
    ds.setCommandText(text(sql::historyDeleted));
    // The query is given the deletion action's text to match against the stored action.
    ds.setParam(QStringLiteral("action"), text(historyAction::remove));
    const bool opened = ds.open();
    if (ok)
        *ok = opened;
    for (int i = 0; i < ds.recordCount(); ++i)
        deleted.append(versionOf(ds, i));
    return deleted;
}

RestoreResult restoreVersion(TDMFrm *dm, const QString &name, int version)
{
    // The version is loaded before the module is touched, so an unknown version changes nothing.
    const std::optional<Version> v = loadVersion(dm, name, version);
    if (!v)
        return RestoreResult::NoSuchVersion;
    std::optional<ModuleState> before = readModuleState(dm, name);
    // A missing row means the module is gone; it is brought back first, and that records its own
    // version.
    if (!before) {
        // A deleted module comes back first, as it was deleted.
        const RestoreResult back = bringBackModule(dm, name);
        if (back != RestoreResult::Restored)
            return back;
        before = readModuleState(dm, name);
        if (!before)
            return RestoreResult::Failed;
        // When the brought-back definition already equals the version's, no update and no second
        // record are made.
        if (before->configuration == v->module.configuration)
            return RestoreResult::Restored;
    }
    // The update goes through the data module's shared updateConfigurationDS; a statement that
    // touches no row counts as failed.
    SqlComponent *cmd = dm->updateConfigurationDS;
    cmd->setCommandText(text(sql::updateConfiguration));
    cmd->setParam(QStringLiteral("config"), v->module.configuration);
    cmd->setParam(QStringLiteral("name"), before->name);
    if (!cmd->execute() || cmd->rowsAffected() == 0)
        return RestoreResult::Failed;
    // The recorded row differs from the row before only in its definition.
    ModuleState after = *before;
    after.configuration = v->module.configuration;
    // The outcome of recording is not checked, because the restore has already been made.
    recordChange(dm, text(historyAction::restore), before, after);
    return RestoreResult::Restored;
}

RestoreResult bringBackModule(TDMFrm *dm, const QString &name)
{
    // The first deleted entry with the name is the one brought back.
    const QVector<Version> deleted = listDeletedModules(dm);
    const auto found =
        std::find_if(deleted.begin(), deleted.end(), [&](const Version &v) { return v.module.name == name; });
    if (found == deleted.end())
        return readModuleState(dm, name) ? RestoreResult::NameTaken : RestoreResult::NoSuchModule;
    const ModuleState m = found->module;
    SqlComponent cmd(dm, QStringLiteral("bringBackCMD"));
    // The row insert and, for authType 0, the absoluteness insert run inside runInTransaction; a
    // false from the lambda makes the whole bring-back fail.
    const bool ok = dm->runInTransaction([&] {
        cmd.setCommandText(text(sql::insertModule));
        cmd.setParam(QStringLiteral("name"), m.name);
        cmd.setParam(QStringLiteral("Title"), m.title);
        cmd.setParam(QStringLiteral("AuthType"), m.authType);
        cmd.setParam(QStringLiteral("ModuleType"), m.moduleType);
        cmd.setParam(QStringLiteral("Configuration"), m.configuration);
        cmd.setParam(QStringLiteral("SmallClassId"), m.groupId);
        if (!cmd.execute())
            return false;
        // Only a module with authentication code 0 gets the absoluteness row.
        if (m.authType != 0)
            return true;
        cmd.setCommandText(text(sql::insertAbsoluteness));
        cmd.setParam(QStringLiteral("a"), m.name);
        return cmd.execute();
    });
    if (!ok)
        return RestoreResult::Failed;
    // Recorded as a new module with no before row, so changeSummary gives the bring-back words.
    recordChange(dm, text(historyAction::bringBack), std::nullopt, m);
    return RestoreResult::Restored;
}

QVector<ModuleChange> compareStates(const ModuleState &before, const ModuleState &after)
{
    // Definition changes come first; the row fields follow, each only when it differs.
    QVector<ModuleChange> changes = compareDocuments(before.configuration, after.configuration, after.moduleType);
    const auto row = [&](const QString &subject, const QString &from, const QString &to) {
        if (from != to)
            changes.append({ModuleChange::Changed, subject, subject + u'：' + from + QStringLiteral(" → ") + to});
    };
    row(QStringLiteral("名称"), before.name, after.name);
    row(QStringLiteral("中文名称"), before.title, after.title);
    row(QStringLiteral("栏目"), before.groupId, after.groupId);
    row(QStringLiteral("验证方式"), authText(before.authType), authText(after.authType));
    return changes;
}

QString changeSummary(const QString &action, const std::optional<ModuleState> &before, const ModuleState &after)
{
    // A deletion gets the same words whatever rows are given.
    if (action == text(historyAction::remove))
        return QStringLiteral("删除模块");
    if (!before) {
        if (action == text(historyAction::bringBack))
            return QStringLiteral("找回已删除的模块");
        // Without a before row, bring-back and import have their own words and every other action
        // counts as a new module.
        return action == text(historyAction::import) ? QStringLiteral("导入新模块") : QStringLiteral("新建模块");
    }
    QStringList parts;
    if (before->name != after.name)
        parts << QStringLiteral("名称 %1 → %2").arg(before->name, after.name);
    if (before->title != after.title)
        parts << QStringLiteral("中文名称 %1 → %2").arg(before->title, after.title);
    if (before->groupId != after.groupId)
        parts << QStringLiteral("栏目 %1 → %2").arg(before->groupId, after.groupId);
    if (before->authType != after.authType)
        parts << QStringLiteral("验证方式 %1 → %2").arg(authText(before->authType), authText(after.authType));
    // documentSummary always gives text here, because the definitions differ.
    if (before->configuration != after.configuration)
        parts << documentSummary(before->configuration, after.configuration, after.moduleType);
    // Identical rows still get a summary, the no-change text, rather than an empty one.
    if (parts.isEmpty())
        return QStringLiteral("无改动");
    return parts.join(QStringLiteral("，"));
}

} // namespace quorel
