/*
 * Builds the shared build-confirmation dialog and records which button ended it. Each action
 * button sets m_choice and closes, so a caller calls prepare, runs exec, and then reads choice().
 * Closing with "关闭" or the window frame leaves None. The constructor also calls prepare, so even
 * the first use starts locked and with no choice.
 */
#include "designer/confirmBuildDB.h"

#include "widgets/formkit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorel {

TconfirmBuildDBFrm::TconfirmBuildDBFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("confirmBuildDBFrm"));
    setWindowTitle(QStringLiteral("确认"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("是否同时生成数据库结构(原有数据将被清空)？"), this));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("生成数据库结构，请在文本框中输入OK"), this));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edtOK"));
    m_edit->setMaximumWidth(60);
    row->addWidget(m_edit);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_generate = addButton(this, buttons, "btnGenerate", QStringLiteral("生成"));
    QPushButton *sql = addButton(this, buttons, "btnShowSql", QStringLiteral("查看SQL"));
    // Keeping the rows drops nothing, so it needs no OK.
    QPushButton *sync = addButton(this, buttons, "btnSync", QStringLiteral("同步(保留数据)"));
    QPushButton *close = addButton(this, buttons, "btnClose", QStringLiteral("关闭"));
    layout->addLayout(buttons);

    connect(m_generate, &QPushButton::clicked, this, &TconfirmBuildDBFrm::btnGenerateClick);
    connect(sql, &QPushButton::clicked, this, &TconfirmBuildDBFrm::btnShowSqlClick);
    connect(sync, &QPushButton::clicked, this, &TconfirmBuildDBFrm::btnSyncClick);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Only the exact capitals count: a lower-case "ok" leaves the build locked.
    unlockWithOK(m_edit, m_generate);
    resize(358, 122);
    prepare();
}

void TconfirmBuildDBFrm::prepare()
{
    m_edit->clear();
    // Disabling here as well means each use starts locked, whatever text the previous use left.
    m_generate->setEnabled(false);
    // None remains the answer when the dialog is closed without a choice button.
    m_choice = None;
    // The focus goes to the text box, so OK can be typed straight away.
    m_edit->setFocus();
}

void TconfirmBuildDBFrm::btnGenerateClick()
{
    m_choice = Generate;
    close();
}

void TconfirmBuildDBFrm::btnShowSqlClick()
{
    m_choice = ShowSql;
    close();
}

void TconfirmBuildDBFrm::btnSyncClick()
{
    m_choice = Sync;
    close();
}

} // namespace quorel
