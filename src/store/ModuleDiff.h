#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace quorel {

// One difference between two definitions of a module, in the words of its editors: fields,
// properties and rule entries ("字段 SL：字段长度 10 → 20", "权限：增加 部门 财务部").
struct ModuleChange
{
    enum Kind { Added, Removed, Changed };
    Kind kind = Changed;
    // What the change is about, as counted in the summary: "字段", "属性", "权限", "提醒", ...
    QString subject;
    QString text;
    // The change as a command prints it: "+ ", "- " or "~ " and the text, on one line.
    QString line() const;
};

// What changed from `before` to `after` (documents of a module of that type), in document order:
// sections' own values, then each section's entries matched by their key (a field's name, a rule
// entry's subject); entries that moved are one change of order. A text that cannot be read is
// compared as a whole. An empty `before` is a new module: everything in `after` is added.
QVector<ModuleChange> compareDocuments(const QString &before, const QString &after, int moduleType);

// The changes in one line: "+2 字段 −1 字段 ~1 字段，权限 1 处". Empty when nothing changed.
QString changesSummary(const QVector<ModuleChange> &changes);
QString documentSummary(const QString &before, const QString &after, int moduleType);

} // namespace quorel
