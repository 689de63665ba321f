#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace quorel {

// Shows generated table definitions; no close button, Esc closes it.
class TShowSQLFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TShowSQLFrm(QWidget *parent = nullptr);
    QPlainTextEdit *memo() const { return m_memo; }

private:
    QPlainTextEdit *m_memo;
};

} // namespace quorel
