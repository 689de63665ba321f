#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorel {

// The unsaved state of one module, kept on disk so that it outlives the program.
struct Draft
{
    QString catalogue; // which catalogue the module lives in (server and database)
    QString module;    // the module's name
    QString baseText;  // the stored document the edits started from
    QString text;      // the document with the edits
    QDateTime written; // when the draft was last written
};

// Drafts in a folder of the user's data, one small file a module, each written whole or not at
// all, so a crash or a lost machine leaves either the previous draft or the new one.
class DraftStore
{
public:
    // The user's data folder for drafts, unless another was set (tests keep theirs apart).
    static QString defaultFolder();
    static void setDefaultFolder(const QString &folder);

    explicit DraftStore(QString folder = defaultFolder());

    QString folder() const { return m_folder; }
    bool write(const Draft &draft) const;
    // The module's draft; nothing when there is none or it cannot be read.
    std::optional<Draft> read(const QString &catalogue, const QString &module) const;
    void remove(const QString &catalogue, const QString &module) const;
    QString fileOf(const QString &catalogue, const QString &module) const;

private:
    QString m_folder;
};

} // namespace quorel
