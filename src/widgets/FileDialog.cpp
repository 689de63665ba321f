#include "widgets/FileDialog.h"

#include <QFileDialog>

namespace quorel {

namespace {
SaveFileResponder &responder()
{
    static SaveFileResponder r;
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

} // namespace quorel
