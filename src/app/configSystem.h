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

protected:
    // The list shows the skin saved in config.ini each time the dialog opens.
    void showEvent(QShowEvent *event) override;

private:
    void showSavedSkin();
    QComboBox *m_skinCmb;
};

} // namespace quorel
