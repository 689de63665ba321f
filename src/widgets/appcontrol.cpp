#include "appcontrol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace quorel {

namespace {
std::function<void()> &endHandler()
{
    static std::function<void()> h;
    return h;
}

std::function<bool(const QString &, QString *)> &starter()
{
    static std::function<bool(const QString &, QString *)> s;
    return s;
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

void setEndApplicationHandler(std::function<void()> handler)
{
    endHandler() = std::move(handler);
}

void endApplication()
{
    if (endHandler()) {
        endHandler()();
        return;
    }
    QCoreApplication::quit();
}

void setProgramStarter(std::function<bool(const QString &, QString *)> s)
{
    starter() = std::move(s);
}

bool restartProgram(QString *error)
{
    const QString program = QCoreApplication::applicationFilePath();
    const bool started = starter() ? starter()(program, error) : startNewInstance(program, error);
    if (!started)
        return false;
    endApplication();
    QThread::msleep(100);
    return true;
}

} // namespace quorel
