#pragma once

#include "editors/ModuleEditors.h"
#include "editors/model/AddOnModuleModel.h"
#include "store/ConfigDocument.h"

class QLineEdit;

namespace quorel {

class RuleEditors;
class SqlComponent;
class TDMFrm;
enum class RuleKind;

// The window in which a custom module is given the address of its page and its permission,
// warning and approval rules.
class TeditAddOnModuleFrm : public ModuleEditor
{
    Q_OBJECT
public:
    TeditAddOnModuleFrm(TDMFrm *dm, RuleEditors *rules, QWidget *parent = nullptr);

    bool loadModule(const QString &moduleName) override;

    QDomDocument document() const { return m_module.doc; }
    QLineEdit *edtUrl() const { return m_edtUrl; }
    const AddOnModuleModel &model() const { return m_model; }

    QString documentText() const override;
    void restoreDocument(const QString &text) override;

public slots:
    void moduleDSAfterOpen();
    void edtUrlChange(const QString &text);
    void saveButtonClick();
    void bsSkinSpeedButton2Click(); // permissions
    void bsSkinSpeedButton3Click(); // warnings
    void bsSkinSpeedButton1Click(); // approvals
    void closeButtonClick();

private:
    void editSection(RuleKind kind, const QString &section, const QString &step);
    void showUrl();

    TDMFrm *m_dm;
    RuleEditors *m_rules;
    SqlComponent *m_moduleDS;
    EditedModule m_module;
    AddOnModuleModel m_model;
    QLineEdit *m_edtUrl;
};

} // namespace quorel
