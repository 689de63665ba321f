#include "DM.h"
#include "TestSupport.h"
#include "rules/QuickSettingTree.h"
#include "rules/editCheck.h"
#include "rules/editReportAuth.h"
#include "rules/editRoleAuth.h"
#include "rules/editWarning.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTextStream>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace quorel;

namespace {
const QString kNotice = QStringLiteral("提示");

// Which element each editor is handed, and the editor.
QString sectionName(const QString &editor)
{
    if (editor == QLatin1String("warning"))
        return QStringLiteral("Warning");
    if (editor == QLatin1String("check"))
        return QStringLiteral("Check");
    return QStringLiteral("Authentication");
}

std::unique_ptr<TRuleEditorFrm> makeEditor(const QString &editor, TDMFrm *dm)
{
    if (editor == QLatin1String("role"))
        return std::make_unique<TeditRoleAuthFrm>(dm);
    if (editor == QLatin1String("warning"))
        return std::make_unique<TeditWarningFrm>(dm);
    if (editor == QLatin1String("check"))
        return std::make_unique<TeditCheckFrm>(dm);
    return std::make_unique<TeditReportAuthFrm>(dm);
}

QString xml(const QDomNode &node)
{
    QString s;
    QTextStream out(&s);
    node.save(out, -1);
    return s;
}

QStringList gridRows(const SectionGrid *grid)
{
    QStringList rows;
    for (int r = 1; r <= grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->cell(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

// A person of the demo catalogue with the post and department they belong to.
struct Person
{
    QString number, name, post, dept;
};
} // namespace

class TestRules : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void pickersCascade();
    void opening_data();
    void opening();
    void addingResolvesTheSubject_data();
    void addingResolvesTheSubject();
    void refusals_data();
    void refusals();
    void clickLoadsTheEntry_data();
    void clickLoadsTheEntry();
    void roleHighlighting();
    void warningTrimsOnModify();
    void checkDeleteClosesTheGap();
    void quickSettingTree();
    void keyMaps_data();
    void keyMaps();
    void editOpensModallyAndFreesItself_data();
    void editOpensModallyAndFreesItself();

private:
    // An editor opened on one section of a fresh document.
    struct Opened
    {
        QDomDocument doc;
        QDomElement section;
        std::unique_ptr<TRuleEditorFrm> editor;
    };
    Opened open(const QString &editor, const QString &sectionXml, bool demo = true);

    test::ProgramDir m_dir;
    TDMFrm m_demo;
    TDMFrm m_empty; // no departments, posts or employees
    Person m_person;
};

void TestRules::initTestCase()
{
    QVERIFY(test::connectSqlite(&m_demo, m_dir.makeCatalogue(QStringLiteral("demo.db"), true)));
    QVERIFY(test::connectSqlite(&m_empty, m_dir.makeCatalogue(QStringLiteral("empty.db"), false)));
    // Names with an apostrophe, which the quick-setting tree must find as they are.
    QSqlQuery q(m_demo.database());
    QVERIFY(q.exec(QStringLiteral("insert into HR_Dept values ('O''Brien部')")));
    QVERIFY(q.exec(QStringLiteral("insert into HR_Jobs values ('O''Neil岗', 'O''Brien部')")));
    QVERIFY(q.exec(QStringLiteral("insert into HR_Employees values ('E0999', '欧文', 'O''Neil岗')")));
    const QStringList row = test::queryRows(
        &m_demo, QStringLiteral("select A.Number, A.Employee_Name, A.GWMC, B.Job_Dept from HR_Employees A join "
                                "HR_Jobs B on A.GWMC = B.JobName where A.Number = 'E0007'"));
    QCOMPARE(row.size(), 1);
    const QStringList p = row.first().split(u'|');
    m_person = {p[0], p[1], p[2], p[3]};
}

TestRules::Opened TestRules::open(const QString &editor, const QString &sectionXml, bool demo)
{
    Opened o;
    const QString text = QStringLiteral("<WorkFlowModule>%1</WorkFlowModule>").arg(sectionXml);
    if (!o.doc.setContent(text))
        qFatal("bad fixture");
    o.section = o.doc.documentElement().firstChildElement(sectionName(editor));
    o.editor = makeEditor(editor, demo ? &m_demo : &m_empty);
    o.editor->SetNode(o.section);
    o.editor->Refresh();
    return o;
}

void TestRules::pickersCascade()
{
    Opened o = open(QStringLiteral("report"), QStringLiteral("<Authentication/>"));
    SubjectPickers *p = o.editor->pickers();
    auto shown = [p] {
        return QStringList({p->cmbDept()->currentText(), p->cmbRoleName()->currentText(), p->cmbEmp()->currentText()})
            .join(u'|');
    };
    // At creation the first department is selected, with "无" as post and as employee.
    QCOMPARE(shown(), QStringLiteral("%1|无|无").arg(p->cmbDept()->itemText(0)));
    QCOMPARE(p->employeeNumbers(), QStringList{QStringLiteral("无")});
    QCOMPARE(p->resolve(), (Subject{QStringLiteral("2"), p->cmbDept()->itemText(0)}));

    p->select(p->cmbDept(), m_person.dept);
    p->select(p->cmbRoleName(), m_person.post);
    QCOMPARE(p->cmbEmp()->count(), p->employeeNumbers().size());
    QVERIFY(p->employeeNumbers().contains(m_person.number));
    p->select(p->cmbEmp(), m_person.name);
    QCOMPARE(p->resolve(), (Subject{QStringLiteral("3"), m_person.number}));

    // Selecting what is already shown reloads nothing below it.
    p->select(p->cmbDept(), m_person.dept);
    QCOMPARE(shown(), QStringLiteral("%1|%2|%3").arg(m_person.dept, m_person.post, m_person.name));

    // A missing item: no selection, the text stays, nothing below reloads; the post still counts.
    p->select(p->cmbEmp(), QStringLiteral("无"));
    p->select(p->cmbRoleName(), QStringLiteral("不存在的岗位"));
    QCOMPARE(p->cmbRoleName()->currentIndex(), -1);
    QCOMPARE(shown(), QStringLiteral("%1|%2|无").arg(m_person.dept, m_person.post));
    QCOMPARE(p->resolve(), (Subject{QStringLiteral("1"), m_person.post}));
}

void TestRules::opening_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("current");

    QTest::newRow("role: empty section shows only the blank row") << "role"
                                                                  << "<Authentication/>"
                                                                  << "<Authentication/>" << QStringList{"||||||"} << 0;
    QTest::newRow("role: an empty entry is removed, a missing value appended in reading order")
        << "role"
        << "<Authentication><Role-Auth/><Role-Auth><roleName>会计</roleName></Role-Auth></Authentication>"
        << "<Authentication><Role-Auth><roleName>会计</roleName><roleType>1</roleType><canAdd>false</canAdd>"
           "<canView>false</canView><canModify>false</canModify></Role-Auth></Authentication>"
        << QStringList{"按岗位|会计|×|×|×|无权|无权", "||||||"} << 1;
    QTest::newRow("role: odd type and range, a right in capitals has no range")
        << "role"
        << "<Authentication><Role-Auth><roleName>X</roleName><roleType>9</roleType><canAdd>TRUE</canAdd>"
           "<canView>true</canView><canModify>TRUE</canModify><viewType>7</viewType></Role-Auth></Authentication>"
        << "<Authentication><Role-Auth><roleName>X</roleName><roleType>9</roleType><canAdd>TRUE</canAdd>"
           "<canView>true</canView><canModify>TRUE</canModify><viewType>7</viewType></Role-Auth></Authentication>"
        << QStringList{"按岗位|X|√|√|√|本人|无权", "||||||"} << 1;
    QTest::newRow("role: a person by name, a departed one as #")
        << "role"
        << "<Authentication><Role-Auth><roleName>E0007</roleName><roleType>3</roleType><canAdd>false</canAdd>"
           "<canView>true</canView><canModify>false</canModify><viewType>2</viewType><modifyType>1</modifyType>"
           "</Role-Auth><Role-Auth><roleName>E9999</roleName><roleType>3</roleType><canAdd>false</canAdd>"
           "<canView>false</canView><canModify>false</canModify></Role-Auth><Role-Auth><roleName>财务部"
           "</roleName><roleType>2</roleType><canAdd>true</canAdd><canView>false</canView><canModify>true"
           "</canModify><modifyType>4</modifyType></Role-Auth></Authentication>"
        << QString()
        << QStringList{"按个人|PERSON|×|√|×|全部门|无权", "按个人|#|×|×|×|无权|无权", "按部门|财务部|√|×|√|无权|隶属",
                       "||||||"}
        << 1;
    QTest::newRow("warning: missing grade is appended, an event that is no number is the first")
        << "warning"
        << "<Warning><Role-Warning><roleName>会计</roleName><roleType>1</roleType><warningType>x</warningType>"
           "<warningContext>请处理</warningContext><sMobileEnable>1</sMobileEnable></Role-Warning></Warning>"
        << "<Warning><Role-Warning><roleName>会计</roleName><roleType>1</roleType><warningType>x</warningType>"
           "<warningContext>请处理</warningContext><sMobileEnable>1</sMobileEnable><grade>1</grade>"
           "</Role-Warning></Warning>"
        << QStringList{"会计|请处理|添加完成|提醒|启用", "||||"} << 1;
    QTest::newRow("warning: an entry of text only is completed in reading order")
        << "warning"
        << "<Warning><Role-Warning>x</Role-Warning></Warning>"
        << "<Warning><Role-Warning>x<roleType>1</roleType><roleName>#</roleName><warningContext>#</warningContext>"
           "<warningType>1</warningType><grade>1</grade><sMobileEnable>0</sMobileEnable></Role-Warning></Warning>"
        << QStringList{"#|#|添加完成|提醒|不启用", "||||"} << 1;
    QTest::newRow("check: missing limit is 60, odd codes read as the first, SMS not a number is off")
        << "check"
        << "<Check><Check-Role><roleName>E0007</roleName><roleType>3</roleType><checkType>z</checkType>"
           "<cMobileEnable>y</cMobileEnable></Check-Role></Check>"
        << "<Check><Check-Role><roleName>E0007</roleName><roleType>3</roleType><checkType>z</checkType>"
           "<cMobileEnable>y</cMobileEnable><limitTime>60</limitTime></Check-Role></Check>"
        << QStringList{"按个人|固定岗位|PERSON|60|不启用", "||||"} << 1;
    QTest::newRow("check: type that is no number shows as a post")
        << "check"
        << "<Check><Check-Role><roleType>q</roleType></Check-Role></Check>"
        << "<Check><Check-Role><roleType>q</roleType><roleName>#</roleName><checkType>1</checkType>"
           "<limitTime>60</limitTime><cMobileEnable>0</cMobileEnable></Check-Role></Check>"
        << QStringList{"按岗位|固定岗位|#|60|不启用", "||||"} << 1;
    QTest::newRow("report: an entry with rights is shown by name and kept whole")
        << "report"
        << "<Authentication><Role-Auth><roleName>E0007</roleName><roleType>3</roleType><canAdd>true</canAdd>"
           "<canView>true</canView><canModify>false</canModify><viewType>2</viewType><modifyType>1</modifyType>"
           "</Role-Auth><Role-Auth/></Authentication>"
        << "<Authentication><Role-Auth><roleName>E0007</roleName><roleType>3</roleType><canAdd>true</canAdd>"
           "<canView>true</canView><canModify>false</canModify><viewType>2</viewType><modifyType>1</modifyType>"
           "</Role-Auth></Authentication>"
        << QStringList{"PERSON", ""} << 1;
}

void TestRules::opening()
{
    QFETCH(QString, editor);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, rows);
    QFETCH(int, current);
    Opened o = open(editor, before);
    rows.replaceInStrings(QStringLiteral("PERSON"), m_person.name);
    QCOMPARE(gridRows(o.editor->grid()), rows);
    QCOMPARE(o.editor->grid()->currentEntry(), current);
    if (!after.isNull())
        QCOMPARE(xml(o.section), after);
    // Opening again changes nothing more.
    const QString once = xml(o.section);
    o.editor->Refresh();
    QCOMPARE(xml(o.section), once);
}

