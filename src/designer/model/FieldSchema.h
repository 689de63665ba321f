#pragma once

#include "designer/model/FieldLayout.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quorel {

// A field's kind; its text is the content of the `type` element.
enum class FieldKind : quint8 {
    TextBox = 0,
    IntBox = 1,
    FloatBox = 2,
    DropDownList = 3,
    DateSelectBox = 4,
    MutiLineTextBox = 5,
    AddOnFiles = 6,
    SubTable = 7,
    CheckBoxs = 8,
};

// One property of a field, in the order the field holds and writes its properties.
struct PropertyRow
{
    QString element;       // child element holding the value
    QString row;           // inspector row showing it
    QString caption;       // the row's caption
    QString defaultText;   // written when the element is missing
    bool numbered = false; // the default is defaultText followed by the program's counter
};

enum class RowEditor { Category, Text, Check, Spin, PickList, Memo, Button };

// One row of an inspector page, in the order the page shows it. A category row, named by its
// caption, comes before the rows naming it as their category; a row with no category stands at
// the top level.
struct InspectorRow
{
    RowEditor editor = RowEditor::Text;
    QString row; // row name; a category's is its caption
    QString caption;
    QString category;       // caption of the category holding the row
    QString element;        // property edited; empty for categories and buttons
    QString defaultText;    // what the row shows for a missing element
    QStringList items;      // pick lists
    bool listOnly = false;  // pick list: the value must be one of the items
    bool clearable = false; // pick list: may be emptied
    int height = 0;         // memo: the editor's height

    static InspectorRow categoryRow(const QString &caption);
    static InspectorRow buttonRow(const QString &row, const QString &caption, const QString &category);
    static InspectorRow valueRow(RowEditor editor, const QString &row, const QString &caption, const QString &category,
                                 const QString &element, const QString &defaultText = QString());
};

// A row's name and the text it shows.
struct RowValue
{
    QString row;
    QString text;
};
// How a model reads back what an inspector shows: the text of a row, by row name.
using RowText = std::function<QString(const QString &row)>;

// Why a typed field name is refused.
enum class NameCheck { Accepted, SpecialCharacter, Duplicate };

// Everything that differs between the fields of a module's table and the columns of a
// sub-table; one implementation serves both.
struct FieldSchema
{
    QString elementName;           // Data-Field or Sub-Field
    QList<PropertyRow> properties; // held and written in this order; `type` is not among them
    QStringList kindTexts;         // by kind code; codes beyond the list are not offered
    QList<int> editorHeights;      // by kind code
    const LayoutRules *layout;
    int *counter; // read at every construction, incremented after, never reset

    // Exact, case-sensitive; any text that is not one of the kinds but SubTable gives SubTable.
    FieldKind kindOfType(const QString &type) const;
    int kindCount() const { return static_cast<int>(kindTexts.size()); }
    int indexOf(const QString &element) const;
    // The inspector's value row for the property shown in `row` (one of `properties`).
    InspectorRow valueRow(RowEditor editor, const char *row, const QString &category) const;
};

// The fields of a module's table (counter N) and the columns of a sub-table (counter N').
const FieldSchema &mainFieldSchema();
const FieldSchema &subFieldSchema();

} // namespace quorel
