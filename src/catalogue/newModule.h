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

// A text column of the catalogue. SQL Server's varchar counts bytes of the code page (GBK): a
// Chinese character takes two. A longer text would fail only when stored, with the server's
// own message, so it is refused where it is typed.
struct ColumnLimit
{
    const char *what; // the field, as the warning names it
    int bytes;
};
inline constexpr ColumnLimit kModuleNameLimit{"模块名称", 100};  // system_Modules.name
inline constexpr ColumnLimit kModuleTitleLimit{"中文名称", 200}; // system_Modules.Title
inline constexpr ColumnLimit kGroupTitleLimit{"栏目名称", 100};  // system_ModuleGroup.title
// No more characters than the column holds bytes can be typed.
void limitLength(QLineEdit *edit, const ColumnLimit &limit);
// False, after the warning naming the limit (caption "警告"), when the text takes more bytes.
bool fitsColumn(QWidget *parent, const QString &text, const ColumnLimit &limit);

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
