/*
 * Exercises the workflow-module designer model with Qt Test. It covers loading module
 * configuration text into a TWorkFlowModule, completing field elements with default children,
 * building SQL column definitions, checking names and identifiers, laying fields out, resolving
 * drop positions, and moving, removing and adding fields while the DOM stays in step. Most tests
 * build markup with dataDoc and field, load it with load, then flatten the result with childTexts,
 * tags or names, so each expectation is a comma-joined list of tags, texts or names. The
 * constructed-control counters are class-wide and only ever grow, so tests that depend on them
 * read the counter first and compute expected names from it.
 */
#include "designer/model/FieldLayout.h"
#include "designer/model/WorkFlowModule.h"
#include "designer/model/WorkFlowSubTable.h"
#include "store/codes.h"

#include <QPointer>
#include <QtTest>

using namespace quorel;

using Items = QList<std::optional<LayoutItem>>;
using Points = QList<QPoint>;
// Registers the list types so QTest columns can hold them; addColumn<Items> and addColumn<Points>
// need a known metatype.
Q_DECLARE_METATYPE(Items)
Q_DECLARE_METATYPE(Points)

class TestDesignerModel : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs every private slot as a test, and each slot ending in _data supplies the rows for
    // the slot of the same name without that suffix.
    void kindOfType_data();
    void kindOfType();
    void elementCompletion_data();
    void elementCompletion();
    void counterRunsOverModules();
    void columnDefinition_data();
    void columnDefinition();
    void identifiers_data();
    void identifiers();
    void nameChecks_data();
    void nameChecks();
    void inspectorPagesCoverProperties();
    void arrange_data();
    void arrange();
    void fieldAtDrop_data();
    void fieldAtDrop();
    void movesAndRemovals_data();
    void movesAndRemovals();
    void dropMoves_data();
    void dropMoves();
    void removalDeletesWidgets();
    void moduleLoad_data();
    void moduleLoad();
    void moduleInspector();
    void subTable();
};

namespace {

// Returns a null pointer when parsing fails and logs the parser's message first, so a failing row
// shows the reason. Tests that dereference the result rely on their input being valid.
std::unique_ptr<TWorkFlowModule> load(const QString &text, const QString &name = QStringLiteral("M"))
{
    QString error;
    auto m = TWorkFlowModule::fromConfiguration(text, name, QString(), 0, &error);
    if (!m)
        qWarning() << error;
    return m;
}

// Wraps raw field markup in a WorkFlowModule with a single Data section, so a test only writes the
// fields. The text is concatenated as it is, not escaped.
QString dataDoc(const QString &fields)
{
    return QStringLiteral("<WorkFlowModule><Data>") + fields + QStringLiteral("</Data></WorkFlowModule>");
}

// The children of an element as "tag=text", in document order.
QString childTexts(const QDomElement &e)
{
    QStringList out;
    // QDomElement::text joins the text of all descendants, so a child with nested elements shows
    // as one run of text.
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        out << c.tagName() + u'=' + c.text();
    return out.join(u',');
}

// Lists every child node, not only elements: a Data-Field shows as "Data-Field:" plus its name
// child's text, any other element shows its bare tag, and a non-element shows as "#" plus its
// value. For example, field A, then <Note>, then <!--c--> gives "Data-Field:A,Note,#c".
QString tags(const QDomNode &e)
{
    QStringList out;
    for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling())
        out << (c.isElement() ? c.toElement().tagName() + (c.toElement().tagName() == QLatin1String("Data-Field")
                                                               ? u':' + c.firstChildElement("name").text()
                                                               : QString())
                              : QStringLiteral("#") + c.nodeValue());
    return out.join(u',');
}

// Joins the control names in set order, index 0 first; an empty set gives an empty string.
QString names(const TWorkFlowControls &set)
{
    QStringList out;
    for (int i = 0; i < set.count(); ++i)
        out << set.at(i)->name();
    return out.join(u',');
}

// Builds the RowText callback that ReadInspector reads input from. It starts with the rows
// currently shown, then lets edits overwrite them by row name, and returns an empty string for
// unknown rows through QHash::value. The map is captured by value, so the lambda outlives this
// function. Example: shown {rowName=OLD} with edits {rowName=KHMC} answers "KHMC" for "rowName".
RowText rowsFrom(const QList<RowValue> &shown, const QHash<QString, QString> &edits = {})
{
    QHash<QString, QString> map;
    for (const RowValue &r : shown)
        map.insert(r.row, r.text);
    for (auto it = edits.begin(); it != edits.end(); ++it)
        map.insert(it.key(), it.value());
    return [map](const QString &row) { return map.value(row); };
}

