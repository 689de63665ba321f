/*
 * Lets tests drive the program with nobody at the screen. It answers message boxes from a script,
 * hands the next modal window to a callback, and runs the event loop under a time limit. It also
 * has shortcuts for logging in, opening modules and reading the catalogue. While a MessageRecorder
 * lives it is the message responder. Before and after that, failOnAnyBox answers instead, so any
 * box shown fails the test. openFromSearch, storedRoot and createModuleRow all go through
 * appWindows(), so startLoggedIn has to succeed before they are called.
 */
#include "TestSupport.h"

#include "app/AppWindows.h"
#include "app/mainFrm.h"
#include "app/selServer.h"
#include "catalogue/openModule.h"
#include "store/DM.h"
#include "store/catalogueOps.h"

#include <QApplication>
#include <QDomDocument>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace test {

using namespace quorel;

MessageRecorder::MessageRecorder()
{
    // Every box is logged in m_requests and m_shown before any check, so shown() also lists the
    // boxes that failed a check.
    setMessageResponder([this](const MessageRequest &r) {
        m_requests << r;
        // A new box means an earlier empty result from problems() no longer covers everything.
        m_verified = false;
        m_shown << r.caption + QStringLiteral(" / ") + r.text;
        if (m_expected.isEmpty()) {
            m_unexpected << r.caption + QStringLiteral(" / ") + r.text;
            // With nothing expected, the box counts as unexpected and is answered No when No is
            // offered, otherwise OK, so the code under test goes on.
            return (r.buttons & MsgNo) ? MsgNo : MsgOk;
        }
        // Expectations are used strictly in order. A box that does not match still uses up the
        // next expectation and gets its answer.
        const Expected e = m_expected.takeFirst();
        // An expectation made with MsgIcon::None accepts any icon.
        if (e.caption != r.caption || e.text != r.text || (e.icon != MsgIcon::None && e.icon != r.icon))
            m_unexpected << QStringLiteral("%1 / %2 (expected %3 / %4)").arg(r.caption, r.text, e.caption, e.text);
        else if (e.buttons != r.buttons || e.defaultButton != r.defaultButton)
            m_unexpected << QStringLiteral("%1 / %2 with buttons %3 default %4 (expected buttons %5 default %6)")
                                .arg(r.caption, r.text)
                                .arg(r.buttons)
                                .arg(r.defaultButton)
                                .arg(e.buttons)
                                .arg(e.defaultButton);
        return e.answer;
    });
}

namespace {
// Outside a recorder a box would wait for a click nobody makes: fail at once instead.
void failOnAnyBox()
{
    setMessageResponder([](const MessageRequest &r) {
        QTest::qFail(
            qPrintable(QStringLiteral("message box outside a recorder: ") + r.caption + QStringLiteral(" / ") + r.text),
            __FILE__, __LINE__);
        return (r.buttons & MsgNo) ? MsgNo : MsgOk;
    });
}
// Installed as soon as the application object exists, so it is in place before the first test
// function runs.
Q_COREAPP_STARTUP_FUNCTION(failOnAnyBox)
} // namespace

MessageRecorder::~MessageRecorder()
{
    // This restores the failing responder first, so the lambda that holds this recorder is never
    // called after the recorder is gone.
    failOnAnyBox();
    // A box left over is a failure even where the test forgot to look.
    if (!m_verified && !problems().isEmpty())
        QTest::qFail(qPrintable(problems()), __FILE__, __LINE__);
}

MessageRecorder &MessageRecorder::expect(const QString &caption, const QString &text, MsgButton answer, MsgIcon icon,
                                         int buttons, MsgButton defaultButton)
{
    // A buttons value of 0 picks the defaults. expect(c, t, MsgYes) expects Yes|No with No as
    // default, and expect(c, t) expects a lone OK with OK as default. When buttons are given,
    // defaultButton is used as passed.
    const bool question = answer == MsgYes || answer == MsgNo;
    if (!buttons) {
        buttons = question ? (MsgYes | MsgNo) : MsgOk;
        defaultButton = question ? MsgNo : MsgOk;
    }
    m_expected.append({caption, text, answer, icon, buttons, defaultButton});
    m_verified = false;
    return *this;
}