void TestRules::addingResolvesTheSubject_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("picked"); // dept, post or person
    QTest::addColumn<QString>("type");
    for (const char *editor : {"role", "warning", "check", "report"}) {
        QTest::addRow("%s: a department alone", editor) << editor << "dept"
                                                        << "2";
        QTest::addRow("%s: a post without employee", editor) << editor << "post"
                                                             << "1";
        QTest::addRow("%s: an employee", editor) << editor << "person"
                                                 << "3";
    }
}

void TestRules::addingResolvesTheSubject()
{
    QFETCH(QString, editor);
    QFETCH(QString, picked);
    QFETCH(QString, type);
    Opened o = open(editor, QStringLiteral("<%1/>").arg(sectionName(editor)));
    SubjectPickers *p = o.editor->pickers();
    p->select(p->cmbDept(), m_person.dept);
    if (picked != QLatin1String("dept"))
        p->select(p->cmbRoleName(), m_person.post);
    if (picked == QLatin1String("person"))
        p->select(p->cmbEmp(), m_person.name);
    if (auto *context = o.editor->findChild<QLineEdit *>(QStringLiteral("edtWarningContext")))
        context->setText(QStringLiteral("请处理"));
    const QString name = type == QLatin1String("2")   ? m_person.dept
                         : type == QLatin1String("1") ? m_person.post
                                                      : m_person.number;

    // The same subject twice makes two entries.
    test::MessageRecorder messages;
    for (int i = 0; i < 2; ++i)
        QMetaObject::invokeMethod(o.editor.get(),
                                  editor == QLatin1String("check") ? "btnAddClick" : "bsSkinSpeedButton1Click");
    VERIFY_MESSAGES(messages);
    const QDomNodeList entries = o.section.childNodes();
    QCOMPARE(entries.count(), 2);
    for (int i = 0; i < 2; ++i) {
        const QDomElement e = entries.at(i).toElement();
        QCOMPARE(e.firstChildElement(QStringLiteral("roleType")).text(), type);
        QCOMPARE(e.firstChildElement(QStringLiteral("roleName")).text(), name);
        // roleName and roleType lead, in that order.
        QCOMPARE(e.firstChildElement().tagName(), QStringLiteral("roleName"));
        QCOMPARE(e.firstChildElement().nextSiblingElement().tagName(), QStringLiteral("roleType"));
    }
    QCOMPARE(o.editor->grid()->rowCount(), 3);
    QCOMPARE(o.editor->grid()->cell(1, editor == QLatin1String("role")    ? 1
                                       : editor == QLatin1String("check") ? 2
                                                                          : 0),
             type == QLatin1String("3") ? m_person.name : name);
}

