#pragma once

#include "MessageBox.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QWidget;

namespace quorel {
class TDMFrm;
}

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

// A program folder of a test's own: config.ini, skins and the catalogue live there.
class ProgramDir
{
public:
    ProgramDir();
    ~ProgramDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const;
    void writeConfig(const QString &text) const;
    void copySkins() const;
    // A fresh SQLite catalogue in the folder, optionally with the demo data; returns its path.
    QString makeCatalogue(const QString &name = QStringLiteral("test.db"), bool demo = false) const;

private:
    QTemporaryDir m_dir;
};

// Connects a data module to a SQLite catalogue file the way the login does.
bool connectSqlite(quorel::TDMFrm *dm, const QString &file);

// Runs `drive` on the next modal window once it is up; check `ran` afterwards.
struct ModalDriver
{
    bool ran = false;
};
std::shared_ptr<ModalDriver> runModal(std::function<void(QWidget *)> drive);

// Rows of a query, each row's columns joined by "|".
QStringList queryRows(quorel::TDMFrm *dm, const QString &sql);

} // namespace test
