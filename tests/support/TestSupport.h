#pragma once

#include "StoreSupport.h"
#include "editors/ModuleEditors.h"
#include "widgets/MessageBox.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace test {

// Answers message boxes from a script. A box nobody expected, or an expected box never shown,
// makes `verify` report the difference. Outside a recorder any box fails the test at once.
// Each box's buttons and default button are checked too: an answer of Yes or No stands for the
// question of Yes and No with No the default, an answer of OK for a lone OK button, unless the
// expectation names others.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();

    MessageRecorder &expect(const QString &caption, const QString &text, quorel::MsgButton answer = quorel::MsgOk,
                            quorel::MsgIcon icon = quorel::MsgIcon::None, int buttons = 0,
                            quorel::MsgButton defaultButton = quorel::MsgOk);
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
        int buttons;
        quorel::MsgButton defaultButton;
    };
    QList<Expected> m_expected;
    QStringList m_unexpected;
    QStringList m_shown;
    QList<quorel::MessageRequest> m_requests;
    mutable bool m_verified = false;
};

#define VERIFY_MESSAGES(recorder) QVERIFY2((recorder).problems().isEmpty(), qPrintable((recorder).problems()))

// Runs `drive` on the next modal window once it is up. A dialog the driver leaves open is closed
// so the test goes on; a driver that never ran fails the test when the handle goes away.
class ModalDriver
{
public:
    ~ModalDriver();
    bool ran = false;
    bool leftOpen = false;
};
std::shared_ptr<ModalDriver> runModal(std::function<void(QWidget *)> drive);

// Stands in for the editor of a type: records what it was asked to open; a module whose name
// starts with "BAD" fails to load, as a broken document would.
class RecordingEditor : public quorel::ModuleEditor
{
public:
    RecordingEditor(int type, QStringList *opened, QWidget *parent = nullptr)
        : quorel::ModuleEditor(parent)
        , m_type(type)
        , m_opened(opened)
    {}
    bool loadModule(const QString &name) override
    {
        *m_opened << QStringLiteral("%1:%2").arg(m_type).arg(name);
        return !name.startsWith(QLatin1String("BAD"));
    }

private:
    int m_type;
    QStringList *m_opened;
};

// Starts the program on a fresh SQLite catalogue "cat.db" in `dir` (config.ini naming it, plus
// `moreConfig`; the demo data with `demo`) and logs in as the login window does; false when the
// login failed.
bool startLoggedIn(const ProgramDir &dir, const QString &moreConfig = QString(), bool demo = false);

// Opens a module as the user does: found by its name in the module search, then "打开". Returns the
// editor of the active child window of the main window, or null.
quorel::ModuleEditor *openFromSearch(const QString &name);
template<class Editor> Editor *openFromSearch(const QString &name)
{
    return qobject_cast<Editor *>(openFromSearch(name));
}

// A catalogue row for a module of that type in group 1; an empty configuration gives the type's
// initial document. False when it was not created.
bool createModuleRow(const QString &name, const QString &title, int moduleType, const QString &configuration);

// A module's stored document, its root written compactly whatever declaration stood before it.
QString storedRoot(const QString &moduleName);

// Runs the application's event loop around `action` the way the program runs it, and returns the
// exit code once something ends the loop; -1 when nothing had ended it after `limitMs`.
int runUntilEnded(std::function<void()> action, int limitMs = 5000);

} // namespace test
