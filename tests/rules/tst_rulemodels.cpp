/*
 * Checks RuleSection, the model over one rule section of a module document, and the organisation
 * lookup that SubjectNames builds from catalogue tables. Each test wraps entry markup in a
 * Fixture, builds a RuleSection of one SectionKind over the fixture's section element and calls
 * one operation: read, add, modify, remove or entryCaption. Results are compared as '|'-joined row
 * strings, and the section's inner markup is compared as text, because operations edit the
 * document in place. Where a test needs names, the static organisation function or a SubjectNames
 * lookup over a SQLite catalogue is passed as the model's third argument.
 */
#include "StoreSupport.h"
#include "rules/model/RuleSection.h"
#include "rules/model/SubjectNames.h"
#include "store/DM.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QtTest>

using namespace quorel;

// Registers SectionKind with the meta-type system; without it QTest::addColumn<SectionKind> and
// QFETCH could not carry the kind as a data column.
Q_DECLARE_METATYPE(quorel::SectionKind)

namespace {

QString xml(const QDomNode &node)
{
    QString s;
    QTextStream out(&s);
    // An indent of -1 writes the node on one line with no added whitespace, so the result can be
    // compared with the one-line markup strings in the data tables.
    node.save(out, -1);
    return s;
}

// A document whose root holds one section with the given inner text.
struct Fixture
{
    // Owns the tree; the models below edit it through section, so the fixture must outlive them.
    QDomDocument doc;
    // The single S element under the root; every test hands this element to RuleSection.
    QDomElement section;

    explicit Fixture(const QString &entries)
    {
        doc.setContent(QStringLiteral("<WorkFlowModule><S>%1</S></WorkFlowModule>").arg(entries));
        // The root holds only S, so its first child element is the section.
        section = doc.documentElement().firstChildElement();
    }
    QString inner() const
    {
        QString all = xml(section);
        // Strips the three characters of "<S>" and the four of "</S>": for "<S><a>1</a></S>", size
        // 15, mid(3, 8) gives "<a>1</a>".
        return all.mid(3, all.size() - 7).replace(QLatin1String("<S/>"), QString());
    }
};

// Joins each row's cells with '|' so a whole grid row is compared as one string; an empty row list
// gives an empty list.
QStringList joined(const QList<QStringList> &rows)
{
    QStringList out;
    for (const QStringList &r : rows)
        out << r.join(u'|');
    return out;
}

// Organisation of the test: posts 会计 and 经理, departments 财务部, person E01 张三.
std::optional<QString> organisation(const Subject &s)
{
    // Entries are keyed as "type:name", so a name is known only under its own type: {"1", "财务部"}
    // gives "1:财务部", which is not listed, and yields nullopt.
    static const QStringList known{"1:会计", "1:经理", "2:财务部"};
    // Type 3 is looked up by number and answers with the person's name rather than the number; any
    // other number yields nullopt.
    if (s.type == QLatin1String("3"))
        return s.name == QLatin1String("E01") ? std::optional<QString>(QStringLiteral("张三")) : std::nullopt;
    // Known posts and departments answer with the name itself; any other type, such as 7, yields
    // nullopt, yet the read rows expect such a name displayed as stored.
    return known.contains(s.type + u':' + s.name) ? std::optional<QString>(s.name) : std::nullopt;
}

} // namespace

// Each *_data slot fills the table that the same-named test slot runs once per row.
class TestRuleModels : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void add_data();
    void add();
    void modify_data();
    void modify();
    void remove_data();
    void remove();
    void entryCaption_data();
    void entryCaption();
    void organisationTables_data();
    void organisationTables();
};

