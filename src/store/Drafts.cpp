/*
 * Keeps unsaved editor text per catalogue and module, one compact JSON file each in a folder. The
 * folder is fixed per DraftStore. Callers usually pass defaultFolder, which setDefaultFolder can
 * redirect. write stores the edited text together with the text it was based on and the write
 * time. read returns it only when the file parses and names the same catalogue and module. remove
 * deletes the file.
 */
#include "store/Drafts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace quorel {

namespace {
QString &folderOverride()
{
    // Function-local static, so the override starts empty, and an empty override means the
    // standard application-data location.
    static QString folder;
    return folder;
}
} // namespace

void DraftStore::setDefaultFolder(const QString &folder)
{
    folderOverride() = folder;
}

QString DraftStore::defaultFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/drafts");
}

DraftStore::DraftStore(QString folder)
    : m_folder(std::move(folder))
{}

QString DraftStore::fileOf(const QString &catalogue, const QString &module) const
{
    // Module names may hold anything a path must not; the file is named by a digest.
    const QByteArray key = (catalogue + u'\n' + module).toUtf8();
    // The newline keeps catalogue "ab" with module "c" apart from "a" with "bc". The SHA-1 hex
    // gives a 40-character name plus ".draft".
    return m_folder + u'/' + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()) +
           QStringLiteral(".draft");
}

bool DraftStore::write(const Draft &draft) const
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder))
        return false;
    // JSON keeps every character of the documents as it is, line ends included.
    const QJsonObject o{{QStringLiteral("catalogue"), draft.catalogue},
                        {QStringLiteral("module"), draft.module},
                        {QStringLiteral("written"), draft.written.toUTC().toString(Qt::ISODateWithMs)},
                        {QStringLiteral("base"), draft.baseText},
                        {QStringLiteral("text"), draft.text}};
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous draft intact.
    QSaveFile file(fileOf(draft.catalogue, draft.module));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    return file.commit();
}

std::optional<Draft> DraftStore::read(const QString &catalogue, const QString &module) const
{
    QFile file(fileOf(catalogue, module));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    const QJsonObject o = doc.object();
    // Unreadable JSON gives a null document, and object() on it an empty one, so the isObject
    // check catches both.
    if (!doc.isObject() || !o.value(QStringLiteral("text")).isString())
        return std::nullopt;
    Draft d;
    d.catalogue = o.value(QStringLiteral("catalogue")).toString();
    d.module = o.value(QStringLiteral("module")).toString();
    // Stored in UTC with milliseconds and returned in local time; a missing or malformed value
    // gives an invalid date-time.
    d.written = QDateTime::fromString(o.value(QStringLiteral("written")).toString(), Qt::ISODateWithMs).toLocalTime();
    d.baseText = o.value(QStringLiteral("base")).toString();
    d.text = o.value(QStringLiteral("text")).toString();
    // A digest names the file: a draft of another module that happens to share it is not ours.
    if (d.catalogue != catalogue || d.module != module)
        return std::nullopt;
    return d;
}

void DraftStore::remove(const QString &catalogue, const QString &module) const
{
    // The result is ignored: a draft that was never written is simply not there.
    QFile::remove(fileOf(catalogue, module));
}

} // namespace quorel
