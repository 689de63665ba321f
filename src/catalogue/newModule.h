#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace quorel {

// Refusal of a module name that is one of the catalogue's own tables: deleting the module with its
// table would drop that table.
QString catalogueTableNameMessage(const QString &name);

class ModuleEditors;
class SqlComponent;
class TDMFrm;
class TselectModuleGroupFrm;

// Creates a module: its catalogue row with the initial document, its authentication row, then
// opens its editor. Created once; keeps what was typed between uses.
class TnewModuleFrm : public QDialog
{
    Q_OBJECT
public:
    TnewModuleFrm(TDMFrm *dm, ModuleEditors *editors, QWidget *parent = nullptr);
    ~TnewModuleFrm() override;
    // The group chooser is made later at start-up; it is handed over once it exists.
    void setGroupChooser(TselectModuleGroupFrm *chooser) { m_chooser = chooser; }

    QLineEdit *moduleName() const { return m_moduleName; }
    QLineEdit *cName() const { return m_cName; }
    QComboBox *moduleType() const { return m_moduleType; }
    QComboBox *authType() const { return m_authType; }
    QLineEdit *moduleGroup() const { return m_group; }
    QCheckBox *bscrUP() const { return m_upper; }
    QString groupId() const { return m_groupId; }

    // The main window's New command reopens the class queries before showing the dialog.
    void reopenClasses();
    // The group chooser's answer.
    void groupChosen(const QString &id, const QString &title);

protected:
    // The designer's Save As is this dialog for a copy: a workflow module only, with the document
    // it is handed instead of the initial one.
    struct Copy
    {
        QString configuration;
    };
    TnewModuleFrm(TDMFrm *dm, ModuleEditors *editors, QWidget *parent, std::unique_ptr<Copy> copy);
    Copy *copy() const { return m_copy.get(); }

public slots:
    void saveModule();
    void btnGroupClick();
    void cNameChange(const QString &text);

private:
    QLineEdit *m_moduleName;
    QLineEdit *m_cName;
    QComboBox *m_moduleType;
    QComboBox *m_authType;
    QLineEdit *m_group;
    QCheckBox *m_upper;
    QString m_groupId;
    std::unique_ptr<Copy> m_copy;
    TDMFrm *m_dm;
    ModuleEditors *m_editors;
    TselectModuleGroupFrm *m_chooser = nullptr;
    SqlComponent *m_checkDS = nullptr;
    SqlComponent *m_bigClassDS = nullptr;
    SqlComponent *m_smallClassDS = nullptr;
};

} // namespace quorel
