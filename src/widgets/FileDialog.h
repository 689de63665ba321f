#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace quorel {

struct SaveFileRequest
{
    QWidget *parent = nullptr;
    QString caption;
    QString proposedName;
    QString filter;
};

// Every save dialog of the program goes through here, so tests can answer it. Returns the chosen
// path, empty when the user cancelled.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &proposedName, const QString &filter);

using SaveFileResponder = std::function<QString(const SaveFileRequest &)>;
// Replaces the real dialog (tests); an empty responder restores it.
void setSaveFileResponder(SaveFileResponder responder);

// The same for the open dialog: the chosen existing file, empty when the user cancelled.
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &filter);
using OpenFileResponder = std::function<QString(const SaveFileRequest &)>;
void setOpenFileResponder(OpenFileResponder responder);

} // namespace quorel
