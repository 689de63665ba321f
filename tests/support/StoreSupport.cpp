/*
 * Gives each test its own program folder and a few helpers on the store. A ProgramDir points the
 * program folder and the draft store's default folder at a fresh temporary directory. Its
 * destructor clears both before the directory itself is deleted, so config.ini, skins and
 * catalogues written through file() all land inside it. connectSqlite and queryRows then work on a
 * data module opened on such a catalogue.
 */
#include "StoreSupport.h"

#include "store/DM.h"
#include "store/Drafts.h"
#include "store/connection.h"
#include "store/paths.h"
#include "store/schema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace test {

using namespace quorel;

ProgramDir::ProgramDir()
{
    setProgramDir(m_dir.path());
    DraftStore::setDefaultFolder(m_dir.path() + QStringLiteral("/drafts"));
}

ProgramDir::~ProgramDir()
{
    // The member directory is destroyed only after this body runs, so both settings are cleared
    // while the folder still exists.
    setProgramDir(QString());
    DraftStore::setDefaultFolder(QString());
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
        // Subfolders are kept: a file at skins/a/b.png is copied to skins/a/b.png under the
        // program folder.
        const QString rel = QDir(from).relativeFilePath(src);
        const QString dst = file(QStringLiteral("skins/") + rel);
        // QFile::copy makes no folders, so the target's folder is created first.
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

QStringList queryRows(TDMFrm *dm, const QString &sql)
{
    QStringList rows;
    QSqlQuery q(dm->database());
    // A failed query yields one marker row, so a comparison with the expected rows fails visibly
    // instead of matching an empty result.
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
