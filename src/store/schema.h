#pragma once

#include <QSqlDatabase>
#include <QString>

namespace quorel {

// Creates the catalogue and human-resources tables in an empty SQLite database.
bool createCatalogueSchema(QSqlDatabase db, QString *error = nullptr);
// Fills a fresh catalogue with the demo groups, people and modules.
bool fillDemoCatalogue(QSqlDatabase db, QString *error = nullptr);
// Makes a new SQLite catalogue file (replacing none: an existing file is an error).
bool createCatalogueFile(const QString &path, bool demo, QString *error = nullptr);

} // namespace quorel
