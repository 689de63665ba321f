#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QVariant;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace quorel {

class SqlComponent;
class TDMFrm;

// The small dialogs that maintain the group tree. Each is made for one use; `reload` refreshes
// the chooser after a change that succeeded.
using Reload = std::function<void()>;

// Shared frame: a grid of labelled rows and a row of buttons; Enter in the name field runs the
// main button.
class GroupDialogBase : public QDialog
{
    Q_OBJECT
protected:
    GroupDialogBase(TDMFrm *dm, QWidget *parent, const QString &objectName, const QString &caption, Reload reload);
    QLineEdit *addField(const QString &name, const QString &label, const QString &text, bool editable);
    QLabel *addLabel(const QString &name, const QString &label, const QString &text);
    void addButtons(const QString &mainCaption, void (GroupDialogBase::*main)());
    virtual void mainAction() = 0;
    QGridLayout *grid() const { return m_grid; }
    // After a change: the chooser shows the tree anew.
    void reloadTree();
    void reloadAndClose();
    // The two add dialogs: check the name field, ask, insert, notice, then ready for the next one.
    void addGroupFromField(const QString &emptyMessage, const QVariant &parent);

public:
    void runMain() { mainAction(); }

protected:
    TDMFrm *m_dm;
    Reload m_reload;
    QLineEdit *m_enterField = nullptr;

private:
    QGridLayout *m_grid;
    int m_row = 0;
};

class TaddModuleRootFrm : public GroupDialogBase
{
    Q_OBJECT
public:
    TaddModuleRootFrm(TDMFrm *dm, QWidget *parent, Reload reload);
public slots:
    void btnAddClick() { mainAction(); }

protected:
    void mainAction() override;
};

class TaddModulesBoxfrm : public GroupDialogBase
{
    Q_OBJECT
public:
    TaddModulesBoxfrm(TDMFrm *dm, QWidget *parent, const QString &parentTitle, const QString &parentId, Reload reload);
public slots:
    void btnAddClick() { mainAction(); }

protected:
    void mainAction() override;

private:
    QString m_parentId;
};

class TupdateModulenameFrm : public GroupDialogBase
{
    Q_OBJECT
public:
    TupdateModulenameFrm(TDMFrm *dm, QWidget *parent, const QString &title, const QString &id, Reload reload);
public slots:
    void btnUpdateClick() { mainAction(); }

protected:
    void mainAction() override;

private:
    QString m_id;
    QLineEdit *m_name;
};

class ThideModuleFrm : public GroupDialogBase
{
    Q_OBJECT
public:
    ThideModuleFrm(TDMFrm *dm, QWidget *parent, const QString &title, const QString &id, Reload reload);
    QString stateText() const;
public slots:
    void btnUpdateClick() { mainAction(); }
    // Reads the group's current state; runs when the dialog is shown.
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
    void mainAction() override;

private:
    QString m_id;
    QLabel *m_state;
    QComboBox *m_choice;
};

class TdeleteModuleFrm : public GroupDialogBase
{
    Q_OBJECT
public:
    TdeleteModuleFrm(TDMFrm *dm, QWidget *parent, const QString &title, const QString &id, Reload reload);
public slots:
    void btnDeleteClick() { mainAction(); }

protected:
    void showEvent(QShowEvent *event) override;
    void mainAction() override;

private:
    QString m_id;
    QLineEdit *m_confirm;
};

} // namespace quorel