void TestRules::refusals_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<int>("entriesAfter");

    QTest::newRow("role: add with no department") << "role" << false << "bsSkinSpeedButton1Click"
                                                  << "必须选择岗位" << 1;
    QTest::newRow("role: modify on the blank row only is silent") << "role" << true << "bsSkinSpeedButton2Click"
                                                                  << "" << 0;
    QTest::newRow("role: delete with no entry is silent") << "role" << true << "bsSkinSpeedButton3Click"
                                                          << "" << 0;
    QTest::newRow("report: add with no department") << "report" << false << "bsSkinSpeedButton1Click"
                                                    << "必须选择部门" << 1;
    QTest::newRow("warning: add with no department") << "warning" << false << "bsSkinSpeedButton1Click"
                                                     << "必须选择部门" << 1;
    QTest::newRow("warning: add with no reminder text") << "warning" << true << "bsSkinSpeedButton1Click"
                                                        << "必须填写提醒内容" << 1;
    QTest::newRow("warning: modify after clicking the blank row") << "warning" << true << "bsSkinSpeedButton2Click"
                                                                  << "空行不能修改，只能添加" << 1;
    QTest::newRow("check: a fixed post needs a department") << "check" << false << "btnAddClick"
                                                            << "必须选择岗位" << 1;
    QTest::newRow("check: the direct superior needs none") << "check" << false << "directSuperior"
                                                           << "" << 2;
    QTest::newRow("check: modify with no step is silent") << "check" << true << "btnModiyClick"
                                                          << "" << 0;
}

