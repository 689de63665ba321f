#pragma once

// The commands of quorel-tool, one function each: the arguments after the command's name in,
// the exit code out.
#include <QStringList>

namespace quorel::tool {

int createCatalogue(const QStringList &args);
int pinyin(QStringList args);
int tableScript(const QStringList &args);
int permissions(const QStringList &args);
int syncScript(const QStringList &args);
int sync(const QStringList &args);
int history(const QStringList &args);
int show(const QStringList &args);
int diff(const QStringList &args);
int restore(const QStringList &args);
int exportPackage(const QStringList &args);
int importPackage(const QStringList &args);
int check(const QStringList &args);

} // namespace quorel::tool
