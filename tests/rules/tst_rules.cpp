/*
 * Drives the rule editor windows through their widgets and checks what their grids show and what
 * they write to the module document. initTestCase connects a demo SQLite catalogue with
 * organisation data and an empty one, and picks a demo employee whose post and department later
 * tests select by name. Most tests use open(), which hands one section of a fresh document to an
 * editor and refreshes it first. The undo tests go through RuleEditors with a DocumentWindow
 * owner, run the editor modally under test::runModal, and expect each change as one named step on
 * the owner's stack.
 */
#include "TestSupport.h"
#include "rules/QuickSettingTree.h"
#include "rules/RuleEditors.h"
#include "rules/editCheck.h"
#include "rules/editModelChildFields.h"
#include "rules/editModelFields.h"
#include "rules/editReportAuth.h"
#include "rules/editRoleAuth.h"
#include "rules/editWarning.h"
#include "store/DM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTextStream>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using namespace quorel;

namespace {
// Caption that every expected information message carries; MessageRecorder checks it along with
// the text.
const QString kNotice = QStringLiteral("提示");

// Which element each editor is handed, and the editor.
QString sectionName(const QString &editor)
{
    if (editor == QLatin1String("warning"))
        return QStringLiteral("Warning");
    if (editor == QLatin1String("check"))
        return QStringLiteral("Check");
    // Both "role" and "report" fall through to Authentication, as does any unknown name, so the
    // role and report editors are opened on the same section tag.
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
    // Any name not matched above, "report" included, gives the report-access editor.
    return std::make_unique<TeditReportAuthFrm>(dm);
}

QString xml(const QDomNode &node)
{
    QString s;
    QTextStream out(&s);
    // Indent -1 writes one line without added whitespace, so markup compares exactly against the
    // data strings and against earlier snapshots.
    node.save(out, -1);
    return s;
}

// Row 1 is the first entry and rowCount() is included, so the trailing blank row is part of the
// result: one role entry gives two strings, the second "||||||" for its seven empty cells.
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
    // All four are read from the demo catalogue in initTestCase; tests select pickers by these
    // texts and expect the number in roleName for a person.
    QString number, name, post, dept;
};

// A module window over one document. Restoring replaces the whole document, as the module
// editors do, so an element taken before an undo belongs to a document the window no longer holds.
class DocumentWindow : public ModuleEditor
{
public:
    // History is started only once m_doc holds the parsed text, and the undo tests compare against
    // documentText() read right after construction.
    explicit DocumentWindow(const QString &text)
    {
        m_doc.setContent(text);
        startHistory();
    }
    // No module file is read; the constructor already received the document.
    bool loadModule(const QString &) override { return true; }
    // One-line text, so the undo tests can compare whole documents as strings.
    QString documentText() const override { return m_doc.toString(-1); }
    void restoreDocument(const QString &text) override
    {
        QDomDocument doc;
        doc.setContent(text);
        // QDom handles are shared references, so this assignment points m_doc at the new tree
        // instead of copying into the old one.
        m_doc = doc;
    }
    // The element at a path of child names below the root; null when one is missing.
    QDomElement find(const QString &path) const
    {
        QDomElement e = m_doc.documentElement();
        // firstChildElement on a null element yields null, so once a level is missing every later
        // step stays null.
        for (const QString &name : path.split(u'/'))
            e = e.firstChildElement(name);
        return e;
    }
    // Returns a shared handle: changes made through it land in m_doc, which
    // sectionGoneClosesTheEditor uses to add a section before recording a step.
    QDomDocument document() const { return m_doc; }

private:
    QDomDocument m_doc;
};

// Each rule editor as a module window opens it: where its section lies, an entry of it ("%1" the
// department), and its buttons.
struct RuleCase
{
    // The editor's test name; ruleCase looks cases up by it.
    const char *editor;
    RuleKind kind;
    // Slash-separated child names below the root, used both to build the document and to find the
    // section again after each restore.
    const char *path;
    // May hold "%1", which documentFor fills with a department name.
    const char *entry;
    // Object names of the buttons perform() clicks; modify is nullptr for the report editor, which
    // has no modify button.
    const char *add, *modify, *remove;
};
// Role and report share Authentication but open different editors; the two mapping cases share
// path and entry and differ only in kind.
const RuleCase kRuleCases[] = {
    {"role", RuleKind::RoleAuth, "Authentication",
     "<Role-Auth><roleName>%1</roleName><roleType>2</roleType></Role-Auth>", "bsSkinSpeedButton1", "bsSkinSpeedButton2",
     "bsSkinSpeedButton3"},
    {"warning", RuleKind::Warning, "Warning",
     "<Role-Warning><roleName>%1</roleName><roleType>2</roleType><warningContext>a</warningContext></Role-Warning>",
     "bsSkinSpeedButton1", "bsSkinSpeedButton2", "bsSkinSpeedButton3"},
    {"check", RuleKind::Check, "Check", "<Check-Role><roleName>%1</roleName><roleType>2</roleType></Check-Role>",
     "btnAdd", "btnModiy", "btnDel"},
    {"report", RuleKind::ReportAuth, "Authentication",
     "<Role-Auth><roleName>%1</roleName><roleType>2</roleType></Role-Auth>", "bsSkinSpeedButton1", nullptr,
     "bsSkinSpeedButton3"},
    {"mapping", RuleKind::ModelFields, "Data-Field/ModelField-Mappings",
     "<Mapping><source>A</source><local>A</local><title>甲</title></Mapping>", "bsSkinSpeedButton5",
     "bsSkinSpeedButton6", "bsSkinSpeedButton7"},
    {"sub-table mapping", RuleKind::ModelChildFields, "Data-Field/ModelField-Mappings",
     "<Mapping><source>A</source><local>A</local><title>甲</title></Mapping>", "bsSkinSpeedButton5",
     "bsSkinSpeedButton6", "bsSkinSpeedButton7"},
};

const RuleCase &ruleCase(const QString &editor)
{
    for (const RuleCase &c : kRuleCases)
        if (editor == QLatin1String(c.editor))
            return c;
    // An unknown editor name ends the whole run, since qFatal does not return.
    qFatal("no such rule editor");
}

// A module document holding the case's section with one entry.
QString documentFor(const RuleCase &c, const QString &dept)
{
    QString inner = QString::fromUtf8(c.entry);
    // arg() runs only when a placeholder is present; Qt warns when arg() finds nothing to replace,
    // and the mapping entries have none.
    if (inner.contains(QLatin1String("%1")))
        inner = inner.arg(dept);
    const QStringList path = QString::fromLatin1(c.path).split(u'/');
    // Wraps from the innermost name outwards: for "Data-Field/ModelField-Mappings" the entry first
    // goes into ModelField-Mappings, then that into Data-Field, giving
    // <Data-Field><ModelField-Mappings>entry</ModelField-Mappings></Data-Field>.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        inner = QStringLiteral("<%1>%2</%1>").arg(*it, inner);
    return QStringLiteral("<WorkFlowModule>%1</WorkFlowModule>").arg(inner);
}

// Tells RuleEditors which static edit function opens each RuleKind, covering every kind listed in
// kRuleCases; the undo tests call it before rules.edit.
void registerRuleEditors(RuleEditors &rules)
{
    rules.registerEditor(RuleKind::RoleAuth, &TeditRoleAuthFrm::edit);
    rules.registerEditor(RuleKind::Warning, &TeditWarningFrm::edit);
    rules.registerEditor(RuleKind::Check, &TeditCheckFrm::edit);
    rules.registerEditor(RuleKind::ReportAuth, &TeditReportAuthFrm::edit);
    rules.registerEditor(RuleKind::ModelFields, &TeditModelFieldsFrm::edit);
    rules.registerEditor(RuleKind::ModelChildFields, &TeditModelChildFieldsFrm::edit);
}
} // namespace

// Slots without a _data partner run once; the others run once per row of their table.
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
    void blankRowChangesNothing_data();
    void blankRowChangesNothing();
    void staleSubjectsAreKept_data();
    void staleSubjectsAreKept();
    void warningTrimsOnModify();
    void checkDeleteClosesTheGap();
    void quickSettingTree();
    void quickSettingTreeStops_data();
    void quickSettingTreeStops();
    void keyMaps_data();
    void keyMaps();
    void editOpensModallyAndFreesItself_data();
    void editOpensModallyAndFreesItself();
    void stepsOnTheOwnersStack_data();
    void stepsOnTheOwnersStack();
    void undoInsideTheEditor_data();
    void undoInsideTheEditor();
    void sectionGoneClosesTheEditor();

