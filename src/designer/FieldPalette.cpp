/*
 * Lists the field kinds the palette offers, with their captions and Alt keys, and maps palette
 * choices and drops back to a kind. fillPalette puts a pointer item tagged -1 first, then the
 * given items; chosenKind and droppedKind turn the selection or drag data into a kind, with -1
 * meaning no kind.
 */
#include "designer/FieldPalette.h"

#include "designer/model/FieldSchema.h"
#include "widgets/Palette.h"

namespace quorel {

const QList<PaletteItem> &paletteItems(bool columns)
{
    static const QList<PaletteItem> fields = {
        {"文本", int(FieldKind::TextBox), Qt::Key_T},       {"下拉框", int(FieldKind::DropDownList), Qt::Key_D},
        {"整数", int(FieldKind::IntBox), Qt::Key_I},        {"小数", int(FieldKind::FloatBox), Qt::Key_F},
        {"日期", int(FieldKind::DateSelectBox), Qt::Key_R}, {"大文本", int(FieldKind::MutiLineTextBox), Qt::Key_M},
        {"附件", int(FieldKind::AddOnFiles), Qt::Key_A},    {"表格", int(FieldKind::SubTable), Qt::Key_S},
        {"多选框", int(FieldKind::CheckBoxs), 0},
    };
    // Sub-table columns take the first six kinds, from text through multi-line text, leaving out
    // attachment, table and multi-select.
    static const QList<PaletteItem> columnKinds = fields.mid(0, 6);
    return columns ? columnKinds : fields;
}

QString fieldKindMimeType()
{
    return QStringLiteral("application/x-quorel-field-kind");
}

void fillPalette(Palette *palette, const QList<PaletteItem> &items)
{
    palette->setMimeType(fieldKindMimeType());
    const int common = palette->addGroup(QStringLiteral("常规组件"));
    palette->addItem(common, QStringLiteral("指针"), -1);
    for (const PaletteItem &item : items)
        palette->addItem(common, QString::fromUtf8(item.caption), item.kind);
    palette->addGroup(QStringLiteral("其它组件"));
    palette->setSelectedIndex(0);
}

int chosenKind(const Palette *palette)
{
    const int selected = palette->selectedIndex();
    // Kinds live only in the first group, and index 0 there is the pointer, so either case means
    // no kind.
    if (palette->activeGroup() != 0 || selected <= 0)
        return -1;
    return palette->itemTag(selected) < 0 ? -1 : palette->itemTag(selected);
}

int droppedKind(const QMimeData *data)
{
    return Palette::tagOf(data, fieldKindMimeType());
}

} // namespace quorel
