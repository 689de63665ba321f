#include "EditorDocument.h"

#include "DM.h"
#include "MessageBox.h"

namespace quorel {

bool openModuleDocument(QWidget *editor, SqlComponent *moduleDS, const QString &name, int moduleType,
                        EditedModule &module)
{
    QString error;
    switch (loadModuleForEditing(moduleDS, name, moduleType, module, &error)) {
    case LoadStatus::Loaded:
        return true;
    case LoadStatus::NotFound:
        showError(editor, QStringLiteral("数据库中找不到本模块的定义，窗体即将关闭!"));
        return false;
    case LoadStatus::BadDocument:
        showMessage(
            editor, QStringLiteral("错误"),
            QStringLiteral("模块%1的配置信息无法读取：%2\n窗体即将关闭，数据库中的配置信息未作改动。").arg(name, error),
            MsgIcon::Error);
        return false;
    case LoadStatus::QueryFailed:
        showError(editor, QStringLiteral("读取模块定义失败，窗体即将关闭!"));
        return false;
    }
    return false;
}

QString editorCaption(const QString &prefix, const EditedModule &module)
{
    return prefix + module.name + u':' + module.title;
}

bool saveModuleDocument(QWidget *editor, TDMFrm *dm, EditedModule &module)
{
    const QString problem = documentSavingProblem(module.doc);
    if (!problem.isEmpty() || !saveModuleConfiguration(dm, module)) {
        showError(editor, QStringLiteral("配置信息保存失败!") + (problem.isEmpty() ? QString() : u'：' + problem));
        return false;
    }
    showMessage(editor, QStringLiteral("提醒"), QStringLiteral("配置信息保存成功!"), MsgIcon::Information);
    return true;
}

} // namespace quorel
