// The permission viewer's computation: evaluation of a subject, the code tables, the title
// search over a catalogue and the grids it fills, all without a window.
#include "StoreSupport.h"
#include "store/ConfigDocument.h"
#include "store/DM.h"
#include "store/SqlComponent.h"
#include "store/SystemModules.h"
#include "viewer/model/PermissionGridModel.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

using namespace quorel;
using namespace quorel::viewer;

namespace {

// Builds one Role-Auth entry. When add is left null, the five right elements are left out
// entirely, giving the rights-less entry that report modules hold. An empty but non-null add still
// writes all five elements, with empty texts.
QString entry(const QString &name, const QString &type, const QString &add = QString(), const QString &view = QString(),
              const QString &modify = QString(), const QString &vt = QString(), const QString &mt = QString())
{
    QString rights;
    if (!add.isNull())
        rights = QStringLiteral("<canAdd>%1</canAdd><canView>%2</canView><canModify>%3</canModify>"
                                "<viewType>%4</viewType><modifyType>%5</modifyType>")
                     .arg(add, view, modify, vt, mt);
    return QStringLiteral("<Role-Auth><roleName>%1</roleName><roleType>%2</roleType>%3</Role-Auth>")
        .arg(name, type, rights);
}

// Wraps the entries in a root element named by root, after a gb2312 declaration, with an empty
// Data element ahead of the Authentication section.
QString doc(const QString &root, const QString &entries)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"gb2312\"?><%1><Data/><Authentication>%2</Authentication></%1>")
        .arg(root, entries);
}

// Always in the order canAdd|canView|canModify|viewType|modifyType, so the expected strings in the
// data tables line up with these five fields.
QString joined(const Roles &r)
{
    return QStringList{r.canAdd, r.canView, r.canModify, r.viewType, r.modifyType}.join(QLatin1Char('|'));
}

// The result the rows expect when no entry matches the subject. This differs from "||||", which
// the rows expect for a matched entry that holds no rights.
const QString kNull = QStringLiteral("null|null|null|null|null");

// A grid row as shown: its texts joined by "|", its backgrounds by name joined by " " ("-" for
// none).
QString rowTexts(const QAbstractItemModel &model, int row)
{
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        out << model.index(row, c).data().toString();
    return out.join(QLatin1Char('|'));
}

