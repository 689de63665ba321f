#pragma once

#include <QString>

#include <optional>

namespace quorel {

class TDMFrm;

// Several administrators write one catalogue. A window or command remembers what it read of a
// module, and before it writes, asks whether the stored definition changed since; the history's
// latest version says who changed it and when.

// What was read of a module.
struct ModuleSnapshot
{
    QString name;
    QString configuration; // the stored definition as read
    int version = 0;       // the module's latest version in the history then; 0 when none
};
// `configuration` is the definition the caller read; the history's version is read here.
ModuleSnapshot takeSnapshot(TDMFrm *dm, const QString &name, const QString &configuration);

// Who changed a module after it was read.
struct ModuleChangedBy
{
    QString name;
    bool known = false; // time, user and machine come from the history
    QString time;
    QString user;
    QString machine;
    bool removed = false; // the module is gone from the catalogue
    QString stored;       // the definition as it is stored now
};

// Nothing when the stored definition is still the one read (or cannot be read at all: the write
// then fails on its own).
std::optional<ModuleChangedBy> definitionChangedSince(TDMFrm *dm, const ModuleSnapshot &seen);

// The history's mark at a listing: changes recorded later have a greater mark. 0 without history.
qint64 historyMark(TDMFrm *dm);
// The latest change of the module recorded after `mark`; nothing when none.
std::optional<ModuleChangedBy> changedSinceMark(TDMFrm *dm, const QString &name, qint64 mark);

// "模块X已于<时间>被<用户>@<机器>修改。"; without history, that it changed and who is unknown.
QString changedMessage(const ModuleChangedBy &change);

} // namespace quorel