// Columns: the section kind, the entry markup placed in the section, the grid rows expected from
// read(), and the section's markup expected afterwards; an empty completed skips that last
// comparison.
void TestRuleModels::read_data()
{
    QTest::addColumn<SectionKind>("kind");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("completed");

    // A complete role entry; its completed value equals its input, so reading must leave a full
    // entry untouched.
    const QString full =
        QStringLiteral("<Role-Auth><roleName>会计</roleName><roleType>1</roleType><canAdd>true</canAdd>"
                       "<canView>true</canView><canModify>true</canModify><viewType>2</viewType>"
                       "<modifyType>4</modifyType></Role-Auth>");
    // Type 1 shows in the first column with the post label, and viewType 2 and modifyType 4 map to
    // the range labels the expected row shows.
    QTest::newRow("role: rights and ranges as stored")
        << SectionKind::RoleAuth << full << QStringList{"按岗位|会计|√|√|√|全部门|隶属"} << full;
    // An entry holding only an unknown child: roleType 1, roleName "#" and three false rights are
    // appended after that child, while viewType and modifyType are not added because no right is
    // granted.
    QTest::newRow("role: an empty entry is completed, ranges only where granted")
        << SectionKind::RoleAuth << "<Role-Auth><x>1</x></Role-Auth>" << QStringList{"按岗位|#|×|×|×|无权|无权"}
        << "<Role-Auth><x>1</x><roleType>1</roleType><roleName>#</roleName><canAdd>false</canAdd>"
           "<canView>false</canView><canModify>false</canModify></Role-Auth>";
    // canAdd "TRUE" and canView "True" still show a check mark, yet the view range reads as no
    // right; canModify "true" with modifyType 9 shows the 本人 range. The entry is kept as written.
    QTest::newRow("role: \"True\" is checked but grants no range")
        << SectionKind::RoleAuth
        << "<Role-Auth><roleName>E01</roleName><roleType>3</roleType><canAdd>TRUE</canAdd><canView>True</canView>"
           "<canModify>true</canModify><modifyType>9</modifyType></Role-Auth>"
        << QStringList{"按个人|张三|√|√|√|无权|本人"}
        << "<Role-Auth><roleName>E01</roleName><roleType>3</roleType><canAdd>TRUE</canAdd><canView>True</canView>"
           "<canModify>true</canModify><modifyType>9</modifyType></Role-Auth>";
    // A post, a department and a person missing from the organisation show "#" in place of the
    // name, while type 7 takes the post label with its name as stored; the markup is not compared.
    QTest::newRow("role: subjects gone from the organisation are marked")
        << SectionKind::RoleAuth
        << "<Role-Auth><roleName>出纳</roleName><roleType>1</roleType><canAdd>false</canAdd><canView>false</canView>"
           "<canModify>false</canModify></Role-Auth>"
           "<Role-Auth><roleName>人事部</roleName><roleType>2</roleType><canAdd>false</canAdd><canView>false</canView>"
           "<canModify>false</canModify></Role-Auth>"
           "<Role-Auth><roleName>E99</roleName><roleType>3</roleType><canAdd>false</canAdd><canView>false</canView>"
           "<canModify>false</canModify></Role-Auth>"
           "<Role-Auth><roleName>客户</roleName><roleType>7</roleType><canAdd>false</canAdd><canView>false</canView>"
           "<canModify>false</canModify></Role-Auth>"
        << QStringList{"按岗位|#|×|×|×|无权|无权", "按部门|#|×|×|×|无权|无权", "按个人|#|×|×|×|无权|无权",
                       "按岗位|客户|×|×|×|无权|无权"}
        << QString();
    // The childless Role-Auth, the text node and the foreign Other element are all removed from
    // the section, so entryCount is 1 and only the department entry is left.
    QTest::newRow("role: entries holding nothing are dropped")
        << SectionKind::RoleAuth
        << "<Role-Auth/>text<Role-Auth><roleName>财务部</roleName><roleType>2</roleType>"
           "<canAdd>false</canAdd><canView>false</canView><canModify>false</canModify></Role-Auth><Other/>"
        << QStringList{"按部门|财务部|×|×|×|无权|无权"}
        << "<Role-Auth><roleName>财务部</roleName><roleType>2</roleType><canAdd>false</canAdd><canView>false</canView>"
           "<canModify>false</canModify></Role-Auth>";
    // Only roleName is stored: roleType, warningContext, warningType, grade and sMobileEnable are
    // appended with the values 1, #, 1, 1 and 0, and the codes show as labels.
    QTest::newRow("warning: codes shown, missing values completed")
        << SectionKind::Warning << "<Role-Warning><roleName>经理</roleName></Role-Warning>"
        << QStringList{"经理|#|添加完成|提醒|不启用"}
        << "<Role-Warning><roleName>经理</roleName><roleType>1</roleType><warningContext>#</warningContext>"
           "<warningType>1</warningType><grade>1</grade><sMobileEnable>0</sMobileEnable></Role-Warning>";
    // warningType 7 has no label and shows as "7", grade "x" takes the first grade label, and
    // sMobileEnable 1 shows as enabled; the markup is not compared.
    QTest::newRow("warning: a code outside the list is shown as stored")
        << SectionKind::Warning
        << "<Role-Warning><roleName>财务部</roleName><roleType>2</roleType><warningContext>到期</warningContext>"
           "<warningType>7</warningType><grade>x</grade><sMobileEnable>1</sMobileEnable></Role-Warning>"
        << QStringList{"财务部|到期|7|提醒|启用"} << QString();
    // A person entry resolves to the name from organisation; checkType 1, limitTime 60 and
    // cMobileEnable 0 are appended as defaults.
    QTest::newRow("check: subject type and approval type shown by code")
        << SectionKind::Check << "<Check-Role><roleName>E01</roleName><roleType>3</roleType></Check-Role>"
        << QStringList{"按个人|固定岗位|张三|60|不启用"}
        << "<Check-Role><roleName>E01</roleName><roleType>3</roleType><checkType>1</checkType>"
           "<limitTime>60</limitTime><cMobileEnable>0</cMobileEnable></Check-Role>";
    // The report kind shows one column, the name, yet the rights and ranges of the same full entry
    // stay in the document.
    QTest::newRow("report: a role permission entry is shown by name and kept whole")
        << SectionKind::ReportAuth << full << QStringList{"会计"} << full;
    // Mapping cells follow the order source, local, title, url, modulename, posttext, poptext; the
    // five missing fields are appended as empty elements after the two stored.
    QTest::newRow("mapping: read local field first, shown in written order")
        << SectionKind::Mappings << "<Mapping><title>名称</title><source>MC</source></Mapping>"
        << QStringList{"MC||名称||||"}
        << "<Mapping><title>名称</title><source>MC</source><local></local><url></url><modulename></modulename>"
           "<posttext></posttext><poptext></poptext></Mapping>";
}