void TestRules::refusals()
{
    QFETCH(QString, editor);
    QFETCH(bool, demo);
    QFETCH(QString, slot);
    QFETCH(QString, message);
    QFETCH(int, entriesAfter);
    // One entry to begin with, except where the case is about having none.
    const QString entry = editor == QLatin1String("warning")
                              ? QStringLiteral("<Role-Warning><roleName>会计</roleName><warningContext>a"
                                               "</warningContext></Role-Warning>")
                              : QStringLiteral("<E><roleName>会计</roleName></E>");
    const bool none = message.isEmpty() && entriesAfter == 0;
    Opened o = open(editor, QStringLiteral("<%1>%2</%1>").arg(sectionName(editor), none ? QString() : entry), demo);
    const QString before = xml(o.section);

    if (slot == QLatin1String("bsSkinSpeedButton2Click") && editor == QLatin1String("warning")) {
        o.editor->findChild<QLineEdit *>(QStringLiteral("edtWarningContext"))->setText(QStringLiteral("b"));
        o.editor->grid()->clickRow(2);
    }
    if (slot == QLatin1String("directSuperior")) {
        o.editor->findChild<QComboBox *>(QStringLiteral("cmbCheckType"))->setCurrentIndex(1);
        slot = QStringLiteral("btnAddClick");
    }
    test::MessageRecorder messages;
    if (!message.isEmpty())
        messages.expect(kNotice, message, MsgOk, MsgIcon::Information);
    QVERIFY(QMetaObject::invokeMethod(o.editor.get(), slot.toLatin1().constData()));
    VERIFY_MESSAGES(messages);
    QCOMPARE(o.section.childNodes().count(), entriesAfter);
    if (entriesAfter <= (none ? 0 : 1))
        QCOMPARE(xml(o.section), before);
}