// The three-argument QString::arg fills %1 to %3 in a single pass, so a '%' inside a name is not
// substituted again. extra is appended raw after the name element.
QString field(const QString &type, const QString &name, const QString &extra = QString())
{
    return QStringLiteral("<Data-Field><type>%1</type><name>%2</name>%3</Data-Field>").arg(type, name, extra);
}

} // namespace

// Matching is exact. A lower-case type, a trailing blank and the empty string all give 7, the same
// value as SubTable. CheckBoxs is the only row where the field and column kinds differ: 8 and 7.
void TestDesignerModel::kindOfType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("fieldKind");
    QTest::addColumn<int>("columnKind");
    QTest::newRow("text box") << "TextBox" << 0 << 0;
    QTest::newRow("date") << "DateSelectBox" << 4 << 4;
    QTest::newRow("attachments") << "AddOnFiles" << 6 << 6;
    QTest::newRow("check boxes are a column's sub-table") << "CheckBoxs" << 8 << 7;
    QTest::newRow("sub-table") << "SubTable" << 7 << 7;
    QTest::newRow("case matters") << "textbox" << 7 << 7;
    QTest::newRow("blanks matter") << "TextBox " << 7 << 7;
    QTest::newRow("empty") << "" << 7 << 7;
}

void TestDesignerModel::kindOfType()
{
    // QFETCH looks columns up by name, so fetching in a different order from addColumn is fine.
    QFETCH(int, fieldKind);
    QFETCH(int, columnKind);
    QFETCH(QString, type);
    QCOMPARE(int(TWorkFlowControl::KindOfType(type)), fieldKind);
    QCOMPARE(int(TWorkFlowSubTableControl::KindOfType(type)), columnKind);
}

void TestDesignerModel::elementCompletion_data()
{
    // '#' stands for the counter's number when the element is read.
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("expected");
    // The default children that follow type, name and caption, in the order the field reader
    // appends them; an empty value still produces the element.
    const QString rest = "canNull=false,isInListTable=true,style=,OnBlur=,readonly=false,length=50,maxValue=,minValue=,"
                         "defaultValue=,comboType=static,items=,comboSQL=,comboValueField=,hasModelButton=,"
                         "modelSelectSQL=,conStrType=,isDisplayF=,twidth=";
    // Only type is present, so name and caption come from the counter and the 18 entries in rest
    // follow. With a counter of 5 the field gains name=field5 and caption=name5.
    QTest::newRow("field holding only type gains twenty in reading order")
        << "field"
        << "<Data-Field><type>IntBox</type></Data-Field>"
        << "type=IntBox,name=field#,caption=name#," + rest;
    // With nothing present, type=TextBox is placed after name and caption, so the default order is
    // not simply the tag order of the other rows.
    QTest::newRow("empty field gains type after caption") << "field"
                                                          << "<Data-Field/>"
                                                          << "name=field#,caption=name#,type=TextBox," + rest;
    // Existing children keep their position and text, even an unrecognised type such as Odd.
    // Missing ones are appended in the usual order, and length is skipped because it is already
    // there.
    QTest::newRow("present elements keep their place and value")
        << "field"
        << "<Data-Field><length>9</length><type>Odd</type><name>A</name></Data-Field>"
        << "length=9,type=Odd,name=A,caption=name#,"
           "canNull=false,isInListTable=true,style=,OnBlur=,readonly=false,maxValue=,minValue=,defaultValue=,"
           "comboType=static,items=,comboSQL=,comboValueField=,hasModelButton=,modelSelectSQL=,conStrType=,"
           "isDisplayF=,twidth=";
    // The column reader leaves comboType empty. In place of conStrType, isDisplayF and twidth it
    // writes subconStrType, so a column with only type gains name, caption and 16 more.
    QTest::newRow("column holding only type gains eighteen, comboType empty")
        << "column"
        << "<Sub-Field><type>TextBox</type></Sub-Field>"
        << "type=TextBox,name=field#,caption=name#,canNull=false,isInListTable=true,style=,OnBlur=,readonly=false,"
           "length=50,maxValue=,minValue=,defaultValue=,comboType=,items=,comboSQL=,comboValueField=,"
           "hasModelButton=,modelSelectSQL=,subconStrType=";
    // The sub-table reader gives name and caption fixed text instead of counter values, leaves
    // length empty, and appends subTable last.
    QTest::newRow("sub-table read from a bare field takes its own defaults, then subTable")
        << "subtable"
        << "<Data-Field><type>SubTable</type></Data-Field>"
        << "type=SubTable,name=nameundifinde,caption=nameundifinde,canNull=false,isInListTable=true,style=,"
           "OnBlur=,readonly=false,length=,maxValue=,minValue=,defaultValue=,comboType=,items=,comboSQL=,"
           "comboValueField=,hasModelButton=,modelSelectSQL=,subconStrType=,subTable=";
}

