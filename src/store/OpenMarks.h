#pragma once

#include <QString>
#include <QVector>

namespace quorel {

class TDMFrm;

// Who has which module open: a table of our own in the catalogue (quorel_OpenModules), made the
// first time a mark is written. Each program (one set of editor windows) writes a mark when it
// opens a module, renews it while the window stays open and removes it on close. A program that
// died leaves its mark behind, so a mark not renewed within the timeout counts as gone. Times are
// the database's, so machines with different clocks agree. Without rights to make the table
// nothing is marked and nobody is told; opening still works.

inline constexpr char kOpenMarksTable[] = "quorel_OpenModules";

struct OpenMark
{
    QString module;
    QString instance;
    QString user;
    QString machine;
    qint64 processId = 0;
    QString since; // UTC in ISO form, as the history writes times
};

// Seconds after which a mark not renewed counts as gone: QUOREL_OPEN_MARK_TIMEOUT when set to a
// positive number, otherwise 180. Marks are renewed three times within it.
int openMarkTimeout();
int openMarkRenewal(); // milliseconds

// A program's own id, unique across machines.
QString newInstanceId();

// Makes the table when missing; false when it cannot be made. Asked once per catalogue.
bool ensureOpenMarksTable(TDMFrm *dm);
bool recordOpenMark(TDMFrm *dm, const QString &module, const QString &instance);
bool renewOpenMarks(TDMFrm *dm, const QString &instance);
bool removeOpenMark(TDMFrm *dm, const QString &module, const QString &instance);

// Live marks of other programs: of one module, or of every module (an empty name), oldest first.
// A mark of a process of this machine that no longer runs is not live either.
QVector<OpenMark> openMarks(TDMFrm *dm, const QString &module, const QString &exceptInstance,
                            int timeoutSeconds = openMarkTimeout());

// "用户@机器（自时间起）" for one mark.
QString openMarkText(const OpenMark &mark);
// "模块X已由<用户>@<机器>于<时间>打开。", a line per mark.
QString openElsewhereMessage(const QString &module, const QVector<OpenMark> &marks);

} // namespace quorel