// Passes organisation so names resolve, then checks the rows, that entryCount agrees with the
// number of rows, and, when given, the rewritten markup.
void TestRuleModels::read()
{
    QFETCH(SectionKind, kind);
    QFETCH(QString, entries);
    QFETCH(QStringList, rows);
    QFETCH(QString, completed);
    Fixture f(entries);
    RuleSection model(kind, f.section, organisation);
    QCOMPARE(joined(model.read()), rows);
    QCOMPARE(model.entryCount(), rows.size());
    // The regex turns each self-closing "<tag/>" into "<tag></tag>", since QDom serialises an
    // empty element self-closed while the expected strings spell it out.
    if (!completed.isEmpty())
        QCOMPARE(f.inner().replace(QRegularExpression("<(\\w+)/>"), "<\\1></\\1>"), completed);
}

// Columns: the kind, "name=value" pairs to add, and the markup expected to follow the fixture's
// existing Keep element.
void TestRuleModels::add_data()
{
    QTest::addColumn<SectionKind>("kind");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("added");

    // The values are given in a scrambled order, yet the entry is written roleName, roleType,
    // canAdd, canView, canModify, viewType, modifyType.
    QTest::newRow("role: written in the entry's order whatever the order given")
        << SectionKind::RoleAuth << QStringList{"canView=true", "roleType=2",      "roleName=财务部", "canAdd=false",
                                                "modifyType=1", "canModify=false", "viewType=3"}
        << "<Role-Auth><roleName>财务部</roleName><roleType>2</roleType><canAdd>false</canAdd><canView>true</canView>"
           "<canModify>false</canModify><viewType>3</viewType><modifyType>1</modifyType></Role-Auth>";
    // Warning order puts warningType and grade before warningContext, and the spaces around the
    // context are kept.
    QTest::newRow("warning") << SectionKind::Warning
                             << QStringList{"roleName=E01",  "roleType=3", "warningContext= 到期 ",
                                            "warningType=2", "grade=2",    "sMobileEnable=1"}
                             << "<Role-Warning><roleName>E01</roleName><roleType>3</roleType>"
                                "<warningType>2</warningType><grade>2</grade><warningContext> 到期 </warningContext>"
                                "<sMobileEnable>1</sMobileEnable></Role-Warning>";
    // A negative limitTime is written as given.
    QTest::newRow("check") << SectionKind::Check
                           << QStringList{"roleName=经理", "roleType=1", "checkType=0", "limitTime=-5",
                                          "cMobileEnable=0"}
                           << "<Check-Role><roleName>经理</roleName><roleType>1</roleType><checkType>0</checkType>"
                              "<limitTime>-5</limitTime><cMobileEnable>0</cMobileEnable></Check-Role>";
    // The report kind writes only roleName and roleType; the given canAdd does not appear.
    QTest::newRow("report: only the subject; other names are not written")
        << SectionKind::ReportAuth << QStringList{"canAdd=true", "roleType=1", "roleName=会计"}
        << "<Role-Auth><roleName>会计</roleName><roleType>1</roleType></Role-Auth>";
    // Empty url and modulename values are still written, as empty elements.
    QTest::newRow("mapping") << SectionKind::Mappings
                             << QStringList{"poptext=提示", "local=MC",    "source=NAME",  "title=名称",
                                            "url=",         "modulename=", "posttext=提示"}
                             << "<Mapping><source>NAME</source><local>MC</local><title>名称</title><url></url>"
                                "<modulename></modulename><posttext>提示</posttext><poptext>提示</poptext></Mapping>";
}

