#pragma once

#include "rules/RuleOwner.h"

#include <QDomElement>
#include <QHash>

#include <functional>

class QWidget;

namespace quorel {

class TDMFrm;

// The rule editors a module editor hands one element of its document to.
enum class RuleKind { RoleAuth, Warning, Check, ReportAuth, ModelFields, ModelChildFields };

// Creates the editor for the occasion, hands it the element, lets it rebuild itself and shows it
// modally; the editor changes the element in place and writes nothing to the database. Each
// completed change is a step on the owner's undo stack, when there is an owner.
using RuleEditorRunner = std::function<void(QWidget *parent, TDMFrm *dm, QDomElement element, const RuleOwner &owner)>;
// A runner that knows no owner.
using PlainRuleEditorRunner = std::function<void(QWidget *parent, TDMFrm *dm, QDomElement element)>;

// Editors register by kind at start-up; a kind without an editor opens nothing.
class RuleEditors
{
public:
    explicit RuleEditors(TDMFrm *dm)
        : m_dm(dm)
    {}
    void registerEditor(RuleKind kind, RuleEditorRunner runner) { m_runners.insert(int(kind), std::move(runner)); }
    void registerEditor(RuleKind kind, PlainRuleEditorRunner runner)
    {
        if (!runner) {
            m_runners.remove(int(kind));
            return;
        }
        m_runners.insert(int(kind), [runner = std::move(runner)](QWidget *parent, TDMFrm *dm, QDomElement element,
                                                                 const RuleOwner &) { runner(parent, dm, element); });
    }
    bool hasEditor(RuleKind kind) const { return m_runners.value(int(kind)) != nullptr; }
    // Whether an editor ran.
    bool edit(RuleKind kind, QWidget *parent, QDomElement element, const RuleOwner &owner = {}) const
    {
        const RuleEditorRunner runner = m_runners.value(int(kind));
        if (!runner || element.isNull())
            return false;
        runner(parent, m_dm, element, owner);
        return true;
    }
    // Opened from a module window: `find` gives the section in the window's document, now and
    // after every undo or redo; each change is a step on the window's stack. The section is looked
    // up only when the kind has an editor.
    bool edit(RuleKind kind, QWidget *parent, UndoOwner *owner, const std::function<QDomElement()> &find) const
    {
        if (!hasEditor(kind) || !find)
            return false;
        return edit(kind, parent, find(), RuleOwner{owner, find});
    }

private:
    TDMFrm *m_dm;
    QHash<int, RuleEditorRunner> m_runners;
};

} // namespace quorel
