#pragma once

#include <QString>
#include <QStringList>

namespace quorel {

// ModuleType: 1 workflow, 2 text report, 3 chart, 4 custom module.
enum ModuleType { WorkflowModule = 1, ReportModule = 2, ChartModule = 3, AddOnModule = 4 };

// Everything that differs between the module types, in one place.
struct ModuleTypeFacts
{
    ModuleType code;
    const char *rootElement;     // the configuration document's root
    const char *initialDocument; // Configuration of a new module
    const char *listText;        // how grids and lists show the type
    const char *choiceText;      // the new-module dialog's item
};
// The facts of a ModuleType code; null for any other value.
const ModuleTypeFacts *moduleTypeFacts(int code);

// Text shown for a ModuleType in lists and grids; other values show as they are.
QString moduleTypeDisplay(const QString &code);
// The new-module dialog's list, position + 1 being the code.
QStringList moduleTypeChoices();

// AuthType: 0 "不验证" (the module also has an absolutenessModule row), 1 "验证".
QString authTypeDisplay(const QString &code);
QStringList authTypeChoices();

// Boolean texts are compared after lower-casing: "True", "TRUE" and "true" all read as true.
bool readsAsTrue(const QString &text);

} // namespace quorel
