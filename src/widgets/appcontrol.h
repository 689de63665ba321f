#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace quorel {

// Ends the program at once (Exit, Ctrl+Q, closing the login window, re-login): every event
// loop returns, open dialogs included, and no window is asked to close, so the main window's
// close question never comes up.
void endApplication();

// Starts a new instance of the program for a fresh login and ends this one. A failure to start
// is returned with its reason and the program keeps running.
bool restartProgram(QString *error);
// The executable a restart starts; empty: this program's own. Tests point it elsewhere.
void setRestartProgram(const QString &path);

// Runs `action` once, right after the widget has been painted for the first time.
void afterFirstPaint(QWidget *widget, std::function<void()> action);

} // namespace quorel
