#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTableView;

namespace quorel {

class DataSetModel;
class OpenByColumn;
class ModuleEditors;
class TDMFrm;
class TselectModuleGroupFrm;
class SqlComponent;

// Finds modules and maintains them: open, delete, change title, group and authentication.
class TopenModuleFrm : public QDialog
{
    Q_OBJECT
public:
    TopenModuleFrm(TDMFrm *dm, ModuleEditors *editors, QWidget *parent = nullptr);
    // The group chooser is made later at start-up; it is handed over once it exists.
    void setGroupChooser(TselectModuleGroupFrm *chooser) { m_chooser = chooser; }
    // The search's own dataset, which the grid shows.
    SqlComponent *modulesDS() const { return m_ds; }

    QLineEdit *groupModule() const { return m_groupModule; }
    QLineEdit *edtTitle() const { return m_title; }
    QComboBox *authType() const { return m_auth; }
    QLineEdit *bSEgroupID() const { return m_groupId; }
    QLineEdit *edtEname() const { return m_name; }
    QTableView *grid() const { return m_grid; }
    QCheckBox *bscrupdate() const { return m_renameToo; }
    QString currentModule() const;
    QString resultCountText() const;

public slots:
    void DoSearch();
    void btnFindClick();
    void btnClearClick();
    void openSelectModule();
    void btnDeleteClick();
    void btnUpdateTitleClick();
    void btnUpdateGroupClick();
    void btnUpdateAuthClick();
    void bscrupdateClick(bool checked);
    // The current module's stored versions; the deleted modules; packages of modules.
    void btnVersionsClick();
    void btnShowDeletedClick();
    void btnExportPackageClick();
    void btnImportPackageClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followRow(int row);
    void copyRow(bool allFields);
    bool hasRows() const;
    // After a single update: the new list and "更新成功", or "更新失败".
    bool finishUpdate(bool updated);
    QString rowValue(const char *column) const;
    // Before a change of a listed module: asks when someone changed it since it was listed.
    bool listedStillSame(const QString &name);
    // The selected rows' module names, in grid order.
    QStringList selectedModules() const;
    // The status bar says when the latest change could not be kept in the history.
    void showHistoryState();

    TDMFrm *m_dm;
    ModuleEditors *m_editors;
    TselectModuleGroupFrm *m_chooser = nullptr;
    SqlComponent *m_ds;
    DataSetModel *m_model;
    QLineEdit *m_groupModule;
    QLineEdit *m_title;
    QComboBox *m_auth;
    QLineEdit *m_groupId;
    QLineEdit *m_name;
    QTableView *m_grid;
    QLabel *m_current;
    QCheckBox *m_renameToo;
    QLabel *m_count;
    QStatusBar *m_status;
    OpenByColumn *m_openBy;
    qint64 m_listMark = 0;
};

} // namespace quorel