// Six known background colours, mapped to short names. A colour outside the table shows as "?", so
// a new or changed shade fails the comparison instead of passing unnoticed.
QString rowShades(const QAbstractItemModel &model, int row)
{
    const QHash<QRgb, QString> names{
        {QColor(255, 250, 250).rgb(), "even"},    {QColor(238, 233, 233).rgb(), "odd"},
        {QColor(245, 245, 220).rgb(), "checked"}, {QColor(245, 222, 179).rgb(), "unchecked"},
        {QColor(193, 255, 193).rgb(), "granted"}, {QColor(238, 99, 99).rgb(), "denied"}};
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c) {
        const QVariant v = model.index(row, c).data(Qt::BackgroundRole);
        out << (v.isValid() ? names.value(v.value<QBrush>().color().rgb(), QStringLiteral("?")) : QStringLiteral("-"));
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestPermissions : public QObject
{
    Q_OBJECT

private slots:
    void evaluate_data();
    void evaluate();
    void documentForms_data();
    void documentForms();
    void rightTexts_data();
    void rightTexts();
    void codeTables();
    void search_data();
    void search();
    void entryList();
    void subjectGrid_data();
    void subjectGrid();
    void entryGrid();
    void tool_data();
    void tool();

private:
    // A catalogue whose modules cover the cases of the search; its path.
    QString makeCatalogue(test::ProgramDir &dir);
};

void TestPermissions::evaluate_data()
{
    QTest::addColumn<QString>("moduleType");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("subjectType");
    QTest::addColumn<QString>("subjectName");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("readable");

    const QString wf = QStringLiteral("WorkFlowModule");
    // Two entries for the same department: only the first one in document order counts, so the
    // second entry's opposite rights never appear.
    QTest::newRow("first entry in document order wins")
        << "1"
        << doc(wf, entry("销售部", "2", "true", "true", "false", "2", "1") +
                       entry("销售部", "2", "false", "false", "true", "3", "3"))
        << "2"
        << "销售部"
        << "true|true|false|2|1" << true;
    // Name and type are trimmed on both sides before comparing: "  销售部 " with type " 2 " matches
    // the subject " 销售部" of type "2".
    QTest::newRow("blanks around roleName and roleType match")
        << "1" << doc(wf, entry("  销售部 ", " 2 ", "true", "true", "true", "1", "1")) << "2"
        << " 销售部"
        << "true|true|true|1|1" << true;
    QTest::newRow("letter case of roleName does not match")
        << "1" << doc(wf, entry("e0001", "3", "true", "true", "true", "1", "1")) << "3"
        << "E0001" << kNull << true;
    QTest::newRow("same name of another subject type does not match")
        << "1" << doc(wf, entry("销售部", "1", "true", "true", "true", "1", "1")) << "2"
        << "销售部" << kNull << true;
    // The rights, unlike the name, come back exactly as stored: leading blank, upper case and an
    // empty modifyType all included.
    QTest::newRow("rights kept untrimmed as stored")
        << "1" << doc(wf, entry("E1", "3", " true", "TRUE", "false", "9", "")) << "3"
        << "E1"
        << " true|TRUE|false|9|" << true;
    // The entry matches but holds no right elements, so each right reads as empty text rather than
    // "null". The rights tests later tell these two cases apart.
    QTest::newRow("report entry without rights reads empty")
        << "2" << doc(QStringLiteral("ReportModule"), entry("销售部", "2")) << "2"
        << "销售部"
        << "||||" << true;
    // Module type "3" looks for another root than ReportModule, so the section is not found at
    // all.
    QTest::newRow("root of another type gives no section")
        << "3" << doc(QStringLiteral("ReportModule"), entry("销售部", "2")) << "2"
        << "销售部" << kNull << true;
    QTest::newRow("unknown type code reads the workflow root")
        << "7" << doc(wf, entry("销售部", "2", "true", "true", "true", "1", "1")) << "2"
        << "销售部"
        << "true|true|true|1|1" << true;
    QTest::newRow("empty section") << "1" << doc(wf, QString()) << "2"
                                   << "销售部" << kNull << true;
    QTest::newRow("unreadable document") << "1" << QStringLiteral("<WorkFlowModule><Authentication>") << "2"
                                         << "x" << kNull << false;
    // Only an Authentication element directly under the root counts; the one inside Data is
    // ignored.
    QTest::newRow("Authentication nested deeper is not the section")
        << "1"
        << QStringLiteral("<WorkFlowModule><Data><Authentication>%1</Authentication></Data></WorkFlowModule>")
               .arg(entry("A", "2", "true", "true", "true", "1", "1"))
        << "2"
        << "A" << kNull << true;

    // Texts beyond the plain form the editors write go through the full reader.
    const QString granted = QStringLiteral("<canAdd>true</canAdd><canView>true</canView><canModify>true</canModify>"
                                           "<viewType>1</viewType><modifyType>1</modifyType>");
    // Inserts the entry text verbatim under a bare root, with no declaration or Data element, so
    // rows can use forms that entry() never writes.
    auto raw = [&](const QString &entryText) {
        return QStringLiteral("<WorkFlowModule><Authentication>%1</Authentication></WorkFlowModule>").arg(entryText);
    };
    QTest::newRow("entity in roleName") << "1"
                                        << raw("<R><roleName>A&amp;B</roleName><roleType>2</roleType>" + granted +
                                               "</R>")
                                        << "2"
                                        << "A&B"
                                        << "true|true|true|1|1" << true;
    QTest::newRow("CDATA and a comment in an entry")
        << "1" << raw("<R><!-- x --><roleName><![CDATA[A<B]]></roleName><roleType>2</roleType>" + granted + "</R>")
        << "2"
        << "A<B"
        << "true|true|true|1|1" << true;
    QTest::newRow("attributes and CR LF around roleName")
        << "1" << raw("<R id=\"1\"><roleName>\r\nA\r\n</roleName><roleType>2</roleType>" + granted + "</R>") << "2"
        << "A"
        << "true|true|true|1|1" << true;
    // The right's text is the concatenation of its text pieces, "tr" plus "ue" giving "true". The
    // four rights that are missing from this matched entry read as empty.
    QTest::newRow("a right holding an element reads its text")
        << "1" << raw("<R><roleName>A</roleName><roleType>2</roleType><canAdd><b>tr</b>ue</canAdd></R>") << "2"
        << "A"
        << "true||||" << true;
    QTest::newRow("mismatched end tag is unreadable")
        << "1"
        << QStringLiteral("<WorkFlowModule><Authentication>%1</Authentication></Workflowmodule>")
               .arg(entry("A", "2", "true", "true", "true", "1", "1"))
        << "2"
        << "A" << kNull << false;
    QTest::newRow("second root element is unreadable")
        << "1" << raw(entry("A", "2", "true", "true", "true", "1", "1")) + "<X/>"
        << "2"
        << "A" << kNull << false;
    QTest::newRow("text after the root is unreadable")
        << "1" << raw(entry("A", "2", "true", "true", "true", "1", "1")) + "x"
        << "2"
        << "A" << kNull << false;
    QTest::newRow("blank before the declaration is unreadable")
        << "1"
        << " " + doc(wf, entry("A", "2", "true", "true", "true", "1", "1")) << "2"
        << "A" << kNull << false;
    QTest::newRow("blanks around the root are layout")
        << "1"
        << "\n " + raw(entry("A", "2", "true", "true", "true", "1", "1")) + "\n"
        << "2"
        << "A"
        << "true|true|true|1|1" << true;
    QTest::newRow("empty text is unreadable") << "1" << QString() << "2"
                                              << "A" << kNull << false;

    // The editors' depth limit: a document they refuse is unreadable here too, on both readers.
    auto deep = [&](int depth, const QString &attribute) {
        // The root is level 1 and Data is level 2, and depth - 2 nested <a> elements follow. For
        // example, depth 5 gives three <a> elements, the deepest being at level 5. The second
        // argument goes inside Data's start tag.
        return QStringLiteral("<WorkFlowModule><Authentication>%1</Authentication><Data%2>")
                   .arg(entry("A", "2", "true", "true", "true", "1", "1"), attribute) +
               QStringLiteral("<a>").repeated(depth - 2) + QStringLiteral("</a>").repeated(depth - 2) +
               QStringLiteral("</Data></WorkFlowModule>");
    };
    const QString all = QStringLiteral("true|true|true|1|1");
    QTest::newRow("as deep as the editors load is readable") << "1" << deep(kMaxDocumentDepth, QString()) << "2"
                                                             << "A" << all << true;
    QTest::newRow("one level deeper is unreadable") << "1" << deep(kMaxDocumentDepth + 1, QString()) << "2"
                                                    << "A" << kNull << false;
    QTest::newRow("as deep as the editors load, full reader, is readable")
        << "1" << deep(kMaxDocumentDepth, QStringLiteral(" x=\"1\"")) << "2"
        << "A" << all << true;
    QTest::newRow("one level deeper, full reader, is unreadable")
        << "1" << deep(kMaxDocumentDepth + 1, QStringLiteral(" x=\"1\"")) << "2"
        << "A" << kNull << false;
}

// Each row checks three entry points: the single-subject evaluation, TSystemModules' readability,
// and the batch evaluation for one subject.
void TestPermissions::evaluate()
{
    QFETCH(QString, moduleType);
    QFETCH(QString, text);
    QFETCH(QString, subjectType);
    QFETCH(QString, subjectName);
    QFETCH(QString, expected);
    QFETCH(bool, readable);
    QCOMPARE(joined(evaluateSubject(moduleType, text, subjectType, subjectName)), expected);
    QCOMPARE(TSystemModules(text).readable(), readable);
    // Starts at the opposite of the expected value, so the comparison below proves
    // evaluateSubjects actually set the flag.
    bool read = !readable;
    const QVector<Roles> roles = evaluateSubjects(moduleType, text, {{subjectType, subjectName}}, &read);
    QCOMPARE(joined(roles.value(0)), expected);
    QCOMPARE(read, readable);
}

// The forms an administrator's catalogue holds, each read by the fast scanner itself (no fall
// back to the stream reader) and read as the stream reader reads it; or left to the reader.
void TestPermissions::documentForms_data()
{
    // scanned says whether the fast scanner reads the text itself. expected is what subject E1 of
    // type "3" gets.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("scanned");
    QTest::addColumn<QString>("expected"); // E1's rights, type "3"

    const QString e1 = QStringLiteral("<Role-Auth><roleName>E1</roleName><roleType>3</roleType><canAdd>true</canAdd>"
                                      "<canView>true</canView><canModify>false</canModify><viewType>2</viewType>"
                                      "<modifyType>1</modifyType></Role-Auth>");
    // Entry for another subject placed ahead of E1, so the match must skip a non-matching entry
    // first.
    const QString other =
        QStringLiteral("<Role-Auth><roleName>P1</roleName><roleType>1</roleType><canAdd>false</canAdd>"
                       "</Role-Auth>");
    auto wf = [](const QString &inner) { return QStringLiteral("<WorkFlowModule>%1</WorkFlowModule>").arg(inner); };
    const QString granted = QStringLiteral("true|true|false|2|1");
    const QString section = QStringLiteral("<Authentication>") + other + e1 + QStringLiteral("</Authentication>");

    QTest::newRow("empty elements with a blank")
        << wf("<Warning /><Check />" + section + "<Data />") << true << granted;
    QTest::newRow("references around the section")
        << wf("<Spec_Name>A&amp;B &lt;&gt;&quot;&apos;&#65;&#x4E2D;</Spec_Name>" + section) << true << granted;
    // Inserting CR LF and indentation between every pair of adjacent tags, for example "<a><b>"
    // becoming "<a>\r\n  <b>", leaves the texts inside the rights unchanged.
    QTest::newRow("CR LF line ends throughout")
        << QString("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n" + wf("\r\n" + section + "\r\n") + "\r\n")
               .replace("><", ">\r\n  <")
        << true << granted;
    // Line ends inside text are normalised: both CR LF and a lone CR become LF.
    QTest::newRow("CR LF inside a right reads as LF")
        << wf("<Authentication><R><roleName>E1</roleName><roleType>3</roleType><viewType>a\r\nb\rc</viewType>"
              "</R></Authentication>")
        << true << "|||a\nb\nc|";
    // A CR written as a character reference is not normalised and stays CR.
    QTest::newRow("a character reference to CR stays CR")
        << wf("<Authentication><R><roleName>E1</roleName><roleType>3</roleType><viewType>&#13;</viewType>"
              "</R></Authentication>")
        << true << "|||\r|";
    QTest::newRow("comments and instructions anywhere")
        << "<!-- head --><?pi x?>" +
               wf("<!-- a - b -->" + QString(section).replace("<roleName>E1", "<roleName><!--x-->E1")) + "<!---->"
        << true << granted;
    QTest::newRow("attributes with both quotes and references")
        << wf("<Data a=\"1\" b='x&amp;y' c = \"&#34;\"/>" + section) << true << granted;
    QTest::newRow("CDATA in a field and elsewhere")
        << wf("<Spec_Name><![CDATA[a<b]]]></Spec_Name><Authentication>" + other +
              "<R><roleName><![CDATA[E]]>1</roleName><roleType>3</roleType><canAdd><![CDATA[tr]]>ue</canAdd>"
              "</R></Authentication>")
        << true << "true||||";
    QTest::newRow("comboSQL holding &lt;")
        << wf("<Data><Data-Field><comboSQL>select a from b where c &lt; 3 and d &gt;= 1</comboSQL></Data-Field>"
              "</Data>" +
              section)
        << true << granted;
    // The name decodes to "E&1", which is not "E1", so no entry matches and all five rights read
    // "null".
    QTest::newRow("entity in the subject's name") << wf("<Authentication><R><roleName>E&amp;1</roleName><roleType>3"
                                                        "</roleType><canAdd>x</canAdd></R></Authentication>")
                                                  << true << "null|null|null|null|null";
    // When a right appears twice, the first occurrence wins: "tr" and "ue" join to "true", and the
    // later "no" is ignored.
    QTest::newRow("a right holding an element reads its text")
        << wf("<Authentication><R><roleName>E1</roleName><roleType>3</roleType><canAdd><b>tr</b>ue</canAdd>"
              "<canAdd>no</canAdd></R></Authentication>")
        << true << "true||||";
    // An empty first canAdd still counts as the field, so the later "true" does not replace it,
    // and the matched entry reads all empty.
    QTest::newRow("an empty first field keeps its name taken")
        << wf("<Authentication><R><roleName>E1</roleName><roleType>3</roleType><canAdd/><canAdd>true</canAdd>"
              "</R></Authentication>")
        << true << "||||";
    QTest::newRow("blanks inside tags") << wf("<Authentication ><R\t><roleName >E1</roleName\n><roleType>3</roleType >"
                                              "</R ></Authentication\r\n>")
                                        << true << "||||";
    QTest::newRow("full-width and private characters in text")
        << wf("<Spec_Name>（，）\uE000\uFFFD</Spec_Name>" + section) << true << granted;

    // Left to the reader, which decides.
    QTest::newRow("document type") << "<!DOCTYPE WorkFlowModule>" + wf(section) << false << granted;
    // Rows from here on have scanned false: the fast scanner declines them, and the full reader
    // alone decides. The unreadable ones expect the "null" result.
    QTest::newRow("namespace prefix declared") << wf("<p:x xmlns:p=\"u\"/>" + section) << false << granted;
    QTest::newRow("default namespace") << "<WorkFlowModule xmlns=\"u\">" + section + "</WorkFlowModule>" << false
                                       << granted;
    QTest::newRow("Chinese element name") << wf("<数据/>" + section) << false << granted;
    QTest::newRow("a declaration the program does not write")
        << "<?xml version='1.0' encoding='gbk'?>" + wf(section) << false << granted;
    QTest::newRow("character beyond the plane") << wf("<a>&#x1F600;😀</a>" + section) << false << granted;
    QTest::newRow("undeclared entity is unreadable") << wf("<a>&nbsp;</a>" + section) << false << kNull;
    QTest::newRow("]]> in text is unreadable") << wf("<a>]]></a>" + section) << false << kNull;
    QTest::newRow("-- in a comment is unreadable") << wf("<!-- a -- b -->" + section) << false << kNull;
    QTest::newRow("repeated attribute is unreadable") << wf("<a x='1' x='2'/>" + section) << false << kNull;
    QTest::newRow("attributes without a blank between are unreadable")
        << wf("<a x='1'y='2'/>" + section) << false << kNull;
    QTest::newRow("< in an attribute is unreadable") << wf("<a x='<'/>" + section) << false << kNull;
    QTest::newRow("a control character is unreadable") << wf("<a>\x01</a>" + section) << false << kNull;
    QTest::newRow("reference to NUL is unreadable") << wf("<a>&#0;</a>" + section) << false << kNull;
    QTest::newRow("declaration after a comment is unreadable")
        << "<!-- x --><?xml version=\"1.0\"?>" + wf(section) << false << kNull;
    QTest::newRow("unclosed comment is unreadable") << wf(section) + "<!-- x" << false << kNull;
    QTest::newRow("an instruction's target running into ? is unreadable") << wf("<?x?y ?>" + section) << false << kNull;
}

// When the scanner gives a result, it must equal the full reader's, so the fast path can never
// disagree with the reader. Both evaluation entry points and TSystemModules must also agree with
// the reader on readability.
void TestPermissions::documentForms()
{
    QFETCH(QString, text);
    QFETCH(bool, scanned);
    QFETCH(QString, expected);

    const std::optional<SectionContent> fast = detail::scanSection(text);
    const SectionContent full = detail::readSection(text);
    QCOMPARE(fast.has_value(), scanned);
    if (fast)
        QCOMPARE(*fast, full);
    QCOMPARE(joined(evaluateSubject("1", text, "3", "E1")), expected);
    bool readable = false;
    // Two subjects are evaluated; the first result is E1's, so results come back in the order the
    // subjects are given.
    QCOMPARE(joined(evaluateSubjects("1", text, {{"3", "E1"}, {"1", "P1"}}, &readable).value(0)), expected);
    QCOMPARE(readable, full.readable);
    QCOMPARE(TSystemModules(text).readable(), full.readable);
}

void TestPermissions::rightTexts_data()
{
    // The rows show that a mark is √ only for "true" and × only for "false"; any other text, such
    // as "TRUE", "null" or empty, shows 无. A range cell follows its own right's mark: with "true"
    // the code is named (3 全公司, 4 隶属, unknown 5 无), with "false" it shows 无权, and otherwise it
    // stays empty.
    QTest::addColumn<QString>("rights"); // canAdd|canView|canModify|viewType|modifyType
    QTest::addColumn<QString>("cells");
    QTest::addColumn<bool>("unassigned");

    QTest::newRow("granted with ranges") << "true|true|true|3|4"
                                         << "√|√|√|全公司|隶属" << false;
    QTest::newRow("denied everything is assigned") << "false|false|false|1|1"
                                                   << "×|×|×|无权|无权" << false;
    QTest::newRow("TRUE shows 无 and an empty range") << "TRUE|TRUE|true|2|5"
                                                      << "无|无|√||无" << false;
    QTest::newRow("no entry") << "null|null|null|null|null"
                              << "无|无|无||" << true;
    QTest::newRow("report entry without rights") << "||||"
                                                 << "无|无|无||" << true;
    // Marks of "null" with ranges set still count as assigned, although every cell shows 无 or
    // stays empty.
    QTest::newRow("a range alone counts as assigned") << "null|null|null|2|1"
                                                      << "无|无|无||" << false;
}

void TestPermissions::rightTexts()
{
    QFETCH(QString, rights);
    QFETCH(QString, cells);
    QFETCH(bool, unassigned);
    const QStringList r = rights.split(QLatin1Char('|'));
    QCOMPARE(rightCells(r[0], r[1], r[2], r[3], r[4]).join(QLatin1Char('|')), cells);
    QCOMPARE(isUnassigned(Roles{r[0], r[1], r[2], r[3], r[4]}), unassigned);
}

void TestPermissions::codeTables()
{
    // The viewer's tables differ from the editors': other values show "无" or "未知".
    QCOMPARE(roleTypeText("3"), QStringLiteral("按个人"));
    // The value is not trimmed: " 1" is not a known code, so it shows 无.
    QCOMPARE(roleTypeText(" 1"), QStringLiteral("无"));
    QCOMPARE(moduleTypeText("2"), QStringLiteral("报表"));
    QCOMPARE(moduleTypeText("5"), QStringLiteral("未知"));
    QCOMPARE(moduleListTypeText("2"), QStringLiteral("文字报表"));
    // The module list tables echo an unknown code back as it is, instead of showing 未知.
    QCOMPARE(moduleListTypeText("9"), QStringLiteral("9"));
    QCOMPARE(moduleListAuthText("0"), QStringLiteral("不验证"));
    QCOMPARE(moduleListAuthText("2"), QStringLiteral("2"));
}

QString TestPermissions::makeCatalogue(test::ProgramDir &dir)
{
    // Five modules: M1 is a workflow with one entry per subject type, M2 has E01 denied
    // everything, M3 is a report with a rights-less entry, M4 is unauthenticated with no section,
    // and M5 has an unreadable document.
    const QString file = dir.makeCatalogue();
    TDMFrm dm;
    if (!test::connectSqlite(&dm, file))
        return QString();
    QSqlQuery q(dm.database());
    // One prepared statement serves every insert: each add binds five fresh values and executes,
    // and the sixth column is always 0.
    q.prepare(QStringLiteral("insert into system_Modules values (?, ?, ?, ?, ?, 0)"));
    auto add = [&](const QString &name, const QString &title, int auth, int type, const QString &text) {
        q.addBindValue(name);
        q.addBindValue(title);
        q.addBindValue(auth);
        q.addBindValue(type);
        q.addBindValue(text);
        return q.exec();
    };
    const QString wf = QStringLiteral("WorkFlowModule");
    bool ok = add("M1", "请假申请", 1, 1,
                  doc(wf, entry("销售部", "2", "true", "true", "false", "2", "1") +
                              entry("经理", "1", "false", "true", "true", "3", "2") +
                              entry("E01", "3", "true", "true", "true", "1", "1")));
    // With ok && add, the inserts stop at the first failure, and an empty path is returned.
    ok = ok && add("M2", "出差_申请", 1, 1, doc(wf, entry("E01", "3", "false", "false", "false", "1", "1")));
    ok = ok && add("M3", "销售报表", 1, 2, doc(QStringLiteral("ReportModule"), entry("E01", "3")));
    ok = ok && add("M4", "公告100%", 0, 4, QStringLiteral("<AddOnModule/>"));
    ok = ok && add("M5", "坏的申请", 1, 1, QStringLiteral("<WorkFlowModule><Authentication>"));
    return ok ? file : QString();
}

void TestPermissions::search_data()
{
    // The subject is type|name|dept|post. Each row string is the module ID, the subject, then the
    // rights cells run together. unreadable counts modules whose document could not be read, here
    // only M5.
    QTest::addColumn<QString>("subject"); // type|name|dept|post
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QStringList>("rows"); // module, subject, rights cells
    QTest::addColumn<int>("unreadable");

    const QString person = QStringLiteral("3|E01|销售部|经理");
    // Single mode gives one row per module, from the person's own entry only. M4 has no rights
    // cells because it is unauthenticated.
    QTest::newRow("person single: own entry only, no combining")
        << person << "" << false << false
        << QStringList{"M1 E01 √√√本人本人", "M2 E01 ×××无权无权", "M3 E01 无无无", "M4 E01 ", "M5 E01 无无无"} << 1;
    // The title "申请" selects M1, M2 and M5. Each gets three rows in the order department, post,
    // person, and a subject without an entry shows 无.
    QTest::newRow("person multiple: three rows per authenticated module, one otherwise")
        << person << "申请" << true << false
        << QStringList{"M1 销售部 √√×全部门无权", "M1 经理 ×√√全公司全部门", "M1 E01 √√√本人本人",
                       "M2 销售部 无无无",        "M2 经理 无无无",          "M2 E01 ×××无权无权",
                       "M5 销售部 无无无",        "M5 经理 无无无",          "M5 E01 无无无"}
        << 1;
    // Rows that isUnassigned accepts disappear: M3's rights-less entry, and M5, which has no
    // entry. M2, denied everything, stays. unreadable still counts the hidden M5.
    QTest::newRow("hide unassigned keeps denied everything, hides report and no entry")
        << person << "" << false << true << QStringList{"M1 E01 √√√本人本人", "M2 E01 ×××无权无权", "M4 E01 "} << 1;
    // A post subject gives two rows, department then post, with no person row. The title "请假"
    // leaves M5 out, so nothing is unreadable.
    QTest::newRow("post multiple: department then post")
        << "1|经理|销售部|经理"
        << "请假" << true << false << QStringList{"M1 销售部 √√×全部门无权", "M1 经理 ×√√全公司全部门"} << 0;
    QTest::newRow("department multiple: one row")
        << "2|销售部|销售部|无"
        << "请假" << true << false << QStringList{"M1 销售部 √√×全部门无权"} << 0;
    // "差_申" matches the title 出差_申请, where the underscore happens to be literal.
    QTest::newRow("underscore matches one character")
        << person << "差_申" << false << false << QStringList{"M2 E01 ×××无权无权"} << 0;
    // Here "_" stands for the 申 in 请假申请, so it is a wildcard, not a literal.
    QTest::newRow("underscore is a pattern, not a literal")
        << person << "假_" << false << false << QStringList{"M1 E01 √√√本人本人"} << 0;
    QTest::newRow("percent is a pattern")
        << person << "请%申" << false << false << QStringList{"M1 E01 √√√本人本人"} << 0;
    // % also matches nothing, so "100%" still finds 公告100%.
    QTest::newRow("percent matches a literal percent too")
        << person << "100%" << false << false << QStringList{"M4 E01 "} << 0;
    QTest::newRow("blanks around the text are dropped")
        << person << "  报表 " << false << false << QStringList{"M3 E01 无无无"} << 0;
}

void TestPermissions::search()
{
    QFETCH(QString, subject);
    QFETCH(QString, title);
    QFETCH(bool, multiple);
    QFETCH(bool, hide);
    QFETCH(QStringList, rows);
    QFETCH(int, unreadable);

    test::ProgramDir dir;
    const QString file = makeCatalogue(dir);
    QVERIFY(!file.isEmpty());
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, file));
    SqlComponent ds(&dm, QStringLiteral("ds"));
    const QStringList s = subject.split(QLatin1Char('|'));
    PermissionQuery q{s[0], s[1], s[2], s[3], title, multiple, hide};
    int lastDone = 0;
    // The progress callback must count done up by one from 1, always with total equal to the
    // dataset's record count. The final done equals r.modules, so it runs once per module.
    const PermissionSearch r = searchPermissions(&ds, q, [&](int done, int total) {
        QCOMPARE(done, lastDone + 1);
        QCOMPARE(total, ds.recordCount());
        lastDone = done;
    });
    QVERIFY(r.ok);
    QCOMPARE(lastDone, r.modules);
    // Read forward only: the dataset keeps the count the export checks, and no rows.
    QVERIFY(ds.isOpen());
    // recordCount still equals the number of modules searched, while no rows are kept in memory.
    QCOMPARE(ds.recordCount(), r.modules);
    QVERIFY(ds.rows().isEmpty());
    QStringList got;
    for (const SubjectRow &row : r.rows) {
        const QStringList c = row.cells();
        // The cells are the module ID, title, verification, type, subject and five rights. This
        // keeps ID, subject and the rights joined, as the data rows are written.
        got << c[0] + ' ' + c[4] + ' ' + c.mid(5).join(QString());
    }
    QCOMPARE(got, rows);
    QCOMPARE(r.unreadable, unreadable);
}

