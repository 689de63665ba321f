#pragma once

#include "store/Package.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace quorel {

class TDMFrm;

// "导出模块包": the modules selected in the search, or a group with all groups below it, to one
// package file.
class TexportPackageFrm : public QDialog
{
    Q_OBJECT
public:
    TexportPackageFrm(TDMFrm *dm, const QStringList &selectedModules, QWidget *parent = nullptr);
    QRadioButton *rbSelected() const { return m_selected; }
    QRadioButton *rbGroup() const { return m_group; }
    QComboBox *cmbGroup() const { return m_groups; }

public slots:
    // Asks for the file, then writes the package.
    void btnExportClick();

private:
    TDMFrm *m_dm;
    QStringList m_modules;
    QRadioButton *m_selected;
    QRadioButton *m_group;
    QComboBox *m_groups;
};

// "导入模块包": a package compared with the catalogue first (新增, 相同, 不同 with what differs,
// group paths existing or to be made); each module then skipped, imported, replaced or imported
// under another name, all in one transaction.
class TimportPackageFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TimportPackageFrm(TDMFrm *dm, QWidget *parent = nullptr);
    QLineEdit *edtFile() const { return m_file; }
    QTableWidget *grid() const { return m_grid; }
    QListWidget *changes() const { return m_changes; }
    QListWidget *groups() const { return m_groupList; }
    QPushButton *btnImport() const { return m_import; }
    // The choice of a row: "跳过", "导入", "替换" or "改名导入" (under the name in the last column).
    QComboBox *choiceAt(int row) const;
    // The preview with the choices made in the grid.
    ImportPreview chosen() const;

public slots:
    void btnBrowseClick();
    // Reads the package named in the file box and compares it with the catalogue.
    void btnPreviewClick();
    void btnImportClick();

private:
    void showChanges();

    TDMFrm *m_dm;
    ImportPreview m_preview;
    QLineEdit *m_file;
    QTableWidget *m_grid;
    QListWidget *m_changes;
    QListWidget *m_groupList;
    QPushButton *m_import;
};

} // namespace quorel
