/*
 * Tells a writer whether a module's stored definition changed after it was read, and by whom,
 * using the module history. takeSnapshot records the definition the caller read together with the
 * module's latest history version, and definitionChangedSince later compares the stored definition
 * against it, crediting only a history version newer than the snapshot's. historyMark and
 * changedSinceMark work on history row Ids instead: a listing keeps the largest Id it saw and
 * later asks for the newest row of one module beyond it. changedMessage turns either result into
 * the message shown to the user.
 */
#include "store/ModuleGuard.h"

#include "store/DM.h"
#include "store/History.h"
#include "store/SqlComponent.h"

namespace quorel {

namespace {

// Ids only grow, so a listing's mark needs no clock shared between machines.
constexpr char historyLastId[] = "select max(Id) from quorel_ModuleHistory";
// The inner select finds the largest Id for the module past the mark and the outer one reads that
// single row, so after several later changes only the newest is reported; with none, the inner
// value is NULL and no row matches.
constexpr char historyChangeAfter[] =
    "select ChangedAt,UserName,MachineName,Action from quorel_ModuleHistory where Id = (select max(Id) from "
    "quorel_ModuleHistory where ModuleName = :name and Id > :mark)";

// Fills in only who and when; `removed` and `stored` are left for the caller to set.
void fillFromHistory(ModuleChangedBy &c, const VersionInfo &v)
{
    c.known = true;
    c.time = v.time;
    c.user = v.user;
    c.machine = v.machine;
}

} // namespace

ModuleSnapshot takeSnapshot(TDMFrm *dm, const QString &name, const QString &configuration)
{
    // Version stays 0 when latestVersion finds nothing for the module.
    ModuleSnapshot s{name, configuration, 0};
    if (const std::optional<VersionInfo> v = latestVersion(dm, name))
        s.version = v->version;
    return s;
}

// An unchanged definition returns at once. When the module cannot be read, it is first taken as
// removed. A newer history version then supplies who and when, and decides removal by its action
// alone. So a missing module with a newer non-remove version yields nothing, while one with no
// newer version is reported as removed, with `known` false.
std::optional<ModuleChangedBy> definitionChangedSince(TDMFrm *dm, const ModuleSnapshot &seen)
{
    const std::optional<ModuleState> now = readModuleState(dm, seen.name);
    ModuleChangedBy c;
    c.name = seen.name;
    if (now) {
        if (now->configuration == seen.configuration)
            return std::nullopt;
        c.stored = now->configuration;
    } else {
        // A failed read and a removed module look alike here; the history tells them apart.
        c.removed = true;
    }
    const std::optional<VersionInfo> latest = latestVersion(dm, seen.name);
    if (latest && latest->version > seen.version) {
        fillFromHistory(c, *latest);
        c.removed = !now && latest->action == QString::fromUtf8(historyAction::remove);
    }
    if (!now && !c.removed)
        return std::nullopt;
    return c;
}

// When the table has no rows, max(Id) yields one NULL value, which reads as 0.
qint64 historyMark(TDMFrm *dm)
{
    if (ensureHistoryTable(dm) == HistoryState::NotKept)
        return 0;
    SqlComponent ds(dm, QStringLiteral("historyMarkDS"));
    ds.setCommandText(QString::fromUtf8(historyLastId));
    if (!ds.open() || ds.isEmpty())
        return 0;
    return ds.value(0).toLongLong();
}

// `stored` stays empty when the module can no longer be read, for example after a removal.
std::optional<ModuleChangedBy> changedSinceMark(TDMFrm *dm, const QString &name, qint64 mark)
{
    if (ensureHistoryTable(dm) == HistoryState::NotKept)
        return std::nullopt;
    SqlComponent ds(dm, QStringLiteral("historyAfterDS"));
    ds.setCommandText(QString::fromUtf8(historyChangeAfter));
    ds.setParam(QStringLiteral("name"), name);
    ds.setParam(QStringLiteral("mark"), mark);
    if (!ds.open() || ds.isEmpty())
        return std::nullopt;
    ModuleChangedBy c;
    c.name = name;
    c.known = true;
    c.time = ds.value(0).toString();
    c.user = ds.value(1).toString();
    c.machine = ds.value(2).toString();
    c.removed = ds.value(3).toString() == QString::fromUtf8(historyAction::remove);
    if (const std::optional<ModuleState> now = readModuleState(dm, name))
        c.stored = now->configuration;
    return c;
}

// There are three forms of message: removed without history, changed without history, and the full
// who, when and where for a change or a removal.
QString changedMessage(const ModuleChangedBy &change)
{
    if (!change.known)
        return change.removed ? QStringLiteral("模块%1已被删除。").arg(change.name)
                              : QStringLiteral("模块%1在读取之后已被修改；目录中没有历史记录，不知何时何人所改。")
                                    .arg(change.name);
    return QStringLiteral("模块%1已于%2被%3@%4%5。")
        .arg(change.name, change.time, change.user, change.machine,
             change.removed ? QStringLiteral("删除") : QStringLiteral("修改"));
}

} // namespace quorel