void TestPermissions::entryList()
{
    test::ProgramDir dir;
    const QString file = makeCatalogue(dir);
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, file));
    SqlComponent ds(&dm, QStringLiteral("ds"));

    // The blanks around the ID are dropped before the lookup. Entries come back in document order,
    // so index 1 is the post 经理.
    const EntryList list = loadEntryList(&ds, QStringLiteral(" M1 "));
    QCOMPARE(list.status, EntryList::Listed);
    QCOMPARE(list.entries.size(), 3);
    QCOMPARE(entryCells("M1", list.title, list.entries[1]).join('|'),
             QStringLiteral("M1|请假申请|经理|按岗位|×|√|√|全公司|全部门"));
    // Both M5's unreadable text and M4's document, which has no Authentication section, give
    // BadDocument; only an unknown ID gives NotFound.
    QCOMPARE(loadEntryList(&ds, "M5").status, EntryList::BadDocument);
    QCOMPARE(loadEntryList(&ds, "M4").status, EntryList::BadDocument);
    QCOMPARE(loadEntryList(&ds, "nope").status, EntryList::NotFound);
}

void TestPermissions::subjectGrid_data()
{
    // Row 5 lies past the five single-mode rows, so it is the blank row left under the results.
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("texts");
    QTest::addColumn<QString>("shades");

    // Shading alternates from "odd" at row 0. The verification column is shaded checked or
    // unchecked by the module's flag, √ is shaded granted and × denied.
    QTest::newRow("granted marks, first row odd") << false << 0 << "M1|请假申请|验证|工作流|E01|√|√|√|本人|本人"
                                                  << "odd odd checked odd odd granted granted granted odd odd";
    // A range cell reading 无权 takes the denied shade; other ranges, such as 本人 above, keep the
    // row's colour.
    QTest::newRow("denied marks and ranges, second row even")
        << false << 1 << "M2|出差_申请|验证|工作流|E01|×|×|×|无权|无权"
        << "even even checked even even denied denied denied denied denied";
    QTest::newRow("无 and empty ranges take the row's colour") << false << 2 << "M3|销售报表|验证|报表|E01|无|无|无||"
                                                               << "odd odd checked odd odd odd odd odd odd odd";
    QTest::newRow("unauthenticated module: its mark, no rights")
        << false << 3 << "M4|公告100%|不验证|自定义模块|E01|||||"
        << "even even unchecked even even even even even even even";
    QTest::newRow("unreadable document lists no rights") << false << 4 << "M5|坏的申请|验证|工作流|E01|无|无|无||"
                                                         << "odd odd checked odd odd odd odd odd odd odd";
    QTest::newRow("the blank row below holds nothing") << false << 5 << "|||||||||"
                                                       << "- - - - - - - - - -";
    QTest::newRow("multiple: the post's rights on the module's second row")
        << true << 1 << "M1|请假申请|验证|工作流|经理|×|√|√|全公司|全部门"
        << "even even checked even even denied granted granted even even";
}