void TestRules::clickLoadsTheEntry_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("pickers"); // department|post|employee
    QTest::addColumn<QString>("controls");

    const QString rights = QStringLiteral("<canAdd>TRUE</canAdd><canView>true</canView><canModify>false</canModify>"
                                          "<viewType>3</viewType><modifyType>4</modifyType>");
    QTest::newRow("role: a person brings their department and post")
        << "role"
        << QStringLiteral("<Authentication><Role-Auth><roleName>E0007</roleName><roleType>3</roleType>%1"
                          "</Role-Auth></Authentication>")
               .arg(rights)
        << "DEPT|POST|PERSON"
        << "add|view:全公司|-:隶属";
    QTest::newRow("role: a post brings its department")
        << "role"
        << QStringLiteral("<Authentication><Role-Auth><roleName>POST</roleName><roleType>1</roleType>%1</Role-Auth>"
                          "</Authentication>")
               .arg(rights)
        << "DEPT|POST|无"
        << "add|view:全公司|-:隶属";
    QTest::newRow("role: a department, a missing right counts as false")
        << "role"
        << "<Authentication><Role-Auth><roleName>DEPT</roleName><roleType>2</roleType></Role-Auth>"
           "</Authentication>"
        << "DEPT|无|无"
        << "-|-:本人|-:本人";
    QTest::newRow("warning: text, event, grade and SMS come from the row")
        << "warning"
        << "<Warning><Role-Warning><roleName>POST</roleName><roleType>1</roleType><warningType>3</warningType>"
           "<grade>2</grade><warningContext>超时</warningContext><sMobileEnable>1</sMobileEnable></Role-Warning>"
           "</Warning>"
        << "DEPT|POST|无"
        << "超时|信息删除|报警|sms";
    QTest::newRow("check: a type that is no number loads everything else")
        << "check"
        << "<Check><Check-Role><roleName>E0007</roleName><roleType>3</roleType><checkType>x</checkType>"
           "<limitTime>15</limitTime><cMobileEnable>1</cMobileEnable></Check-Role></Check>"
        << "DEPT|POST|PERSON"
        << "直接上级|15|sms";
}

void TestRules::clickLoadsTheEntry()
{
    QFETCH(QString, editor);
    QFETCH(QString, section);
    QFETCH(QString, pickers);
    QFETCH(QString, controls);
    auto fill = [this](QString s) {
        return s.replace(QStringLiteral("DEPT"), m_person.dept)
            .replace(QStringLiteral("POST"), m_person.post)
            .replace(QStringLiteral("PERSON"), m_person.name);
    };
    Opened o = open(editor, fill(section));
    auto *checkType = o.editor->findChild<QComboBox *>(QStringLiteral("cmbCheckType"));
    if (checkType)
        checkType->setCurrentIndex(1); // a type that cannot be read leaves this as it is
    SubjectPickers *p = o.editor->pickers();
    // Start from somewhere else, so every picker has to move.
    p->select(p->cmbDept(), p->cmbDept()->itemText(p->cmbDept()->count() - 1));

    o.editor->grid()->clickRow(1);
    QCOMPARE(QStringList({p->cmbDept()->currentText(), p->cmbRoleName()->currentText(), p->cmbEmp()->currentText()})
                 .join(u'|'),
             fill(pickers));
    // The employee list is that of the loaded post.
    QCOMPARE(p->employeeNumbers().size(), p->cmbEmp()->count());
    QVERIFY(p->cmbEmp()->currentIndex() >= 0);

    QStringList state;
    auto box = [&](const char *name) { return o.editor->findChild<QComboBox *>(QLatin1String(name)); };
    auto chk = [&](const char *name) { return o.editor->findChild<QCheckBox *>(QLatin1String(name)); };
    if (editor == QLatin1String("role")) {
        state << (chk("chkCanAdd")->isChecked() ? "add" : "-")
              << QStringLiteral("%1:%2").arg(chk("chkCanView")->isChecked() ? "view" : "-",
                                             box("cmbViewType")->currentText())
              << QStringLiteral("%1:%2").arg(chk("chkCanModify")->isChecked() ? "modify" : "-",
                                             box("cmbModifyType")->currentText());
        QCOMPARE(box("cmbViewType")->isEnabled(), chk("chkCanView")->isChecked());
        QCOMPARE(box("cmbModifyType")->isEnabled(), chk("chkCanModify")->isChecked());
    } else if (editor == QLatin1String("warning")) {
        state << o.editor->findChild<QLineEdit *>(QStringLiteral("edtWarningContext"))->text()
              << box("cmbWarningType")->currentText() << box("cmbGrade")->currentText()
              << (chk("chcMobileE")->isChecked() ? "sms" : "-");
    } else {
        state << checkType->currentText()
              << QString::number(o.editor->findChild<QSpinBox *>(QStringLiteral("bsSkinSpinEdit1"))->value())
              << (chk("chcMobile")->isChecked() ? "sms" : "-");
    }
    QCOMPARE(state.join(u'|'), controls);
}

