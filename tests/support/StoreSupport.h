#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quorel {
class TDMFrm;
}

namespace test {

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

// Rows of a query, each row's columns joined by "|".
QStringList queryRows(quorel::TDMFrm *dm, const QString &sql);

} // namespace test