void TestPermissions::subjectGrid()
{
    QFETCH(bool, multiple);
    QFETCH(int, row);
    QFETCH(QString, texts);
    QFETCH(QString, shades);

    test::ProgramDir dir;
    const QString file = makeCatalogue(dir);
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, file));
    SqlComponent ds(&dm, QStringLiteral("ds"));
    // The tester checks the model's consistency and signals for as long as it lives, through
    // showSearch and clear.
    PermissionGridModel grid(PermissionGridModel::Grid::Subjects);
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.columnCount(), 10);
    QCOMPARE(grid.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("模块ID"));
    QCOMPARE(grid.headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("修改范围"));

    const PermissionSearch r =
        searchPermissions(&ds, PermissionQuery{"3", "E01", "销售部", "经理", QString(), multiple, false});
    QVERIFY(r.ok);
    // A filled grid keeps one blank row under the results, hence filledRows() + 1.
    grid.showSearch(r);
    QCOMPARE(grid.filledRows(), r.rows.size());
    QCOMPARE(grid.rowCount(), r.rows.size() + 1);
    QCOMPARE(rowTexts(grid, row), texts);
    QCOMPARE(rowShades(grid, row), shades);

    // Clearing returns to a single blank row that has no backgrounds at all.
    grid.clear();
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(rowShades(grid, 0), QStringLiteral("- - - - - - - - - -"));
}