void TestDesignerModel::elementCompletion()
{
    QFETCH(QString, reader);
    QFETCH(QString, element);
    QFETCH(QString, expected);
    // The readers change the element in place; childTexts(e) after construction shows the children
    // they added.
    ParsedDocument p = parseConfiguration(dataDoc(element), WorkflowModule);
    QVERIFY(p.ok());
    QDomElement e = p.root.firstChildElement("Data").firstChildElement();
    // Stays 0 for the subtable reader, whose expectation contains no '#'.
    int n = 0;
    if (reader == "field") {
        // The counter is read before construction and the expected name uses that value, while the
        // count afterwards is n + 1. The name therefore takes the count from before the increment.
        n = TWorkFlowControl::constructedCount();
        TWorkFlowControl f(e);
        QCOMPARE(TWorkFlowControl::constructedCount(), n + 1);
    } else if (reader == "column") {
        n = TWorkFlowSubTableControl::constructedCount();
        // Columns have a separate counter from fields.
        TWorkFlowSubTableControl c(e);
    } else {
        TWorkFlowSubTable s(e);
    }
    QCOMPARE(childTexts(e), expected.replace(u'#', QString::number(n)));
}

// Module a constructs two fields and b constructs one, so the next field added is number n + 3.
// With n = 10, for example, the added field is field13 with caption name13.
void TestDesignerModel::counterRunsOverModules()
{
    const int n = TWorkFlowControl::constructedCount();
    const int columns = TWorkFlowSubTableControl::constructedCount();
    auto a = load(dataDoc(field("TextBox", "A") + field("IntBox", "B")));
    auto b = load(dataDoc(field("SubTable", "C")));
    // Opening the sub-table does not advance the field counter, since the added field still gets n
    // + 3.
    TWorkFlowSubTable sub(b->fields().at(0)->element());
    sub.columns().AddField(FieldKind::TextBox);
    TWorkFlowControl *added = b->fields().AddField(FieldKind::TextBox);
    QCOMPARE(added->name(), QString("field%1").arg(n + 3));
    QCOMPARE(added->caption(), QString("name%1").arg(n + 3));
    // The first column uses the column counter's value from before any column was constructed, so
    // field construction does not affect it.
    QCOMPARE(sub.columns().at(0)->name(), QString("field%1").arg(columns));
    // Destroying module a and its two controls does not lower the counter: the next field is n +
    // 4.
    a.reset();
    QCOMPARE(b->fields().AddField(FieldKind::IntBox)->name(), QString("field%1").arg(n + 4));
}

// canNull gives NULL only for "true" in any case. "false", "False", "", and "yes" all give NOT
// NULL. The name and length go in as stored, AddOnFiles produce no column, and CheckBoxs use a
// different layout with no collation.
void TestDesignerModel::columnDefinition_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("canNull");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text box, not null") << "TextBox"
                                        << "KHMC"
                                        << "50"
                                        << "false"
                                        << "\t[KHMC] [varchar] (50) COLLATE Chinese_PRC_CI_AS NOT NULL,";
    QTest::newRow("drop-down as the check row writes True") << "DropDownList"
                                                            << "LX"
                                                            << "20"
                                                            << "True"
                                                            << "\t[LX] [varchar] (20) COLLATE Chinese_PRC_CI_AS NULL,";
    QTest::newRow("int, TRUE") << "IntBox"
                               << "SL"
                               << ""
                               << "TRUE"
                               << "\t[SL] [int] NULL,";
    QTest::newRow("float, False") << "FloatBox"
                                  << "JE"
                                  << ""
                                  << "False"
                                  << "\t[JE] [float] NOT NULL,";
    QTest::newRow("date, empty canNull") << "DateSelectBox"
                                         << "RQ"
                                         << ""
                                         << ""
                                         << "\t[RQ] [datetime] NOT NULL,";
    QTest::newRow("memo, other text") << "MutiLineTextBox"
                                      << "BZ"
                                      << ""
                                      << "yes"
                                      << "\t[BZ] [text] COLLATE Chinese_PRC_CI_AS NOT NULL,";
    QTest::newRow("check boxes: two spaces, no tab, no collation") << "CheckBoxs"
                                                                   << "FLAG"
                                                                   << "10"
                                                                   << "true"
                                                                   << "  [FLAG][varchar] (10) NULL,";
    QTest::newRow("attachments have no column") << "AddOnFiles"
                                                << "FJ"
                                                << "50"
                                                << "false"
                                                << "";
    QTest::newRow("empty length leaves empty parentheses") << "TextBox"
                                                           << "A"
                                                           << ""
                                                           << "false"
                                                           << "\t[A] [varchar] () COLLATE Chinese_PRC_CI_AS NOT NULL,";
    // A ']' inside the name is doubled to "]]" so the bracketed identifier stays closed; the
    // surrounding blanks are kept.
    QTest::newRow("blanks kept, a bracket in the name doubled, length as stored")
        << "TextBox"
        << " a]b "
        << " 7 "
        << "false"
        << "\t[ a]]b ] [varchar] ( 7 ) COLLATE Chinese_PRC_CI_AS NOT NULL,";
}

