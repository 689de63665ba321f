#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorel {

class ServerFields;
class TDMFrm;

// The login window: first on screen, and back after the inactivity lock.
class TselServerFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TselServerFrm(QWidget *parent = nullptr);

    QString statusText() const;
    ServerFields *fields() const { return m_fields; }
    // The data module is made after this window; it is handed over once it exists.
    void setDataModule(TDMFrm *dm) { m_dm = dm; }
    // Shows the window above whatever dialog is open: the inactivity lock's login.
    void showLocked();

signals:
    // A login succeeded: the main window shows, then this window hides.
    void connected();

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

    TDMFrm *m_dm = nullptr;
    ServerFields *m_fields;
    QLabel *m_status;
};

} // namespace quorel
