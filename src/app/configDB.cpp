/*
 * The default-connection dialog holds a ServerFields, filled from config.ini once when the dialog
 * is made, and three buttons. Both save buttons go through writeSettings. It refuses a password
 * the cipher cannot store, writes the four values and reports the result. After a save, Save
 * closes the dialog and Save and restart restarts the program.
 */
#include "app/configDB.h"

#include "app/ServerFields.h"
#include "store/IniFile.h"
#include "store/cipher.h"
#include "store/paths.h"
#include "widgets/KeyPreview.h"
#include "widgets/MessageBox.h"
#include "widgets/appcontrol.h"
#include "widgets/formkit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorel {

TconfigDBFrm::TconfigDBFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("configDBFrm"));
    setWindowTitle(QStringLiteral("设置默认连接的数据库"));
    auto *layout = new QVBoxLayout(this);
    m_fields = new ServerFields(this);
    layout->addWidget(m_fields);
    auto *row = new QHBoxLayout;
    row->addStretch();
    connect(addButton(this, row, "btnSave", QStringLiteral("保存")), &QPushButton::clicked, this,
            &TconfigDBFrm::btnSaveClick);
    connect(addButton(this, row, "btnSaveRestart", QStringLiteral("保存并重启")), &QPushButton::clicked, this,
            &TconfigDBFrm::btnSaveRestartClick);
    connect(addButton(this, row, "btnClose", QStringLiteral("关闭")), &QPushButton::clicked, this, &QDialog::close);
    layout->addLayout(row);

    // Return in any of the four fields saves. These bindings are put ahead of the entries
    // escapeClosesMap gives.
    KeyMap keys = escapeClosesMap(this, [this] { btnSaveClick(); });
    for (QLineEdit *e : {m_fields->edtIP, m_fields->edtDBName, m_fields->edtUserName, m_fields->edtPassword})
        keys.insert(keys.begin(), {Qt::Key_Return, Qt::NoModifier, KeyBinding::Press, e, [this] { btnSaveClick(); }});
    new KeyPreview(this, std::move(keys));

    // The file is read only here, so reopening the dialog shows what was last typed, not what the
    // file holds.
    m_fields->loadFrom(IniFile(programFile(QStringLiteral("config.ini"))));
}

// Returns true only when the file took all four values. A refused password gets the focus so it
// can be typed again.
bool TconfigDBFrm::writeSettings()
{
    // The cipher cannot give some bytes back; such a password would be stored wrong.
    if (!cipherCanStore(m_fields->edtPassword->text())) {
        showWarning(this, QStringLiteral("密码中有不能保存的字符，请换一个密码"));
        m_fields->edtPassword->setFocus();
        return false;
    }
    // The password check comes first, so a refused password leaves the file untouched.
    IniFile ini(programFile(QStringLiteral("config.ini")));
    if (!m_fields->saveTo(ini)) {
        showError(this, QStringLiteral("保存失败：无法写入") + ini.path());
        return false;
    }
    showMessage(this, QStringLiteral("消息"), QStringLiteral("保存成功"), MsgIcon::Information);
    return true;
}

void TconfigDBFrm::btnSaveClick()
{
    if (writeSettings())
        close();
}

void TconfigDBFrm::btnSaveRestartClick()
{
    // The success message shows before the restart. If the restart fails, its error is shown and
    // the dialog stays open.
    if (!writeSettings())
        return;
    QString error;
    if (!restartProgram(&error))
        showError(this, error);
}

} // namespace quorel