private:
    // An editor opened on one section of a fresh document.
    struct Opened
    {
        // Kept alive with the editor, since the editor works on section, which belongs to doc.
        QDomDocument doc;
        QDomElement section;
        // Declared last, so it is destroyed before the document and section it edits.
        std::unique_ptr<TRuleEditorFrm> editor;
    };
    // demo selects the demo catalogue; false hands the editor the empty one.
    Opened open(const QString &editor, const QString &sectionXml, bool demo = true);
    // Does what the user does in the open rule editor `w` for `action`: "add dept", "add person",
    // "add from the tree" (a post), "modify" or "delete"; the entry modified or deleted is the first.
    void perform(QWidget *w, const RuleCase &c, const QString &action);

    // Holds the catalogue files for the whole run.
    test::ProgramDir m_dir;
    TDMFrm m_demo;
    TDMFrm m_empty; // no departments, posts or employees
    // Filled once in initTestCase and read by most tests.
    Person m_person;
};

void TestRules::initTestCase()
{
    // Both catalogues live in m_dir; the last argument chooses whether demo data is loaded, and
    // the empty catalogue gives the refusal cases no department to pick.
    QVERIFY(test::connectSqlite(&m_demo, m_dir.makeCatalogue(QStringLiteral("demo.db"), true)));
    QVERIFY(test::connectSqlite(&m_empty, m_dir.makeCatalogue(QStringLiteral("empty.db"), false)));
    // Names with an apostrophe, which the quick-setting tree must find as they are.
    QSqlQuery q(m_demo.database());
    // A doubled quote is SQL's escape for one quote, so each stored name contains a single
    // apostrophe.
    QVERIFY(q.exec(QStringLiteral("insert into HR_Dept values ('O''Brien部')")));
    QVERIFY(q.exec(QStringLiteral("insert into HR_Jobs values ('O''Neil岗', 'O''Brien部')")));
    QVERIFY(q.exec(QStringLiteral("insert into HR_Employees values ('E0999', '欧文', 'O''Neil岗')")));
    // Joins the employee to their post to get the department through the post's Job_Dept.
    const QStringList row = test::queryRows(
        &m_demo, QStringLiteral("select A.Number, A.Employee_Name, A.GWMC, B.Job_Dept from HR_Employees A join "
                                "HR_Jobs B on A.GWMC = B.JobName where A.Number = 'E0007'"));
    // Exactly one row is required; the row's cells come joined with '|', which the next lines
    // split.
    QCOMPARE(row.size(), 1);
    const QStringList p = row.first().split(u'|');
    // Order of the select: number, name, post, department.
    m_person = {p[0], p[1], p[2], p[3]};
}

TestRules::Opened TestRules::open(const QString &editor, const QString &sectionXml, bool demo)
{
    Opened o;
    const QString text = QStringLiteral("<WorkFlowModule>%1</WorkFlowModule>").arg(sectionXml);
    // A fixture that does not parse stops the run at once instead of testing an empty document.
    if (!o.doc.setContent(text))
        qFatal("bad fixture");
    // The section is the root child named for the editor; a missing one gives a null element.
    o.section = o.doc.documentElement().firstChildElement(sectionName(editor));
    o.editor = makeEditor(editor, demo ? &m_demo : &m_empty);
    // SetNode comes before Refresh, so Refresh works on the section; the opening tests expect
    // Refresh to complete or drop entries in the document itself.
    o.editor->SetNode(o.section);
    o.editor->Refresh();
    return o;
}

void TestRules::pickersCascade()
{
    // An empty section, so only the pickers are exercised.
    Opened o = open(QStringLiteral("report"), QStringLiteral("<Authentication/>"));
    SubjectPickers *p = o.editor->pickers();
    // Current text of the department, post and employee pickers, joined with '|'.
    auto shown = [p] {
        return QStringList({p->cmbDept()->currentText(), p->cmbRoleName()->currentText(), p->cmbEmp()->currentText()})
            .join(u'|');
    };
    // At creation the first department is selected, with "无" as post and as employee.
    QCOMPARE(shown(), QStringLiteral("%1|无|无").arg(p->cmbDept()->itemText(0)));
    // With no post chosen the employee list holds only "无".
    QCOMPARE(p->employeeNumbers(), QStringList{QStringLiteral("无")});
    // A department alone resolves to type 2 with that department's name.
    QCOMPARE(p->resolve(), (Subject{QStringLiteral("2"), p->cmbDept()->itemText(0)}));

    // Choosing department then post loads that post's employees; the combo and the number list
    // must be the same length.
    p->select(p->cmbDept(), m_person.dept);
    p->select(p->cmbRoleName(), m_person.post);
    QCOMPARE(p->cmbEmp()->count(), p->employeeNumbers().size());
    QVERIFY(p->employeeNumbers().contains(m_person.number));
    p->select(p->cmbEmp(), m_person.name);
    // Choosing the employee by name resolves to type 3 with the employee number, not the name.
    QCOMPARE(p->resolve(), (Subject{QStringLiteral("3"), m_person.number}));

    // Selecting what is already shown reloads nothing below it.
    p->select(p->cmbDept(), m_person.dept);
    QCOMPARE(shown(), QStringLiteral("%1|%2|%3").arg(m_person.dept, m_person.post, m_person.name));

    // A missing item: no selection, the text stays, nothing below reloads; the post still counts.
    p->select(p->cmbEmp(), QStringLiteral("无"));
    p->select(p->cmbRoleName(), QStringLiteral("不存在的岗位"));
    // An unknown text leaves no item selected, but the previous post text remains shown.
    QCOMPARE(p->cmbRoleName()->currentIndex(), -1);
    QCOMPARE(shown(), QStringLiteral("%1|%2|无").arg(m_person.dept, m_person.post));
    // With no employee picked, resolve falls back to the post text still shown, as type 1.
    QCOMPARE(p->resolve(), (Subject{QStringLiteral("1"), m_person.post}));
}

