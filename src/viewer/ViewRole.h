/*
 * Declares the permission-viewer dialog, built on a TDMFrm and a ModuleEditors object passed to
 * the constructor. It holds three SqlComponent datasets for the search, the group and the modules.
 * Its views show them through PermissionGridModel and DataSetModel, with a module tree, a progress
 * bar and four status-bar labels around them. The public slots are named after the form's
 * controls, and the accessors hand the main widgets to callers.
 */
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QTableView;
class QTreeWidget;

namespace quorel {

class DataSetModel;
class ModuleEditors;
class PermissionGridModel;
class SqlComponent;
class SubjectPickers;
class TDMFrm;

// "查看权限": what a subject may do in the modules whose title matches, and the permission
// entries of the modules of a group. Changes nothing.
class TfmViewRole : public QDialog
{
    Q_OBJECT
public:
    TfmViewRole(TDMFrm *dm, ModuleEditors *editors, QWidget *parent = nullptr);

    SubjectPickers *pickers() const { return m_pickers; }
    QTableView *grid() const { return m_grid; }
    QTableView *moduleList() const { return m_moduleList; }
    QTableView *entryList() const { return m_entryList; }
    QTreeWidget *tree() const { return m_tree; }
    // The four panels of the status bar.
    QString statusText(int panel) const;

public slots:
    void FormShow();
    void btnViewClick();
    void gridDblClick();
    void cbbTypeChange();
    void bsCheckTypesChange() {}
    void bsSkinSpeedButton4Click();
    void bsSkinSpeedButton3Click();
    void bsSkinSpeedButton2Click();
    void TreeView1Click();
    void DBAdvGrid1Click();
    void DBAdvGrid1DblClick();
    // Exports the result grid, checked against m_searchDS, with no proposed file name.
    void N5Click();
    // Exports the entry list, checked against m_groupDS. The proposed name is the second cell of
    // the entry model's first row followed by today's date.
    void MenuItem1Click();
    void RzSizePanel1HotSpotClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTree();
    void clearEntryList();
    // Asks for an .xlsx path and writes the view's model there, but only when ds is open and holds
    // records; proposedName seeds the save dialog.
    void exportGrid(QTableView *view, SqlComponent *ds, const QString &proposedName);
    void openEditor(const QString &name, int moduleType);

    TDMFrm *m_dm;
    ModuleEditors *m_editors;
    SqlComponent *m_searchDS;
    SqlComponent *m_groupDS;
    SqlComponent *m_moduleDS;
    SubjectPickers *m_pickers;
    QSplitter *m_splitter;
    QWidget *m_treePanel;
    int m_treePanelWidth = 255;
    QComboBox *m_cbbType;
    QTreeWidget *m_tree;
    QLineEdit *m_title;
    QComboBox *m_checkTypes;
    QCheckBox *m_checkHide;
    QTabWidget *m_tabs;
    QTableView *m_grid;
    PermissionGridModel *m_gridModel;
    QTableView *m_moduleList;
    DataSetModel *m_moduleModel;
    QTableView *m_entryList;
    PermissionGridModel *m_entryModel;
    QProgressBar *m_progress;
    // Indexed 0 to 3, the panels statusText reads.
    QLabel *m_panels[4];
};

} // namespace quorel
