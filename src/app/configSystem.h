#pragma once

#include <QDialog>

class QComboBox;

namespace quorel {

// Chooses the skin: saved for the next start, or applied now.
class TconfigSystemFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TconfigSystemFrm(QWidget *parent = nullptr);
    QComboBox *skinCmb() const { return m_skinCmb; }

public slots:
    void btnSaveClick();
    void btnApplyClick();

private:
    QComboBox *m_skinCmb;
};

} // namespace quorel