// Columns: the editor, the section as stored, the section expected after opening (a null string
// skips that check), the grid rows, and the entry current after opening, 0 when there is none.
void TestRules::opening_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("current");

    // The role grid has seven columns, so a blank row joins to six bars.
    QTest::newRow("role: empty section shows only the blank row") << "role"
                                                                  << "<Authentication/>"
                                                                  << "<Authentication/>" << QStringList{"||||||"} << 0;
    // The childless entry is removed; roleType and three false rights follow the stored roleName,
    // and the first entry becomes current.
    QTest::newRow("role: an empty entry is removed, a missing value appended in reading order")
        << "role"
        << "<Authentication><Role-Auth/><Role-Auth><roleName>会计</roleName></Role-Auth></Authentication>"
        << "<Authentication><Role-Auth><roleName>会计</roleName><roleType>1</roleType><canAdd>false</canAdd>"
           "<canView>false</canView><canModify>false</canModify></Role-Auth></Authentication>"
        << QStringList{"按岗位|会计|×|×|×|无权|无权", "||||||"} << 1;
    // roleType 9 is shown as a post; canView "true" with viewType 7 shows the 本人 range, and
    // canModify "TRUE" is checked but shows no range. Nothing is appended, since all rights are
    // present.
    QTest::newRow("role: odd type and range, a right in capitals has no range")
        << "role"
        << "<Authentication><Role-Auth><roleName>X</roleName><roleType>9</roleType><canAdd>TRUE</canAdd>"
           "<canView>true</canView><canModify>TRUE</canModify><viewType>7</viewType></Role-Auth></Authentication>"
        << "<Authentication><Role-Auth><roleName>X</roleName><roleType>9</roleType><canAdd>TRUE</canAdd>"
           "<canView>true</canView><canModify>TRUE</canModify><viewType>7</viewType></Role-Auth></Authentication>"
        << QStringList{"按岗位|X|√|√|√|本人|无权", "||||||"} << 1;
    // opening() replaces the token PERSON with m_person.name, whose number E0007 initTestCase
    // chose; E9999 has no row and shows "#". No markup is compared.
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
    // Posts and departments with no catalogue row show "#" as a departed person does; a post that
    // exists shows its name.
    QTest::newRow("role: a post or department no longer in the tables is marked as a departed person is")
        << "role"
        << "<Authentication><Role-Auth><roleName>撤销岗位</roleName><roleType>1</roleType><canAdd>true</canAdd>"
           "<canView>false</canView><canModify>false</canModify></Role-Auth><Role-Auth><roleName>撤销部门</roleName>"
           "<roleType>2</roleType><canAdd>false</canAdd><canView>false</canView><canModify>false</canModify>"
           "</Role-Auth><Role-Auth><roleName>会计</roleName><roleType>1</roleType><canAdd>false</canAdd><canView>"
           "false</canView><canModify>false</canModify></Role-Auth></Authentication>"
        << QString()
        << QStringList{"按岗位|#|√|×|×|无权|无权", "按部门|#|×|×|×|无权|无权", "按岗位|会计|×|×|×|无权|无权", "||||||"}
        << 1;
    // Only grade is missing and is appended last; warningType "x" is no number and shows the first
    // event label.
    QTest::newRow("warning: missing grade is appended, an event that is no number is the first")
        << "warning"
        << "<Warning><Role-Warning><roleName>会计</roleName><roleType>1</roleType><warningType>x</warningType>"
           "<warningContext>请处理</warningContext><sMobileEnable>1</sMobileEnable></Role-Warning></Warning>"
        << "<Warning><Role-Warning><roleName>会计</roleName><roleType>1</roleType><warningType>x</warningType>"
           "<warningContext>请处理</warningContext><sMobileEnable>1</sMobileEnable><grade>1</grade>"
           "</Role-Warning></Warning>"
        << QStringList{"会计|请处理|添加完成|提醒|启用", "||||"} << 1;
    // An entry with only text gets roleType before roleName, then warningContext, warningType,
    // grade and sMobileEnable; "#" shows in the name and text columns.
    QTest::newRow("warning: an entry of text only is completed in reading order")
        << "warning"
        << "<Warning><Role-Warning>x</Role-Warning></Warning>"
        << "<Warning><Role-Warning>x<roleType>1</roleType><roleName>#</roleName><warningContext>#</warningContext>"
           "<warningType>1</warningType><grade>1</grade><sMobileEnable>0</sMobileEnable></Role-Warning></Warning>"
        << QStringList{"#|#|添加完成|提醒|不启用", "||||"} << 1;
    // Only limitTime is appended, as 60; checkType "z" shows the first type label and
    // cMobileEnable "y" shows as off. The check grid has five columns.
    QTest::newRow("check: missing limit is 60, odd codes read as the first, SMS not a number is off")
        << "check"
        << "<Check><Check-Role><roleName>E0007</roleName><roleType>3</roleType><checkType>z</checkType>"
           "<cMobileEnable>y</cMobileEnable></Check-Role></Check>"
        << "<Check><Check-Role><roleName>E0007</roleName><roleType>3</roleType><checkType>z</checkType>"
           "<cMobileEnable>y</cMobileEnable><limitTime>60</limitTime></Check-Role></Check>"
        << QStringList{"按个人|固定岗位|PERSON|60|不启用", "||||"} << 1;
    // roleType "q" is no number and shows as a post; roleName "#", checkType 1, limitTime 60 and
    // cMobileEnable 0 are appended.
    QTest::newRow("check: type that is no number shows as a post")
        << "check"
        << "<Check><Check-Role><roleType>q</roleType></Check-Role></Check>"
        << "<Check><Check-Role><roleType>q</roleType><roleName>#</roleName><checkType>1</checkType>"
           "<limitTime>60</limitTime><cMobileEnable>0</cMobileEnable></Check-Role></Check>"
        << QStringList{"按岗位|固定岗位|#|60|不启用", "||||"} << 1;
    // The report grid has one column, so its blank row joins to an empty string; the childless
    // entry is removed, while the rights the grid does not show stay in the markup.
    QTest::newRow("report: an entry with rights is shown by name and kept whole")
        << "report"
        << "<Authentication><Role-Auth><roleName>E0007</roleName><roleType>3</roleType><canAdd>true</canAdd>"
           "<canView>true</canView><canModify>false</canModify><viewType>2</viewType><modifyType>1</modifyType>"
           "</Role-Auth><Role-Auth/></Authentication>"
        << "<Authentication><Role-Auth><roleName>E0007</roleName><roleType>3</roleType><canAdd>true</canAdd>"
           "<canView>true</canView><canModify>false</canModify><viewType>2</viewType><modifyType>1</modifyType>"
           "</Role-Auth></Authentication>"
        << QStringList{"PERSON", ""} << 1;
    // Names with no catalogue row show "#" while the stored names remain untouched in the markup.
    QTest::newRow("report: departments and posts gone are marked, the names stay in the document")
        << "report"
        << "<Authentication><Role-Auth><roleName>撤销部门</roleName><roleType>2</roleType></Role-Auth><Role-Auth>"
           "<roleName>财务部</roleName><roleType>2</roleType></Role-Auth><Role-Auth><roleName>撤销岗位</roleName>"
           "<roleType>1</roleType></Role-Auth></Authentication>"
        << "<Authentication><Role-Auth><roleName>撤销部门</roleName><roleType>2</roleType></Role-Auth><Role-Auth>"
           "<roleName>财务部</roleName><roleType>2</roleType></Role-Auth><Role-Auth><roleName>撤销岗位</roleName>"
           "<roleType>1</roleType></Role-Auth></Authentication>"
        << QStringList{"#", "财务部", "#", ""} << 1;
}

void TestRules::opening()
{
    QFETCH(QString, editor);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, rows);
    QFETCH(int, current);
    Opened o = open(editor, before);
    // Replaces the token PERSON in the expected rows with the name read from the catalogue.
    rows.replaceInStrings(QStringLiteral("PERSON"), m_person.name);
    QCOMPARE(gridRows(o.editor->grid()), rows);
    QCOMPARE(o.editor->grid()->currentEntry(), current);
    // isNull, not isEmpty: rows pass QString() to skip the check, while every expected markup
    // string is non-empty.
    if (!after.isNull())
        QCOMPARE(xml(o.section), after);
    // Opening again changes nothing more.
    const QString once = xml(o.section);
    // A second Refresh on the already completed section must leave the markup as the first one
    // left it.
    o.editor->Refresh();
    QCOMPARE(xml(o.section), once);
}

// Each of the four subject editors gets three rows: department only (type 2), post without
// employee (type 1), and employee (type 3).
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
    // The post is chosen for both post and person rows; the employee only for person rows.
    if (picked != QLatin1String("dept"))
        p->select(p->cmbRoleName(), m_person.post);
    if (picked == QLatin1String("person"))
        p->select(p->cmbEmp(), m_person.name);
    // Only the warning editor has this field, and it refuses to add without text; findChild
    // returns null for the others.
    if (auto *context = o.editor->findChild<QLineEdit *>(QStringLiteral("edtWarningContext")))
        context->setText(QStringLiteral("请处理"));
    // The roleName expected in the document: department name, post name, or for a person the
    // employee number.
    const QString name = type == QLatin1String("2")   ? m_person.dept
                         : type == QLatin1String("1") ? m_person.post
                                                      : m_person.number;

    // The same subject twice makes two entries.
    test::MessageRecorder messages;
    // The check editor's add slot is btnAddClick; the others use bsSkinSpeedButton1Click.
    for (int i = 0; i < 2; ++i)
        QMetaObject::invokeMethod(o.editor.get(),
                                  editor == QLatin1String("check") ? "btnAddClick" : "bsSkinSpeedButton1Click");
    // No message may appear for either add.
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
    // Two entries plus the trailing blank row.
    QCOMPARE(o.editor->grid()->rowCount(), 3);
    // The name column is 1 for role, 2 for check and 0 for warning and report; for a person the
    // grid shows the name while the document holds the number.
    QCOMPARE(o.editor->grid()->cell(1, editor == QLatin1String("role")    ? 1
                                       : editor == QLatin1String("check") ? 2
                                                                          : 0),
             type == QLatin1String("3") ? m_person.name : name);
}

// Columns: editor, whether the demo catalogue is used, the slot to invoke, the expected notice
// (empty for none), and the number of section children afterwards.
void TestRules::refusals_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<int>("entriesAfter");

    // With the empty catalogue there is no department to pick, so add is refused and the single
    // starting entry remains.
    QTest::newRow("role: add with no department") << "role" << false << "bsSkinSpeedButton1Click"
                                                  << "必须选择岗位" << 1;
    // Rows with no message and 0 entries afterwards start from an empty section, as refusals()
    // derives from these two columns.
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
    // The warning editor names the rule when the blank row is current at modify time; refusals()
    // clicks row 2 first for this case.
    QTest::newRow("warning: modify after clicking the blank row") << "warning" << true << "bsSkinSpeedButton2Click"
                                                                  << "空行不能修改，只能添加" << 1;
    QTest::newRow("check: a fixed post needs a department") << "check" << false << "btnAddClick"
                                                            << "必须选择岗位" << 1;
    // directSuperior is no slot: refusals() turns it into choosing check type index 1, the direct
    // superior, then btnAddClick, which must succeed without a department.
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
    // none marks the silent modify and delete rows, which start with no entry at all.
    const bool none = message.isEmpty() && entriesAfter == 0;
    // Warning entries need text, so they get a warningContext; the other editors get a generic E
    // element holding only roleName.
    Opened o = open(editor, QStringLiteral("<%1>%2</%1>").arg(sectionName(editor), none ? QString() : entry), demo);
    const QString before = xml(o.section);

    // Makes the blank row current with text already typed, so only the blank-row rule can refuse
    // the modify.
    if (slot == QLatin1String("bsSkinSpeedButton2Click") && editor == QLatin1String("warning")) {
        o.editor->findChild<QLineEdit *>(QStringLiteral("edtWarningContext"))->setText(QStringLiteral("b"));
        o.editor->grid()->clickRow(2);
    }
    if (slot == QLatin1String("directSuperior")) {
        // Index 1 of cmbCheckType is the direct-superior type; after choosing it the ordinary add
        // slot is invoked.
        o.editor->findChild<QComboBox *>(QStringLiteral("cmbCheckType"))->setCurrentIndex(1);
        slot = QStringLiteral("btnAddClick");
    }
    test::MessageRecorder messages;
    if (!message.isEmpty())
        messages.expect(kNotice, message, MsgOk, MsgIcon::Information);
    // invokeMethod by name finds only declared slots; QVERIFY fails if the name is unknown.
    QVERIFY(QMetaObject::invokeMethod(o.editor.get(), slot.toLatin1().constData()));
    VERIFY_MESSAGES(messages);
    QCOMPARE(o.section.childNodes().count(), entriesAfter);
    // Where no entry was added the markup must be unchanged; none lowers the bound to 0 because
    // those rows start empty.
    if (entriesAfter <= (none ? 0 : 1))
        QCOMPARE(xml(o.section), before);
}