void TestRules::roleHighlighting()
{
    Opened o = open(QStringLiteral("role"),
                    QStringLiteral("<Authentication><Role-Auth><roleName>A</roleName></Role-Auth><Role-Auth><roleName>"
                                   "B</roleName></Role-Auth><Role-Auth><roleName>C</roleName></Role-Auth>"
                                   "</Authentication>"));
    auto *w = static_cast<TeditRoleAuthFrm *>(o.editor.get());
    SectionGrid *grid = w->grid();
    auto selected = [grid] { return grid->selectionModel()->selectedRows().value(0).row() + 1; };

    // Adding highlights the new entry and makes it current.
    w->pickers()->select(w->pickers()->cmbDept(), m_person.dept);
    w->bsSkinSpeedButton1Click();
    QCOMPARE(grid->currentEntry(), 4);
    QCOMPARE(selected(), 4);

    // Modifying keeps the row clicked last.
    grid->clickRow(2);
    w->findChild<QCheckBox *>(QStringLiteral("chkCanAdd"))->setChecked(true);
    w->bsSkinSpeedButton2Click();
    QCOMPARE(grid->currentEntry(), 2);
    QCOMPARE(selected(), 2);
    QCOMPARE(grid->cell(2, 2), QStringLiteral("√"));
    QCOMPARE(grid->cell(1, 1), QStringLiteral("A"));

    // Selecting the blank row keeps the current entry; deleting removes that one.
    grid->clickRow(5);
    QCOMPARE(grid->currentEntry(), 2);
    w->bsSkinSpeedButton3Click();
    QCOMPARE(gridRows(grid).mid(0, 3).join(u','),
             QStringLiteral("按岗位|A|×|×|×|无权|无权,按岗位|C|×|×|×|无权|无权,按部门|%1|×|×|×|无权|无权")
                 .arg(m_person.dept));
}

void TestRules::warningTrimsOnModify()
{
    Opened o = open(QStringLiteral("warning"),
                    QStringLiteral("<Warning><Role-Warning><roleName>A</roleName><warningContext>a</warningContext>"
                                   "</Role-Warning><Role-Warning><roleName>B</roleName><warningContext>b"
                                   "</warningContext></Role-Warning></Warning>"));
    auto *w = static_cast<TeditWarningFrm *>(o.editor.get());
    w->findChild<QLineEdit *>(QStringLiteral("edtWarningContext"))->setText(QStringLiteral("  请审批"));
    test::MessageRecorder messages;
    w->bsSkinSpeedButton1Click();
    // Right after opening, before any click, modify changes the first rule.
    w->bsSkinSpeedButton2Click();
    VERIFY_MESSAGES(messages);
    const QDomNodeList rules = o.section.childNodes();
    QCOMPARE(rules.count(), 3);
    QCOMPARE(rules.at(0).firstChildElement(QStringLiteral("warningContext")).text(), QStringLiteral("请审批"));
    QCOMPARE(rules.at(1).firstChildElement(QStringLiteral("roleName")).text(), QStringLiteral("B"));
    QCOMPARE(rules.at(2).firstChildElement(QStringLiteral("warningContext")).text(), QStringLiteral("  请审批"));
}

void TestRules::checkDeleteClosesTheGap()
{
    Opened o = open(QStringLiteral("check"),
                    QStringLiteral("<Check><Check-Role><roleName>A</roleName></Check-Role><Check-Role><roleName>B"
                                   "</roleName></Check-Role><Check-Role><roleName>C</roleName></Check-Role></Check>"));
    auto *w = static_cast<TeditCheckFrm *>(o.editor.get());
    w->grid()->clickRow(2);
    w->btnDelClick();
    QCOMPARE(o.section.childNodes().at(1).firstChildElement(QStringLiteral("roleName")).text(), QStringLiteral("C"));
    QCOMPARE(w->grid()->cell(2, 2), QStringLiteral("C"));
    // Clicking the blank row loads nothing.
    w->findChild<QSpinBox *>(QStringLiteral("bsSkinSpinEdit1"))->setValue(5);
    w->grid()->clickRow(3);
    QCOMPARE(w->findChild<QSpinBox *>(QStringLiteral("bsSkinSpinEdit1"))->value(), 5);
}

