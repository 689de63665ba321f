#pragma once

#include <QSqlDatabase>
#include <QString>

namespace quorel {

// Creates the catalogue and human-resources tables in an empty SQLite database.
bool createCatalogueSchema(QSqlDatabase db, QString *error = nullptr);
// Fills a fresh catalogue with the demo groups, people and modules.
bool fillDemoCatalogue(QSqlDatabase db, QString *error = nullptr);
// Whether a name (blanks trimmed, any case) is one of the catalogue's own tables: those
// createCatalogueSchema makes, and every human-resources table (HR_...). No module may take such
// a name, since a workflow module's data table is named like the module.
bool isCatalogueTableName(const QString &name);

// Makes a new SQLite catalogue file (replacing none: an existing file is an error).
bool createCatalogueFile(const QString &path, bool demo, QString *error = nullptr);

} // namespace quorel
