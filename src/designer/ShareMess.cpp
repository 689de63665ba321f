/*
 * Holds the warnings around a database build: a one-call notice, the name of the database to guard
 * as read from config.ini, and the records dialog. The dialog shows the report, keeps its OK
 * button disabled until unlockWithOK enables it, and on OK stores in m_allowed whether generating
 * may go on. The caller runs exec and then reads allowed().
 */
#include "designer/ShareMess.h"

#include "store/DM.h"
#include "store/IniFile.h"
#include "store/paths.h"
#include "widgets/MessageBox.h"
#include "widgets/formkit.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorel {

void TShareMess::ShowMess(QWidget *parent, const QString &text)
{
    showNotice(parent, text);
}

QString guardedDatabaseName()
{
    const QFileInfo file(programFile(QStringLiteral("config.ini")));
    // A directory or an unreadable file counts as having no config.ini. A readable file returns
    // whatever the key holds, which may be empty.
    if (!file.isFile() || !file.isReadable())
        return QStringLiteral("newQRVT");
    const QString path = file.filePath();
    return IniFile(path).readString(QStringLiteral("danger"), QStringLiteral("DBName"));
}

TfShareMess::TfShareMess(const QString &report, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fShareMess"));
    setWindowTitle(QStringLiteral("提示"));
    auto *layout = new QVBoxLayout(this);
    // The report ends its lines with LF CR, which a text area reads as two breaks.
    QString shown = report;
    // For example, "a\n\rb\n\r" becomes "a\nb\n", and the chop below then leaves "a\nb" with no
    // empty last line.
    shown.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    if (shown.endsWith(u'\n'))
        shown.chop(1);
    m_report = new QPlainTextEdit(shown, this);
    m_report->setObjectName(QStringLiteral("Memo1"));
    m_report->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_report->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_report->setFixedHeight(129);
    m_report->setReadOnly(true);
    layout->addWidget(m_report);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("目前有有数据库记录，在文本框中输入OK，确定生成新的数据库"), this));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edtOK"));
    m_edit->setMaximumWidth(60);
    row->addWidget(m_edit);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = addButton(this, buttons, "btnOK", QStringLiteral("确定"));
    // The button starts disabled. Only unlockWithOK, watching the text box, enables it.
    m_ok->setEnabled(false);
    QPushButton *cancel = addButton(this, buttons, "btnCancel", QStringLiteral("取消"));
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TfShareMess::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    unlockWithOK(m_edit, m_ok);
    resize(483, 202);
}

void TfShareMess::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus is set after the base handler, so the user can type OK at once.
    m_edit->setFocus();
}

void TfShareMess::btnOKClick()
{
    const QString current = currentDatabaseName();
    // This is a short-circuit. A current database other than the guarded one is allowed without
    // asking; only the guarded one asks, and No leaves m_allowed false.
    m_allowed = current != guardedDatabaseName() ||
                askYesNo(this, QStringLiteral("确认"),
                         QStringLiteral("这可能是正式库") + current + QStringLiteral("，确实要生成吗?"));
    // close ends exec either way; the outcome is kept only in m_allowed.
    close();
}

} // namespace quorel
