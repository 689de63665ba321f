#include "TestSupport.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace test {

using namespace quorel;

MessageRecorder::MessageRecorder()
{
    setMessageResponder([this](const MessageRequest &r) {
        m_requests << r;
        m_verified = false;
        m_shown << r.caption + QStringLiteral(" / ") + r.text;
        if (m_expected.isEmpty()) {
            m_unexpected << r.caption + QStringLiteral(" / ") + r.text;
            return (r.buttons & MsgNo) ? MsgNo : MsgOk;
        }
        const Expected e = m_expected.takeFirst();
        if (e.caption != r.caption || e.text != r.text || (e.icon != MsgIcon::None && e.icon != r.icon))
            m_unexpected << QStringLiteral("%1 / %2 (expected %3 / %4)").arg(r.caption, r.text, e.caption, e.text);
        return e.answer;
    });
}

MessageRecorder::~MessageRecorder()
{
    setMessageResponder({});
    // A box left over is a failure even where the test forgot to look.
    if (!m_verified && !problems().isEmpty())
        QTest::qFail(qPrintable(problems()), __FILE__, __LINE__);
}

MessageRecorder &MessageRecorder::expect(const QString &caption, const QString &text, MsgButton answer, MsgIcon icon)
{
    m_expected.append({caption, text, answer, icon});
    m_verified = false;
    return *this;
}

QString MessageRecorder::problems() const
{
    m_verified = true;
    QStringList p;
    for (const QString &u : m_unexpected)
        p << QStringLiteral("unexpected box: ") + u;
    for (const Expected &e : m_expected)
        p << QStringLiteral("box never shown: ") + e.caption + QStringLiteral(" / ") + e.text;
    return p.join(u'\n');
}

void MessageRecorder::clear()
{
    m_expected.clear();
    m_unexpected.clear();
    m_shown.clear();
    m_requests.clear();
}

std::shared_ptr<ModalDriver> runModal(std::function<void(QWidget *)> drive)
{
    auto driver = std::make_shared<ModalDriver>();
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, driver, drive] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        timer->stop();
        timer->deleteLater();
        driver->ran = true;
        drive(w);
    });
    timer->start();
    return driver;
}

} // namespace test
