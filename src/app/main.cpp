#include "AppWindows.h"
#include "Pinyin.h"
#include "appcontrol.h"
#include "selServer.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The main window shows only after a login; hidden windows must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Quorel Manager"));
    quorel::loadPolyphones();
    quorel::createAppWindowsBehindLogin();
    // The start-up benchmark times the way to the login window on screen.
    if (QCoreApplication::arguments().contains(QStringLiteral("--quit-after-first-paint")))
        quorel::afterFirstPaint(quorel::appWindows().selServerFrm, [] { quorel::endApplication(); });
    const int rc = app.exec();
    quorel::destroyAppWindows();
    return rc;
}
