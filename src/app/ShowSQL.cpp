/*
 * A resizable 700 by 500 window, centred, with one unwrapped plain-text area that fills it;
 * callers fill memo() and then show the window.
 */
#include "app/ShowSQL.h"

#include "widgets/KeyPreview.h"
#include "widgets/centre.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quorel {

TShowSQLFrm::TShowSQLFrm(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("ShowSQLFrm"));
    setWindowTitle(QStringLiteral("库结构"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    // Without wrapping, each long statement line stays on one line, and the horizontal scroll bar
    // reaches it.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_memo);
    resize(700, 500);
    new KeyPreview(this, escapeClosesMap(this));
    centreWindow(this);
}

} // namespace quorel
