#pragma once

#include "editors/ChartClass.h"
#include "editors/ModuleEditors.h"
#include "editors/model/ChartModuleModel.h"
#include "store/ConfigDocument.h"

class QLabel;
class QLineEdit;

namespace quorel {

class PropertyInspector;
class RuleEditors;
class SqlComponent;
class TDMFrm;

// The window in which one chart module is configured: its SQL, the chart type and subtype from
// the catalogue beside the program, the series, group and data fields, sizes and permissions.
class TeditChartModuleFrm : public ModuleEditor
{
    Q_OBJECT
public:
    TeditChartModuleFrm(TDMFrm *dm, RuleEditors *rules, QWidget *parent = nullptr);

    bool loadModule(const QString &moduleName) override;

    PropertyInspector *dataInspect() const { return m_inspect; }
    const EditedModule &module() const { return m_module; }
    const ChartClass &chartClass() const { return m_chartClass; }
    const ChartModuleModel &model() const { return m_model; }
    QWidget *fieldsPanel() const { return m_panel; }
    // Data-field line k (1 to 4): its label, field edit and title edit.
    QLabel *paramLabel(int k) const { return m_lines.value(k + 1).label; }
    QLineEdit *paramEdit(int k) const { return m_lines.value(k + 1).field; }
    QLineEdit *paramTitleEdit(int k) const { return m_lines.value(k + 1).title; }
    bool paramLineShown(int k) const;

    // The loading after the row and its document were read: the catalogue, then the inspector,
    // the layout and the edits. False when the catalogue could not be read (the user was told).
    bool moduleDSAfterOpen();

    QString documentText() const override;
    void restoreDocument(const QString &text) override;

public slots:
    void rowTypeCloseUp();
    void rowSubTypeCloseUp();
    // `row` names the edited row; the step is named after it.
    void dataInspectEdited(const QString &row = QString());
    void rowSelectSQLCloseUp();
    void dataInspectRow8ButtonClick();
    void saveButtonClick();
    void closeButtonClick();
    void showSubtypes(const QString &typeCode);
    void showProperties();
    void showChartLayout();

private:
    // One line of the fields panel: series, group or a data field.
    struct FieldLine
    {
        QLabel *label = nullptr;
        QLineEdit *field = nullptr;
        QLabel *titleLabel = nullptr;
        QLineEdit *title = nullptr;
    };

    // The sections kept from the document, the inspector, the layout and the edits.
    void showDocument();
    void addLine(const QString &caption, const QString &label, const QString &field, const QString &title);
    // Whether the text reached the document (not while the edits are filled from it).
    bool lineEdited(int line, bool titleEdit, const QString &text);
    void fillFieldEdits();
    void writeValue(const QString &section, const QString &text);
    // The step of a choice in the row, once the inspector has done with it.
    void recordSoon(const QString &row);

    TDMFrm *m_dm;
    RuleEditors *m_rules;
    SqlComponent *m_moduleDS;
    EditedModule m_module;
    ChartClass m_chartClass;
    ChartModuleModel m_model;
    PropertyInspector *m_inspect;
    QWidget *m_panel;
    QList<FieldLine> m_lines;
    // Set while the edits are filled from the document, so filling writes nothing back.
    bool m_filling = false;
};

} // namespace quorel
