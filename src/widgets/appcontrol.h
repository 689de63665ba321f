#pragma once

#include <QString>

#include <functional>

namespace quorel {

// Ends the program (Exit, Ctrl+Q, closing the login window). Tests replace the action.
void endApplication();
void setEndApplicationHandler(std::function<void()> handler);

// Starts a new instance of the program for a fresh login and ends this one. A failure to start
// is returned with its reason and the program keeps running.
bool restartProgram(QString *error);
// Tests replace what starts the new instance; it gets the program's full path.
void setProgramStarter(std::function<bool(const QString &program, QString *error)> starter);

} // namespace quorel
