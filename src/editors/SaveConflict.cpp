/*
 * Asks the user what to do when a module changed in storage since this window read it, offering 覆盖
 * to write over it, 比较 to see the differences and 取消. question builds the shared warning,
 * showChanges lists compareDocuments' lines from the stored definition to this window's, and
 * askOverwrite loops between them until the user decides.
 */
#include "editors/SaveConflict.h"

#include "editors/ModuleEditors.h"
#include "store/ModuleDiff.h"
#include "widgets/MessageBox.h"

#include <QStringList>

namespace quorel {

namespace {

MessageRequest question(QWidget *parent, const ModuleChangedBy &change, int buttons)
{
    MessageRequest r;
    r.parent = parent;
    r.caption = QString::fromUtf8(kConflictCaption);
    r.text = changedMessage(change);
    r.icon = MsgIcon::Warning;
    r.buttons = buttons;
    // Writing over another's work is never what Enter does.
    r.defaultButton = MsgCancel;
    r.labels = {{MsgYes, QStringLiteral("覆盖")}, {MsgNo, QStringLiteral("比较")}, {MsgCancel, QStringLiteral("取消")}};
    return r;
}

void showChanges(QWidget *parent, const ModuleChangedBy &change, const QString &mine, int moduleType)
{
    QStringList lines;
    for (const ModuleChange &c : compareDocuments(change.stored, mine, moduleType))
        lines << c.line();
    // No listed change means the texts are equal or differ only in layout, told apart by comparing
    // the raw strings.
    if (lines.isEmpty())
        lines << (change.stored == mine ? QStringLiteral("定义相同") : QStringLiteral("定义：只差排版"));
    MessageRequest r;
    r.parent = parent;
    r.caption = QString::fromUtf8(kCompareCaption);
    r.text = QStringLiteral("模块%1：已存的定义 → 本窗口的定义").arg(change.name);
    r.icon = MsgIcon::Information;
    r.detail = lines.join(u'\n');
    showMessage(r);
}

} // namespace

bool askOverwrite(QWidget *parent, const ModuleChangedBy &change, const QString &mine, int moduleType)
{
    // 比较 shows the differences and asks again; any other answer ends the loop, true only for 覆盖.
    for (;;) {
        const MsgButton answer = showMessage(question(parent, change, MsgYes | MsgNo | MsgCancel));
        if (answer != MsgNo)
            return answer == MsgYes;
        showChanges(parent, change, mine, moduleType);
    }
}

bool askOverwriteRow(QWidget *parent, const ModuleChangedBy &change)
{
    return showMessage(question(parent, change, MsgYes | MsgCancel)) == MsgYes;
}

ModuleEditor *moduleEditorOf(QWidget *w)
{
    // Walks up the parent chain from w itself and returns the nearest ModuleEditor.
    for (; w; w = w->parentWidget())
        if (auto *editor = qobject_cast<ModuleEditor *>(w))
            return editor;
    return nullptr;
}

} // namespace quorel
