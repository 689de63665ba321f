/*
 * Builds the four connection line edits in one borderless form and moves their values to and from
 * the DB section of an ini file; both dialogs that hold it call loadFrom and saveTo with their own
 * IniFile.
 */
#include "app/ServerFields.h"

#include "store/IniFile.h"
#include "store/cipher.h"

#include <QFormLayout>
#include <QLineEdit>

namespace quorel {

ServerFields::ServerFields(QWidget *parent)
    : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    // Zero margins leave the spacing to the layout of the dialog that holds this widget.
    form->setContentsMargins(0, 0, 0, 0);
    auto make = [&](const char *name, const char *label) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(220);
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    edtIP = make("edtIP", "服务器地址：");
    edtDBName = make("edtDBName", "数据库名称：");
    edtUserName = make("edtUserName", "用户名：");
    edtPassword = make("edtPassword", "密码：");
    edtPassword->setEchoMode(QLineEdit::Password);
    // Tab moves through host, database, user and password, the order the rows are shown in.
    setTabOrder(edtIP, edtDBName);
    setTabOrder(edtDBName, edtUserName);
    setTabOrder(edtUserName, edtPassword);
}

void ServerFields::loadFrom(const IniFile &ini)
{
    edtIP->setText(ini.readString(QStringLiteral("DB"), QStringLiteral("Host")));
    edtDBName->setText(ini.readString(QStringLiteral("DB"), QStringLiteral("DataBase")));
    edtUserName->setText(ini.readString(QStringLiteral("DB"), QStringLiteral("UserName")));
    const QString stored = ini.readString(QStringLiteral("DB"), QStringLiteral("Password"));
    // An empty stored value stays empty and is not passed to the decipher step.
    edtPassword->setText(stored.isEmpty() ? QString() : decipherPassword(stored, passwordCipherKey(ini)));
}

bool ServerFields::saveTo(IniFile &ini) const
{
    // The key is taken once, from the same file loadFrom deciphers with. The writes stop at the
    // first one that fails and return false, so the keys after it are not written.
    const QByteArray key = passwordCipherKey(ini);
    return ini.writeString(QStringLiteral("DB"), QStringLiteral("Host"), edtIP->text()) &&
           ini.writeString(QStringLiteral("DB"), QStringLiteral("DataBase"), edtDBName->text()) &&
           ini.writeString(QStringLiteral("DB"), QStringLiteral("UserName"), edtUserName->text()) &&
           ini.writeString(QStringLiteral("DB"), QStringLiteral("Password"),
                           encipherPassword(edtPassword->text(), key));
}

} // namespace quorel