void TestRuleModels::add()
{
    QFETCH(SectionKind, kind);
    QFETCH(QStringList, values);
    QFETCH(QString, added);
    EntryValues given;
    // section(u'=', 0, 0) takes the text before the first '=' and section(u'=', 1) everything
    // after it, so "url=" gives ("url", "") and a value may itself hold '='.
    for (const QString &v : values)
        given.append({v.section(u'=', 0, 0), v.section(u'=', 1)});
    // A foreign element already in the section; the expected markup keeps it first, so add appends
    // after existing children.
    const QString before = QStringLiteral("<Keep><a>1</a></Keep>");
    Fixture f(before);
    RuleSection model(kind, f.section);
    const QDomElement entry = model.add(given);
    // Rows count from 1 and, with no read before, Keep is row 1, so the new entry is row 2.
    QCOMPARE(model.entryAt(2), entry);
    // The kind's description names the tag the entry was created with.
    QCOMPARE(model.description().tag, entry.tagName());
    QCOMPARE(f.inner().replace(QRegularExpression("<(\\w+)/>"), "<\\1></\\1>"), before + added);
}

// Columns: the 1-based row to modify (0 means none current), whether a subject is passed, and the
// section's inner markup expected afterwards.
void TestRuleModels::modify_data()
{
    QTest::addColumn<SectionKind>("kind");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QString>("after");

    const QString stored =
        QStringLiteral("<Check-Role><limitTime>30</limitTime><roleName>出纳</roleName></Check-Role>");
    const QString second = QStringLiteral("<Check-Role><roleName>x</roleName></Check-Role>");
    // No subject passed: limitTime is replaced where it stands, roleName stays, and roleType 1 and
    // cMobileEnable are appended after it.
    QTest::newRow("pickers untouched: the stored subject stays, missing values appended in order")
        << SectionKind::Check << 1 << false
        << "<Check-Role><limitTime>90</limitTime><roleName>出纳</roleName><roleType>1</roleType>"
           "<cMobileEnable>1</cMobileEnable></Check-Role>" +
               second;
    // A passed subject {"2", "财务部"} overwrites roleName and writes roleType 2.
    QTest::newRow("a picked subject replaces the stored one")
        << SectionKind::Check << 1 << true
        << "<Check-Role><limitTime>90</limitTime><roleName>财务部</roleName><roleType>2</roleType>"
           "<cMobileEnable>1</cMobileEnable></Check-Role>" +
               second;
    // Row 2 holds only roleName, so roleType, limitTime and cMobileEnable are appended in that
    // order, not in the order the values were passed.
    QTest::newRow("the second entry") << SectionKind::Check << 2 << false
                                      << stored + "<Check-Role><roleName>x</roleName><roleType>1</roleType>"
                                                  "<limitTime>90</limitTime><cMobileEnable>1</cMobileEnable>"
                                                  "</Check-Role>";
    // With two entries, row 3 is past the last one and the markup stays as the fixture wrote it.
    QTest::newRow("the trailing blank row changes nothing") << SectionKind::Check << 3 << true << stored + second;
    QTest::newRow("no current entry changes nothing") << SectionKind::Check << 0 << true << stored + second;
    // The Mappings kind over these Check-Role elements leaves the markup unchanged even with a
    // subject passed.
    QTest::newRow("a mapping has no subject to keep")
        << SectionKind::Mappings << 1 << true
        << "<Check-Role><limitTime>30</limitTime><roleName>出纳</roleName></Check-Role>" + second;
}

