#include "app/AppWindows.h"
#include "app/selServer.h"
#include "store/Pinyin.h"
#include "widgets/appcontrol.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    quorel::prepareApplication();
    quorel::loadPolyphones();
    quorel::createAppWindowsBehindLogin();
    // The start-up benchmark times the way to the login window on screen.
    if (QCoreApplication::arguments().contains(QStringLiteral("--quit-after-first-paint")))
        quorel::afterFirstPaint(quorel::appWindows().selServerFrm, [] { quorel::endApplication(); });
    const int rc = app.exec();
    quorel::destroyAppWindows();
    return rc;
}
