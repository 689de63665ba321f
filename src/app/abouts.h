#pragma once

#include <QDialog>
#include <QTimer>

namespace quorel {

// The about box; it closes itself a few seconds after it is created.
class Tabout : public QDialog
{
    Q_OBJECT
public:
    explicit Tabout(QWidget *parent = nullptr, int closeAfterMs = 4000);
    QTimer *timer() { return &m_timer; }

public slots:
    void Timer1Timer();

private:
    QTimer m_timer;
};

} // namespace quorel
