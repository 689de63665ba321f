// The pop-up in which a memo row is edited.
#include "widgets/PropertyInspector.h"

#include "widgets/InspectorRow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorel {

namespace {

// A statement kept on one line can run to hundreds of kilobytes.
bool hasLongLine(const QString &text)
{
    constexpr qsizetype kLong = 2000;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (end - start > kLong)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

QString inspector::withLineEnds(const QString &edited, const QString &original)
{
    const QLatin1String crlf("\r\n");
    if (!original.contains(crlf))
        return edited;
    if (edited == QString(original).replace(crlf, QLatin1String("\n")))
        return original;
    return QString(edited).replace(u'\n', crlf);
}

void PropertyInspector::openMemo(Row &row, const QString &typed)
{
    const QString name = row.name;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("memoDialog"));
    dialog.setWindowTitle(row.popupCaption.isEmpty() ? row.item->text(0) : row.popupCaption);
    dialog.setMinimumSize(400, 300);
    dialog.resize(dialog.minimumSize());
    auto *layout = new QVBoxLayout(&dialog);
    auto *memo = new QPlainTextEdit(&dialog);
    memo->setObjectName(QStringLiteral("memoTextEdit"));
    // Each change of the memo's width lays the whole text out again, and that is what makes a
    // long statement slow: the width is final before the text comes, and the scroll bar is
    // there from the start instead of narrowing the memo once the text runs below it. Lines are
    // wrapped, since a line kept whole is drawn whole at every repaint.
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(memo);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    layout->activate();
    const QString text = typed.isEmpty() ? row.text : typed;
    if (hasLongLine(text)) {
        // SQL needs no shaping; skipping it more than halves the layout of a huge line.
        QFont font = memo->font();
        font.setStyleStrategy(QFont::PreferNoShaping);
        memo->setFont(font);
    }
    memo->setPlainText(text);
    memo->moveCursor(QTextCursor::End);
    memo->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return;
    Row *r = find(name);
    if (!r)
        return;
    const QString value = inspector::withLineEnds(memo->toPlainText(), r->text);
    const bool changed = value != r->text;
    setValue(*r, value);
    emit closedUp(name);
    if (changed)
        emit edited(name);
}

} // namespace quorel
