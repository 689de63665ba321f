#include "TestSupport.h"

#include "DM.h"
#include "connection.h"
#include "paths.h"
#include "schema.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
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

ProgramDir::ProgramDir()
{
    setProgramDir(m_dir.path());
}

ProgramDir::~ProgramDir()
{
    setProgramDir(QString());
}

QString ProgramDir::file(const QString &name) const
{
    return QDir(m_dir.path()).filePath(name);
}

void ProgramDir::writeConfig(const QString &text) const
{
    QFile f(file(QStringLiteral("config.ini")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
}

void ProgramDir::copySkins() const
{
    const QString from = QStringLiteral(QUOREL_DATA_DIR "/skins");
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        const QString dst = file(QStringLiteral("skins/") + rel);
        QDir().mkpath(QFileInfo(dst).path());
        QFile::copy(src, dst);
    }
}

QString ProgramDir::makeCatalogue(const QString &name, bool demo) const
{
    const QString path = file(name);
    createCatalogueFile(path, demo);
    return path;
}

bool connectSqlite(TDMFrm *dm, const QString &file)
{
    dm->setConnectionString(buildConnectionString(QString(), QString(), file, QStringLiteral("sqlite")));
    return dm->open();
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

QStringList queryRows(TDMFrm *dm, const QString &sql)
{
    QStringList rows;
    QSqlQuery q(dm->database());
    if (!q.exec(sql))
        return {QStringLiteral("<query failed>")};
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        rows << cols.join(u'|');
    }
    return rows;
}

} // namespace test
