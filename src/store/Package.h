#pragma once

#include "store/ModuleDiff.h"
#include "store/ModuleGuard.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace quorel {

class TDMFrm;

// A package carries module definitions from one catalogue to another: one UTF-8 XML document
//
//   <QuorelPackage formatVersion="1" checksum="SHA-256 in hex">
//     <Module name="" title="" type="" authType=""><Group><Title>top</Title>...</Group>
//       <Definition>the document, as text</Definition></Module> ...
//
// The group is the path of titles from the top of the group tree. The checksum covers every
// value, so a package changed by hand or cut short is refused before anything is written, as is
// one written in a newer format.
inline constexpr int kPackageFormatVersion = 1;

struct PackageModule
{
    QString name;
    QString title;
    int moduleType = 0;
    int authType = 1;
    QStringList groupPath;
    QString definition;
};

// The modules of those names, in that order; false with the missing name in `error`.
bool collectModules(TDMFrm *dm, const QStringList &names, QVector<PackageModule> &out, QString *error);
// The modules of every group of that title and of all groups below it.
bool collectGroup(TDMFrm *dm, const QString &groupTitle, QVector<PackageModule> &out, QString *error);

QByteArray writePackage(const QVector<PackageModule> &modules);

struct ReadPackage
{
    bool ok = false;
    QString error; // the message shown when the package is refused
    QVector<PackageModule> modules;
};
ReadPackage readPackage(const QByteArray &bytes);

// What an import does with one module of the package.
struct ImportItem
{
    enum Status { New, Same, Different };
    enum Choice { Skip, Add, Replace, Rename };
    PackageModule module;
    Status status = New;
    // For a different module: the definition's changes, then the row's (title, group, authentication).
    QVector<ModuleChange> changes;
    Choice choice = Skip;
    QString newName; // for Rename
    // The catalogue's module as the preview read it: a replace over a later change is refused.
    ModuleSnapshot read;
};

struct ImportGroup
{
    QStringList path;
    bool exists = false;
};

struct ImportPreview
{
    QVector<ImportItem> items;
    QVector<ImportGroup> groups;
};

// Compares the package with the catalogue. New modules are added, the same are skipped, the
// different ones skipped until the caller chooses otherwise.
bool previewImport(TDMFrm *dm, const QVector<PackageModule> &modules, ImportPreview &preview, QString *error);
// What to do with every module that differs: Skip, Replace, or Rename with `suffix` after the name.
void chooseForConflicts(ImportPreview &preview, ImportItem::Choice choice, const QString &suffix = QString());

// "新增", "相同" or "不同"; what the choice does: "导入", "跳过", "替换", "改名为 X".
QString statusText(ImportItem::Status status);
QString choiceText(const ImportItem &item);

// The preview as the import command prints it: a line per module (status, name, title, what is
// done), its changes below it each after a TAB, then a line per group path ("栏目", the titles
// joined by "/", "已有" or "新建").
QStringList previewLines(const ImportPreview &preview);

// Writes what the preview chose in one transaction: missing groups, then the modules, each
// recorded in their history. On false nothing was written and `error` says why; `changed` is set
// when a module to replace was changed after the preview read it (changedMessage in `error`).
bool runImport(TDMFrm *dm, const ImportPreview &preview, int *written, QString *error, bool *changed = nullptr);

} // namespace quorel