void TestDesignerModel::columnDefinition()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QFETCH(QString, length);
    QFETCH(QString, canNull);
    // length and canNull are appended as extra children after type and name.
    auto m = load(dataDoc(field(type, name, QString("<length>%1</length><canNull>%2</canNull>").arg(length, canNull))));
    QCOMPARE(m->fields().at(0)->ColumnDefinition(), expected);
}

// A leading digit is accepted. Hyphen, blank and non-ASCII names are rejected.
void TestDesignerModel::identifiers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("letters") << "KHMC" << true;
    QTest::newRow("underscore and digits") << "a_1" << true;
    QTest::newRow("leading digit behind the prefix") << "1A" << true;
    QTest::newRow("hyphen") << "A-B" << false;
    QTest::newRow("blank") << "A B" << false;
    QTest::newRow("chinese") << "名称" << false;
}

void TestDesignerModel::identifiers()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    auto m = load(dataDoc(field("TextBox", "OLD")));
    TWorkFlowControls &set = m->fields();
    TWorkFlowControl *f = set.at(0);
    // Editing rowName through the inspector writes the new name into the element and name()
    // straight away; RefreshIdentifiers then reports whether the identifiers followed it.
    QVERIFY(f->ReadInspector(rowsFrom(f->ShowInInspector(), {{"rowName", name}})));
    QCOMPARE(f->RefreshIdentifiers(), accepted);
    // The name changes either way; only the identifiers stay behind.
    QCOMPARE(f->element().firstChildElement("name").text(), name);
    QCOMPARE(f->name(), name);
    // On rejection, the lbl/edt identifiers and the FindBy lookups keep the old name OLD.
    const QString shown = accepted ? name : QStringLiteral("OLD");
    QCOMPARE(f->labelId(), "lbl" + shown);
    QCOMPARE(f->editorId(), "edt" + shown);
    QCOMPARE(set.FindByEditor("edt" + shown), f);
    QCOMPARE(set.FindByLabel("lbl" + shown), f);
    // NameExists is given the lower-cased name and still finds it, so the lookup ignores case.
    QCOMPARE(set.NameExists(shown.toLower()), true);
    // After a rejection, NameExists still finds OLD although name() has changed, so it follows the
    // name kept with the identifiers.
    QCOMPARE(set.NameExists("OLD"), !accepted);
}

// Comparison with existing names ignores case: "khmc" clashes with KHMC and "ABC" with aBc. A
// prefix such as KHM does not clash. '~' (code 126) is accepted, while a trailing é or CJK
// character gives SpecialCharacter.
void TestDesignerModel::nameChecks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    QTest::newRow("new name") << "XMMC" << int(NameCheck::Accepted);
    QTest::newRow("a field's own name") << "KHMC" << int(NameCheck::Duplicate);
    QTest::newRow("lower case of a capital name") << "khmc" << int(NameCheck::Duplicate);
    QTest::newRow("capitals of a mixed-case name") << "ABC" << int(NameCheck::Duplicate);
    QTest::newRow("tilde is code 126") << "a~" << int(NameCheck::Accepted);
    QTest::newRow("last character special") << "KHMC\u00e9" << int(NameCheck::SpecialCharacter);
    QTest::newRow("chinese ending") << "KH名" << int(NameCheck::SpecialCharacter);
    QTest::newRow("a prefix of a name") << "KHM" << int(NameCheck::Accepted);
}

void TestDesignerModel::nameChecks()
{
    QFETCH(QString, typed);
    QFETCH(int, expected);
    auto m = load(dataDoc(field("TextBox", "KHMC") + field("IntBox", "aBc")));
    QCOMPARE(int(m->fields().CheckNewName(typed)), expected);
}

