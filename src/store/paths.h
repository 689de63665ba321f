#pragma once

#include <QString>

namespace quorel {

// Where the program's files live. A program whose folder is the user's (a build folder, a copied
// folder) keeps everything beside itself. An installed program (its folder not writable, or the
// shipped files in ../share/quorel-manager beside it) reads the shipped files from there and keeps
// config.ini and the demo catalogue in the user's XDG folders.
struct ProgramFolders
{
    bool installed = false;
    QString shipped;   // skins/, ChartClass.xml, polyphone.db and the defaults of the user's files
    QString settings;  // config.ini
    QString catalogue; // the demo catalogue and any SQLite catalogue named without a folder
};
ProgramFolders programFolders(const QString &executableDir);

// The folders of this program: those of its executable's folder, or all the folder a test set.
ProgramFolders currentProgramFolders();

// The folder that holds skins/ and the other files shipped with the program.
QString programDir();
// Tests point the program at a folder of their own, used for everything; an empty path restores
// the default.
void setProgramDir(const QString &dir);
// A file the program reads by its bare name: config.ini is the user's, the rest are shipped.
QString programFile(const QString &relative);
// The folder a SQLite catalogue named without a folder is found in.
QString catalogueDir();

// The name of the demo catalogue the shipped config.ini names.
inline constexpr char kDemoCatalogueFile[] = "demo.db";

// On an installed program's first start, the user's config.ini and demo catalogue are made from
// the shipped ones; files the user already has are left alone. False, with the reason, when one
// could not be made.
bool prepareUserFiles(const ProgramFolders &folders, QString *error = nullptr);

} // namespace quorel