QString MessageRecorder::problems() const
{
    // Marks the result as looked at, so the destructor does not fail a second time on problems the
    // test already checked.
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

ModalDriver::~ModalDriver()
{
    if (!ran)
        QTest::qFail("the modal window the test meant to drive never came up", __FILE__, __LINE__);
}

// Polls every 10 ms for an active modal widget. The timer holds only a weak handle: once the
// caller drops the returned pointer, the next tick deletes the timer. If the modal never came up
// by then, ModalDriver's destructor fails the test, so keep the pointer until the modal has run.
std::shared_ptr<ModalDriver> runModal(std::function<void(QWidget *)> drive)
{
    auto driver = std::make_shared<ModalDriver>();
    std::weak_ptr<ModalDriver> handle = driver;
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, handle, drive] {
        std::shared_ptr<ModalDriver> d = handle.lock();
        if (!d) {
            timer->deleteLater();
            return;
        }
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        // The timer stops before driving, so no later tick can drive this window again or a window
        // that drive itself opens.
        timer->stop();
        timer->deleteLater();
        d->ran = true;
        // drive may delete the dialog, and the QPointer then becomes null instead of dangling.
        QPointer<QWidget> dialog = w;
        drive(w);
        // Left open with nothing above it: close it, or the test would wait for it for ever.
        if (dialog && dialog->isVisible() && QApplication::activeModalWidget() == dialog) {
            d->leftOpen = true;
            dialog->close();
        }
    });
    timer->start();
    return driver;
}

// The limit timer ends the loop with -1, and action starts only once exec() is running, so it may
// end the loop itself. An action that exits with -1 gives the same result as a timeout. The
// quit-on-last-window setting is restored afterwards.
int runUntilEnded(std::function<void()> action, int limitMs)
{
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    // As in the program: windows that hide do not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(-1);
    });
    limit.start(limitMs);
    QTimer::singleShot(0, std::move(action));
    const int rc = QCoreApplication::exec();
    QApplication::setQuitOnLastWindowClosed(quitOnLast);
    return timedOut ? -1 : rc;
}

bool startLoggedIn(const ProgramDir &dir, const QString &moreConfig, bool demo)
{
    dir.makeCatalogue(QStringLiteral("cat.db"), demo);
    // moreConfig goes after the [DB] lines, so its lines land in [DB] unless they open a section
    // of their own, e.g. "[Other]\nKey=1\n".
    dir.writeConfig(QStringLiteral("[DB]\nHost=sqlite\nDataBase=cat.db\n") + moreConfig);
    createAppWindows();
    appWindows().selServerFrm->connectServer();
    return appWindows().DMFrm->connected() && appWindows().mainFrm->isVisible();
}

ModuleEditor *openFromSearch(const QString &name)
{
    TopenModuleFrm *search = appWindows().openModuleFrm;
    search->edtEname()->setText(name);
    search->btnFindClick();
    search->openSelectModule();
    // The result is whichever child window is active afterwards. If this open made none, that may
    // be a window opened earlier.
    QMdiSubWindow *sub = appWindows().mainFrm->mdiArea()->activeSubWindow();
    return sub ? qobject_cast<ModuleEditor *>(sub->widget()) : nullptr;
}

QString storedRoot(const QString &moduleName)
{
    const QStringList texts = queryRows(
        appWindows().DMFrm, QStringLiteral("select Configuration from system_Modules where name='%1'").arg(moduleName));
    QDomDocument doc;
    if (texts.size() != 1 || !doc.setContent(texts.first()))
        return QStringLiteral("unreadable: ") + texts.join(u'|');
    QString text;
    QTextStream out(&text);
    // An indent of -1 writes no whitespace, and saving only the root element leaves out any XML
    // declaration.
    doc.documentElement().save(out, -1);
    return text;
}

bool createModuleRow(const QString &name, const QString &title, int moduleType, const QString &configuration)
{
    NewModule m;
    m.name = name;
    m.title = title;
    m.moduleType = moduleType;
    m.groupId = QStringLiteral("1");
    m.configuration = configuration;
    // Only ModuleChangeResult::Done counts as success.
    return createModule(appWindows().DMFrm, m) == ModuleChangeResult::Done;
}

} // namespace test
