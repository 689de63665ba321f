#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quorel {

// Notices with caption "提示" and the warning icon.
class TShareMess
{
public:
    static void ShowMess(QWidget *parent, const QString &text);
};

// The database whose tables a build must not replace without asking: `[danger] DBName` of
// config.ini beside the program (empty when the key is missing, so nothing is guarded), or the
// built-in name when there is no config.ini.
QString guardedDatabaseName();

// The records warning before a build replaces tables that hold rows: typing OK enables "确定",
// which asks once more when the current database is the guarded one. Created for each use.
class TfShareMess : public QDialog
{
    Q_OBJECT
public:
    // `report` as ReportRecords writes it; shown one line per table.
    explicit TfShareMess(const QString &report, QWidget *parent = nullptr);

    // Whether the user allowed generating although tables hold records.
    bool allowed() const { return m_allowed; }
    QLineEdit *edit() const { return m_edit; }
    QPushButton *okButton() const { return m_ok; }

public slots:
    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *m_report;
    QLineEdit *m_edit;
    QPushButton *m_ok;
    bool m_allowed = false;
};

} // namespace quorel
