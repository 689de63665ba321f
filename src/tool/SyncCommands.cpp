// sync-script and sync: a workflow module's tables brought to its design, rows kept.
#include "designer/model/TableSync.h"
#include "designer/model/WorkFlowModule.h"
#include "store/ConfigDocument.h"
#include "store/DM.h"
#include "store/ModuleGuard.h"
#include "store/SqlComponent.h"
#include "store/codes.h"
#include "tool/Commands.h"
#include "tool/ToolCommon.h"

#include <cstdio>
#include <memory>

namespace quorel::tool {

namespace {

struct SyncArgs
{
    QString file;
    QString module;
    bool allowLoss = false;
};

bool parse(const QStringList &args, SyncArgs *out)
{
    QStringList plain;
    for (const QString &a : args) {
        if (a == QLatin1String("--allow-loss"))
            out->allowLoss = true;
        else if (a.startsWith(QLatin1String("--")))
            return false;
        else
            plain << a;
    }
    if (plain.size() != 2)
        return false;
    out->file = plain.at(0);
    out->module = plain.at(1);
    return true;
}

// Opens, loads and plans; false after printing why not.
// `read` keeps the definition the plan was made from.
bool plan(const SyncArgs &a, TDMFrm &dm, SyncPlan *plan, int *exitCode, ModuleSnapshot *read = nullptr)
{
    QString error;
    if (!openCatalogue(a.file, dm, &error)) {
        *exitCode = fail(error);
        return false;
    }
    std::unique_ptr<TWorkFlowModule> module = loadWorkflow(dm, a.module, exitCode);
    if (!module)
        return false;
    if (read)
        *read = takeSnapshot(&dm, module->module().name, module->module().configuration);
    if (!planSync(&dm, *module, plan, &error)) {
        *exitCode = fail(error);
        return false;
    }
    return true;
}

QList<bool> choice(const SyncPlan &p, bool allowLoss)
{
    QList<bool> chosen = defaultChoice(p);
    if (allowLoss)
        chosen.fill(true);
    return chosen;
}

} // namespace

// The plan, one step a line (mark, step, reason), an empty line, then the statements the chosen
// steps run.
int syncScript(const QStringList &args)
{
    SyncArgs a;
    if (!parse(args, &a))
        return usage();
    TDMFrm dm;
    SyncPlan p;
    int exitCode = 1;
    if (!plan(a, dm, &p, &exitCode))
        return exitCode;
    if (p.steps.isEmpty()) {
        printRow({resultLines(p, {}).value(0)});
        return endOutput();
    }
    for (const SyncStep &s : std::as_const(p.steps))
        printRow({s.mark(), s.description(), s.reason()});
    QByteArray statements = "\n";
    for (const QString &s : syncStatements(p, choice(p, a.allowLoss)))
        statements += (p.dialect == Dialect::SqlServer ? s : s + u'\n').toUtf8();
    return printBytes(statements);
}

// Runs the plan: 0 done, 2 when a step could lose data and --allow-loss was not given (nothing
// runs), 1 on failure (nothing changed).
int sync(const QStringList &args)
{
    SyncArgs a;
    if (!parse(args, &a))
        return usage();
    TDMFrm dm;
    SyncPlan p;
    int exitCode = 1;
    ModuleSnapshot read;
    if (!plan(a, dm, &p, &exitCode, &read))
        return exitCode;
    if (!a.allowLoss) {
        int refused = 0;
        for (const SyncStep &s : std::as_const(p.steps)) {
            if (s.lossless())
                continue;
            ++refused;
            std::fprintf(stderr, "%s\t%s\t%s\n", s.mark().toUtf8().constData(), s.description().toUtf8().constData(),
                         s.reason().toUtf8().constData());
        }
        if (refused > 0) {
            std::fprintf(stderr, "quorel-tool: %d步可能丢失数据，没有执行任何步骤（--allow-loss 才执行）\n", refused);
            return 2;
        }
    }
    // Tables built to a design someone has changed meanwhile would match neither.
    if (const std::optional<ModuleChangedBy> c = definitionChangedSince(&dm, read)) {
        fail(changedMessage(*c));
        return 3;
    }
    const SyncResult result = runSync(&dm, p, choice(p, a.allowLoss));
    if (!result.ok)
        return fail(QStringLiteral("同步失败，数据库没有任何改变：") + result.error);
    for (const QString &line : result.lines)
        printRow({line});
    return endOutput();
}

} // namespace quorel::tool
