#pragma once

#include "rules/model/RuleSection.h"

#include <QDomElement>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

namespace quorel {

class SqlComponent;
class TDMFrm;

// The department, post and employee pickers of the rule editors. Each picker's change handler
// runs when its shown text changes, and only then; selecting an item a picker does not hold
// leaves it with no selected item and its text as it was.
class SubjectPickers : public QObject
{
    Q_OBJECT
public:
    SubjectPickers(TDMFrm *dm, QWidget *parent);

    QComboBox *cmbDept() const { return m_dept; }
    QComboBox *cmbRoleName() const { return m_post; }
    QComboBox *cmbEmp() const { return m_emp; }
    // The employee numbers of cmbEmp's items, position for position; the first is "无".
    const QStringList &employeeNumbers() const { return m_numbers; }

    // Fills the department picker and selects the first department, which loads its posts.
    void fillDepartments();
    // Selects the item of that text, running the change handlers the cascade calls for.
    void select(QComboBox *picker, const QString &text);
    void selectAt(QComboBox *picker, int index);

    // The subject the pickers show: an employee, else a post (or a post picker without a
    // selected item), else the department.
    Subject resolve() const;
    // Shows the entry's stored subject in the pickers; `nameCell` is what the grid shows for it
    // (the post or department name, or the employee's name).
    void loadSubject(const QDomElement &entry, const QString &nameCell);
    // The subject the user picked for `entry`: none while the pickers still show what loading it
    // left, otherwise what they show.
    std::optional<Subject> picked(const QDomElement &entry) const;

public slots:
    void cmbDeptChange();
    void cmbRoleNameChange();

private:
    QComboBox *makePicker(QWidget *parent, const char *name);
    void fill(QComboBox *picker, const QStringList &items);
    void shownTextMayHaveChanged(QComboBox *picker);
    // A picker changed other than by loading an entry: modify takes what the pickers show.
    void pickedByUser();
    QString deptOfPost(SqlComponent *ds) const;

    TDMFrm *m_dm;
    QComboBox *m_dept;
    QComboBox *m_post;
    QComboBox *m_emp;
    QStringList m_numbers;
    QHash<QComboBox *, QString> m_shown;
    // The entry loaded last, until the user picks something else.
    QDomElement m_loaded;
    bool m_loading = false;
};

} // namespace quorel