// The fixture's first entry has limitTime before roleName, so an in-place replacement can be told
// apart from an append.
void TestRuleModels::modify()
{
    QFETCH(SectionKind, kind);
    QFETCH(int, row);
    QFETCH(bool, picked);
    QFETCH(QString, after);
    Fixture f(QStringLiteral("<Check-Role><limitTime>30</limitTime><roleName>出纳</roleName></Check-Role>"
                             "<Check-Role><roleName>x</roleName></Check-Role>"));
    RuleSection model(kind, f.section);
    const std::optional<Subject> subject =
        picked ? std::optional<Subject>(Subject{QStringLiteral("2"), QStringLiteral("财务部")}) : std::nullopt;
    // The values are passed cMobileEnable first and limitTime second; the expected markup shows
    // the kind's own field order wins.
    const QDomElement entry = model.modify(
        row, subject, {{QStringLiteral("cMobileEnable"), QStringLiteral("1")}, {"limitTime", QStringLiteral("90")}});
    // A null return means nothing was modified; it must agree with holdsEntry for the same row.
    QCOMPARE(entry.isNull(), !model.holdsEntry(row));
    QCOMPARE(f.inner(), after);
}

// The fixture children a, b and c are not Role-Warning entries, yet each counts as a row here.
void TestRuleModels::remove_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("left");

    QTest::newRow("first") << 1 << true << "<b>2</b><c>3</c>";
    QTest::newRow("last") << 3 << true << "<a>1</a><b>2</b>";
    // Row 4 is the blank row after three entries: nothing is removed and remove returns false.
    QTest::newRow("the trailing blank row holds no entry") << 4 << false << "<a>1</a><b>2</b><c>3</c>";
    QTest::newRow("no current entry") << 0 << false << "<a>1</a><b>2</b><c>3</c>";
    // A negative row is rejected like row 0.
    QTest::newRow("negative") << -1 << false << "<a>1</a><b>2</b><c>3</c>";
}

void TestRuleModels::remove()
{
    QFETCH(int, row);
    QFETCH(bool, removed);
    QFETCH(QString, left);
    Fixture f(QStringLiteral("<a>1</a><b>2</b><c>3</c>"));
    RuleSection model(SectionKind::Warning, f.section);
    // remove reports whether an element was taken out; the markup shows which one.
    QCOMPARE(model.remove(row), removed);
    QCOMPARE(f.inner(), left);
}

