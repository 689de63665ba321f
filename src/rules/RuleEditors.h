#pragma once

#include <QDomElement>
#include <QHash>

#include <functional>

class QWidget;

namespace quorel {

class TDMFrm;

// The rule editors a module editor hands one element of its document to.
enum class RuleKind { RoleAuth, Warning, Check, ReportAuth, ModelFields, ModelChildFields };

// Creates the editor for the occasion, hands it the element, lets it rebuild itself and shows it
// modally; the editor changes the element in place and writes nothing to the database.
using RuleEditorRunner = std::function<void(QWidget *parent, TDMFrm *dm, QDomElement element)>;

// Editors register by kind at start-up; a kind without an editor opens nothing.
class RuleEditors
{
public:
    explicit RuleEditors(TDMFrm *dm)
        : m_dm(dm)
    {}
    void registerEditor(RuleKind kind, RuleEditorRunner runner) { m_runners.insert(int(kind), std::move(runner)); }
    bool hasEditor(RuleKind kind) const { return m_runners.value(int(kind)) != nullptr; }
    // Whether an editor ran.
    bool edit(RuleKind kind, QWidget *parent, QDomElement element) const
    {
        const RuleEditorRunner runner = m_runners.value(int(kind));
        if (!runner || element.isNull())
            return false;
        runner(parent, m_dm, element);
        return true;
    }

private:
    TDMFrm *m_dm;
    QHash<int, RuleEditorRunner> m_runners;
};

} // namespace quorel
