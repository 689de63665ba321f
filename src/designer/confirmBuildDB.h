#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace quorel {

// The question before a database build: typing OK enables "生成"; "查看SQL" asks for the script
// only; "同步(保留数据)" asks for the tables brought to the design with their rows kept. Created once at start-up and
// shared by every designer window, which reads the choice after the dialog closed.
class TconfirmBuildDBFrm : public QDialog
{
    Q_OBJECT
public:
    enum Choice { None = 0, Generate = 1, ShowSql = 2, Sync = 3 };

    explicit TconfirmBuildDBFrm(QWidget *parent = nullptr);

    // Before each use: an empty text box, "生成" disabled, no choice made.
    void prepare();
    Choice choice() const { return m_choice; }
    QLineEdit *edit() const { return m_edit; }
    QPushButton *generateButton() const { return m_generate; }

public slots:
    void btnGenerateClick();
    void btnShowSqlClick();
    void btnSyncClick();

private:
    QLineEdit *m_edit;
    QPushButton *m_generate;
    Choice m_choice = None;
};

} // namespace quorel