void TestDesignerModel::inspectorPagesCoverProperties()
{
    // A window builds its pages from these rows and fills them from the models: every property
    // row must stand once on its page, and the inspector takes each row name once, in any case.
    auto check = [](const QList<PropertyRow> &properties, const QList<InspectorRow> &page) {
        QStringList onPage;
        QSet<QString> rowNames;
        for (const InspectorRow &r : page) {
            // Row names are compared lower-cased, so two rows differing only in case fail here.
            QVERIFY2(!rowNames.contains(r.row.toLower()), qPrintable(r.row));
            rowNames << r.row.toLower();
            // Rows with no element may sit on the page without a matching property.
            if (!r.element.isEmpty())
                onPage << r.row + u'=' + r.element;
        }
        QStringList held;
        for (const PropertyRow &p : properties)
            held << p.row + u'=' + p.element;
        // Sorting both lists makes the comparison ignore order while still catching duplicates or
        // missing rows.
        onPage.sort();
        held.sort();
        QCOMPARE(onPage, held);
    };
    check(TWorkFlowControl::propertyRows(), TWorkFlowControl::dataPageRows());
    // Column properties and sub-table properties are both compared with the same page rows, so the
    // two lists must hold the same row=element pairs.
    check(TWorkFlowSubTableControl::propertyRows(), TWorkFlowSubTable::pageRows());
    check(TWorkFlowSubTable::propertyRows(), TWorkFlowSubTable::pageRows());
    QCOMPARE(TWorkFlowControl::propertyRows().size(), 20);
    QCOMPARE(TWorkFlowSubTableControl::propertyRows().size(), 18);
}

// In the expectations, the second LayoutItem value becomes the editor height (22, 80, 40, 120).
// With width 600, half-width items go to x 20 and 310, with editors 50 further right. Full-width
// editors are 540 wide and sit 20 below their label. The row after a memo at top 70 with height 80
// starts at 150.
void TestDesignerModel::arrange_data()
{
    QTest::addColumn<bool>("subTable");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<Items>("items");
    // Per entry: label left,top editor left,top,width,height; "-" when not placed.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("empty");
    const LayoutItem text{40, 22}, memo{60, 80}, checks{30, 40}, grid{40, 120};
    QTest::newRow("two text boxes share a row, a memo follows, the next starts at 150")
        << false << 600 << 0 << Items{text, text, memo, text}
        << QStringList{"20,22 70,20,200,22", "310,22 360,20,200,22", "20,50 20,70,540,80", "20,152 70,150,200,22"}
        << QList<int>{};
    QTest::newRow("check boxes beside a waiting text box drop a row; next at 120")
        << false << 600 << 0 << Items{text, checks, text}
        << QStringList{"20,22 70,20,200,22", "20,50 20,70,540,40", "20,122 70,120,200,22"} << QList<int>{};
    QTest::newRow("scrolled down by 100")
        << false << 600 << 100 << Items{text} << QStringList{"20,-78 70,-80,200,22"} << QList<int>{};
    QTest::newRow("full width after full width")
        << false << 600 << 0 << Items{grid, grid} << QStringList{"20,20 20,40,540,120", "20,160 20,180,540,120"}
        << QList<int>{};
    // 601 lays out like 600, so the half width rounds down.
    QTest::newRow("odd width halves down") << false << 601 << 0 << Items{text, text}
                                           << QStringList{"20,22 70,20,200,22", "310,22 360,20,200,22"} << QList<int>{};
    QTest::newRow("empty entry reported and skipped")
        << false << 600 << 0 << Items{text, std::nullopt, text}
        << QStringList{"20,22 70,20,200,22", "-", "310,22 360,20,200,22"} << QList<int>{1};
    // A height of 33 is not placed, yet the next text box still goes to the right-hand column.
    QTest::newRow("unknown height not moved, still takes a column")
        << false << 600 << 0 << Items{LayoutItem{40, 33}, text} << QStringList{"-", "310,22 360,20,200,22"}
        << QList<int>{};
    // Sub-table rules ignore the scroll offset and give editors widths of 220 and 560.
    QTest::newRow("sub-table: no scroll, narrower margins, height 20")
        << true << 600 << 100 << Items{LayoutItem{40, 20}, LayoutItem{40, 20}, memo}
        << QStringList{"20,22 70,20,220,20", "310,22 360,20,220,20", "20,50 20,70,560,80"} << QList<int>{};
    QTest::newRow("sub-table does not place height 40")
        << true << 600 << 0 << Items{checks} << QStringList{"-"} << QList<int>{};
}

void TestDesignerModel::arrange()
{
    QFETCH(int, width);
    QFETCH(int, scroll);
    QFETCH(Items, items);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, empty);
    QFETCH(bool, subTable);
    // Chooses between the two rule sets; the other arguments are the same for both.
    const LayoutResult r = Arrange(subTable ? subTableLayoutRules() : designerLayoutRules(), width, scroll, items);
    QStringList got;
    // Each entry is optional: an unplaced entry prints "-" so its position in the list stays
    // visible.
    for (const auto &g : r.fields)
        got << (g ? QString("%1,%2 %3,%4,%5,%6")
                        .arg(g->labelLeft)
                        .arg(g->labelTop)
                        .arg(g->editorLeft)
                        .arg(g->editorTop)
                        .arg(g->editorWidth)
                        .arg(g->editorHeight)
                  : QStringLiteral("-"));
    QCOMPARE(got, expected);
    // emptyEntries holds the indices of nullopt items, such as index 1 in the skipped-entry row.
    QCOMPARE(r.emptyEntries, empty);
}

