#pragma once

#include <QDialog>

namespace quorel {

class ServerFields;

// Writes the default connection into config.ini.
class TconfigDBFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TconfigDBFrm(QWidget *parent = nullptr);
    ServerFields *fields() const { return m_fields; }

public slots:
    void btnSaveClick();
    void btnSaveRestartClick();

private:
    bool writeSettings();

    ServerFields *m_fields;
};

} // namespace quorel