// Columns: editor, section markup, the three picker texts expected after clicking row 1, and a
// '|'-joined summary of the editor's other controls.
void TestRules::clickLoadsTheEntry_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("pickers"); // department|post|employee
    QTest::addColumn<QString>("controls");

    // canAdd "TRUE" loads as checked, canView "true" as checked with viewType 3, and canModify
    // false leaves the modify range box disabled but still set from modifyType 4.
    const QString rights = QStringLiteral("<canAdd>TRUE</canAdd><canView>true</canView><canModify>false</canModify>"
                                          "<viewType>3</viewType><modifyType>4</modifyType>");
    // Clicking a person's entry sets the department and post the employee belongs to, then the
    // employee.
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
    // No rights stored: all three boxes load unchecked and both range boxes show 本人.
    QTest::newRow("role: a department, a missing right counts as false")
        << "role"
        << "<Authentication><Role-Auth><roleName>DEPT</roleName><roleType>2</roleType></Role-Auth>"
           "</Authentication>"
        << "DEPT|无|无"
        << "-|-:本人|-:本人";
    // warningType 3, grade 2 and sMobileEnable 1 load into their combos and the SMS box.
    QTest::newRow("warning: text, event, grade and SMS come from the row")
        << "warning"
        << "<Warning><Role-Warning><roleName>POST</roleName><roleType>1</roleType><warningType>3</warningType>"
           "<grade>2</grade><warningContext>超时</warningContext><sMobileEnable>1</sMobileEnable></Role-Warning>"
           "</Warning>"
        << "DEPT|POST|无"
        << "超时|信息删除|报警|sms";
    // checkType "x" cannot be read, so cmbCheckType keeps the index set before the click while the
    // limit and SMS still load.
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
    // Replaces the tokens DEPT, POST and PERSON with m_person's department, post and name.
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

    // Clicking the entry's row loads it into the pickers and the other controls.
    o.editor->grid()->clickRow(1);
    QCOMPARE(QStringList({p->cmbDept()->currentText(), p->cmbRoleName()->currentText(), p->cmbEmp()->currentText()})
                 .join(u'|'),
             fill(pickers));
    // The employee list is that of the loaded post.
    QCOMPARE(p->employeeNumbers().size(), p->cmbEmp()->count());
    // Even a post or department entry leaves an employee item selected, the "无" item.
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
        // A range box is enabled exactly when its right is checked.
        QCOMPARE(box("cmbViewType")->isEnabled(), chk("chkCanView")->isChecked());
        QCOMPARE(box("cmbModifyType")->isEnabled(), chk("chkCanModify")->isChecked());
    } else if (editor == QLatin1String("warning")) {
        state << o.editor->findChild<QLineEdit *>(QStringLiteral("edtWarningContext"))->text()
              << box("cmbWarningType")->currentText() << box("cmbGrade")->currentText()
              << (chk("chcMobileE")->isChecked() ? "sms" : "-");
    } else {
        // checkType is the combo captured before the click; only the check editor reaches this
        // branch.
        state << checkType->currentText()
              << QString::number(o.editor->findChild<QSpinBox *>(QStringLiteral("bsSkinSpinEdit1"))->value())
              << (chk("chcMobile")->isChecked() ? "sms" : "-");
    }
    QCOMPARE(state.join(u'|'), controls);
}

// Three role entries with names only, so opening completes them and the grid shows three rows plus
// the blank one.
void TestRules::roleHighlighting()
{
    Opened o = open(QStringLiteral("role"),
                    QStringLiteral("<Authentication><Role-Auth><roleName>会计</roleName></Role-Auth><Role-Auth>"
                                   "<roleName>出纳</roleName></Role-Auth><Role-Auth><roleName>总经理</roleName>"
                                   "</Role-Auth></Authentication>"));
    auto *w = static_cast<TeditRoleAuthFrm *>(o.editor.get());
    SectionGrid *grid = w->grid();
    // Converts the first selected model row (0-based) to the 1-based grid row; with no selection
    // the invalid index gives row -1, so 0.
    auto selected = [grid] { return grid->selectionModel()->selectedRows().value(0).row() + 1; };

    // Adding highlights the new entry and makes it current.
    w->pickers()->select(w->pickers()->cmbDept(), m_person.dept);
    // Adds the department as entry 4, which becomes current and selected.
    w->bsSkinSpeedButton1Click();
    QCOMPARE(grid->currentEntry(), 4);
    QCOMPARE(selected(), 4);

    // Modifying keeps the row clicked last.
    grid->clickRow(2);
    w->findChild<QCheckBox *>(QStringLiteral("chkCanAdd"))->setChecked(true);
    // Modify writes to row 2, the row clicked last, and leaves row 1 as it was.
    w->bsSkinSpeedButton2Click();
    QCOMPARE(grid->currentEntry(), 2);
    QCOMPARE(selected(), 2);
    QCOMPARE(grid->cell(2, 2), QStringLiteral("√"));
    QCOMPARE(grid->cell(1, 1), QStringLiteral("会计"));

    // The highlighted blank row holds no entry: deleting removes nothing.
    grid->clickRow(5);
    QCOMPARE(selected(), 5);
    QCOMPARE(grid->currentEntry(), 0);
    w->bsSkinSpeedButton3Click();
    // Delete with the blank row current removes nothing.
    QCOMPARE(grid->entryCount(), 4);
    // Deleting the clicked entry keeps the highlight on its row, now the next entry.
    grid->clickRow(2);
    w->bsSkinSpeedButton3Click();
    // The second entry is gone; the old third entry now sits at row 2 and remains current and
    // selected.
    QCOMPARE(gridRows(grid).mid(0, 3).join(u','),
             QStringLiteral("按岗位|会计|×|×|×|无权|无权,按岗位|总经理|×|×|×|无权|无权,按部门|%1|×|×|×|无权|无权")
                 .arg(m_person.dept));
    QCOMPARE(grid->currentEntry(), 2);
    QCOMPARE(selected(), 2);
}

// Columns: editor, a button caption or key sequence, and the notice expected; only the warning
// editor's modify, by button or Ctrl+C, names the blank-row rule, the rest stay silent.
void TestRules::blankRowChangesNothing_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("press"); // a button's caption or a key
    QTest::addColumn<QString>("message");
    const QString blank = QStringLiteral("空行不能修改，只能添加");
    // For each editor, the button captions and key sequences pressed on the blank row.
    const struct
    {
        const char *editor;
        QStringList presses;
    } editors[] = {
        {"role", {"删除", "修改", "Ctrl+W", "Ctrl+C"}},
        {"warning", {"删除", "修改", "Ctrl+W", "Ctrl+C"}},
        {"check", {"删除", "修改", "Ctrl+M"}},
        {"report", {"删除", "Ctrl+D"}},
        {"mapping", {"删除", "修改", "Ctrl+D", "Ctrl+M"}},
        {"child mapping", {"删除", "修改", "Ctrl+D", "Ctrl+M"}},
    };
    for (const auto &e : editors)
        for (const QString &press : e.presses) {
            const bool modify = press == QStringLiteral("修改") || press == QLatin1String("Ctrl+C");
            QTest::addRow("%s: %s", e.editor, qPrintable(press))
                << e.editor << press << (modify && e.editor == QLatin1String("warning") ? blank : QString());
        }
}

