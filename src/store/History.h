#pragma once

#include "store/ModuleDiff.h"

#include <QString>
#include <QVector>

#include <optional>

namespace quorel {

class TDMFrm;

// Every change of a module is kept in quorel_ModuleHistory, a table of our own in the catalogue,
// made the first time a change is recorded. Where it cannot be made (no rights) the change itself
// still goes through; the caller learns that no history was kept and says so in its status bar.
//
// Each change is one version of the module, numbered 1, 2, ... under the module's name (a rename
// carries the earlier versions over to the new name). A version keeps the time, the login user,
// the machine, what was done, the module's row as the change left it, and the definition before
// and after the change. Times are UTC in ISO form ("2026-12-13T10:41:51Z"), so that they sort.
//
// The latest version of module X, cheaply: latestVersion(dm, X) reads one row by the index on
// (ModuleName, Version) and no document.

inline constexpr char kHistoryTable[] = "quorel_ModuleHistory";
// The status bar's words when a change could not be recorded.
inline constexpr char kNoHistoryMessage[] = "历史版本未记录：目录数据库中不能建立历史表";

// What a version records as its action.
namespace historyAction {
inline constexpr char save[] = "保存";
inline constexpr char saveAs[] = "另存为";
inline constexpr char create[] = "新建";
inline constexpr char title[] = "更改中文名称";
inline constexpr char rename[] = "更改名称";
inline constexpr char group[] = "更改栏目";
inline constexpr char authentication[] = "更改验证方式";
inline constexpr char remove[] = "删除";
inline constexpr char restore[] = "恢复";
inline constexpr char bringBack[] = "找回";
inline constexpr char import[] = "导入";
} // namespace historyAction

// A module's catalogue row.
struct ModuleState
{
    QString name;
    QString title;
    int authType = 1;
    int moduleType = 0;
    QString groupId;
    QString configuration;
};

// The row of a module as it stands; nothing when there is none (or the query failed).
std::optional<ModuleState> readModuleState(TDMFrm *dm, const QString &name);

enum class HistoryState { Kept, NotKept };

// Makes the history table when it is missing; NotKept when it cannot be made. Remembered per
// connection and database, so a catalogue is asked once.
HistoryState ensureHistoryTable(TDMFrm *dm);
// The outcome of the latest recording on this data module's catalogue (Kept before any).
HistoryState lastHistoryState(TDMFrm *dm);

// Records one change: `before` is the row before it (nothing for a new module), `after` the row
// it left (for a deletion, the row as it was). A rename moves the earlier versions to the new
// name first. Never fails the change it records: NotKept says that nothing was written.
HistoryState recordChange(TDMFrm *dm, const QString &action, const std::optional<ModuleState> &before,
                          const ModuleState &after);

struct VersionInfo
{
    int version = 0;
    QString time;
    QString user;
    QString machine;
    QString action;
    QString summary;
    QString title;
};

// A module's versions, newest first, without their documents. Empty when there are none or no
// history is kept; `ok` false when the query failed.
QVector<VersionInfo> listVersions(TDMFrm *dm, const QString &name, bool *ok = nullptr);
std::optional<VersionInfo> latestVersion(TDMFrm *dm, const QString &name);

struct Version
{
    VersionInfo info;
    ModuleState module; // the row as the change left it
    QString before;     // the definition before the change (empty for a new module)
};
// One version with its documents; nothing when there is no such version.
std::optional<Version> loadVersion(TDMFrm *dm, const QString &name, int version);

// Modules whose latest version is a deletion and which the catalogue no longer holds, most
// recently deleted first; `info` is the deletion, `module` the row as it was.
QVector<Version> listDeletedModules(TDMFrm *dm, bool *ok = nullptr);

enum class RestoreResult { Restored, NoSuchVersion, NoSuchModule, NameTaken, Failed };
// A version's definition becomes the module's through the editors' update, itself recorded. A
// deleted module is brought back first (bringBackModule), then given the version's definition.
RestoreResult restoreVersion(TDMFrm *dm, const QString &name, int version);
// A deleted module comes back as it was deleted: definition, title, type, authentication (with
// its absolutenessModule row) and group, in one transaction; recorded.
RestoreResult bringBackModule(TDMFrm *dm, const QString &name);

// What changed from one row to the other: the definition's change list (ModuleDiff), then the
// name, title, group and authentication.
QVector<ModuleChange> compareStates(const ModuleState &before, const ModuleState &after);

// The words of a change for the list of versions; ModuleDiff gives the detailed list.
QString changeSummary(const QString &action, const std::optional<ModuleState> &before, const ModuleState &after);

// Who makes a change: the login user of the data module's connection, and this machine.
QString historyUser(TDMFrm *dm);
QString historyMachine();

} // namespace quorel