// Each point is a label's top-left corner, and the result is the index of the target field, or -1
// when there are none. Example: the third label's top is 50 and 50 − 6 = 44, so y = 44 still gives
// field 0 while y = 45 reaches field 2. Likewise x = 309 hits the right-hand field while x = 310
// gives the field after it.
void TestDesignerModel::fieldAtDrop_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<Points>("labels");
    QTest::addColumn<int>("expected");
    // Two half-width fields, then a full-width one, on a 600-pixel surface.
    const Points three{{20, 22}, {310, 22}, {20, 50}};
    QTest::newRow("zone 1 below all fields: last") << 5 << 500 << three << 2;
    QTest::newRow("zone 3 above all labels: first") << 400 << 10 << three << 0;
    QTest::newRow("zone 1 above all labels: first") << 5 << 10 << three << 0;
    QTest::newRow("zone 2 on the left field: that field") << 100 << 25 << three << 0;
    QTest::newRow("zone 2 on the right field: that field") << 309 << 25 << three << 1;
    QTest::newRow("zone 3 from H + 10: the field after") << 310 << 25 << three << 2;
    QTest::newRow("zone 3 at the last field: the last") << 400 << 20 << Points{{20, 22}, {310, 22}} << 1;
    QTest::newRow("nothing to the left, y at 20 or more: last") << -30 << 30 << three << 2;
    QTest::newRow("label top minus 6 must lie above the drop") << 100 << 44 << three << 0;
    QTest::newRow("one pixel lower reaches the label") << 100 << 45 << three << 2;
    QTest::newRow("no fields") << 5 << 5 << Points{} << -1;
}

void TestDesignerModel::fieldAtDrop()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(Points, labels);
    QFETCH(int, expected);
    QCOMPARE(FieldAtDrop(600, x, y, labels), expected);
}

// Fields A–D are interleaved with a Note element and a comment. Moves shift only Data-Field nodes:
// the moved field is placed just after its target when moving down and just before it when moving
// up. The other nodes stay next to their neighbours.
void TestDesignerModel::movesAndRemovals_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("children");
    QTest::newRow("first to last") << "move 0 3"
                                   << "B,C,D,A"
                                   << "Note,Data-Field:B,#c,Data-Field:C,Data-Field:D,Data-Field:A";
    QTest::newRow("last to first") << "move 3 0"
                                   << "D,A,B,C"
                                   << "Data-Field:D,Data-Field:A,Note,Data-Field:B,#c,Data-Field:C";
    QTest::newRow("one down") << "move 1 2"
                              << "A,C,B,D"
                              << "Data-Field:A,Note,#c,Data-Field:C,Data-Field:B,Data-Field:D";
    QTest::newRow("same place") << "move 2 2"
                                << "A,B,C,D"
                                << "Data-Field:A,Note,Data-Field:B,#c,Data-Field:C,Data-Field:D";
    // A target index equal to the field count is out of range and changes nothing.
    QTest::newRow("out of range") << "move 0 4"
                                  << "A,B,C,D"
                                  << "Data-Field:A,Note,Data-Field:B,#c,Data-Field:C,Data-Field:D";
    QTest::newRow("remove after a foreign element") << "remove 1"
                                                    << "A,C,D"
                                                    << "Data-Field:A,Note,#c,Data-Field:C,Data-Field:D";
    QTest::newRow("remove a field of another set") << "remove other"
                                                   << "A,B,C,D"
                                                   << "Data-Field:A,Note,Data-Field:B,#c,Data-Field:C,Data-Field:D";
}

void TestDesignerModel::movesAndRemovals()
{
    QFETCH(QString, fields);
    QFETCH(QString, children);
    QFETCH(QString, operation);
    auto m = load(dataDoc(field("TextBox", "A") + "<Note>n</Note>" + field("TextBox", "B") + "<!--c-->" +
                          field("TextBox", "C") + field("TextBox", "D")));
    // This module also holds a field named B, so RemoveField must match by identity; removing it
    // returns false and leaves both the list and the DOM unchanged.
    auto other = load(dataDoc(field("TextBox", "B")));
    TWorkFlowControls &set = m->fields();
    const QStringList op = operation.split(u' ');
    if (op[0] == "move")
        set.MoveField(op[1].toInt(), op[2].toInt());
    else
        QCOMPARE(set.RemoveField(op[1] == "other" ? other->fields().at(0) : set.at(op[1].toInt())), op[1] != "other");
    QCOMPARE(names(set), fields);
    QCOMPARE(tags(m->DataElement()), children);
    // Checks that IndexOfField agrees with the list order after the change.
    for (int i = 0; i < set.count(); ++i)
        QCOMPARE(set.IndexOfField(set.at(i)), i);
}

