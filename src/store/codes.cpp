/*
 * Holds the per-type module facts in one table and maps type and authentication codes to the texts
 * that lists and dialogs show. moduleTypeFacts searches the table by code, and moduleTypeChoices
 * reads it in declared order, so the dialog's order follows the table.
 */
#include "store/codes.h"

namespace quorel {

namespace {
constexpr ModuleTypeFacts kModuleTypes[] = {
    {WorkflowModule, "WorkFlowModule", "<WorkFlowModule><Authentication /><Warning /><Check /></WorkFlowModule>",
     "工作流", "工作流"},
    {ReportModule, "ReportModule", "<ReportModule></ReportModule>", "文字报表", "报表"},
    {ChartModule, "ChartModule", "<ChartModule></ChartModule>", "图表", "图表"},
    {AddOnModule, "AddOnModule", "<AddOnModule></AddOnModule>", "自定义模块", "自定义"},
};
} // namespace

const ModuleTypeFacts *moduleTypeFacts(int code)
{
    for (const ModuleTypeFacts &f : kModuleTypes)
        if (f.code == code)
            return &f;
    return nullptr;
}

QString moduleTypeDisplay(const QString &code)
{
    bool ok = false;
    const int value = code.toInt(&ok);
    // Only the canonical decimal form is looked up: "01" parses as 1 but does not equal
    // QString::number(1), so it shows as typed.
    const ModuleTypeFacts *f = ok && QString::number(value) == code ? moduleTypeFacts(value) : nullptr;
    return f ? QString::fromUtf8(f->listText) : code;
}

QStringList moduleTypeChoices()
{
    QStringList choices;
    for (const ModuleTypeFacts &f : kModuleTypes)
        choices << QString::fromUtf8(f.choiceText);
    return choices;
}

QString authTypeDisplay(const QString &code)
{
    if (code == QLatin1String("0"))
        return QStringLiteral("不验证");
    if (code == QLatin1String("1"))
        return QStringLiteral("验证");
    return code;
}

QStringList authTypeChoices()
{
    return {QStringLiteral("不验证"), QStringLiteral("通过配置文件验证")};
}

bool readsAsTrue(const QString &text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace quorel
