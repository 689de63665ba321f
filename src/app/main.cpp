#include "AppWindows.h"
#include "Pinyin.h"
#include "appcontrol.h"
#include "selServer.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

// With --quit-after-first-paint the program ends once the login window has been painted: the
// start-up benchmark times that.
class QuitAfterFirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [] { quorel::endApplication(); });
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The main window shows only after a login; hidden windows must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Quorel Manager"));
    quorel::loadPolyphones();
    quorel::createAppWindowsBehindLogin();
    QuitAfterFirstPaint quitAfterFirstPaint;
    if (QCoreApplication::arguments().contains(QStringLiteral("--quit-after-first-paint")))
        quorel::appWindows().selServerFrm->installEventFilter(&quitAfterFirstPaint);
    const int rc = app.exec();
    quorel::destroyAppWindows();
    return rc;
}