// A drop moves the dragged field into the place of the field under the point. For example,
// dragging A (index 0) to C's place (index 2) gives B,C,A,D.
void TestDesignerModel::dropMoves_data()
{
    QTest::addColumn<int>("dragged");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("expected");
    // A and B share the first row (label tops 22), C and D the second (52).
    QTest::newRow("left margin below all fields: to the end") << 0 << 5 << 500 << "B,C,D,A";
    QTest::newRow("right half above all labels: to the front") << 3 << 400 << 10 << "D,A,B,C";
    QTest::newRow("left half of the second row: C's place") << 0 << 100 << 50 << "B,C,A,D";
    QTest::newRow("right half of the first row: after B") << 3 << 400 << 30 << "A,B,D,C";
    QTest::newRow("onto itself") << 0 << 100 << 25 << "A,B,C,D";
}

void TestDesignerModel::dropMoves()
{
    QFETCH(int, dragged);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, expected);
    auto m =
        load(dataDoc(field("TextBox", "A") + field("TextBox", "B") + field("TextBox", "C") + field("TextBox", "D")));
    TWorkFlowControls &set = m->fields();
    // Lays the four fields out on a 600-pixel surface, each 40 high, before the drop; the result
    // must be empty for the test to proceed.
    QVERIFY(set.Arrange(600, 0, [](const TFieldControl &) { return 40; }).isEmpty());
    set.MoveToDrop(set.at(dragged), x, y, 600);
    QCOMPARE(names(set), expected);
    // After removing the tag prefix, the DOM's field order must match the set order.
    QCOMPARE(tags(m->DataElement()).remove("Data-Field:"), names(set));
}

// QPointer becomes null when its object is destroyed, so the null checks show that RemoveField
// deleted both widgets it was given.
void TestDesignerModel::removalDeletesWidgets()
{
    auto m = load(dataDoc(field("SubTable", "ONLY")));
    TWorkFlowControl *f = m->fields().at(0);
    QPointer<QObject> label = new QObject;
    QPointer<QObject> editor = new QObject;
    f->setWidgets(label, editor);
    QVERIFY(m->fields().RemoveField(f));
    QVERIFY(label.isNull());
    QVERIFY(editor.isNull());
    QCOMPARE(m->fields().count(), 0);
    // Removing the only field leaves Data with no child nodes at all.
    QVERIFY(!m->DataElement().hasChildNodes());
}

// Missing NumberFormat and Data sections are appended after the existing ones. NumberFormat keeps
// the children it has, in place, and appends the missing ones in the order type, head, dateFormat,
// seqLength with values auto, empty, yymm and 6. A non-numeric seqLength is kept, and property
// sections are not created at load.
void TestDesignerModel::moduleLoad_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("sections");
    QTest::addColumn<QString>("numbering");
    QTest::newRow("initial text gains NumberFormat and Data after Check")
        << "<WorkFlowModule><Authentication /><Warning /><Check /></WorkFlowModule>"
        << "Authentication,Warning,Check,NumberFormat,Data"
        << "type=auto,head=,dateFormat=yymm,seqLength=6";
    QTest::newRow("manual numbering keeps manual and gains the rest")
        << "<WorkFlowModule><Data/><NumberFormat><type>manual</type></NumberFormat></WorkFlowModule>"
        << "Data,NumberFormat"
        << "type=manual,head=,dateFormat=yymm,seqLength=6";
    QTest::newRow("a sequence length that is no number is kept")
        << "<WorkFlowModule><NumberFormat><seqLength>abc</seqLength><head>H</head></NumberFormat></WorkFlowModule>"
        << "NumberFormat,Data"
        << "seqLength=abc,head=H,type=auto,dateFormat=yymm";
    QTest::newRow("properties present are read, missing ones not created")
        << "<WorkFlowModule><SP_OnAdd>p</SP_OnAdd></WorkFlowModule>"
        << "SP_OnAdd,NumberFormat,Data"
        << "type=auto,head=,dateFormat=yymm,seqLength=6";
}

void TestDesignerModel::moduleLoad()
{
    QFETCH(QString, document);
    QFETCH(QString, sections);
    QFETCH(QString, numbering);
    auto m = load(document);
    QVERIFY(m);
    QCOMPARE(tags(m->root()), sections);
    QCOMPARE(childTexts(m->NumberFormatElement()), numbering);
    // Rule editors get the sections where they stand, appended once when missing.
    const QDomElement check = m->CheckElement();
    // QDomNode equality compares node identity, so both calls return the same Check element.
    QCOMPARE(m->CheckElement(), check);
    QCOMPARE(m->root().elementsByTagName("Check").size(), 1);
}

