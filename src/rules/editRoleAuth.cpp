#include "rules/editRoleAuth.h"

#include "rules/QuickSettingTree.h"
#include "store/ConfigDocument.h"
#include "store/codes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quorel {

namespace {
const QStringList kRanges{QStringLiteral("本人"), QStringLiteral("全部门"), QStringLiteral("全公司"),
                          QStringLiteral("隶属")};

// The position of a stored range in the range pickers; anything else is "本人".
int rangeIndex(const QString &range)
{
    bool ok = false;
    const int n = range.toInt(&ok);
    return ok && n >= 1 && n <= 4 && QString::number(n) == range ? n - 1 : 0;
}
} // namespace

QString subjectTypeText(const QString &roleType)
{
    if (roleType == QLatin1String("2"))
        return QStringLiteral("按部门");
    if (roleType == QLatin1String("3"))
        return QStringLiteral("按个人");
    return QStringLiteral("按岗位");
}

QString rangeText(const QString &range)
{
    return kRanges[rangeIndex(range)];
}

TeditRoleAuthFrm::TeditRoleAuthFrm(TDMFrm *dm, QWidget *parent)
    : TRuleEditorFrm(dm, parent, QStringLiteral("设置操作权限"), {1054, 662},
                     {QStringLiteral("权限类型"), QStringLiteral("名称"), QStringLiteral("增加"),
                      QStringLiteral("查看"), QStringLiteral("修改"), QStringLiteral("查看范围"),
                      QStringLiteral("修改范围")},
                     {74, 107, 51, 47, 42, 87, 66}, QStringLiteral("权限"))
{
    setObjectName(QStringLiteral("editRoleAuthFrm"));
    auto *layout = new QHBoxLayout(this);
    auto *left = new QWidget(this);
    left->setFixedWidth(577);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_grid->setParent(left);
    leftLayout->addWidget(m_grid, 1);

    auto *panel = new QWidget(left);
    panel->setFixedHeight(113);
    auto *form = new QGridLayout(panel);
    form->setContentsMargins(4, 4, 4, 4);
    form->setVerticalSpacing(2);
    placePickers(form, 0);
    auto check = [panel](const char *name, const QString &caption) {
        auto *c = new QCheckBox(caption, panel);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    auto range = [panel](const char *name) {
        auto *c = new QComboBox(panel);
        c->setObjectName(QLatin1String(name));
        c->addItems(kRanges);
        c->setEnabled(false);
        return c;
    };
    m_canAdd = check("chkCanAdd", QStringLiteral("增加"));
    m_canView = check("chkCanView", QStringLiteral("查看"));
    m_canModify = check("chkCanModify", QStringLiteral("修改"));
    m_viewType = range("cmbViewType");
    m_modifyType = range("cmbModifyType");
    // Toggling covers both the click and the key on a check box.
    connect(m_canView, &QCheckBox::toggled, m_viewType, &QWidget::setEnabled);
    connect(m_canModify, &QCheckBox::toggled, m_modifyType, &QWidget::setEnabled);
    form->addWidget(m_canAdd, 0, 2);
    form->addWidget(m_canView, 1, 2);
    form->addWidget(m_viewType, 1, 3);
    form->addWidget(m_canModify, 2, 2);
    form->addWidget(m_modifyType, 2, 3);
    using T = TeditRoleAuthFrm;
    auto *buttons = buttonRow(this, panel,
                              {{"bsSkinSpeedButton1", "增加", &T::bsSkinSpeedButton1Click},
                               {"bsSkinSpeedButton3", "删除", &T::bsSkinSpeedButton3Click},
                               {"bsSkinSpeedButton2", "修改", &T::bsSkinSpeedButton2Click},
                               {"bsSkinSpeedButton4", "关闭", &T::bsSkinSpeedButton4Click}});
    form->addLayout(buttons, 3, 0, 1, 4);
    leftLayout->addWidget(panel);
    layout->addWidget(left);

    m_tree = new QuickSettingTree(dm, this);
    layout->addWidget(m_tree, 1);
    connect(m_tree, &QuickSettingTree::subjectChosen, this, &TeditRoleAuthFrm::addChosen);
    connect(m_grid, &SectionGrid::gridClickCell, this, &TeditRoleAuthFrm::gridClickCell);

    installKeys(
        this,
        {{Qt::Key_A, Qt::ControlModifier, &T::bsSkinSpeedButton1Click},
         {Qt::Key_C, Qt::ControlModifier, &T::bsSkinSpeedButton2Click},
         {Qt::Key_W, Qt::ControlModifier, &T::bsSkinSpeedButton3Click},
         {Qt::Key_Escape, Qt::NoModifier, &T::bsSkinSpeedButton4Click}},
        {{Qt::Key_Return, Qt::NoModifier, KeyBinding::Press, m_tree->edtCheck(), [this] { m_tree->btnCheckClick(); }}});

    m_pickers->fillDepartments();
}

void TeditRoleAuthFrm::edit(QWidget *parent, TDMFrm *dm, QDomElement element, const RuleOwner &owner)
{
    run<TeditRoleAuthFrm>(parent, dm, element, owner);
}

void TeditRoleAuthFrm::Refresh()
{
    m_grid->rebuild([this](QDomElement e) {
        const QString roleType = getPropertyDef(e, QStringLiteral("roleType"), QStringLiteral("1"));
        const QString roleName = getPropertyDef(e, QStringLiteral("roleName"), QStringLiteral("#"));
        const QString canAdd = getPropertyDef(e, QStringLiteral("canAdd"), QStringLiteral("false"));
        const QString canView = getPropertyDef(e, QStringLiteral("canView"), QStringLiteral("false"));
        const QString canModify = getPropertyDef(e, QStringLiteral("canModify"), QStringLiteral("false"));
        const QString noRight = QStringLiteral("无权");
        // A range is read, and so completed, only where its right is granted.
        const QString view = canView == QLatin1String("true")
                                 ? rangeText(getPropertyDef(e, QStringLiteral("viewType"), QStringLiteral("1")))
                                 : noRight;
        const QString modify = canModify == QLatin1String("true")
                                   ? rangeText(getPropertyDef(e, QStringLiteral("modifyType"), QStringLiteral("1")))
                                   : noRight;
        return QStringList{subjectTypeText(roleType),
                           subjectName(roleType, roleName),
                           boolToChar(canAdd),
                           boolToChar(canView),
                           boolToChar(canModify),
                           view,
                           modify};
    });
}

void TeditRoleAuthFrm::writeRights(QDomElement entry)
{
    WriteChildText(entry, QStringLiteral("canAdd"), boolToString(m_canAdd->isChecked()));
    WriteChildText(entry, QStringLiteral("canView"), boolToString(m_canView->isChecked()));
    WriteChildText(entry, QStringLiteral("canModify"), boolToString(m_canModify->isChecked()));
    WriteChildText(entry, QStringLiteral("viewType"), QString::number(m_viewType->currentIndex() + 1));
    WriteChildText(entry, QStringLiteral("modifyType"), QString::number(m_modifyType->currentIndex() + 1));
}

QDomElement TeditRoleAuthFrm::appendEntry(const Subject &subject)
{
    QDomElement entry = appendNewEntry(QStringLiteral("Role-Auth"));
    WriteChildText(entry, QStringLiteral("roleName"), subject.name);
    WriteChildText(entry, QStringLiteral("roleType"), subject.type);
    writeRights(entry);
    return entry;
}

void TeditRoleAuthFrm::addChosen(const Subject &subject)
{
    const QDomElement entry = appendEntry(subject);
    Refresh();
    recordStep(QStringLiteral("增加"), entry);
}

void TeditRoleAuthFrm::bsSkinSpeedButton1Click()
{
    if (m_pickers->cmbDept()->currentText().isEmpty()) {
        notice(QStringLiteral("必须选择岗位"), m_pickers->cmbDept());
        return;
    }
    const QDomElement entry = appendEntry(m_pickers->resolve());
    Refresh();
    m_grid->highlight(m_grid->entryCount());
    recordStep(QStringLiteral("增加"), entry);
}

void TeditRoleAuthFrm::bsSkinSpeedButton2Click()
{
    if (m_pickers->cmbRoleName()->currentText().isEmpty()) {
        notice(QStringLiteral("必须选择岗位"), m_pickers->cmbRoleName());
        return;
    }
    QDomElement entry = m_grid->currentElement();
    if (m_grid->isBlank(1, 6) || entry.isNull())
        return;
    const Subject subject = m_pickers->subjectFor(entry);
    WriteChildText(entry, QStringLiteral("roleName"), subject.name);
    WriteChildText(entry, QStringLiteral("roleType"), subject.type);
    writeRights(entry);
    Refresh();
    keepClickedRow();
    recordStep(QStringLiteral("修改"), entry);
}

void TeditRoleAuthFrm::bsSkinSpeedButton3Click()
{
    if (deleteCurrentEntry())
        keepClickedRow();
}

void TeditRoleAuthFrm::bsSkinSpeedButton4Click()
{
    close();
}

void TeditRoleAuthFrm::keepClickedRow()
{
    const int row = m_grid->lastClickedRow();
    if (row >= 1 && !m_grid->cell(row, 1).isEmpty())
        m_grid->highlight(row);
}

void TeditRoleAuthFrm::gridClickCell(int row)
{
    // The trailing blank row holds no entry and loads nothing.
    if (row <= 0 || m_grid->isBlank(1, 3) || row > m_grid->entryCount())
        return;
    const QDomElement entry = m_grid->currentElement();
    m_pickers->loadSubject(entry, m_grid->cell(row, 1));
    m_canAdd->setChecked(readsAsTrue(childText(entry, QStringLiteral("canAdd"), QStringLiteral("false"))));
    m_canView->setChecked(readsAsTrue(childText(entry, QStringLiteral("canView"), QStringLiteral("false"))));
    m_viewType->setCurrentIndex(rangeIndex(childText(entry, QStringLiteral("viewType"), QStringLiteral("1"))));
    m_canModify->setChecked(readsAsTrue(childText(entry, QStringLiteral("canModify"), QStringLiteral("false"))));
    m_modifyType->setCurrentIndex(rangeIndex(childText(entry, QStringLiteral("modifyType"), QStringLiteral("1"))));
}

void TeditRoleAuthFrm::N1Click()
{
    m_tree->N1Click();
}

} // namespace quorel
