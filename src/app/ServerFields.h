#pragma once

#include <QWidget>

class QLineEdit;

namespace quorel {

class IniFile;

// The four connection fields shared by the login window and the connection settings.
class ServerFields : public QWidget
{
    Q_OBJECT
public:
    explicit ServerFields(QWidget *parent = nullptr);

    // Host, database and user as stored; the password deciphered (an unreadable value gives none).
    void loadFrom(const IniFile &ini);
    bool saveTo(IniFile &ini) const;

    QLineEdit *edtIP;
    QLineEdit *edtDBName;
    QLineEdit *edtUserName;
    QLineEdit *edtPassword;
};

} // namespace quorel
