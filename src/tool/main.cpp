// quorel-tool: the catalogue and text services of Quorel Manager, from the command line.
#include "ConfigDocument.h"
#include "DM.h"
#include "Pinyin.h"
#include "WorkFlowModule.h"
#include "codes.h"
#include "connection.h"
#include "schema.h"
#include "textcodec.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace quorel;

namespace {

int usage()
{
    std::fputs("usage: quorel-tool create-catalogue FILE [--demo]\n"
               "       quorel-tool pinyin [--phrases FILE] [TEXT...]\n"
               "       quorel-tool table-script FILE MODULE\n",
               stderr);
    return 2;
}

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
    if (!createCatalogueFile(file, demo, &error)) {
        std::fprintf(stderr, "quorel-tool: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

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
    QTextStream out(stdout);
    auto convert = [&](const QString &text) {
        out << QString::fromLatin1(PinyinInitials(toGbk(text), phrases)) << '\n';
    };
    if (!args.isEmpty()) {
        for (const QString &a : args)
            convert(a);
        return 0;
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 1;
    QList<QByteArray> lines = in.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        convert(QString::fromUtf8(line));
    }
    return 0;
}

int fail(const QString &why)
{
    std::fprintf(stderr, "quorel-tool: %s\n", why.toUtf8().constData());
    return 1;
}

// The designer's table script of a workflow module of a SQLite catalogue, loaded as the designer
// loads it.
int tableScript(const QStringList &args)
{
    if (args.size() != 2)
        return usage();
    const QString file = QFileInfo(args.at(0)).absoluteFilePath();
    const QString name = args.at(1);
    TDMFrm dm;
    dm.setConnectionString(buildConnectionString(QString(), QString(), file, QStringLiteral("sqlite")));
    QString error;
    if (!dm.open(&error))
        return fail(error);
    SqlComponent moduleDS(&dm, QStringLiteral("moduleDS"));
    EditedModule module;
    const LoadStatus status = loadModuleForEditing(&moduleDS, name, WorkflowModule, module, &error);
    if (status == LoadStatus::QueryFailed)
        return fail(error);
    if (status == LoadStatus::NotFound)
        return fail(QStringLiteral("no module named %1").arg(name));
    if (moduleDS.value(QStringLiteral("ModuleType")).toInt() != WorkflowModule)
        return fail(QStringLiteral("%1 is not a workflow module").arg(name));
    if (status == LoadStatus::BadDocument)
        return fail(QStringLiteral("the document of %1 cannot be loaded: %2").arg(name, error));
    TWorkFlowModule model(std::move(module));
    const QByteArray script = model.TableScript().toUtf8();
    std::fwrite(script.constData(), 1, static_cast<size_t>(script.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("create-catalogue"))
        return createCatalogue(args);
    if (command == QLatin1String("pinyin"))
        return pinyin(args);
    if (command == QLatin1String("table-script"))
        return tableScript(args);
    return usage();
}
