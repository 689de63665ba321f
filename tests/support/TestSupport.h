#pragma once

#include "MessageBox.h"
#include "StoreSupport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace test {

// Answers message boxes from a script. A box nobody expected, or an expected box never shown,
// makes `verify` report the difference.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();

    MessageRecorder &expect(const QString &caption, const QString &text, quorel::MsgButton answer = quorel::MsgOk,
                            quorel::MsgIcon icon = quorel::MsgIcon::None);
    // Empty when every expected box came, in order, and nothing else did.
    QString problems() const;
    QStringList shown() const { return m_shown; }
    QList<quorel::MessageRequest> requests() const { return m_requests; }
    void clear();

private:
    struct Expected
    {
        QString caption, text;
        quorel::MsgButton answer;
        quorel::MsgIcon icon;
    };
    QList<Expected> m_expected;
    QStringList m_unexpected;
    QStringList m_shown;
    QList<quorel::MessageRequest> m_requests;
    mutable bool m_verified = false;
};

#define VERIFY_MESSAGES(recorder) QVERIFY2((recorder).problems().isEmpty(), qPrintable((recorder).problems()))

// Runs `drive` on the next modal window once it is up; check `ran` afterwards.
struct ModalDriver
{
    bool ran = false;
};
std::shared_ptr<ModalDriver> runModal(std::function<void(QWidget *)> drive);

} // namespace test
