/*
 * Builds the widgets that the designer draws for fields and fills the inspector pages that edit
 * them. makeSample creates one display-only editor for each field kind, with a fixed height and no
 * focus. refreshSample later updates the text of the kinds whose sample shows the field's name, so
 * it relies on the same kind-to-widget mapping. makeFieldLabel makes the caption label.
 * buildInspector turns a list of row descriptions into inspector rows between beginRows and
 * endRows, and showRows fills those rows with values afterwards.
 */
#include "designer/FieldSamples.h"

#include "widgets/PropertyInspector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>

namespace quorel {

QWidget *makeSample(FieldKind kind, const QString &name, int height, bool column, QWidget *parent)
{
    QWidget *w = nullptr;
    switch (kind) {
    case FieldKind::TextBox: {
        auto *e = new QLineEdit(name, parent);
        e->setReadOnly(true);
        w = e;
        break;
    }
    case FieldKind::IntBox: {
        auto *e = new QSpinBox(parent);
        e->setReadOnly(true);
        e->setButtonSymbols(QAbstractSpinBox::NoButtons);
        w = e;
        break;
    }
    case FieldKind::FloatBox: {
        auto *e = new QDoubleSpinBox(parent);
        e->setDecimals(2);
        e->setReadOnly(true);
        e->setButtonSymbols(QAbstractSpinBox::NoButtons);
        w = e;
        break;
    }
    case FieldKind::DropDownList: {
        auto *e = new QComboBox(parent);
        e->addItem(name);
        // A sub-table column's combo box is set to index -1 and so shows empty. A module field's
        // combo box selects its single item, the name.
        e->setCurrentIndex(column ? -1 : 0);
        w = e;
        break;
    }
    case FieldKind::DateSelectBox: {
        // The sample shows the date on which it is drawn, so it changes from day to day.
        auto *e = new QDateEdit(QDate::currentDate(), parent);
        e->setReadOnly(true);
        e->setCalendarPopup(true);
        w = e;
        break;
    }
    case FieldKind::MutiLineTextBox: {
        auto *e = new QPlainTextEdit(name, parent);
        e->setReadOnly(true);
        w = e;
        break;
    }
    case FieldKind::AddOnFiles: {
        // This is a fixed sample path, not the field's name, so refreshSample leaves AddOnFiles
        // samples alone. The trailing action only shows a folder icon.
        auto *e = new QLineEdit(QStringLiteral("c:\\1.jpg"), parent);
        e->setReadOnly(true);
        e->addAction(e->style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
        w = e;
        break;
    }
    case FieldKind::CheckBoxs: {
        auto *e = new QCheckBox(name, parent);
        w = e;
        break;
    }
    case FieldKind::SubTable: {
        auto *e = new QTreeWidget(parent);
        e->setColumnCount(2);
        e->setHeaderLabels({QStringLiteral("属性"), QStringLiteral("值")});
        e->setRootIsDecorated(false);
        w = e;
        break;
    }
    }
    // The height comes from the caller, so the sample keeps it whatever room it is given.
    w->setFixedHeight(height);
    // Samples only show; the surface takes their clicks.
    w->setFocusPolicy(Qt::NoFocus);
    // A child created after its parent is already visible stays hidden until it is shown
    // explicitly.
    w->show();
    return w;
}

// Precondition: `sample` was made by makeSample with this same `kind`, because each branch casts
// without checking. Kinds whose sample does not show the name (IntBox, FloatBox, DateSelectBox,
// AddOnFiles, SubTable) fall to default and are left unchanged.
void refreshSample(QWidget *sample, FieldKind kind, const QString &name)
{
    switch (kind) {
    case FieldKind::TextBox:
        static_cast<QLineEdit *>(sample)->setText(name);
        break;
    case FieldKind::DropDownList: {
        auto *c = static_cast<QComboBox *>(sample);
        // Clearing before adding leaves exactly one item, the new name. Index 0 then selects it,
        // even in a column sample that started at -1.
        c->clear();
        c->addItem(name);
        c->setCurrentIndex(0);
        break;
    }
    case FieldKind::MutiLineTextBox:
        static_cast<QPlainTextEdit *>(sample)->setPlainText(name);
        break;
    case FieldKind::CheckBoxs:
        static_cast<QCheckBox *>(sample)->setText(name);
        break;
    default:
        break;
    }
}

QLabel *makeFieldLabel(const QString &caption, QWidget *parent)
{
    auto *l = new QLabel(parent);
    // A caption is the user's text, never markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(caption);
    // The label is sized to its caption right away, before it is shown.
    l->adjustSize();
    l->show();
    return l;
}

void buildInspector(PropertyInspector *inspector, const QList<InspectorRow> &rows)
{
    inspector->beginRows();
    for (const InspectorRow &r : rows) {
        switch (r.editor) {
        case RowEditor::Category:
            inspector->addCategory(r.row, r.caption, r.category);
            break;
        case RowEditor::Text:
            inspector->addTextRow(r.category, r.row, r.caption);
            break;
        case RowEditor::Check:
            inspector->addCheckRow(r.category, r.row, r.caption);
            break;
        case RowEditor::Spin:
            inspector->addSpinRow(r.category, r.row, r.caption);
            break;
        case RowEditor::PickList:
            inspector->addPickRow(r.category, r.row, r.caption, r.items, r.listOnly, r.clearable);
            break;
        case RowEditor::Memo:
            // A Memo row with a positive height becomes a fixed-height multi-line row. A height of
            // zero or less gives a plain memo row.
            if (r.height > 0)
                inspector->addMultiLineRow(r.category, r.row, r.caption, r.height);
            else
                inspector->addMemoRow(r.category, r.row, r.caption);
            break;
        case RowEditor::Button:
            inspector->addButtonRow(r.category, r.row, r.caption);
            break;
        }
    }
    inspector->endRows();
}

void showRows(PropertyInspector *inspector, const QList<RowValue> &values)
{
    // Values are applied in list order, so a row listed twice ends with its last text.
    for (const RowValue &v : values)
        inspector->setText(v.row, v.text);
}

} // namespace quorel
