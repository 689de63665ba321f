// The history of module definitions and packages, from the command line: what the "历史版本"
// dialog and the package dialogs of the module search show and do.
#include "store/DM.h"
#include "store/History.h"
#include "store/ModuleGuard.h"
#include "store/Package.h"
#include "tool/Commands.h"
#include "tool/ToolCommon.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

namespace quorel::tool {

namespace {

// Only positive integers pass: "0", "-3" and "abc" all give false, which the callers turn into
// usage(). *version is written even when the check fails.
bool versionNumber(const QString &arg, int *version)
{
    bool ok = false;
    *version = arg.toInt(&ok);
    return ok && *version > 0;
}

// A module written meanwhile by someone else is not overwritten: its own exit code.
constexpr int kChangedSinceRead = 3;

// The question on stderr, the answer a line on stdin; only "y" goes on.
bool confirmOnStdin(const QString &question)
{
    // stderr is flushed so the question appears before the blocking read. The answer is trimmed,
    // so " y " confirms while "Y" and "yes" do not.
    std::fputs(question.toUtf8().constData(), stderr);
    std::fflush(stderr);
    QTextStream in(stdin);
    return in.readLine().trimmed() == QLatin1String("y");
}

int noVersion(const QString &module, int version)
{
    return fail(QStringLiteral("模块 %1 没有第 %2 版").arg(module).arg(version));
}

} // namespace

int history(const QStringList &args)
{
    if (args.size() != 2)
        return usage();
    TDMFrm dm;
    if (!openCatalogueOrSay(args.at(0), dm))
        return 1;
    bool ok = false;
    // A failed read is reported as an error, while a module with no versions simply prints no
    // rows.
    const QVector<VersionInfo> versions = listVersions(&dm, args.at(1), &ok);
    if (!ok)
        return fail(QStringLiteral("读取历史版本失败"));
    for (const VersionInfo &v : versions)
        printRow({QString::number(v.version), v.time, v.user, v.action, v.summary});
    return endOutput();
}

int show(const QStringList &args)
{
    int version = 0;
    if (args.size() != 3 || !versionNumber(args.at(2), &version))
        return usage();
    TDMFrm dm;
    if (!openCatalogueOrSay(args.at(0), dm))
        return 1;
    const std::optional<Version> v = loadVersion(&dm, args.at(1), version);
    if (!v)
        return noVersion(args.at(1), version);
    // Prints the stored configuration of that version as UTF-8 bytes.
    return printBytes(v->module.configuration.toUtf8());
}

int diff(const QStringList &args)
{
    int first = 0, second = 0;
    if (args.size() != 4 || !versionNumber(args.at(2), &first) || !versionNumber(args.at(3), &second))
        return usage();
    TDMFrm dm;
    if (!openCatalogueOrSay(args.at(0), dm))
        return 1;
    // Both versions must load before anything is printed, and the comparison runs from the first
    // version to the second.
    const std::optional<Version> a = loadVersion(&dm, args.at(1), first);
    if (!a)
        return noVersion(args.at(1), first);
    const std::optional<Version> b = loadVersion(&dm, args.at(1), second);
    if (!b)
        return noVersion(args.at(1), second);
    for (const ModuleChange &c : compareStates(a->module, b->module))
        printRow({c.line()});
    return endOutput();
}

int restore(const QStringList &arguments)
{
    // --ask: the changes the restore makes, then the question.
    QStringList args = arguments;
    // removeAll lets --ask stand anywhere. What remains must be exactly catalogue, module and
    // version.
    const bool ask = args.removeAll(QStringLiteral("--ask")) > 0;
    int version = 0;
    if (args.size() != 3 || !versionNumber(args.at(2), &version))
        return usage();
    TDMFrm dm;
    if (!openCatalogueOrSay(args.at(0), dm))
        return 1;
    const std::optional<ModuleState> current = readModuleState(&dm, args.at(1));
    ModuleSnapshot read;
    // The snapshot is taken before the question, so a definition someone changes while the user is
    // answering is still caught below. When the module does not exist, there is no snapshot and no
    // question, and restoreVersion reports the case itself.
    if (current)
        read = takeSnapshot(&dm, current->name, current->configuration);
    if (ask && current) {
        const std::optional<Version> v = loadVersion(&dm, args.at(1), version);
        if (!v)
            return noVersion(args.at(1), version);
        // Only the configuration is replaced in a copy of the current state, so the listed changes
        // are exactly those the restore would make.
        ModuleState restored = *current;
        restored.configuration = v->module.configuration;
        for (const ModuleChange &c : compareStates(*current, restored))
            printRow({c.line()});
        std::fflush(stdout);
        if (!confirmOnStdin(QStringLiteral("恢复？(y/n) ")))
            return fail(QStringLiteral("未恢复"));
    }
    if (current) {
        if (const std::optional<ModuleChangedBy> c = definitionChangedSince(&dm, read)) {
            fail(changedMessage(*c));
            // Exit 3 keeps a concurrent change distinct from the generic failure code 1.
            return kChangedSinceRead;
        }
    }
    switch (restoreVersion(&dm, args.at(1), version)) {
    case RestoreResult::Restored:
        // The definition is restored all the same.
        if (lastHistoryState(&dm) == HistoryState::NotKept)
            fail(QString::fromUtf8(kNoHistoryMessage));
        return 0;
    case RestoreResult::NoSuchVersion:
        return noVersion(args.at(1), version);
    case RestoreResult::NoSuchModule:
    // A taken name is reported with the same message as a missing module.
    case RestoreResult::NameTaken:
        return fail(QStringLiteral("没有模块 %1").arg(args.at(1)));
    case RestoreResult::Failed:
        // Falls out of the switch to the generic failure message.
        break;
    }
    return fail(QStringLiteral("恢复失败"));
}

int exportPackage(const QStringList &args)
{
    if (args.size() < 3)
        return usage();
    // --group must be the third argument and be followed by exactly one group name. Otherwise
    // every argument from the third on is a module name.
    const bool byGroup = args.at(2) == QLatin1String("--group");
    if (byGroup && args.size() != 4)
        return usage();
    TDMFrm dm;
    if (!openCatalogueOrSay(args.at(0), dm))
        return 1;
    QString error;
    QVector<PackageModule> modules;
    const bool collected =
        byGroup ? collectGroup(&dm, args.at(3), modules, &error) : collectModules(&dm, args.mid(2), modules, &error);
    if (!collected)
        return fail(error);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile file(args.at(1));
    if (!file.open(QIODevice::WriteOnly) || file.write(writePackage(modules)) < 0 || !file.commit())
        return fail(QStringLiteral("不能写入 %1").arg(args.at(1)));
    return 0;
}

int importPackage(const QStringList &args)
{
    QStringList files;
    bool dryRun = false;
    bool ask = false;
    ImportItem::Choice onConflict = ImportItem::Skip;
    QString suffix;
    // Options may appear anywhere. --on-conflict consumes the next argument: "rename:_old" gives
    // the suffix "_old", while a bare "rename:" or --on-conflict as the last argument falls to
    // usage().
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--dry-run")) {
            dryRun = true;
        } else if (a == QLatin1String("--ask")) {
            ask = true;
        } else if (a == QLatin1String("--on-conflict") && i + 1 < args.size()) {
            const QString rule = args.at(++i);
            if (rule == QLatin1String("skip"))
                onConflict = ImportItem::Skip;
            else if (rule == QLatin1String("replace"))
                onConflict = ImportItem::Replace;
            else if (rule.startsWith(QLatin1String("rename:")) && rule.size() > 7)
                onConflict = ImportItem::Rename, suffix = rule.mid(7);
            else
                return usage();
        } else if (!a.startsWith(QLatin1String("--"))) {
            files << a;
        } else {
            return usage();
        }
    }
    // The two plain arguments are the catalogue first, then the package file.
    if (files.size() != 2)
        return usage();
    QFile in(files.at(1));
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("不能读取 %1").arg(files.at(1)));
    // The package is read and parsed before the catalogue is opened, so a bad file fails without
    // opening the catalogue.
    const ReadPackage package = readPackage(in.readAll());
    if (!package.ok)
        return fail(package.error);
    TDMFrm dm;
    if (!openCatalogueOrSay(files.at(0), dm))
        return 1;
    QString error;
    ImportPreview preview;
    if (!previewImport(&dm, package.modules, preview, &error))
        return fail(error);
    // The conflict rule is applied before printing and before running, so the dry run and the real
    // run print the same preview.
    chooseForConflicts(preview, onConflict, suffix);
    for (const QString &line : previewLines(preview))
        printRow({line});
    std::fflush(stdout);
    // --dry-run stops after the preview with 0, even when --ask is also given.
    if (dryRun)
        return 0;
    if (ask && !confirmOnStdin(QStringLiteral("导入？(y/n) ")))
        return fail(QStringLiteral("未导入"));
    bool changed = false;
    if (!runImport(&dm, preview, nullptr, &error, &changed)) {
        fail(error);
        // When runImport sets changed, the exit code is kChangedSinceRead; otherwise it is 1.
        return changed ? kChangedSinceRead : 1;
    }
    return 0;
}

} // namespace quorel::tool
