/*
 * Runs the catalogue check from the command line. It opens the catalogue named by the first
 * argument, loads the checker, and requires every further argument to name a loaded module. It
 * then prints each finding as one row.
 */
#include "checks/model/CatalogueCheck.h"
#include "store/DM.h"
#include "tool/Commands.h"
#include "tool/ToolCommon.h"

#include <cstdio>

namespace quorel::tool {

// Every finding of the named modules (all without names), one TAB-separated line each; 1 when
// any is an 错误.
int check(const QStringList &args)
{
    if (args.isEmpty())
        return usage();
    TDMFrm dm;
    if (!openCatalogueOrSay(args.at(0), dm))
        return 1;
    QString error;
    CatalogueCheck checker(&dm);
    if (!checker.load(&error))
        return fail(error);
    const QStringList names = args.mid(1);
    for (const QString &name : names) {
        // All names are validated before any check runs, so an unknown name fails with nothing
        // printed.
        const bool known = std::any_of(checker.modules().cbegin(), checker.modules().cend(),
                                       [&](const CheckedModule &m) { return m.name == name; });
        if (!known)
            return fail(QStringLiteral("no module named %1").arg(name));
    }
    const QList<Finding> findings = checker.check(names);
    for (const Finding &f : findings)
        printRow(f.cells());
    // A failed flush exits with 1 even when no finding is an error, since the output may be
    // incomplete.
    if (std::fflush(stdout) != 0)
        return 1;
    return hasError(findings) ? 1 : 0;
}

} // namespace quorel::tool
