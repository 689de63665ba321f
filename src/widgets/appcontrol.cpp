/*
 * Ends and restarts the running program, and defers work until a widget is first drawn.
 * restartProgram takes the path stored by setRestartProgram, or the program's own executable when
 * none is set, and starts it detached. Only after that start succeeds does it call endApplication,
 * so a failed start leaves the program running with the reason in `error`. afterFirstPaint hands
 * the action to a FirstPaint helper created as a child of the widget.
 */
#include "widgets/appcontrol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace quorel {

namespace {
// Watches its widget for the first Paint event; as the widget's child it is deleted with the
// widget if no paint ever comes, and then the action never runs.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *widget, std::function<void()> action)
        : QObject(widget)
        , m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // The filter comes off at the first paint, so later paints schedule nothing and the
            // action runs once.
            watched->removeEventFilter(this);
            // After the paint has finished, not inside it.
            QTimer::singleShot(0, this, [this] {
                m_action();
                deleteLater();
            });
        }
        // The event is never swallowed: the widget paints as usual.
        return false;
    }

private:
    std::function<void()> m_action;
};

QString &restartPath()
{
    // Function-local static shared by setRestartProgram and restartProgram; empty until a path is
    // set.
    static QString path;
    return path;
}

bool startNewInstance(const QString &program, QString *error)
{
#ifdef Q_OS_WIN
    // A batch file that starts the program and then deletes itself.
    QFile bat(QDir::current().filePath(QStringLiteral("temp.bat")));
    if (!bat.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = bat.errorString();
        return false;
    }
    // In a batch file %0 is the file's own path, so the second line deletes the batch file after
    // the program's line has run.
    const QByteArray lines = QFileInfo(program).fileName().toLocal8Bit() + "\r\ndel %0\r\n";
    if (bat.write(lines) != lines.size()) {
        *error = bat.errorString();
        return false;
    }
    bat.close();
    if (!QProcess::startDetached(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), bat.fileName()})) {
        *error = QStringLiteral("cmd.exe");
        return false;
    }
    return true;
#else
    if (!QProcess::startDetached(program, {}, QDir::currentPath())) {
        *error = QStringLiteral("无法启动 %1").arg(program);
        return false;
    }
    return true;
#endif
}
} // namespace

void endApplication()
{
    // Not quit(): Qt 6 first closes every window that way, and the main window would ask.
    QCoreApplication::exit(0);
}

void setRestartProgram(const QString &path)
{
    restartPath() = path;
}

bool restartProgram(QString *error)
{
    const QString program = restartPath().isEmpty() ? QCoreApplication::applicationFilePath() : restartPath();
    if (!startNewInstance(program, error))
        return false;
    // The exit is requested before this returns true, so the caller's later code runs only until
    // the event loops come back.
    endApplication();
    QThread::msleep(100);
    return true;
}

void afterFirstPaint(QWidget *widget, std::function<void()> action)
{
    new FirstPaint(widget, std::move(action));
}

} // namespace quorel