void TestRules::quickSettingTree()
{
    Opened o = open(QStringLiteral("role"), QStringLiteral("<Authentication/>"));
    QuickSettingTree *tree = static_cast<TeditRoleAuthFrm *>(o.editor.get())->quickSetting();
    QTreeWidget *tv = tree->tv();

    // Nothing matches: an empty tree, the bar at 0, and an apostrophe breaks nothing.
    tree->edtCheck()->setText(QStringLiteral("' or ''='"));
    tree->btnCheckClick();
    QCOMPARE(tv->topLevelItemCount(), 0);
    QCOMPARE(tree->pba()->value(), 0);
    tree->btnZKClick();
    tree->N1Click();
    QCOMPARE(o.section.childNodes().count(), 0);

    // Everything, in descending order of the departments.
    tree->edtCheck()->setText(QString());
    tree->btnCheckClick();
    QStringList depts =
        test::queryRows(&m_demo, QStringLiteral("select distinct DeptName from HR_Dept order by DeptName"));
    std::reverse(depts.begin(), depts.end());
    QStringList shown;
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        shown << tv->topLevelItem(i)->text(0);
    QCOMPARE(shown, depts);
    QCOMPARE(tv->currentItem(), tv->topLevelItem(0));
    QCOMPARE(tree->pba()->value(), 0);
    tree->btnZKClick();
    QVERIFY(tv->topLevelItem(0)->isExpanded());
    tree->btnGBClick();
    QVERIFY(!tv->topLevelItem(0)->isExpanded());

    // A name with an apostrophe finds its department, posts and employees; each level adds its subject.
    tree->edtCheck()->setText(QStringLiteral(" O'Brien "));
    tree->btnCheckClick();
    QCOMPARE(tv->topLevelItemCount(), 1);
    QTreeWidgetItem *dept = tv->topLevelItem(0);
    QCOMPARE(dept->childCount(), 1);
    QCOMPARE(dept->child(0)->childCount(), 1);
    QCOMPARE(dept->child(0)->child(0)->text(0), QStringLiteral("E0999-欧文"));
    o.editor->findChild<QCheckBox *>(QStringLiteral("chkCanView"))->setChecked(true);
    for (QTreeWidgetItem *node : {dept, dept->child(0), dept->child(0)->child(0)}) {
        tv->setCurrentItem(node);
        tree->N1()->trigger();
    }
    QCOMPARE(gridRows(o.editor->grid()),
             QStringList({"按部门|O'Brien部|×|√|×|本人|无权", "按岗位|O'Neil岗|×|√|×|本人|无权",
                          "按个人|欧文|×|√|×|本人|无权", "||||||"}));
    QCOMPARE(o.section.lastChildElement().firstChildElement(QStringLiteral("roleName")).text(),
             QStringLiteral("E0999"));
    QCOMPARE(o.editor->grid()->currentEntry(), 1);
}

void TestRules::keyMaps_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("action");
    const int ctrl = int(Qt::ControlModifier);
    const struct
    {
        const char *editor;
        int key;
        int modifiers;
        const char *action;
    } rows[] = {
        {"role", Qt::Key_A, ctrl, "add"},        {"role", Qt::Key_C, ctrl, "modify"},
        {"role", Qt::Key_W, ctrl, "delete"},     {"role", Qt::Key_D, ctrl, "nothing"},
        {"role", Qt::Key_Escape, 0, "close"},    {"role", Qt::Key_Return, 0, "search"},
        {"warning", Qt::Key_A, ctrl, "add"},     {"warning", Qt::Key_C, ctrl, "modify"},
        {"warning", Qt::Key_W, ctrl, "delete"},  {"warning", Qt::Key_D, ctrl, "nothing"},
        {"warning", Qt::Key_Escape, 0, "close"}, {"check", Qt::Key_A, ctrl, "add"},
        {"check", Qt::Key_D, ctrl, "close"},     {"check", Qt::Key_M, ctrl, "delete"},
        {"check", Qt::Key_C, ctrl, "nothing"},   {"check", Qt::Key_W, ctrl, "nothing"},
        {"check", Qt::Key_Escape, 0, "close"},   {"report", Qt::Key_A, ctrl, "add"},
        {"report", Qt::Key_D, ctrl, "delete"},   {"report", Qt::Key_C, ctrl, "nothing"},
        {"report", Qt::Key_W, ctrl, "nothing"},  {"report", Qt::Key_Escape, 0, "close"},
        {"report", Qt::Key_A, 0, "nothing"},
    };
    for (const auto &r : rows)
        QTest::addRow("%s: %s%s", r.editor, r.modifiers ? "Ctrl+" : "", qPrintable(QKeySequence(r.key).toString()))
            << r.editor << r.key << r.modifiers << r.action;
}

