/*
 * Keeps a process-wide map from module type to opener, where registering again replaces a type's
 * opener and opening returns false when the type has none or its function is empty.
 */
#include "moduleOpener.h"

#include <QHash>

namespace quorel {

namespace {
QHash<int, EditorOpener> &openers()
{
    static QHash<int, EditorOpener> o;
    return o;
}
} // namespace

void registerEditor(int moduleType, EditorOpener opener)
{
    openers()[moduleType] = std::move(opener);
}

bool openModuleEditor(const QString &moduleName, int moduleType)
{
    const auto it = openers().constFind(moduleType);
    if (it == openers().constEnd() || !*it)
        return false;
    (*it)(moduleName);
    return true;
}

} // namespace quorel
