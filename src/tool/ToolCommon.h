#pragma once

// What every quorel-tool command shares: how a catalogue is opened and how results are printed.
#include <QString>
#include <QStringList>

#include <memory>

namespace quorel {

class TDMFrm;
class TWorkFlowModule;

namespace tool {

// Prints the usage and returns 2.
int usage();

// Prints "quorel-tool: WHY" on stderr and returns 1.
int fail(const QString &why);

// One TAB-separated line on stdout, UTF-8.
void printRow(const QStringList &cells);

// Writes the bytes to stdout and flushes; 0 when all of it was written, otherwise 1.
int printBytes(const QByteArray &bytes);
// Flushes stdout: a command's exit code once its rows are printed, 0 when all of them were written.
int endOutput();

// Opens the catalogue a command's FILE argument names, or the saved connection standing in for it.
// A refused connection gives the driver's reason, the password left out.
bool openCatalogue(const QString &file, TDMFrm &dm, QString *error);
// The same, printing why it could not be opened as fail does.
bool openCatalogueOrSay(const QString &file, TDMFrm &dm);

// "--config PATH" may stand wherever a command takes FILE: the connection saved in that config.ini,
// password deciphered as the login does. Replaces the two arguments by a FILE that openCatalogue
// and catalogueFile know; false with the reason when PATH cannot be read, with an empty reason
// when the arguments are wrong (no PATH, --config twice).
bool takeSavedConnection(QStringList &args, QString *error);

// The SQLite file a command's FILE argument names, for commands that make or replace one; a
// saved connection to SQL Server has none.
bool catalogueFile(const QString &file, QString *path, QString *error);

// A workflow module loaded as the designer loads it; null after printing why it cannot be, with
// the exit code in `exitCode`.
std::unique_ptr<TWorkFlowModule> loadWorkflow(TDMFrm &dm, const QString &name, int *exitCode);

} // namespace tool
} // namespace quorel
