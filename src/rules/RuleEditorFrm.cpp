#include "rules/RuleEditorFrm.h"

#include "store/DM.h"
#include "store/Statements.h"
#include "store/codes.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace quorel {

TRuleEditorFrm::TRuleEditorFrm(TDMFrm *dm, QWidget *parent, const QString &caption, QSize clientSize,
                               const QStringList &headers, const QList<int> &widths, const QString &rules)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_dm(dm)
    , m_rules(rules)
{
    setWindowTitle(caption);
    resize(clientSize);
    m_grid = new SectionGrid(headers, widths, this);
    m_pickers = new SubjectPickers(dm, this);
    m_empName = new SqlComponent(dm, QStringLiteral("EmpNameByNumberDS"), QString::fromUtf8(sql::employeeName), this);
    m_deptName = new SqlComponent(dm, QStringLiteral("deptByNameDS"), QString::fromUtf8(sql::deptExists), this);
    m_postName = new SqlComponent(dm, QStringLiteral("postByNameDS"), QString::fromUtf8(sql::postExists), this);
}

QString TRuleEditorFrm::subjectName(const QString &roleType, const QString &roleName)
{
    const bool post = roleType == QLatin1String("1");
    if (post || roleType == QLatin1String("2")) {
        // Marked as a departed person is; a failed look-up marks nothing.
        SqlComponent *ds = post ? m_postName : m_deptName;
        ds->close();
        ds->setParam(QStringLiteral("name"), roleName);
        return ds->open() && ds->eof() ? QStringLiteral("#") : roleName;
    }
    if (roleType != QLatin1String("3"))
        return roleName;
    m_empName->close();
    m_empName->setParam(QStringLiteral("Number"), roleName);
    if (!m_empName->open() || m_empName->eof())
        return QStringLiteral("#");
    return m_empName->value(0).toString();
}

void TRuleEditorFrm::notice(const QString &text, QWidget *focus)
{
    showMessage(this, QStringLiteral("提示"), text, MsgIcon::Information);
    if (focus)
        focus->setFocus();
}

QDomElement TRuleEditorFrm::appendNewEntry(const QString &tag)
{
    QDomElement section = m_grid->section();
    return section.appendChild(section.ownerDocument().createElement(tag)).toElement();
}

bool TRuleEditorFrm::deleteCurrentEntry()
{
    if (m_grid->currentEntry() <= 0)
        return false;
    const QString subject = m_owner.editor ? subjectText(m_grid->currentElement()) : QString();
    m_grid->removeEntry(m_grid->currentEntry());
    Refresh();
    recordStep(QStringLiteral("删除"), subject);
    return true;
}

QString TRuleEditorFrm::subjectText(const QDomElement &entry)
{
    const QString type = childText(entry, QStringLiteral("roleType"), QStringLiteral("1"));
    const QString name = childText(entry, QStringLiteral("roleName"), QString());
    const QString kind = type == QLatin1String("2")   ? QStringLiteral("部门")
                         : type == QLatin1String("3") ? QStringLiteral("员工")
                                                      : QStringLiteral("岗位");
    // A subject gone from the organisation is named as stored.
    const QString shown = subjectName(type, name);
    return kind + u' ' + (shown == QLatin1String("#") ? name : shown);
}

void TRuleEditorFrm::recordStep(const QString &action, const QDomElement &entry)
{
    if (m_owner.editor)
        recordStep(action, subjectText(entry));
}

void TRuleEditorFrm::recordStep(const QString &action, const QString &subject)
{
    if (m_owner.editor)
        m_owner.record(QStringLiteral("%1：%2 %3").arg(m_rules, action, subject));
}

void TRuleEditorFrm::undoInOwner()
{
    if (m_owner.undo())
        followOwner();
}

void TRuleEditorFrm::redoInOwner()
{
    if (m_owner.redo())
        followOwner();
}

void TRuleEditorFrm::followOwner()
{
    const QDomElement section = m_owner.find();
    if (section.isNull()) {
        close();
        return;
    }
    const int row = m_grid->currentEntry();
    SetNode(section);
    Refresh();
    if (row >= 1 && row <= m_grid->entryCount())
        m_grid->highlight(row);
}

void TRuleEditorFrm::placePickers(QGridLayout *layout, int row)
{
    const QList<QPair<QString, QComboBox *>> pickers{{QStringLiteral("部门名称"), m_pickers->cmbDept()},
                                                     {QStringLiteral("岗位名称"), m_pickers->cmbRoleName()},
                                                     {QStringLiteral("员工名称"), m_pickers->cmbEmp()}};
    for (const auto &[label, picker] : pickers) {
        layout->addWidget(new QLabel(label, this), row, 0);
        layout->addWidget(picker, row++, 1);
    }
}

QString boolToString(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString boolToChar(const QString &text)
{
    return readsAsTrue(text) ? QStringLiteral("√") : QStringLiteral("×");
}

QString codeText(const QStringList &texts, const QString &stored)
{
    bool ok = false;
    int n = stored.trimmed().toInt(&ok);
    if (!ok)
        n = 1;
    return n >= 1 && n <= texts.size() ? texts[n - 1] : stored;
}

QString smsText(const QString &stored)
{
    return stored.trimmed().toInt() == 1 ? QStringLiteral("启用") : QStringLiteral("不启用");
}

QString childText(const QDomElement &element, const QString &child, const QString &def)
{
    const QDomElement e = element.firstChildElement(child);
    return e.isNull() ? def : e.text();
}

} // namespace quorel
