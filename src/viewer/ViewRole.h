#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>
#include <QVector>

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
class SqlComponent;
class SubjectPickers;
class TDMFrm;

// A string grid's rows as a model: texts as shown, backgrounds by row parity and by the marks
// the cells show. `blankRows` empty rows follow the filled ones, as the grid keeps them.
class PermissionGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // `firstRight` is the column of "增加"; `authColumn` the column of "验证模式", or -1.
    PermissionGridModel(QStringList headers, int firstRight, int authColumn, QObject *parent = nullptr);
    void setRows(QVector<QStringList> rows, int blankRows);
    int filledRows() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_headers;
    int m_firstRight;
    int m_authColumn;
    QVector<QStringList> m_rows;
    int m_blank = 0;
};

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
    void N5Click();
    void MenuItem1Click();
    void RzSizePanel1HotSpotClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTree();
    void clearEntryList();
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
    QLabel *m_panels[4];
};

} // namespace quorel