void TestRules::blankRowChangesNothing()
{
    QFETCH(QString, editor);
    QFETCH(QString, press);
    QFETCH(QString, message);
    // Two complete entries; the first is loaded into the controls before the blank row is clicked,
    // so a modify or delete that went to it would show.
    const bool mapping = editor.endsWith(QLatin1String("mapping"));
    QString entries;
    for (const char *name : {"会计", "出纳"}) {
        if (mapping)
            entries += QStringLiteral("<Mapping><source>S</source><local>L</local><title>%1</title><url/><modulename/>"
                                      "<posttext/><poptext/></Mapping>")
                           .arg(QString::fromUtf8(name));
        else if (editor == QLatin1String("warning"))
            entries += QStringLiteral("<Role-Warning><roleName>%1</roleName><roleType>1</roleType><warningType>1"
                                      "</warningType><grade>1</grade><warningContext>a</warningContext>"
                                      "<sMobileEnable>0</sMobileEnable></Role-Warning>")
                           .arg(QString::fromUtf8(name));
        else
            entries += QStringLiteral("<E><roleName>%1</roleName><roleType>1</roleType><canAdd>true</canAdd><canView>"
                                      "false</canView><canModify>false</canModify><checkType>1</checkType>"
                                      "<limitTime>60</limitTime><cMobileEnable>0</cMobileEnable></E>")
                           .arg(QString::fromUtf8(name));
    }
    // Stays empty for mapping editors, which are not built through open().
    Opened o;
    std::unique_ptr<TeditModelFieldsFrm> mapper;
    QWidget *w = nullptr;
    QDomElement section;
    if (mapping) {
        QVERIFY(o.doc.setContent(
            QStringLiteral("<Data-Field><ModelField-Mappings>%1</ModelField-Mappings></Data-Field>").arg(entries)));
        section = o.doc.documentElement().firstChildElement();
        // Both mapping editors are held through the same pointer type; the child-field editor is
        // built only for "child mapping".
        mapper.reset(editor == QLatin1String("mapping") ? new TeditModelFieldsFrm : new TeditModelChildFieldsFrm);
        mapper->SetNode(section);
        mapper->Refresh();
        w = mapper.get();
    } else {
        o = open(editor, QStringLiteral("<%1>%2</%1>").arg(sectionName(editor), entries));
        section = o.section;
        w = o.editor.get();
    }
    auto *grid = w->findChild<SectionGrid *>(QStringLiteral("grid"));
    // Shown and exposed so the mouse clicks reach the grid's viewport.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // n is the 1-based grid row; the model row is n - 1, clicked at the centre of its first cell.
    const auto click = [grid](int n) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(n - 1, 0)).center());
    };
    click(1);
    QCOMPARE(grid->currentEntry(), 1);
    // Row 3 is the blank row after the two entries.
    click(3);
    // What is highlighted is what is current: the blank row, so no entry.
    QCOMPARE(grid->selectionModel()->selectedRows().value(0).row(), 2);
    QCOMPARE(grid->currentEntry(), 0);
    const QString before = xml(section);
    const QStringList rows = gridRows(grid);

    test::MessageRecorder messages;
    if (!message.isEmpty())
        messages.expect(kNotice, message, MsgOk, MsgIcon::Information);
    if (press.startsWith(QLatin1String("Ctrl+"))) {
        // QKeySequence parses strings like "Ctrl+W"; its first combination gives the key and
        // modifiers sent to the grid.
        const QKeyCombination key = QKeySequence(press)[0];
        QTest::keyClick(grid, key.key(), key.keyboardModifiers());
    } else {
        QPushButton *button = nullptr;
        // Looks up the button by its visible caption, not its object name.
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == press)
                button = b;
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    VERIFY_MESSAGES(messages);
    // Neither the document nor the grid may change, and the editor stays open.
    QCOMPARE(xml(section), before);
    QCOMPARE(gridRows(grid), rows);
    QVERIFY(w->isVisible());
}

// Columns: editor, the stored subject as roleName|roleType, the change made before modify, the
// subject expected afterwards, and one changed element with its expected text.
void TestRules::staleSubjectsAreKept_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("subject"); // roleName|roleType stored
    QTest::addColumn<QString>("change");  // what the user changes before "修改"
    QTest::addColumn<QString>("written"); // roleName|roleType afterwards
    QTest::addColumn<QString>("child");   // the changed value's element and text
    QTest::addColumn<QString>("value");

    QTest::newRow("role: a departed person keeps their number, the right given is written") << "role"
                                                                                            << "E9999|3"
                                                                                            << "rights"
                                                                                            << "E9999|3"
                                                                                            << "canAdd"
                                                                                            << "true";
    QTest::newRow("role: a post no longer there keeps its name") << "role"
                                                                 << "撤销岗位|1"
                                                                 << "rights"
                                                                 << "撤销岗位|1"
                                                                 << "canAdd"
                                                                 << "true";
    QTest::newRow("role: a department no longer there keeps its name") << "role"
                                                                       << "撤销部门|2"
                                                                       << "rights"
                                                                       << "撤销部门|2"
                                                                       << "canAdd"
                                                                       << "true";
    QTest::newRow("role: a subject still there is written as it was") << "role"
                                                                      << "会计|1"
                                                                      << "rights"
                                                                      << "会计|1"
                                                                      << "canAdd"
                                                                      << "true";
    // Picking a department after loading a departed person's entry writes that department with
    // type 2; canAdd is not touched, so it stays false.
    QTest::newRow("role: a department picked after loading replaces the subject") << "role"
                                                                                  << "E9999|3"
                                                                                  << "dept"
                                                                                  << "DEPT|2"
                                                                                  << "canAdd"
                                                                                  << "false";
    QTest::newRow("warning: a post no longer there keeps its name, the new text is written") << "warning"
                                                                                             << "撤销岗位|1"
                                                                                             << "context"
                                                                                             << "撤销岗位|1"
                                                                                             << "warningContext"
                                                                                             << "新内容";
    QTest::newRow("check: a departed person keeps their number, the new limit is written") << "check"
                                                                                           << "E9999|3"
                                                                                           << "limit"
                                                                                           << "E9999|3"
                                                                                           << "limitTime"
                                                                                           << "15";
    // A post picked after loading replaces the department subject; limitTime is untouched and
    // stays 60.
    QTest::newRow("check: a post picked after loading replaces the subject") << "check"
                                                                             << "撤销部门|2"
                                                                             << "post"
                                                                             << "POST|1"
                                                                             << "limitTime"
                                                                             << "60";
}

void TestRules::staleSubjectsAreKept()
{
    QFETCH(QString, editor);
    QFETCH(QString, subject);
    QFETCH(QString, change);
    QFETCH(QString, written);
    QFETCH(QString, child);
    QFETCH(QString, value);
    // DEPT and POST in the expected subject become m_person's department and post.
    written.replace(QStringLiteral("DEPT"), m_person.dept).replace(QStringLiteral("POST"), m_person.post);
    const QStringList s = subject.split(u'|');
    // One element carrying every field any of the three editors reads, so each of them opens it
    // complete.
    const auto entry = [&](const QString &name, const QString &type) {
        return QStringLiteral("<E><roleName>%1</roleName><roleType>%2</roleType><canAdd>false</canAdd><canView>false"
                              "</canView><canModify>false</canModify><warningType>1</warningType><grade>1</grade>"
                              "<warningContext>旧内容</warningContext><sMobileEnable>0</sMobileEnable><checkType>1"
                              "</checkType><limitTime>60</limitTime><cMobileEnable>0</cMobileEnable></E>")
            .arg(name, type);
    };
    // The entry after another, so that its position matters too.
    Opened o = open(
        editor, QStringLiteral("<%1>%2%3</%1>")
                    .arg(sectionName(editor), entry(QStringLiteral("出纳"), QStringLiteral("1")), entry(s[0], s[1])));
    // Snapshot of the first entry, which the modify of row 2 must not touch.
    const QString first = xml(o.section.firstChild());
    const int nameColumn = editor == QLatin1String("role") ? 1 : editor == QLatin1String("check") ? 2 : 0;
    // Names starting with 撤销 and E9999 have no catalogue row; only those should show "#" in the
    // name column.
    const bool gone = s[0].startsWith(QStringLiteral("撤销")) || s[0] == QLatin1String("E9999");
    QCOMPARE(o.editor->grid()->cell(2, nameColumn) == QLatin1String("#"), gone);

    o.editor->grid()->clickRow(2);
    SubjectPickers *p = o.editor->pickers();
    // Each change touches one control; the pickers change only in the dept and post rows.
    if (change == QLatin1String("rights"))
        o.editor->findChild<QCheckBox *>(QStringLiteral("chkCanAdd"))->setChecked(true);
    else if (change == QLatin1String("context"))
        o.editor->findChild<QLineEdit *>(QStringLiteral("edtWarningContext"))->setText(QStringLiteral("新内容"));
    else if (change == QLatin1String("limit"))
        o.editor->findChild<QSpinBox *>(QStringLiteral("bsSkinSpinEdit1"))->setValue(15);
    else if (change == QLatin1String("dept"))
        p->select(p->cmbDept(), m_person.dept);
    else if (change == QLatin1String("post")) {
        p->select(p->cmbDept(), m_person.dept);
        p->select(p->cmbRoleName(), m_person.post);
    }
    test::MessageRecorder messages;
    QVERIFY(QMetaObject::invokeMethod(o.editor.get(),
                                      editor == QLatin1String("check") ? "btnModiyClick" : "bsSkinSpeedButton2Click"));
    VERIFY_MESSAGES(messages);
    // The second entry, the one modified.
    const QDomElement e = o.section.childNodes().at(1).toElement();
    QCOMPARE(QStringLiteral("%1|%2").arg(e.firstChildElement(QStringLiteral("roleName")).text(),
                                         e.firstChildElement(QStringLiteral("roleType")).text()),
             written);
    QCOMPARE(e.firstChildElement(child).text(), value);
    QCOMPARE(xml(o.section.firstChild()), first);
    // Modify neither adds nor removes entries.
    QCOMPARE(o.section.childNodes().count(), 2);
}