void TestRules::keyMaps()
{
    QFETCH(QString, editor);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, action);
    const QString name = sectionName(editor);
    const QString entry = editor == QLatin1String("warning")
                              ? QStringLiteral("<E><roleName>A</roleName><warningContext>a</warningContext></E>")
                              : QStringLiteral("<E><roleName>A</roleName></E>");
    Opened o = open(editor, QStringLiteral("<%1>%2%2</%1>").arg(name, entry));
    if (auto *context = o.editor->findChild<QLineEdit *>(QStringLiteral("edtWarningContext")))
        context->setText(QStringLiteral("a"));
    o.editor->pickers()->select(o.editor->pickers()->cmbDept(), m_person.dept);
    o.editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(o.editor.get()));
    QWidget *target = o.editor->grid();
    auto *tree =
        editor == QLatin1String("role") ? static_cast<TeditRoleAuthFrm *>(o.editor.get())->quickSetting() : nullptr;
    if (key == Qt::Key_Return)
        target = tree->edtCheck();
    target->setFocus();
    const QString before = xml(o.section);

    test::MessageRecorder messages;
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    VERIFY_MESSAGES(messages);

    const int count = o.section.childNodes().count();
    QString seen = QStringLiteral("nothing");
    if (!o.editor->isVisible())
        seen = QStringLiteral("close");
    else if (count == 3)
        seen = QStringLiteral("add");
    else if (count == 1)
        seen = QStringLiteral("delete");
    else if (xml(o.section) != before)
        seen = QStringLiteral("modify");
    else if (tree && tree->tv()->topLevelItemCount() > 0)
        seen = QStringLiteral("search");
    QCOMPARE(seen, action);
}

void TestRules::editOpensModallyAndFreesItself_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("addButton");
    QTest::newRow("role") << "role"
                          << "设置操作权限"
                          << "bsSkinSpeedButton1";
    QTest::newRow("warning") << "warning"
                             << "配置提醒、报警信息"
                             << "bsSkinSpeedButton1";
    QTest::newRow("check") << "check"
                           << "设置审批信息"
                           << "btnAdd";
    QTest::newRow("report") << "report"
                            << "设置访问权限"
                            << "bsSkinSpeedButton1";
}

void TestRules::editOpensModallyAndFreesItself()
{
    QFETCH(QString, editor);
    QFETCH(QString, caption);
    QFETCH(QString, addButton);
    QDomDocument doc;
    QVERIFY(doc.setContent(QStringLiteral("<WorkFlowModule><%1><E/></%1></WorkFlowModule>").arg(sectionName(editor))));
    QDomElement section = doc.documentElement().firstChildElement();
    const std::function<void(QWidget *, TDMFrm *, QDomElement)> edit =
        editor == QLatin1String("role")      ? TeditRoleAuthFrm::edit
        : editor == QLatin1String("warning") ? TeditWarningFrm::edit
        : editor == QLatin1String("check")   ? TeditCheckFrm::edit
                                             : TeditReportAuthFrm::edit;
    QPointer<QWidget> opened;
    auto driver = test::runModal([&](QWidget *w) {
        opened = w;
        QCOMPARE(w->windowTitle(), caption);
        // Refresh ran before showing: the empty entry is gone.
        QCOMPARE(section.childNodes().count(), 0);
        if (auto *context = w->findChild<QLineEdit *>(QStringLiteral("edtWarningContext")))
            context->setText(QStringLiteral("a"));
        w->findChild<QPushButton *>(addButton)->click();
        QTest::keyClick(w->findChild<SectionGrid *>(QStringLiteral("grid")), Qt::Key_Escape);
    });
    test::MessageRecorder messages;
    edit(nullptr, &m_demo, section);
    QVERIFY(driver->ran);
    QVERIFY(!driver->leftOpen);
    VERIFY_MESSAGES(messages);
    QCOMPARE(section.childNodes().count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(opened.isNull());
}

QTEST_MAIN(TestRules)
#include "tst_rules.moc"
