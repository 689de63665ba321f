#pragma once

// What every quorel-tool command shares: how a catalogue is opened and how results are printed.
#include <QString>
#include <QStringList>

namespace quorel {

class TDMFrm;

namespace tool {

// Prints the usage and returns 2.
int usage();

// Prints "quorel-tool: WHY" on stderr and returns 1.
int fail(const QString &why);

// One TAB-separated line on stdout, UTF-8.
void printRow(const QStringList &cells);

// Writes the bytes to stdout and flushes; 0 when all of it was written, otherwise 1.
int printBytes(const QByteArray &bytes);

// Opens the catalogue a command's FILE argument names.
bool openCatalogue(const QString &file, TDMFrm &dm, QString *error);

} // namespace tool
} // namespace quorel
