#include "codes.h"

namespace quorel {

QString moduleTypeDisplay(const QString &code)
{
    if (code == QLatin1String("1"))
        return QStringLiteral("工作流");
    if (code == QLatin1String("2"))
        return QStringLiteral("文字报表");
    if (code == QLatin1String("3"))
        return QStringLiteral("图表");
    if (code == QLatin1String("4"))
        return QStringLiteral("自定义模块");
    return code;
}

QStringList moduleTypeChoices()
{
    return {QStringLiteral("工作流"), QStringLiteral("报表"), QStringLiteral("图表"), QStringLiteral("自定义")};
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

} // namespace quorel
