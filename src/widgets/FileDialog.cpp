/*
 * Routes the program's save and open dialogs through two replaceable responders, each kept in a
 * function-local static. When a responder is set, it gets the request and its answer is returned
 * as the chosen path. When it is empty, the call falls back to the matching QFileDialog function.
 */
#include "widgets/FileDialog.h"

#include <QFileDialog>

namespace quorel {

namespace {
SaveFileResponder &responder()
{
    static SaveFileResponder r;
    return r;
}
OpenFileResponder &openResponder()
{
    static OpenFileResponder r;
    return r;
}
} // namespace

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &proposedName, const QString &filter)
{
    if (responder())
        return responder()(SaveFileRequest{parent, caption, proposedName, filter});
    return QFileDialog::getSaveFileName(parent, caption, proposedName, filter);
}

void setSaveFileResponder(SaveFileResponder r)
{
    responder() = std::move(r);
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    // Open requests reuse SaveFileRequest, with proposedName always empty.
    if (openResponder())
        return openResponder()(SaveFileRequest{parent, caption, QString(), filter});
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

void setOpenFileResponder(OpenFileResponder r)
{
    openResponder() = std::move(r);
}

} // namespace quorel
