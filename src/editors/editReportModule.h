#pragma once

#include "editors/ModuleEditors.h"
#include "editors/model/ReportModuleModel.h"
#include "store/ConfigDocument.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace quorel {

class PropertyInspector;
class RuleEditors;
class SectionGrid;
class SqlComponent;
class TDMFrm;

// The window in which one text report module is configured: its statement, header and size in
// the inspector, its columns in the grid, and who may see it.
class TeditReportModuleFrm : public ModuleEditor
{
    Q_OBJECT
public:
    TeditReportModuleFrm(TDMFrm *dm, RuleEditors *rules, QWidget *parent = nullptr);

    // Loads the row and its document, then fills the inspector and the grid.
    bool loadModule(const QString &moduleName) override;

    QDomDocument document() const { return m_module.doc; }
    QDomElement dataElement() const { return m_model.data(); }
    const ReportModuleModel &model() const { return m_model; }
    // The highlighted entry (n >= 1), or 0 when no entry is highlighted.
    int currentEntry() const;
    PropertyInspector *dataInspect() const { return m_dataInspect; }
    SectionGrid *grid() const { return m_grid; }
    QLineEdit *edtFieldName() const { return m_edtFieldName; }
    QLineEdit *edtTitle() const { return m_edtTitle; }
    QSpinBox *edtWidth() const { return m_edtWidth; }
    QComboBox *edtFontName() const { return m_edtFontName; }
    QSpinBox *edtFontSize() const { return m_edtFontSize; }
    QCheckBox *chkDispSum() const { return m_chkDispSum; }
    // Shows a face in the font picker; one not installed is listed so that it stays as stored.
    void selectFace(const QString &face);

    QString documentText() const override;
    void restoreDocument(const QString &text) override;

public slots:
    void moduleDSAfterOpen();
    void showProperties();
    void showFields();
    void dataInspectEdited(const QString &row);
    void rowSelectSQLCloseUp();
    void dataInspectRow8ButtonClick();
    void gridSelectCell(int row);
    void bsSkinSpeedButton1Click(); // add
    void bsSkinSpeedButton3Click(); // delete
    void bsSkinSpeedButton2Click(); // modify
    void bsSkinSpeedButton4Click(); // close without asking
    void saveButtonClick();
    void closeButtonClick();

protected:
    bool asksBeforeClosing() const override { return m_loaded; }

private:
    // The editors' values as a column.
    ReportColumn editedColumn() const;
    // The message and focus for what the model refused; true when it was done.
    bool accepted(ReportModuleModel::Result result);

    TDMFrm *m_dm;
    RuleEditors *m_rules;
    SqlComponent *m_moduleDS;
    EditedModule m_module;
    ReportModuleModel m_model;
    bool m_loaded = false;
    bool m_showing = false;
    QString m_extraFace;

    PropertyInspector *m_dataInspect;
    SectionGrid *m_grid;
    QLineEdit *m_edtFieldName;
    QLineEdit *m_edtTitle;
    QSpinBox *m_edtWidth;
    QComboBox *m_edtFontName;
    QSpinBox *m_edtFontSize;
    QCheckBox *m_chkDispSum;
};

} // namespace quorel