// Two warnings; text with leading spaces is typed once, then used for an add and a modify.
void TestRules::warningTrimsOnModify()
{
    Opened o = open(QStringLiteral("warning"),
                    QStringLiteral("<Warning><Role-Warning><roleName>A</roleName><warningContext>a</warningContext>"
                                   "</Role-Warning><Role-Warning><roleName>B</roleName><warningContext>b"
                                   "</warningContext></Role-Warning></Warning>"));
    auto *w = static_cast<TeditWarningFrm *>(o.editor.get());
    w->findChild<QLineEdit *>(QStringLiteral("edtWarningContext"))->setText(QStringLiteral("  请审批"));
    test::MessageRecorder messages;
    // Add appends a third entry holding the text as typed, spaces included.
    w->bsSkinSpeedButton1Click();
    // Right after opening, before any click, modify changes the first rule.
    w->bsSkinSpeedButton2Click();
    VERIFY_MESSAGES(messages);
    const QDomNodeList rules = o.section.childNodes();
    QCOMPARE(rules.count(), 3);
    // The modified first rule holds the text without the leading spaces, while the added third
    // keeps them; the second is untouched.
    QCOMPARE(rules.at(0).firstChildElement(QStringLiteral("warningContext")).text(), QStringLiteral("请审批"));
    QCOMPARE(rules.at(1).firstChildElement(QStringLiteral("roleName")).text(), QStringLiteral("B"));
    QCOMPARE(rules.at(2).firstChildElement(QStringLiteral("warningContext")).text(), QStringLiteral("  请审批"));
}

// Three check entries; row 2 is deleted.
void TestRules::checkDeleteClosesTheGap()
{
    Opened o = open(QStringLiteral("check"),
                    QStringLiteral("<Check><Check-Role><roleName>会计</roleName></Check-Role><Check-Role><roleName>出纳"
                                   "</roleName></Check-Role><Check-Role><roleName>总经理</roleName></Check-Role>"
                                   "</Check>"));
    auto *w = static_cast<TeditCheckFrm *>(o.editor.get());
    w->grid()->clickRow(2);
    w->btnDelClick();
    // The third entry moves up to take the deleted one's place, in the document and in the grid.
    QCOMPARE(o.section.childNodes().at(1).firstChildElement(QStringLiteral("roleName")).text(),
             QStringLiteral("总经理"));
    QCOMPARE(w->grid()->cell(2, 2), QStringLiteral("总经理"));
    // Clicking the blank row loads nothing.
    w->findChild<QSpinBox *>(QStringLiteral("bsSkinSpinEdit1"))->setValue(5);
    w->grid()->clickRow(3);
    QCOMPARE(w->findChild<QSpinBox *>(QStringLiteral("bsSkinSpinEdit1"))->value(), 5);
}

void TestRules::quickSettingTree()
{
    // The quick-setting tree belongs to the role editor only.
    Opened o = open(QStringLiteral("role"), QStringLiteral("<Authentication/>"));
    QuickSettingTree *tree = static_cast<TeditRoleAuthFrm *>(o.editor.get())->quickSetting();
    QTreeWidget *tv = tree->tv();

    // Nothing matches: an empty tree, the bar at 0, and an apostrophe breaks nothing.
    tree->edtCheck()->setText(QStringLiteral("' or ''='"));
    tree->btnCheckClick();
    QCOMPARE(tv->topLevelItemCount(), 0);
    QCOMPARE(tree->pba()->value(), 0);
    // Expanding and adding with an empty tree add nothing to the section.
    tree->btnZKClick();
    tree->N1Click();
    QCOMPARE(o.section.childNodes().count(), 0);

    // Everything, in descending order of the departments.
    tree->edtCheck()->setText(QString());
    tree->btnCheckClick();
    // The expected order: distinct department names sorted ascending by the database, then
    // reversed.
    QStringList depts =
        test::queryRows(&m_demo, QStringLiteral("select distinct DeptName from HR_Dept order by DeptName"));
    std::reverse(depts.begin(), depts.end());
    QStringList shown;
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        shown << tv->topLevelItem(i)->text(0);
    QCOMPARE(shown, depts);
    // After a full search the first department is current and the bar is back at 0.
    QCOMPARE(tv->currentItem(), tv->topLevelItem(0));
    QCOMPARE(tree->pba()->value(), 0);
    tree->btnZKClick();
    QVERIFY(tv->topLevelItem(0)->isExpanded());
    tree->btnGBClick();
    QVERIFY(!tv->topLevelItem(0)->isExpanded());

    // A name with an apostrophe finds its department, posts and employees; each level adds its subject.
    // With that one department the bar has a range and moves, instead of showing busy.
    QList<int> steps;
    // Records each progress value and checks that a real range is set whenever the value moves.
    connect(tree->pba(), &QProgressBar::valueChanged, this, [&steps, tree](int value) {
        steps << value;
        QVERIFY(tree->pba()->maximum() > tree->pba()->minimum());
    });
    // The spaces around the name are part of the typed text; the search still finds the one
    // department.
    tree->edtCheck()->setText(QStringLiteral(" O'Brien "));
    tree->btnCheckClick();
    // The bar reaches 1 for the single department and returns to 0.
    QCOMPARE(steps, (QList<int>{1, 0}));
    QCOMPARE(tv->topLevelItemCount(), 1);
    QTreeWidgetItem *dept = tv->topLevelItem(0);
    QCOMPARE(dept->childCount(), 1);
    QCOMPARE(dept->child(0)->childCount(), 1);
    // An employee item reads "number-name".
    QCOMPARE(dept->child(0)->child(0)->text(0), QStringLiteral("E0999-欧文"));
    // canView is checked before the subjects are added, so each new entry gets that right with the
    // 本人 range.
    o.editor->findChild<QCheckBox *>(QStringLiteral("chkCanView"))->setChecked(true);
    // Makes each level current in turn and triggers N1 on it: department, post, employee.
    for (QTreeWidgetItem *node : {dept, dept->child(0), dept->child(0)->child(0)}) {
        tv->setCurrentItem(node);
        tree->N1()->trigger();
    }
    QCOMPARE(gridRows(o.editor->grid()),
             QStringList({"按部门|O'Brien部|×|√|×|本人|无权", "按岗位|O'Neil岗|×|√|×|本人|无权",
                          "按个人|欧文|×|√|×|本人|无权", "||||||"}));
    // The employee entry stores the number, while the grid shows the name.
    QCOMPARE(o.section.lastChildElement().firstChildElement(QStringLiteral("roleName")).text(),
             QStringLiteral("E0999"));
    // Adding from the tree leaves entry 1 current, while the add button makes the new entry
    // current.
    QCOMPARE(o.editor->grid()->currentEntry(), 1);
}

void TestRules::quickSettingTreeStops_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("the stop button keeps the departments found and the window usable") << false;
    QTest::newRow("Esc closes the window as always and ends the search") << true;
}