// Columns: the kind, one entry's markup, and the caption expected for it: a word for the subject
// type, a space, then the resolved name.
void TestRuleModels::entryCaption_data()
{
    QTest::addColumn<SectionKind>("kind");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");

    QTest::newRow("post") << SectionKind::RoleAuth << "<e><roleName>会计</roleName><roleType>1</roleType></e>"
                          << "岗位 会计";
    QTest::newRow("department") << SectionKind::Warning << "<e><roleName>财务部</roleName><roleType>2</roleType></e>"
                                << "部门 财务部";
    QTest::newRow("person by name") << SectionKind::Check << "<e><roleName>E01</roleName><roleType>3</roleType></e>"
                                    << "员工 张三";
    // E99 is unknown to organisation, so the stored number is used in the caption instead of "#".
    QTest::newRow("a person gone is named as stored")
        << SectionKind::ReportAuth << "<e><roleName>E99</roleName><roleType>3</roleType></e>"
        << "员工 E99";
    // An entry with no roleType is captioned as a post.
    QTest::newRow("no type reads as a post") << SectionKind::RoleAuth << "<e><roleName>出纳</roleName></e>"
                                             << "岗位 出纳";
    // Mapping captions carry no type word: the local field, or the source when local is empty.
    QTest::newRow("mapping by local field") << SectionKind::Mappings << "<e><source>NAME</source><local>MC</local></e>"
                                            << "MC";
    QTest::newRow("mapping without local field by source")
        << SectionKind::Mappings << "<e><source>NAME</source><local/></e>"
        << "NAME";
}

void TestRuleModels::entryCaption()
{
    QFETCH(SectionKind, kind);
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    Fixture f(entry);
    // The model is const here, and the last check confirms that building a caption leaves the
    // markup untouched.
    const RuleSection model(kind, f.section, organisation);
    QCOMPARE(model.entryCaption(model.entryAt(1)), caption);
    QCOMPARE(f.inner(), entry);
}

// Columns: the subject type, the stored name, and the name read() shows through the catalogue
// lookup, "#" when nothing matches.
void TestRuleModels::organisationTables_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");

    QTest::newRow("post held") << "1"
                               << "会计"
                               << "会计";
    QTest::newRow("post gone") << "1"
                               << "出纳"
                               << "#";
    // Names are matched within their type: a department name looked up as a post gives "#".
    QTest::newRow("a department's name is no post") << "1"
                                                    << "财务部"
                                                    << "#";
    QTest::newRow("department held") << "2"
                                     << "财务部"
                                     << "财务部";
    QTest::newRow("department gone") << "2"
                                     << "人事部"
                                     << "#";
    QTest::newRow("person by number") << "3"
                                      << "E01"
                                      << "张三";
    QTest::newRow("person gone") << "3"
                                 << "E99"
                                 << "#";
    // A name holding quote characters must match no row, so the lookup treats the whole text as a
    // literal value.
    QTest::newRow("a quote is a plain value") << "3"
                                              << "E01' or '1'='1"
                                              << "#";
    // Types other than 1, 2 and 3 are shown as stored.
    QTest::newRow("another type is shown as stored") << "5"
                                                     << "E01"
                                                     << "E01";
}

void TestRuleModels::organisationTables()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    // A fresh program directory for each row, with its own catalogue, so rows do not share
    // inserted data.
    test::ProgramDir dir;
    TDMFrm dm;
    QVERIFY(test::connectSqlite(&dm, dir.makeCatalogue()));
    QSqlQuery q(dm.database());
    // Seeds one department, one post in it and one employee on that post; a failed statement
    // reports the driver's error text.
    for (const char *statement :
         {"insert into HR_Dept values ('财务部')", "insert into HR_Jobs values ('会计', '财务部')",
          "insert into HR_Employees values ('E01', '张三', '会计')"})
        QVERIFY2(q.exec(QString::fromUtf8(statement)), qPrintable(q.lastError().text()));
    // Parent for SubjectNames, so it is destroyed at the end of the row.
    QObject owner;
    SubjectNames names(&dm, &owner);
    // toHtmlEscaped keeps quotes and markup characters in the name from breaking the XML; the
    // parsed text is the original name.
    Fixture f(QStringLiteral("<Role-Auth><roleName>%1</roleName><roleType>%2</roleType></Role-Auth>")
                  .arg(name.toHtmlEscaped(), type));
    // ReportAuth is used because its single column is the looked-up name, so read() gives one row
    // of one cell.
    RuleSection model(SectionKind::ReportAuth, f.section, names.lookup());
    QCOMPARE(model.read(), QList<QStringList>{{shown}});
}

// These tests use no widgets, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TestRuleModels)
#include "tst_rulemodels.moc"
