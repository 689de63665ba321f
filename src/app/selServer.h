#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorel {

class ServerFields;

// The login window: first on screen, and back after the inactivity lock.
class TselServerFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TselServerFrm(QWidget *parent = nullptr);

    QString statusText() const;
    ServerFields *fields() const { return m_fields; }

public slots:
    void connectServer();
    void btnLoginClick() { connectServer(); }
    void btnExitClick();

protected:
    // Esc does not dismiss the login window; only "退出" or closing it ends the program.
    void reject() override {}
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setStatus(const QString &text);

    ServerFields *m_fields;
    QLabel *m_status;
};

} // namespace quorel