void TestPermissions::entryGrid()
{
    test::ProgramDir dir;
    const QString file = makeCatalogue(dir);
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, file));
    SqlComponent ds(&dm, QStringLiteral("ds"));
    PermissionGridModel list(PermissionGridModel::Grid::Entries);
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Two blank rows while nothing is listed.
    QCOMPARE(list.rowCount(), 2);
    // Nine columns: ID, title, subject, role type, three marks and two ranges, with no
    // verification column.
    QCOMPARE(list.columnCount(), 9);
    QCOMPARE(list.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("模块中文名"));

    const EntryList m1 = loadEntryList(&ds, QStringLiteral("M1"));
    list.showEntries(QStringLiteral("M1"), m1.title, m1.entries);
    // No blank row under a filled list; no verification column, so rights start at "增加".
    QCOMPARE(list.rowCount(), 3);
    // Rows alternate odd then even as in the subject grid, and the 无权 range takes the denied
    // shade.
    QCOMPARE(rowTexts(list, 0), QStringLiteral("M1|请假申请|销售部|按部门|√|√|×|全部门|无权"));
    QCOMPARE(rowShades(list, 0), QStringLiteral("odd odd odd odd granted granted denied odd denied"));
    QCOMPARE(rowTexts(list, 1), QStringLiteral("M1|请假申请|经理|按岗位|×|√|√|全公司|全部门"));
    QCOMPARE(rowShades(list, 1), QStringLiteral("even even even even denied granted granted even even"));
    QCOMPARE(list.rowCells(2).join('|'), QStringLiteral("M1|请假申请|E01|按个人|√|√|√|本人|本人"));

    // A module without entries leaves the list as cleared.
    list.showEntries(QStringLiteral("M4"), QStringLiteral("公告100%"), {});
    // An empty entry list brings back the two blank rows of an empty list.
    QCOMPARE(list.rowCount(), 2);
    QCOMPARE(rowTexts(list, 0), QStringLiteral("||||||||"));
    QCOMPARE(rowShades(list, 1), QStringLiteral("- - - - - - - - -"));
}

