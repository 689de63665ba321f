// quorel-tool: the catalogue and text services of Quorel Manager, from the command line.
#include "designer/model/WorkFlowModule.h"
#include "store/ConfigDocument.h"
#include "store/DM.h"
#include "store/Pinyin.h"
#include "store/SystemModules.h"
#include "store/codes.h"
#include "store/connection.h"
#include "store/schema.h"
#include "store/textcodec.h"
#include "tool/Commands.h"
#include "tool/ToolCommon.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <cstdio>

namespace quorel::tool {

namespace {
// Where usage goes: stderr after wrong arguments, stdout when asked for with --help.
std::FILE *usageStream = stderr;
} // namespace

// Writes the whole text to usageStream and returns 2, so wrong arguments exit differently from a
// failed command's 1; the --help path discards this 2 and exits 0.
int usage()
{
    std::fputs("usage: quorel-tool create-catalogue FILE [--demo]\n"
               "       quorel-tool pinyin [--phrases FILE] [TEXT...]\n"
               "       quorel-tool table-script FILE MODULE\n"
               "       quorel-tool sync-script FILE MODULE [--allow-loss]\n"
               "       quorel-tool sync FILE MODULE [--allow-loss]\n"
               "       quorel-tool permissions FILE --dept DEPT [--post POST [--person NUMBER]] [--title TEXT]\n"
               "                   [--multiple] [--hide-unassigned]\n"
               "       quorel-tool permissions FILE --module NAME\n"
               "       quorel-tool history FILE MODULE\n"
               "       quorel-tool show FILE MODULE VERSION\n"
               "       quorel-tool diff FILE MODULE VERSION1 VERSION2\n"
               "       quorel-tool restore FILE MODULE VERSION [--ask]\n"
               "       quorel-tool export FILE PACKAGE (--group TITLE | MODULE...)\n"
               "       quorel-tool import FILE PACKAGE [--dry-run] [--ask] [--on-conflict skip|replace|rename:SUFFIX]\n"
               "       quorel-tool check FILE [MODULE...]\n"
               "       quorel-tool --help | --version\n"
               "Every FILE may be given as --config PATH instead: the connection saved in that config.ini.\n"
               "Exit code 3: a module was changed by someone else after the command read it; nothing was written.\n",
               usageStream);
    return 2;
}

// Arguments may come in any order and --demo may repeat, but a second FILE or any other option
// gives usage. The --config marker starts with a NUL, not "--", so it is taken as FILE here.
int createCatalogue(const QStringList &args)
{
    QString file;
    bool demo = false;
    for (const QString &a : args) {
        if (a == QLatin1String("--demo"))
            demo = true;
        else if (file.isEmpty() && !a.startsWith(QLatin1String("--")))
            file = a;
        else
            return usage();
    }
    if (file.isEmpty())
        return usage();
    QString error;
    // file is both input and output: the marker is replaced by its SQLite database path, and a
    // saved connection that names no SQLite file fails.
    if (!catalogueFile(file, &file, &error))
        return fail(error);
    if (!createCatalogueFile(file, demo, &error)) {
        std::fprintf(stderr, "quorel-tool: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

// Takes args by value because --phrases and its FILE are cut off the front; --phrases is
// recognised only as the first argument.
int pinyin(QStringList args)
{
    PhraseList phrases;
    if (args.size() >= 2 && args.first() == QLatin1String("--phrases")) {
        if (!phrases.loadFile(args.at(1))) {
            std::fprintf(stderr, "quorel-tool: cannot read %s\n", qPrintable(args.at(1)));
            return 1;
        }
        args = args.mid(2);
    }
    // The stream flushes when it goes out of scope at each return.
    QTextStream out(stdout);
    // Each text is converted through GBK and printed as one Latin-1 line.
    auto convert = [&](const QString &text) {
        out << QString::fromLatin1(PinyinInitials(toGbk(text), phrases)) << '\n';
    };
    if (!args.isEmpty()) {
        for (const QString &a : args)
            convert(a);
        return 0;
    }
    // With no TEXT arguments, lines are read from stdin as UTF-8.
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 1;
    QList<QByteArray> lines = in.readAll().split('\n');
    // A final newline leaves an empty last piece: "ab\r\ncd\n" splits into "ab\r", "cd" and "",
    // the empty piece is dropped, and the \r is chopped below, giving ab and cd.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        convert(QString::fromUtf8(line));
    }
    return 0;
}

// The designer's table script of a workflow module of a SQLite catalogue, loaded as the designer
// loads it.
int tableScript(const QStringList &args)
{
    if (args.size() != 2)
        return usage();
    TDMFrm dm;
    if (!openCatalogueOrSay(args.at(0), dm))
        return 1;
    // Stays 1 only until loadWorkflow sets it on failure.
    int exitCode = 1;
    const std::unique_ptr<TWorkFlowModule> model = loadWorkflow(dm, args.at(1), &exitCode);
    if (!model)
        return exitCode;
    return printBytes(model->TableScript().toUtf8());
}

// The permission viewer's title search, or one module's entry list, as TAB-separated rows.
int permissions(const QStringList &args)
{
    QString file;
    QHash<QString, QString> values;
    bool multiple = false;
    bool hide = false;
    // Each valued option is taken once together with the next argument, even when that argument
    // starts with "--"; a repeated option, or one at the end with no value, falls through to
    // usage.
    static const QStringList valued{"--dept", "--post", "--person", "--title", "--module"};
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (valued.contains(a) && i + 1 < args.size() && !values.contains(a))
            values.insert(a, args.at(++i));
        else if (a == QLatin1String("--multiple"))
            multiple = true;
        else if (a == QLatin1String("--hide-unassigned"))
            hide = true;
        else if (file.isEmpty() && !a.startsWith(QLatin1String("--")))
            file = a;
        else
            return usage();
    }
    // Exactly one of --module and --dept must be given, because both or neither compare equal and
    // give usage; --person also needs --post.
    const bool entryList = values.contains(QStringLiteral("--module"));
    if (file.isEmpty() || entryList == values.contains(QStringLiteral("--dept")) ||
        (values.contains(QStringLiteral("--person")) && !values.contains(QStringLiteral("--post"))))
        return usage();

    TDMFrm dm;
    if (!openCatalogueOrSay(file, dm))
        return 1;
    SqlComponent ds(&dm, QStringLiteral("permissionsDS"));

    // Entry-list mode prints one row per permission entry of the named module; the other options
    // are accepted but not used.
    if (entryList) {
        const QString name = values.value(QStringLiteral("--module"));
        const EntryList list = loadEntryList(&ds, name);
        if (list.status == EntryList::QueryFailed)
            return fail(ds.lastError());
        if (list.status == EntryList::NotFound)
            return fail(QStringLiteral("没有查询模块记录"));
        if (list.status == EntryList::BadDocument)
            return fail(QStringLiteral("查询XML记录有问题"));
        for (const PermissionEntry &e : list.entries)
            printRow(entryCells(name, list.title, e));
        return endOutput();
    }

    PermissionQuery q;
    q.dept = values.value(QStringLiteral("--dept"));
    q.post = values.value(QStringLiteral("--post"));
    q.titleText = values.value(QStringLiteral("--title"));
    q.multiple = multiple;
    q.hideUnassigned = hide;
    // The most specific subject given wins: --person over --post over --dept, each with its own
    // subject type code.
    if (values.contains(QStringLiteral("--person")))
        q.subjectType = QStringLiteral("3"), q.subjectName = values.value(QStringLiteral("--person"));
    else if (values.contains(QStringLiteral("--post")))
        q.subjectType = QStringLiteral("1"), q.subjectName = q.post;
    else
        q.subjectType = QStringLiteral("2"), q.subjectName = q.dept;
    const PermissionSearch result = searchPermissions(&ds, q);
    if (!result.ok)
        return fail(result.error);
    // A search that reached no module exits 1 with a message on stderr; one with modules but no
    // rows prints nothing and exits 0.
    if (result.modules == 0) {
        std::fputs("没有您要的记录\n", stderr);
        return 1;
    }
    for (const SubjectRow &row : result.rows)
        printRow(row.cells());
    return endOutput();
}

} // namespace quorel::tool

using namespace quorel::tool;

namespace {

// One entry of the dispatch table that main searches by name.
struct Command
{
    const char *name;
    // A plain function pointer; pinyin takes its list by value, so it is wrapped in a capture-less
    // lambda that converts to this type.
    int (*run)(const QStringList &);
    // Whether the command takes a FILE, for which --config PATH may stand.
    bool takesFile = true;
};

// One line per command.
const Command commands[] = {
    {"create-catalogue", createCatalogue},
    {"pinyin", [](const QStringList &args) { return pinyin(args); }, false},
    {"table-script", tableScript},
    {"sync-script", syncScript},
    {"sync", sync},
    {"permissions", permissions},
    {"history", history},
    {"show", show},
    {"diff", diff},
    {"restore", restore},
    {"export", exportPackage},
    {"import", importPackage},
    {"check", check},
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Arguments come from QCoreApplication, and the first one, the program, is dropped.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    // --version and --help are recognised only in the command position.
    if (command == QLatin1String("--version")) {
        std::printf("quorel-tool %s\n", QUOREL_VERSION);
        return 0;
    }
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        // Switched before calling usage so the requested text goes to stdout.
        usageStream = stdout;
        usage();
        return 0;
    }
    for (const Command &c : commands) {
        if (command != QLatin1String(c.name))
            continue;
        QString error;
        // A command without FILE refuses --config, which would otherwise be replaced by the marker
        // and handed to it as text.
        if (!c.takesFile && args.contains(QLatin1String("--config")))
            return usage();
        // Runs before every file-taking command, so commands only see FILE or the marker; an empty
        // reason means misplaced arguments and gives usage, and a reason means an unreadable
        // config and gives fail.
        if (!takeSavedConnection(args, &error))
            return error.isEmpty() ? usage() : fail(error);
        return c.run(args);
    }
    // No command matched the name.
    return usage();
}