void TestDesignerModel::moduleInspector()
{
    auto m = load(initialDocument(WorkflowModule));
    const QList<RowValue> shown = m->ShowInInspector();
    QSet<QString> pageRows;
    QSet<QString> rowNames;
    // Page rows with an element are exactly the rows ShowInInspector must return; a row name
    // repeated in a different case fails.
    for (const InspectorRow &r : TWorkFlowModule::inspectorRows()) {
        QVERIFY2(!rowNames.contains(r.row.toLower()), qPrintable(r.row));
        rowNames << r.row.toLower();
        if (!r.element.isEmpty())
            pageRows << r.row;
    }
    QSet<QString> shownRows;
    for (const RowValue &r : shown)
        shownRows << r.row;
    QCOMPARE(shownRows, pageRows);

    QVERIFY(m->ReadInspector(rowsFrom(
        shown, {{"rowSP_OnDelete", "spDel"}, {"spec_url", "u"}, {"rowType", "manual"}, {"RowSeqLength", "abc"}})));
    // After ReadInspector, every property section exists, in this fixed order after Data.
    QCOMPARE(tags(m->root()), "Authentication,Warning,Check,NumberFormat,Data,AddOnCssFile,AddOnJsFile,SP_OnAdd,"
                              "SP_OnDelete,SP_OnModify,SP_OnCheck,JS_AfterAdd,JS_AfterDelete,JS_AfterModify,"
                              "Ridirect_AfterAdd,Ridirect_AfterDelete,Ridirect_AfterModify,Spec_Name,Spec_Url");
    QCOMPARE(m->root().firstChildElement("SP_OnDelete").text(), "spDel");
    QCOMPARE(m->root().firstChildElement("Spec_Url").text(), "u");
    // seqLength accepts "abc" through the inspector too, and type=manual turns numberingIsManual
    // on.
    QCOMPARE(childTexts(m->NumberFormatElement()), "type=manual,head=,dateFormat=yymm,seqLength=abc");
    QVERIFY(m->numberingIsManual());

    // A text XML cannot hold is refused and leaves the element as it was.
    QVERIFY(!m->ReadInspector(rowsFrom(m->ShowInInspector(), {{"rowSP_OnDelete", QString("a\x01")}})));
    QCOMPARE(m->root().firstChildElement("SP_OnDelete").text(), "spDel");
    // The value read through moduleProperty is also unchanged after the refused edit.
    QCOMPARE(m->moduleProperty("SP_OnDelete"), "spDel");
}

void TestDesignerModel::subTable()
{
    auto m = load(initialDocument(WorkflowModule));
    // A sub-table field added to the initial document; its name is then set to MX through the
    // inspector.
    TWorkFlowControl *f = m->fields().AddField(FieldKind::SubTable);
    QVERIFY(f->ReadInspector(rowsFrom(f->ShowInInspector(), {{"rowName", "MX"}})));
    const QString completed = childTexts(f->element());

    // Opening the sub-table adds its connection and an empty subTable, nothing else.
    TWorkFlowSubTable sub(f->element());
    QCOMPARE(childTexts(f->element()), completed + ",subconStrType=,subTable=");
    QCOMPARE(sub.name(), "MX");
    // A CheckBoxs column cannot be added to a sub-table, so AddField returns null.
    QVERIFY(sub.columns().AddField(FieldKind::CheckBoxs) == nullptr);
    TWorkFlowSubTableControl *c = sub.columns().AddField(FieldKind::MutiLineTextBox);
    // The new column's first child is type, and comboType is empty, following the column defaults
    // above.
    QCOMPARE(c->element().firstChildElement().tagName(), "type");
    QCOMPARE(c->property("comboType"), "");
    // 80 matches the height the memo LayoutItem uses in the layout rows.
    QCOMPARE(c->editorHeight(), 80);
    c->ReadInspector(rowsFrom(c->ShowInInspector(), {{"rowName", "XM"}}));
    QVERIFY(c->RefreshIdentifiers());

    // The sub-table's own name is checked against its columns.
    QCOMPARE(sub.CheckName("xm"), NameCheck::Duplicate);
    QCOMPARE(sub.CheckName("MX2"), NameCheck::Accepted);
    // The edit made through the sub-table lands in the field's element, so both objects edit the
    // same DOM element.
    QVERIFY(sub.ReadInspector(rowsFrom(sub.ShowInInspector(), {{"rowsubconStrType", "TARNEX"}})));
    QCOMPARE(f->element().firstChildElement("subconStrType").text(), "TARNEX");
    QCOMPARE(f->SubTableName(), "MX");

    // Reopened, the columns are read back from the document.
    TWorkFlowSubTable again(f->element());
    QCOMPARE(again.columns().count(), 1);
    QCOMPARE(again.columns().at(0)->name(), "XM");
    QCOMPARE(f->element().elementsByTagName("subTable").size(), 1);
}

// Generates a main that runs the tests with QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestDesignerModel)
#include "tst_designermodel.moc"
