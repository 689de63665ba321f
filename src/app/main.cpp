#include "app/AppWindows.h"
#include "app/selServer.h"
#include "store/Pinyin.h"
#include "store/paths.h"
#include "widgets/appcontrol.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace {

// --help and --version answer before any window, so they need no display.
int answerCommandLine(int argc, char *argv[])
{
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        help = help || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        version = version || std::strcmp(argv[i], "--version") == 0;
    }
    if (!help && !version)
        return -1;
    if (!help) {
        std::printf("quorel-manager %s\n", QUOREL_VERSION);
        return 0;
    }
    QCoreApplication app(argc, argv);
    const quorel::ProgramFolders f = quorel::currentProgramFolders();
    const QString text =
        QStringLiteral("usage: quorel-manager [OPTION...]\n"
                       "Quorel Manager %1: designs the modules of the Quorel web information system.\n"
                       "\n"
                       "Options:\n"
                       "  -h, --help                 this text\n"
                       "  --version                  the version\n"
                       "  --quit-after-first-paint   end once the login window is painted (start-up bench)\n"
                       "  -platform NAME             Qt's platform, e.g. offscreen; Qt's other options too\n"
                       "\n"
                       "Files:\n"
                       "  config.ini                 %2\n"
                       "  demo catalogue             %3\n"
                       "  skins, ChartClass.xml      %4\n"
                       "\n"
                       "Commands for scripts: quorel-tool --help\n")
            .arg(QLatin1String(QUOREL_VERSION), f.settings, f.catalogue, f.shipped);
    std::fputs(text.toUtf8().constData(), stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int rc = answerCommandLine(argc, argv); rc >= 0)
        return rc;
    QApplication app(argc, argv);
    quorel::prepareApplication();
    const quorel::ProgramFolders folders = quorel::currentProgramFolders();
    QString error;
    // Without them the login starts with empty fields, as with a missing config.ini.
    if (!quorel::prepareUserFiles(folders, &error))
        qWarning("quorel-manager: %s", qPrintable(error));
    // The start-up benchmark times the way to the login window on screen, and ends there: what
    // start-up makes behind that window comes after it.
    if (QCoreApplication::arguments().contains(QStringLiteral("--quit-after-first-paint"))) {
        quorel::createLoginWindow();
        quorel::afterFirstPaint(quorel::appWindows().selServerFrm, [] { quorel::endApplication(); });
    } else {
        quorel::createAppWindowsBehindLogin();
        // Only naming a new module reads the phrases, so they load behind the login window too.
        // The list is the working directory's; an installed program falls back to the shipped one.
        quorel::afterFirstPaint(quorel::appWindows().selServerFrm, [installed = folders.installed] {
            const QString phrases = QStringLiteral("polyphone.db");
            quorel::loadPolyphones(installed && !QFileInfo::exists(phrases) ? quorel::programFile(phrases) : phrases);
        });
    }
    const int rc = app.exec();
    quorel::destroyAppWindows();
    return rc;
}