void TestRules::quickSettingTreeStops()
{
    QFETCH(bool, escape);
    Opened o = open(QStringLiteral("role"), QStringLiteral("<Authentication/>"));
    QuickSettingTree *tree = static_cast<TeditRoleAuthFrm *>(o.editor.get())->quickSetting();
    QTreeWidget *tv = tree->tv();
    o.editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(o.editor.get()));
    // No search is running, so the stop button starts disabled.
    QVERIFY(!tree->btnStop()->isEnabled());

    // The user acts while the first department is being shown.
    bool acted = false;
    // Queued, the lambda runs only when events are processed, which the search does while showing
    // departments; acted shows it ran during btnCheckClick.
    QMetaObject::invokeMethod(
        this,
        [&] {
            acted = true;
            // Inside the search: it reports searching and the search button is disabled.
            QVERIFY(tree->isSearching());
            QVERIFY(!tree->findChild<QPushButton *>(QStringLiteral("btnCheck"))->isEnabled());
            // Esc goes to the grid, where a user would press it in the editor.
            if (escape)
                QTest::keyClick(o.editor->grid(), Qt::Key_Escape);
            else
                QTest::mouseClick(tree->btnStop(), Qt::LeftButton);
        },
        Qt::QueuedConnection);
    tree->btnCheckClick();
    QVERIFY(acted);

    const QStringList depts =
        test::queryRows(&m_demo, QStringLiteral("select distinct DeptName from HR_Dept order by DeptName"));
    // More than two departments, so stopping after the first leaves work undone.
    QVERIFY(depts.size() > 2);
    QCOMPARE(tv->topLevelItemCount(), 1);
    QTreeWidgetItem *dept = tv->topLevelItem(0);
    QCOMPARE(dept->text(0), depts.first());
    // The department shown is complete: it has as many post children as the catalogue lists for
    // it.
    QCOMPARE(
        dept->childCount(),
        test::queryRows(&m_demo, QStringLiteral("select JobName from HR_Jobs where Job_Dept='%1'").arg(depts.first()))
            .size());
    QVERIFY(!tree->isSearching());
    // After the stop or close the search is over: stop disabled, search button enabled, bar at 0.
    QVERIFY(!tree->btnStop()->isEnabled());
    QVERIFY(tree->findChild<QPushButton *>(QStringLiteral("btnCheck"))->isEnabled());
    QCOMPARE(tree->pba()->value(), 0);
    QCOMPARE(o.editor->isVisible(), !escape);
    if (escape) {
        // Esc closed the editor without adding anything.
        QCOMPARE(o.section.childNodes().count(), 0);
        return;
    }
    // The partial tree gives subjects, and a new search runs to its end.
    QCOMPARE(tv->currentItem(), dept);
    tree->N1()->trigger();
    // Triggering N1 on the partial tree's department adds it as the first entry.
    QCOMPARE(o.section.firstChildElement().firstChildElement(QStringLiteral("roleName")).text(), depts.first());
    tree->btnCheckClick();
    // A second search is not cut short and lists every department.
    QCOMPARE(tv->topLevelItemCount(), depts.size());
}

// Columns: editor, key, modifiers as int, and the outcome keyMaps() infers: add, modify, delete,
// close, search or nothing.
void TestRules::keyMaps_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("action");
    // Modifiers are stored as int for the data column and turned back into flags in keyMaps().
    const int ctrl = int(Qt::ControlModifier);
    const struct
    {
        const char *editor;
        int key;
        int modifiers;
        const char *action;
    } rows[] = {
        {"role", Qt::Key_A, ctrl, "add"},
        {"role", Qt::Key_C, ctrl, "modify"},
        {"role", Qt::Key_W, ctrl, "delete"},
        {"role", Qt::Key_D, ctrl, "nothing"},
        {"role", Qt::Key_Escape, 0, "close"},
        {"role", Qt::Key_Return, 0, "search"},
        {"warning", Qt::Key_A, ctrl, "add"},
        {"warning", Qt::Key_C, ctrl, "modify"},
        {"warning", Qt::Key_W, ctrl, "delete"},
        {"warning", Qt::Key_D, ctrl, "nothing"},
        {"warning", Qt::Key_Escape, 0, "close"},
        {"check", Qt::Key_A, ctrl, "add"},
        {"check", Qt::Key_D, ctrl, "close"},
        {"check", Qt::Key_M, ctrl, "delete"},
        {"check", Qt::Key_C, ctrl, "nothing"},
        {"check", Qt::Key_W, ctrl, "nothing"},
        {"check", Qt::Key_Escape, 0, "close"},
        {"report", Qt::Key_A, ctrl, "add"},
        {"report", Qt::Key_D, ctrl, "delete"},
        {"report", Qt::Key_C, ctrl, "nothing"},
        {"report", Qt::Key_W, ctrl, "nothing"},
        {"report", Qt::Key_Escape, 0, "close"},
        {"report", Qt::Key_A, 0, "nothing"},
        // Without a module window to undo in, the undo keys do nothing.
        {"role", Qt::Key_Z, ctrl, "nothing"},
        {"warning", Qt::Key_Y, ctrl, "nothing"},
        {"check", Qt::Key_Z, ctrl, "nothing"},
        {"report", Qt::Key_Y, ctrl, "nothing"},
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
    // Two identical entries, so add, delete and modify can be told apart by count and markup.
    Opened o = open(editor, QStringLiteral("<%1>%2%2</%1>").arg(name, entry));
    if (auto *context = o.editor->findChild<QLineEdit *>(QStringLiteral("edtWarningContext")))
        context->setText(QStringLiteral("a"));
    // A department is picked so an add has a subject, and the warning text is set so a warning add
    // is accepted.
    o.editor->pickers()->select(o.editor->pickers()->cmbDept(), m_person.dept);
    o.editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(o.editor.get()));
    QWidget *target = o.editor->grid();
    auto *tree =
        editor == QLatin1String("role") ? static_cast<TeditRoleAuthFrm *>(o.editor.get())->quickSetting() : nullptr;
    // Return is sent to the tree's search box; only role rows use it, since tree is null for the
    // other editors.
    if (key == Qt::Key_Return)
        target = tree->edtCheck();
    target->setFocus();
    // Snapshot to tell a modify from no change.
    const QString before = xml(o.section);

    test::MessageRecorder messages;
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    VERIFY_MESSAGES(messages);

    // Classification, checked in order: closed, then 3 entries as added, 1 as deleted, changed
    // markup as modified, tree items as searched.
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

// Columns: editor, expected window title, and the object name of its add button.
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
    // Each editor's static edit opens a modal window on the section; the conditional picks one by
    // name.
    const RuleEditorRunner edit = editor == QLatin1String("role")      ? TeditRoleAuthFrm::edit
                                  : editor == QLatin1String("warning") ? TeditWarningFrm::edit
                                  : editor == QLatin1String("check")   ? TeditCheckFrm::edit
                                                                       : TeditReportAuthFrm::edit;
    // A QPointer becomes null once the window is destroyed, which the last check relies on.
    QPointer<QWidget> opened;
    auto driver = test::runModal([&](QWidget *w) {
        opened = w;
        QCOMPARE(w->windowTitle(), caption);
        // Refresh ran before showing: the empty entry is gone.
        QCOMPARE(section.childNodes().count(), 0);
        if (auto *context = w->findChild<QLineEdit *>(QStringLiteral("edtWarningContext")))
            context->setText(QStringLiteral("a"));
        // With the warning text set, add appends one entry to the section.
        w->findChild<QPushButton *>(addButton)->click();
        // Esc on the grid closes the window and ends the modal run.
        QTest::keyClick(w->findChild<SectionGrid *>(QStringLiteral("grid")), Qt::Key_Escape);
    });
    test::MessageRecorder messages;
    // No parent, the demo catalogue, the section, and an empty fourth argument.
    edit(nullptr, &m_demo, section, {});
    QVERIFY(driver->ran);
    // runModal reports whether the window was still open after the callback; it must have closed.
    QVERIFY(!driver->leftOpen);
    VERIFY_MESSAGES(messages);
    QCOMPARE(section.childNodes().count(), 1);
    // Processing deferred deletes runs any pending deleteLater, after which the window must be
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(opened.isNull());
}

void TestRules::perform(QWidget *w, const RuleCase &c, const QString &action)
{
    // Mapping editors are not TRuleEditorFrm, so rules is null for them and the mapping branches
    // apply.
    auto *rules = qobject_cast<TRuleEditorFrm *>(w);
    // Mappings: the local field as typed, not proposed from the title.
    if (!rules)
        w->findChild<QCheckBox *>(QStringLiteral("bscrUP"))->setChecked(false);
    // Types into a line edit found by object name.
    const auto type = [w](const char *edit, const QString &text) {
        w->findChild<QLineEdit *>(QLatin1String(edit))->setText(text);
    };
    // Starts as the delete button; add and modify overwrite it below.
    const char *button = c.remove;
    if (action == QLatin1String("add from the tree")) {
        // Searches the department, makes its post current and triggers N1, which adds the post
        // without any button.
        QuickSettingTree *tree = static_cast<TeditRoleAuthFrm *>(w)->quickSetting();
        tree->edtCheck()->setText(m_person.dept);
        tree->btnCheckClick();
        // An exact, recursive match on column 0 must find one item.
        const QList<QTreeWidgetItem *> posts = tree->tv()->findItems(m_person.post, Qt::MatchRecursive);
        QCOMPARE(posts.size(), 1);
        tree->tv()->setCurrentItem(posts.first());
        tree->N1()->trigger();
        return;
    }
    // Both "add dept" and "add person" pick the department; only the person action goes on to post
    // and employee.
    if (action.startsWith(QLatin1String("add"))) {
        button = c.add;
        if (rules) {
            SubjectPickers *p = rules->pickers();
            p->select(p->cmbDept(), m_person.dept);
            if (action == QLatin1String("add person")) {
                p->select(p->cmbRoleName(), m_person.post);
                p->select(p->cmbEmp(), m_person.name);
            }
            if (QString::fromLatin1(c.editor) == QLatin1String("warning"))
                type("edtWarningContext", QStringLiteral("请处理"));
        } else {
            // Mapping add fills source, local and title with B, B and 乙.
            type("edtSource", QStringLiteral("B"));
            type("edtLocal", QStringLiteral("B"));
            type("edtTitle", QStringLiteral("乙"));
        }
    } else {
        // Modify and delete first click row 1, making the first entry current and loading it.
        w->findChild<SectionGrid *>(QStringLiteral("grid"))->clickRow(1);
    }
    // One visible change per editor, so the modify has something to write.
    if (action == QLatin1String("modify")) {
        button = c.modify;
        const QString editor = QString::fromLatin1(c.editor);
        if (editor == QLatin1String("role"))
            w->findChild<QCheckBox *>(QStringLiteral("chkCanAdd"))->toggle();
        else if (editor == QLatin1String("warning"))
            type("edtWarningContext", QStringLiteral("b"));
        else if (editor == QLatin1String("check"))
            w->findChild<QSpinBox *>(QStringLiteral("bsSkinSpinEdit1"))->setValue(30);
        else
            type("edtTitle", QStringLiteral("丙"));
    }
    w->findChild<QPushButton *>(QLatin1String(button))->click();
}

