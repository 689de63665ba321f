/*
 * The about dialog shows a picture beside four text lines and a close button, with a single-shot
 * timer that closes the dialog.
 */
#include "app/abouts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace quorel {

Tabout::Tabout(QWidget *parent, int closeAfterMs)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("关于"));
    auto *layout = new QHBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    // The picture is scaled to fit 64 by 64 and keeps its shape: a 128 by 96 picture becomes 64 by
    // 48.
    picture->setPixmap(
        QPixmap(QStringLiteral(":/images/quorel.png")).scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignTop);
    layout->addWidget(picture);
    auto *texts = new QVBoxLayout;
    for (const char *line :
         {"Quorel 信息系统后台设置工具", "版本：1.41", "出品：Quorel 开发组", "注释：仅用于系统管理及高级人员使用"})
        texts->addWidget(new QLabel(QString::fromUtf8(line), this));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    texts->addWidget(close, 0, Qt::AlignRight);
    layout->addLayout(texts);

    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(closeAfterMs);
    connect(&m_timer, &QTimer::timeout, this, &Tabout::Timer1Timer);
    // The countdown starts in the constructor, not when the dialog is shown, so time before exec
    // counts too. An instance that is kept has its timer() stopped by the caller.
    m_timer.start();
}

void Tabout::Timer1Timer()
{
    // Closing a dialog that is running exec ends exec.
    close();
}

} // namespace quorel
