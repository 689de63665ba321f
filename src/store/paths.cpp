/*
 * Decides where shipped files, user settings and catalogues live, and seeds an installed user's
 * folders from the shipped defaults. currentProgramFolders inspects the executable's folder once
 * and caches the result, unless a test has set an override folder. In that case everything
 * resolves beside the override folder on each call. programFile, programDir and catalogueDir all
 * go through currentProgramFolders, so setting or clearing the override takes effect at once.
 */
#include "store/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quorel {

namespace {
const QLatin1String kConfigFile("config.ini");
const QLatin1String kUserFolder("quorel-manager");

QString &overrideDir()
{
    static QString dir;
    return dir;
}

ProgramFolders beside(const QString &dir)
{
    return {false, dir, dir, dir};
}

// The named folder must be the same for the program and quorel-tool, so it is not taken from
// the application's name.
QString userFolder(QStandardPaths::StandardLocation location, const QString &fallback)
{
    const QString base = QStandardPaths::writableLocation(location);
    // Without a writable standard location, the shipped folder is used instead.
    return base.isEmpty() ? fallback : QDir(base).filePath(kUserFolder);
}

bool copyDefault(const QString &from, const QString &to, QString *error)
{
    // An existing destination is never overwritten, and a missing source counts as nothing to
    // copy, so both return success.
    if (QFileInfo::exists(to) || !QFileInfo(from).isFile())
        return true;
    QFile source(from);
    if (!source.copy(to)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(to, source.errorString());
        return false;
    }
    // The shipped file is the system's and read-only; the user's copy is to be written.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}
} // namespace

ProgramFolders programFolders(const QString &executableDir)
{
    const QString dir = QDir(executableDir).absolutePath();
    const QString shared = QDir::cleanPath(dir + QStringLiteral("/../share/quorel-manager"));
    const bool sharedExists = QFileInfo(shared).isDir();
    // Root may write anywhere, so an installed layout counts as installed whoever runs it.
    if (!sharedExists && QFileInfo(dir).isWritable())
        return beside(dir);
    ProgramFolders f;
    f.installed = true;
    // Without the shared folder, the executable's own, non-writable folder holds the shipped
    // files.
    f.shipped = sharedExists ? shared : dir;
    f.settings = userFolder(QStandardPaths::GenericConfigLocation, f.shipped);
    f.catalogue = userFolder(QStandardPaths::GenericDataLocation, f.shipped);
    return f;
}

ProgramFolders currentProgramFolders()
{
    if (!overrideDir().isEmpty())
        return beside(overrideDir());
    // This is computed on the first call without an override. Later calls reuse it.
    static const ProgramFolders folders = programFolders(QCoreApplication::applicationDirPath());
    return folders;
}

QString programDir()
{
    return currentProgramFolders().shipped;
}

void setProgramDir(const QString &dir)
{
    overrideDir() = dir;
}

QString programFile(const QString &relative)
{
    const ProgramFolders f = currentProgramFolders();
    // The comparison follows cleanPath and ignores case, so "./CONFIG.INI" goes to settings, while
    // "sub/config.ini" stays with the shipped files.
    const bool users = QDir::cleanPath(relative).compare(kConfigFile, Qt::CaseInsensitive) == 0;
    return QDir(users ? f.settings : f.shipped).filePath(relative);
}

QString catalogueDir()
{
    return currentProgramFolders().catalogue;
}

bool prepareUserFiles(const ProgramFolders &folders, QString *error)
{
    if (!folders.installed)
        return true;
    for (const QString &dir : {folders.settings, folders.catalogue}) {
        if (!QDir().mkpath(dir)) {
            if (error)
                *error = QStringLiteral("cannot create %1").arg(dir);
            return false;
        }
    }
    const QDir shipped(folders.shipped);
    // config.ini is copied first. A failure there stops before the catalogue is tried.
    return copyDefault(shipped.filePath(kConfigFile), QDir(folders.settings).filePath(kConfigFile), error) &&
           copyDefault(shipped.filePath(QLatin1String(kDemoCatalogueFile)),
                       QDir(folders.catalogue).filePath(QLatin1String(kDemoCatalogueFile)), error);
}

} // namespace quorel
