/*
 * Shared plumbing for the command-line tool: it opens a catalogue from a command's FILE argument,
 * reports failures on stderr and writes results to stdout. takeSavedConnection must run before a
 * command, so that a "--config PATH" pair is read into the process-wide saved() record and swapped
 * for the marker string from savedConnectionFile(). openCatalogue and catalogueFile later
 * recognise that marker and use the saved connection string instead of a file path. Output goes
 * through stdio and stays buffered until printBytes or endOutput flushes it.
 */
#include "tool/ToolCommon.h"

#include "designer/model/WorkFlowModule.h"
#include "store/ConfigDocument.h"
#include "store/DM.h"
#include "store/IniFile.h"
#include "store/SqlComponent.h"
#include "store/cipher.h"
#include "store/codes.h"
#include "store/connection.h"
#include "store/paths.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

#include <cstdio>

namespace quorel::tool {

namespace {
const QLatin1String kConfigOption("--config");

// Filled by takeSavedConnection; the deciphered password is kept so refusal can keep it out of
// messages.
struct SavedConnection
{
    QString connectionString;
    QString password;
};

// A function-local static, so one record lives for the whole process and starts with both strings
// empty.
SavedConnection &saved()
{
    static SavedConnection s;
    return s;
}

// No path holds a NUL, so no FILE a user gives can be taken for the saved connection.
const QString &savedConnectionFile()
{
    static const QString file = QChar(u'\0') + QLatin1String(kConfigOption);
    return file;
}

// The driver's text, unless it quotes the connection string or the password.
QString refusal(const TDMFrm &dm, const QString &fallback)
{
    const QSqlError e = dm.database().lastError();
    const QString text = e.text().trimmed();
    const QString &password = saved().password;
    // Falls back when there is no error or the text is empty, or when the text could leak a
    // secret: a driver message quoting "...;PWD=secret;..." matches the case-insensitive PWD=
    // test, and any text containing the saved password matches the second test. An empty saved
    // password skips that test, since every string contains the empty one.
    if (e.type() == QSqlError::NoError || text.isEmpty() || text.contains(QLatin1String("PWD="), Qt::CaseInsensitive) ||
        (!password.isEmpty() && text.contains(password)))
        return fallback;
    return QStringLiteral("connection refused: ") + text;
}
} // namespace

// Always returns 1, so a command can end with return fail(...).
int fail(const QString &why)
{
    std::fprintf(stderr, "quorel-tool: %s\n", why.toUtf8().constData());
    return 1;
}

int printBytes(const QByteArray &bytes)
{
    // The exit code comes only from the flush in endOutput, not from fwrite's count.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    return endOutput();
}

int endOutput()
{
    // fflush returns 0 on success, so a write error reported when the buffer is pushed out gives
    // exit code 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

void printRow(const QStringList &cells)
{
    // Cells are joined exactly as given; the line stays in stdout's buffer until endOutput or
    // exit.
    const QByteArray line = (cells.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
}

bool openCatalogueOrSay(const QString &file, TDMFrm &dm)
{
    QString error;
    if (openCatalogue(file, dm, &error))
        return true;
    // fail's 1 is dropped here; callers turn false into their own exit code.
    fail(error);
    return false;
}

bool openCatalogue(const QString &file, TDMFrm &dm, QString *error)
{
    // Compared by value with the marker that takeSavedConnection put in args, so only that exact
    // string selects the saved connection.
    if (file == savedConnectionFile()) {
        dm.setConnectionString(saved().connectionString);
    } else {
        // Any other FILE is taken as an SQLite catalogue, with its path made absolute against the
        // current directory and an empty password and user.
        dm.setConnectionString(
            buildConnectionString(QString(), QString(), QFileInfo(file).absoluteFilePath(), QStringLiteral("sqlite")));
    }
    QString why;
    if (dm.open(&why))
        return true;
    if (error)
        *error = refusal(dm, why);
    return false;
}

bool takeSavedConnection(QStringList &args, QString *error)
{
    const qsizetype at = args.indexOf(kConfigOption);
    if (at < 0)
        return true;
    // Cleared first so that the argument-shape failure below leaves an empty reason, which main
    // turns into usage rather than a message.
    if (error)
        error->clear();
    // Fails when --config is the last argument or appears a second time.
    if (at + 1 >= args.size() || args.indexOf(kConfigOption, at + 1) >= 0)
        return false;
    const QString path = args.at(at + 1);
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    // The fields as the login window reads them and the connection string it builds from them.
    const IniFile ini(info.absoluteFilePath());
    const QString db = QStringLiteral("DB");
    const QString stored = ini.readString(db, QStringLiteral("Password"));
    SavedConnection &s = saved();
    // An empty stored password stays empty instead of being deciphered.
    s.password = stored.isEmpty() ? QString() : decipherPassword(stored, passwordCipherKey(ini));
    s.connectionString = buildConnectionString(s.password, ini.readString(db, QStringLiteral("UserName")),
                                               ini.readString(db, QStringLiteral("DataBase")),
                                               ini.readString(db, QStringLiteral("Host")));
    // The pair becomes one marker at the position of --config: for example [--config, a.ini, MOD]
    // becomes [marker, MOD].
    args[at] = savedConnectionFile();
    args.removeAt(at + 1);
    return true;
}

bool catalogueFile(const QString &file, QString *path, QString *error)
{
    // A plain FILE is returned as it is; path and file may be the same string, as they are in
    // createCatalogue.
    if (file != savedConnectionFile()) {
        *path = file;
        return true;
    }
    // Only the marker gets here: the saved string is parsed and translated with catalogueDir() to
    // find the driver's database name.
    const DriverConnection dc = translateConnection(parseConnectionString(saved().connectionString), catalogueDir());
    if (!dc.isSqlite() || dc.databaseName.isEmpty()) {
        if (error)
            *error = QStringLiteral("the saved connection names no SQLite catalogue");
        return false;
    }
    *path = dc.databaseName;
    return true;
}

std::unique_ptr<TWorkFlowModule> loadWorkflow(TDMFrm &dm, const QString &name, int *exitCode)
{
    SqlComponent moduleDS(&dm, QStringLiteral("moduleDS"));
    EditedModule module;
    QString error;
    // The order of checks decides the message: a failed query or an unknown name first, then a
    // module of another type, and only then a document that does not parse, so a non-workflow
    // module is reported by its type even when its document is bad.
    const LoadStatus status = loadModuleForEditing(&moduleDS, name, WorkflowModule, module, &error);
    if (status == LoadStatus::QueryFailed)
        *exitCode = fail(error);
    else if (status == LoadStatus::NotFound)
        *exitCode = fail(QStringLiteral("no module named %1").arg(name));
    else if (moduleDS.value(QStringLiteral("ModuleType")).toInt() != WorkflowModule)
        *exitCode = fail(QStringLiteral("%1 is not a workflow module").arg(name));
    else if (status == LoadStatus::BadDocument)
        *exitCode = fail(QStringLiteral("the document of %1 cannot be loaded: %2").arg(name, error));
    else
        return std::make_unique<TWorkFlowModule>(std::move(module));
    // Reached on every failure branch, after exitCode has been set to fail's 1.
    return nullptr;
}

} // namespace quorel::tool