void TestPermissions::tool_data()
{
    // args follow "permissions <catalogue file>". Output has one tab-separated line per row, and a
    // message for nothing found goes to stderr.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("person in multiple mode, ten columns per row")
        << QStringList{"--dept", "销售部", "--post", "经理", "--person", "E01", "--title", "请假", "--multiple"} << 0
        << "M1\t请假申请\t验证\t工作流\t销售部\t√\t√\t×\t全部门\t无权\n"
           "M1\t请假申请\t验证\t工作流\t经理\t×\t√\t√\t全公司\t全部门\n"
           "M1\t请假申请\t验证\t工作流\tE01\t√\t√\t√\t本人\t本人\n"
        << "";
    // M4 is unauthenticated, so its five rights cells are empty and the line ends in five tabs.
    QTest::newRow("unauthenticated module keeps empty rights cells")
        << QStringList{"--dept", "销售部", "--title", "公告", "--hide-unassigned"} << 0
        << "M4\t公告100%\t不验证\t自定义模块\t销售部\t\t\t\t\t\n"
        << "";
    QTest::newRow("nothing found goes to stderr with status 1")
        << QStringList{"--dept", "销售部", "--title", "无此模块"} << 1 << ""
        << "没有您要的记录\n";
    // --module lists one module's entries instead of searching, giving nine columns per line like
    // the entry grid.
    QTest::newRow("entry list of one module, nine columns")
        << QStringList{"--module", "M2"} << 0 << "M2\t出差_申请\tE01\t按个人\t×\t×\t×\t无权\t无权\n"
        << "";
}

void TestPermissions::tool()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    test::ProgramDir dir;
    const QString file = makeCatalogue(dir);
    QProcess p;
    p.start(QStringLiteral(QUOREL_TOOL), QStringList{"permissions", file} + args);
    QVERIFY(p.waitForFinished(60000));
    // Stderr is compared before stdout and the exit code, so a failing run reports the tool's own
    // message first.
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), err);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), out);
    QCOMPARE(p.exitCode(), exitCode);
}

QTEST_GUILESS_MAIN(TestPermissions)
#include "tst_permissions.moc"