// Columns: editor, the action for perform(), and the undo text expected: the rule word, a
// full-width colon, the verb and the entry's caption.
void TestRules::stepsOnTheOwnersStack_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("step");
    // Department caption as the steps show it: type word, space, name.
    const QString dept = QStringLiteral("部门 ") + m_person.dept;
    const struct
    {
        const char *editor, *rules;
    } subjects[] = {{"role", "权限"}, {"warning", "提醒"}, {"check", "审批"}, {"report", "访问权限"}};
    for (const auto &s : subjects) {
        const QString rules = QString::fromUtf8(s.rules);
        QTest::addRow("%s: add a department", s.editor) << s.editor << "add dept" << rules + "：增加 " + dept;
        QTest::addRow("%s: add a person", s.editor)
            << s.editor << "add person" << rules + "：增加 员工 " + m_person.name;
        if (QString::fromLatin1(s.editor) == QLatin1String("role"))
            QTest::addRow("%s: add from the quick-setting tree", s.editor)
                << s.editor << "add from the tree" << rules + "：增加 岗位 " + m_person.post;
        // Only cases with a modify button get a modify row, so report has none.
        if (ruleCase(QString::fromLatin1(s.editor)).modify)
            QTest::addRow("%s: modify", s.editor) << s.editor << "modify" << rules + "：修改 " + dept;
        QTest::addRow("%s: delete", s.editor) << s.editor << "delete" << rules + "：删除 " + dept;
    }
    for (const char *editor : {"mapping", "sub-table mapping"}) {
        // Mapping steps are captioned by local field: the added entry is B, the modified and
        // deleted one A, even though modify changes the title.
        QTest::addRow("%s: add", editor) << editor << "add dept"
                                         << "弹窗映射：增加 B";
        QTest::addRow("%s: modify", editor) << editor << "modify"
                                            << "弹窗映射：修改 A";
        QTest::addRow("%s: delete", editor) << editor << "delete"
                                            << "弹窗映射：删除 A";
    }
}

void TestRules::stepsOnTheOwnersStack()
{
    QFETCH(QString, editor);
    QFETCH(QString, action);
    QFETCH(QString, step);
    const RuleCase &c = ruleCase(editor);
    const QString path = QString::fromLatin1(c.path);
    // The owner's document holds the case's section with one entry for m_person's department.
    DocumentWindow owner(documentFor(c, m_person.dept));
    // Text before the editor opens, the state one undo must return to.
    const QString opened = owner.documentText();
    RuleEditors rules(&m_demo);
    registerRuleEditors(rules);

    QString changed;
    // Performs the action inside the modal editor, records the document, then closes.
    auto driver = test::runModal([&](QWidget *w) {
        perform(w, c, action);
        changed = owner.documentText();
        w->close();
    });
    test::MessageRecorder messages;
    // The section is passed as a locator lambda rather than an element, so each call finds it in
    // whichever document owner holds at that moment.
    QVERIFY(rules.edit(c.kind, &owner, &owner, [&owner, path] { return owner.find(path); }));
    QVERIFY(driver->ran);
    VERIFY_MESSAGES(messages);

    // One step, named for what was done to which entry; undoing it gives the module as opened.
    QUndoStack *stack = owner.undoStack();
    // A single action gives a single step, and its text names the action and the entry.
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->undoText(), step);
    QVERIFY(changed != opened);
    stack->undo();
    QCOMPARE(owner.documentText(), opened);
    // Redo brings back the changed document exactly.
    stack->redo();
    QCOMPARE(owner.documentText(), changed);
}

void TestRules::undoInsideTheEditor_data()
{
    // One row per case in kRuleCases.
    QTest::addColumn<QString>("editor");
    for (const RuleCase &c : kRuleCases)
        QTest::newRow(c.editor) << c.editor;
}

void TestRules::undoInsideTheEditor()
{
    QFETCH(QString, editor);
    const RuleCase &c = ruleCase(editor);
    const QString path = QString::fromLatin1(c.path);
    DocumentWindow owner(documentFor(c, m_person.dept));
    RuleEditors rules(&m_demo);
    registerRuleEditors(rules);

    auto driver = test::runModal([&](QWidget *w) {
        auto *grid = w->findChild<SectionGrid *>(QStringLiteral("grid"));
        // Sends a key to the grid and returns the rows shown afterwards.
        const auto press = [grid](Qt::KeyboardModifiers modifiers, Qt::Key key) {
            QTest::keyClick(grid, key, modifiers);
            return gridRows(grid);
        };
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const QStringList before = gridRows(grid);
        // As the editor shows it: opening completed the entries.
        const QString shown = owner.documentText();
        perform(w, c, QStringLiteral("add dept"));
        const QStringList added = gridRows(grid);
        const QString addedText = owner.documentText();
        QCOMPARE(added.size(), before.size() + 1);

        // The grid follows the window's document back and forth.
        QCOMPARE(press(ctrl, Qt::Key_Z), before);
        QCOMPARE(owner.documentText(), shown);
        QCOMPARE(press(ctrl, Qt::Key_Y), added);
        QCOMPARE(owner.documentText(), addedText);
        QCOMPARE(press(ctrl, Qt::Key_Z), before);
        // Ctrl+Shift+Z redoes like Ctrl+Y.
        QCOMPARE(press(ctrl | Qt::ShiftModifier, Qt::Key_Z), added);
        // The stack holds the add as its one step, now redone.
        QCOMPARE(owner.undoStack()->index(), 1);

        // After an undo the editor changes the document the window now holds.
        press(ctrl, Qt::Key_Z);
        // A new add after the undo reaches the restored document through the locator and replaces
        // the undone step, so the count stays 1.
        perform(w, c, QStringLiteral("add dept"));
        QCOMPARE(gridRows(grid), added);
        QCOMPARE(owner.documentText(), addedText);
        QCOMPARE(owner.undoStack()->count(), 1);
        QVERIFY(w->isVisible());
        w->close();
    });
    test::MessageRecorder messages;
    QVERIFY(rules.edit(c.kind, &owner, &owner, [&owner, path] { return owner.find(path); }));
    QVERIFY(driver->ran);
    VERIFY_MESSAGES(messages);
}

void TestRules::sectionGoneClosesTheEditor()
{
    // The owner starts without any Warning section.
    DocumentWindow owner(QStringLiteral("<WorkFlowModule/>"));
    const QString opened = owner.documentText();
    // The window adds the section before opening its editor, as a step of its own.
    QDomDocument doc = owner.document();
    doc.documentElement().appendChild(doc.createElement(QStringLiteral("Warning")));
    // The section made through the shared handle becomes step 1 on the stack.
    owner.recordChange(QStringLiteral("添加提醒"));
    RuleEditors rules(&m_demo);
    registerRuleEditors(rules);

    auto driver = test::runModal([&](QWidget *w) {
        perform(w, ruleCase(QStringLiteral("warning")), QStringLiteral("add dept"));
        auto *grid = w->findChild<SectionGrid *>(QStringLiteral("grid"));
        // Undoing the add leaves the section empty with the editor still open.
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(grid->entryCount(), 0);
        QVERIFY(w->isVisible());
        // Back past the section's making: nothing is left to edit.
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!w->isVisible());
    });
    test::MessageRecorder messages;
    // Located by name, so after the second undo the locator finds no section.
    QVERIFY(rules.edit(RuleKind::Warning, &owner, &owner, [&owner] { return owner.find(QStringLiteral("Warning")); }));
    QVERIFY(driver->ran);
    QVERIFY(!driver->leftOpen);
    VERIFY_MESSAGES(messages);
    // Both steps are undone: the document is as opened, and the stack sits at index 0 with both
    // steps still held.
    QCOMPARE(owner.documentText(), opened);
    QCOMPARE(owner.undoStack()->index(), 0);
    QCOMPARE(owner.undoStack()->count(), 2);
}

// QTEST_MAIN builds a full application, which these widget tests need.
QTEST_MAIN(TestRules)
#include "tst_rules.moc"
