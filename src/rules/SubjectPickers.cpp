/*
 * Builds three cascading drop-downs for department, post and employee, and fills each one from a
 * query on the data module whenever the picker above it shows a new text. The department picker
 * refills the posts, and the post picker refills the employees together with m_numbers, which runs
 * parallel to the employee items. m_shown holds the text each picker last showed, so a handler
 * runs only when that text really changes. loadSubject shows a stored entry with m_loading set and
 * then remembers it in m_loaded. Any later change made outside loading clears m_loaded, which is
 * what picked() checks.
 */
#include "rules/SubjectPickers.h"

#include "store/DM.h"
#include "store/Statements.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>

namespace quorel {

namespace {
// First item of the post and employee lists; resolve reads index 0 of either picker as "no post"
// or "no employee".
const QString kNone = QStringLiteral("无");
}

SubjectPickers::SubjectPickers(TDMFrm *dm, QWidget *parent)
    : QObject(parent)
    , m_dm(dm)
{
    // The pickers are children of parent, not of this object, so the hosting form lays them out.
    m_dept = makePicker(parent, "cmbDept");
    m_post = makePicker(parent, "cmbRoleName");
    m_emp = makePicker(parent, "cmbEmp");
}

QComboBox *SubjectPickers::makePicker(QWidget *parent, const char *name)
{
    // A drop-down list that can still show a text none of its items holds: editable, but the
    // user cannot type into it.
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->lineEdit()->setReadOnly(true);
    // No typed text ever becomes an item; the list only ever holds what fill puts in it.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(120);
    // Fires on a user pick and on any index change made while signals are not blocked; select and
    // fill block them and run the cascade themselves.
    connect(c, &QComboBox::currentIndexChanged, this, [this, c] {
        pickedByUser();
        shownTextMayHaveChanged(c);
    });
    // Starts empty so that the first non-empty text counts as a change.
    m_shown.insert(c, QString());
    return c;
}

void SubjectPickers::shownTextMayHaveChanged(QComboBox *picker)
{
    const QString text = picker->currentText();
    // Same text, nothing to do: a pick that only moves the index between two equal names, or to no
    // item with the text kept, reloads nothing below.
    if (m_shown.value(picker) == text)
        return;
    m_shown.insert(picker, text);
    // The employee picker has no handler, but its text is still recorded above.
    if (picker == m_dept)
        cmbDeptChange();
    else if (picker == m_post)
        cmbRoleNameChange();
}

void SubjectPickers::pickedByUser()
{
    if (!m_loading)
        m_loaded = QDomElement();
}

// Clears m_loaded unless an entry is loading, then runs the cascade exactly once, after the block
// ends. Example: selecting a post the list lacks sets index -1, puts the old text back, finds it
// unchanged and refills no employees.
void SubjectPickers::select(QComboBox *picker, const QString &text)
{
    pickedByUser();
    const int index = picker->findText(text, Qt::MatchExactly);
    {
        const QSignalBlocker block(picker);
        const QString before = picker->currentText();
        picker->setCurrentIndex(index);
        if (index < 0)
            picker->setEditText(before);
    }
    shownTextMayHaveChanged(picker);
}

void SubjectPickers::selectAt(QComboBox *picker, int index)
{
    // An index outside 0..count-1 selects by empty text, which selects an item only if one has
    // empty text.
    select(picker, index >= 0 && index < picker->count() ? picker->itemText(index) : QString());
}

void SubjectPickers::fill(QComboBox *picker, const QStringList &items)
{
    // Blocked, so clearing and adding items never reaches the cascade; after it the picker has no
    // selected item and an empty text.
    const QSignalBlocker block(picker);
    picker->clear();
    picker->setEditText(QString());
    picker->addItems(items);
    picker->setCurrentIndex(-1);
    picker->setEditText(QString());
    // Reset to empty, so selecting any non-empty text next counts as a change.
    m_shown.insert(picker, QString());
}

void SubjectPickers::fillDepartments()
{
    m_numbers.clear();
    QStringList depts;
    // Closing first makes open run the query again; if open fails the list stays empty. Column 0
    // is the name.
    m_dm->DeptDS->close();
    if (m_dm->DeptDS->open())
        for (const auto &row : m_dm->DeptDS->rows())
            depts << row.value(0).toString();
    fill(m_dept, depts);
    // With no departments nothing is selected, and the post and employee pickers keep the items
    // they had.
    if (!depts.isEmpty())
        selectAt(m_dept, 0);
}

void SubjectPickers::cmbDeptChange()
{
    SqlComponent *ds = m_dm->RoleByDeptDS;
    ds->close();
    ds->setParam(QStringLiteral("Dept"), m_dept->currentText());
    // Leading kNone makes index 0 mean "department only". fill reset m_shown, so selecting it
    // always counts as a change and refills the employees too.
    QStringList posts{kNone};
    if (ds->open())
        for (const auto &row : ds->rows())
            posts << row.value(0).toString();
    fill(m_post, posts);
    selectAt(m_post, 0);
}

void SubjectPickers::cmbRoleNameChange()
{
    SqlComponent *ds = m_dm->EmpByJobDS;
    ds->close();
    // With kNone shown, the query runs with kNone as the post name.
    ds->setParam(QStringLiteral("gwmc"), m_post->currentText());
    QStringList names{kNone};
    // Built in step with names, both led by kNone, so m_numbers[i] is the number of employee item
    // i.
    m_numbers = QStringList{kNone};
    if (ds->open())
        for (const auto &row : ds->rows()) {
            m_numbers << row.value(0).toString();
            names << row.value(1).toString();
        }
    fill(m_emp, names);
    selectAt(m_emp, 0);
}

Subject SubjectPickers::resolve() const
{
    // Codes: "3" with an employee number, "1" with a post name, "2" with a department name. An
    // index of -1 on the post picker also counts as a post, under its shown text.
    const int emp = m_emp->currentIndex();
    if (emp >= 1)
        return {QStringLiteral("3"), m_numbers.value(emp)};
    if (m_post->currentIndex() != 0)
        return {QStringLiteral("1"), m_post->currentText()};
    return {QStringLiteral("2"), m_dept->currentText()};
}

QString SubjectPickers::deptOfPost(SqlComponent *ds) const
{
    // Empty when the query found no row.
    return ds->eof() ? QString() : ds->value(QStringLiteral("Job_Dept")).toString();
}

std::optional<Subject> SubjectPickers::picked(const QDomElement &entry) const
{
    // QDomElement equality means the same node. A null entry always resolves, and so does the
    // loaded one once the user has picked anything.
    if (!entry.isNull() && entry == m_loaded)
        return std::nullopt;
    return resolve();
}

void SubjectPickers::loadSubject(const QDomElement &entry, const QString &nameCell)
{
    // Type "3" looks the employee up by number, type "1" looks the post up by name, and type "2"
    // uses the name as given. Any other type selects nothing but still becomes m_loaded.
    const Subject stored = storedSubject(entry);
    const QString &roleType = stored.type;
    const QString &roleName = stored.name;
    m_loading = true;
    // Runs on leaving the function, so every select above happens with m_loading set and m_loaded
    // changes only once the cascade has settled.
    const auto done = qScopeGuard([this, entry] {
        m_loading = false;
        m_loaded = entry;
    });
    SqlComponent *ds = m_dm->EmpByNameDS;
    // A department that is not known selects the first one.
    auto selectDept = [&](const QString &dept) {
        if (dept.isEmpty())
            selectAt(m_dept, 0);
        else
            select(m_dept, dept);
    };
    if (roleType == QLatin1String("3")) {
        ds->close();
        // The same data set serves both branches, so its command text is set each time before it
        // is opened.
        ds->setCommandText(QString::fromUtf8(sql::employeeWithDept));
        ds->setParam(QStringLiteral("numid"), trimmedText(roleName));
        ds->open();
        selectDept(deptOfPost(ds));
        const QString post = ds->eof() ? QString() : ds->value(QStringLiteral("GWMC")).toString();
        // A department change refills the posts, and selecting kNone then changes nothing. With
        // the department unchanged, selecting kNone when it already shows runs no handler either.
        select(m_post, post.isEmpty() ? kNone : post);
        // Picked by the name the grid shows; with equal names findText takes the first.
        select(m_emp, nameCell);
    } else if (roleType == QLatin1String("1")) {
        ds->close();
        ds->setCommandText(QString::fromUtf8(sql::postByName));
        ds->setParam(QStringLiteral("jobname"), nameCell);
        ds->open();
        // The post's department goes first, so its post list holds the post before it is selected.
        selectDept(deptOfPost(ds));
        select(m_post, nameCell);
        select(m_emp, kNone);
    } else if (roleType == QLatin1String("2")) {
        select(m_dept, nameCell);
        select(m_post, kNone);
        select(m_emp, kNone);
    }
}

} // namespace quorel
