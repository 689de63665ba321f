#pragma once

#include "rules/RuleOwner.h"
#include "rules/SectionGrid.h"
#include "rules/SubjectPickers.h"
#include "rules/model/RuleSection.h"
#include "rules/model/SubjectNames.h"
#include "widgets/KeyPreview.h"
#include "widgets/centre.h"
#include "widgets/formkit.h"

#include <QDialog>
#include <QDomElement>
#include <QHBoxLayout>
#include <QPushButton>

class QGridLayout;

namespace quorel {

class TDMFrm;

// What the rule editors share: the section grid, the subject pickers, the lookup of a person's
// name and their messages. Each editor adds its own controls, columns and key table.
class TRuleEditorFrm : public QDialog
{
    Q_OBJECT
public:
    void SetNode(QDomElement section)
    {
        m_grid->setSection(section);
        m_model.setSection(section);
    }
    // Rebuilds the grid from the section, completing every entry.
    virtual void Refresh();
    // The module window whose undo stack takes this editor's changes.
    void setOwner(RuleOwner owner) { m_owner = std::move(owner); }

    SectionGrid *grid() const { return m_grid; }
    SubjectPickers *pickers() const { return m_pickers; }
    const RuleSection &model() const { return m_model; }

    // Creates the editor for the occasion, hands it the element, fills it and shows it modally;
    // it is gone once closed.
    template<class Editor> static void run(QWidget *parent, TDMFrm *dm, QDomElement element, const RuleOwner &owner)
    {
        auto *w = new Editor(dm, parent);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setOwner(owner);
        w->SetNode(element);
        w->Refresh();
        centreWindow(w);
        w->exec();
    }

public slots:
    // A step back or forward on the owner's stack; the grid then shows the section as it is after.
    void undoInOwner();
    void redoInOwner();

protected:
    // `rules` names the section in the names of the steps: "<rules>：增加 部门 财务部".
    TRuleEditorFrm(TDMFrm *dm, QWidget *parent, const QString &caption, QSize clientSize, SectionKind kind,
                   const QString &rules);

    // Refused input: caption "提示", information icon; the focus goes where the user must act.
    void notice(const QString &text, QWidget *focus);
    // Removes the current entry, without asking, rebuilds and records the step; false when there
    // is none.
    bool deleteCurrentEntry();
    // After a completed change of `entry`: one step on the owner's stack, named by `action`
    // ("增加", "修改", "删除") and the entry's subject.
    void recordStep(const QString &action, const QDomElement &entry);
    void recordStep(const QString &action, const QString &subject);
    // The three labelled pickers on consecutive rows of `layout`, from `row` on.
    void placePickers(QGridLayout *layout, int row);

    // A row of named buttons, each running its handler when clicked.
    template<class Editor> struct Button
    {
        const char *name;
        const char *caption;
        void (Editor::*handler)();
    };
    template<class Editor>
    QHBoxLayout *buttonRow(Editor *self, QWidget *panel, std::initializer_list<Button<Editor>> buttons)
    {
        auto *row = new QHBoxLayout;
        for (const auto &b : buttons)
            connect(addButton(panel, row, b.name, QString::fromUtf8(b.caption)), &QPushButton::clicked, self,
                    b.handler);
        return row;
    }

    // One row of an editor's key table: with Ctrl held (or not), the key runs the handler.
    template<class Editor> struct Key
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        void (Editor::*handler)();
    };
    template<class Editor> void installKeys(Editor *self, std::initializer_list<Key<Editor>> keys, KeyMap map = {})
    {
        for (KeyBinding &b : undoKeys([this] { undoInOwner(); }, [this] { redoInOwner(); }))
            map.push_back(std::move(b));
        for (const auto &k : keys)
            map.push_back({k.key, k.modifiers, KeyBinding::Release, nullptr, [self, h = k.handler] { (self->*h)(); }});
        new KeyPreview(this, std::move(map));
    }

    TDMFrm *m_dm;
    RuleOwner m_owner;
    QString m_rules;
    SectionGrid *m_grid;
    SubjectPickers *m_pickers;
    SubjectNames m_names;
    RuleSection m_model;

private:
    // After an undo or redo: the section found again, the grid rebuilt on it with the same row
    // highlighted where it still exists; closes when the section is gone.
    void followOwner();
};

} // namespace quorel
