// The lower bound of quorel-manager's start-up: a bare window from a program linked the same way,
// ending once it has been painted.
#include "widgets/appcontrol.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    quorel::afterFirstPaint(&window, [] { QCoreApplication::quit(); });
    window.show();
    return app.exec();
}
