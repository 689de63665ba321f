#include "AppWindows.h"
#include "Pinyin.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The main window shows only after a login; hidden windows must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Quorel Manager"));
    quorel::loadPolyphones();
    quorel::createAppWindows();
    const int rc = app.exec();
    quorel::destroyAppWindows();
    return rc;
}
