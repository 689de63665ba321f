#pragma once

#include "checks/model/CatalogueCheck.h"

#include <QDialog>

#include <optional>

class QLabel;
class QTableWidget;

namespace quorel {

class ModuleEditors;
class TDMFrm;

// "检查目录": the findings of the catalogue's modules, or of one editor's unsaved document, one
// row each; a double click opens the module's editor.
class TcheckCatalogueFrm : public QDialog
{
    Q_OBJECT
public:
    // Without `editors` a double click opens nothing (the check of an editor's own document).
    TcheckCatalogueFrm(TDMFrm *dm, ModuleEditors *editors, QWidget *parent = nullptr);

    // Checks every module; false when the catalogue cannot be read (the user was told).
    bool checkCatalogue();
    // Checks the module as given, in place of its stored row, against the catalogue's others.
    bool checkModule(const CheckedModule &module);

    QTableWidget *grid() const { return m_grid; }
    const QList<Finding> &findings() const { return m_findings; }
    QString summary() const;

public slots:
    // Runs the last check again.
    void checkButtonClick();
    void gridDoubleClick(int row);

private:
    bool run();
    void showFindings();

    TDMFrm *m_dm;
    ModuleEditors *m_editors;
    std::optional<CheckedModule> m_module;
    QHash<QString, int> m_types;
    QList<Finding> m_findings;
    QTableWidget *m_grid;
    QLabel *m_summary;
};

} // namespace quorel
