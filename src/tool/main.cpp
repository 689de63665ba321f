// quorel-tool: the catalogue and text services of Quorel Manager, from the command line.
#include "Pinyin.h"
#include "schema.h"
#include "textcodec.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace quorel;

namespace {

int usage()
{
    std::fputs("usage: quorel-tool create-catalogue FILE [--demo]\n"
               "       quorel-tool pinyin [--phrases FILE] [TEXT...]\n",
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
    return usage();
}
