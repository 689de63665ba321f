#include "store/paths.h"

#include <QCoreApplication>
#include <QDir>

namespace quorel {

namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString programDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    return QCoreApplication::applicationDirPath();
}

void setProgramDir(const QString &dir)
{
    overrideDir() = dir;
}

QString programFile(const QString &relative)
{
    return QDir(programDir()).filePath(relative);
}

} // namespace quorel
