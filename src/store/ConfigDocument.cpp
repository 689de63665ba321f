#include "ConfigDocument.h"

#include "DM.h"
#include "Statements.h"

namespace quorel {

QString initialDocument(int moduleType)
{
    switch (moduleType) {
    case 1:
        return QStringLiteral("<WorkFlowModule><Authentication /><Warning /><Check /></WorkFlowModule>");
    case 2:
        return QStringLiteral("<ReportModule></ReportModule>");
    case 3:
        return QStringLiteral("<ChartModule></ChartModule>");
    case 4:
        return QStringLiteral("<AddOnModule></AddOnModule>");
    default:
        return QString();
    }
}

QString rootElementName(int moduleType)
{
    switch (moduleType) {
    case 1:
        return QStringLiteral("WorkFlowModule");
    case 2:
        return QStringLiteral("ReportModule");
    case 3:
        return QStringLiteral("ChartModule");
    case 4:
        return QStringLiteral("AddOnModule");
    default:
        return QString();
    }
}

ParsedDocument parseConfiguration(const QString &text, int moduleType)
{
    ParsedDocument p;
    QString message;
    int line = 0;
    int column = 0;
    if (!p.doc.setContent(text, &message, &line, &column)) {
        p.error = QStringLiteral("配置信息不是合法的XML（第%1行第%2列：%3）").arg(line).arg(column).arg(message);
        return p;
    }
    // The declaration always says version 1.0 and gb2312, whatever the stored text said.
    const QDomNode first = p.doc.firstChild();
    const QDomProcessingInstruction decl =
        p.doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"gb2312\""));
    if (first.isProcessingInstruction() && first.nodeName() == QLatin1String("xml"))
        p.doc.replaceChild(decl, first);
    else
        p.doc.insertBefore(decl, first);

    const QString rootName = rootElementName(moduleType);
    for (QDomNode n = p.doc.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement() && n.nodeName() == rootName) {
            p.root = n.toElement();
            break;
        }
    }
    if (p.root.isNull())
        p.error = rootName.isEmpty() ? QStringLiteral("未知的模块类型%1").arg(moduleType)
                                     : QStringLiteral("配置信息缺少根元素%1").arg(rootName);
    return p;
}

QString serializeDocument(const QDomDocument &doc)
{
    return doc.toString(-1);
}

QDomElement findSectionReadOnly(const QDomElement &root, const QString &name)
{
    return root.firstChildElement(name);
}

QDomElement findSection(QDomElement root, const QString &name)
{
    QDomElement e = root.firstChildElement(name);
    if (e.isNull())
        e = root.appendChild(root.ownerDocument().createElement(name)).toElement();
    return e;
}

QString getPropertyDef(QDomElement element, const QString &child, const QString &def)
{
    const QDomElement e = element.firstChildElement(child);
    if (!e.isNull())
        return e.text();
    WriteChildText(element, child, def);
    return def;
}

void WriteChildText(QDomElement element, const QString &child, const QString &text)
{
    QDomDocument doc = element.ownerDocument();
    QDomElement e = element.firstChildElement(child);
    if (e.isNull())
        e = element.appendChild(doc.createElement(child)).toElement();
    while (e.hasChildNodes())
        e.removeChild(e.firstChild());
    if (!text.isEmpty())
        e.appendChild(doc.createTextNode(text));
}

LoadStatus loadModuleForEditing(SqlComponent *moduleDS, const QString &name, int moduleType, EditedModule &out,
                                QString *error)
{
    moduleDS->close();
    moduleDS->setCommandText(QString::fromUtf8(sql::selectModule));
    moduleDS->setParam(QStringLiteral("name"), name);
    if (!moduleDS->open()) {
        if (error)
            *error = moduleDS->lastError();
        return LoadStatus::QueryFailed;
    }
    if (moduleDS->isEmpty())
        return LoadStatus::NotFound;
    out.name = moduleDS->value(QStringLiteral("name")).toString();
    out.title = moduleDS->value(QStringLiteral("Title")).toString();
    out.authType = moduleDS->value(QStringLiteral("AuthType")).toInt();
    out.moduleType = moduleType;
    out.configuration = moduleDS->value(QStringLiteral("Configuration")).toString();
    ParsedDocument parsed = parseConfiguration(out.configuration, moduleType);
    if (!parsed.ok()) {
        if (error)
            *error = parsed.error;
        return LoadStatus::BadDocument;
    }
    out.doc = parsed.doc;
    out.root = parsed.root;
    return LoadStatus::Loaded;
}

bool saveModuleConfiguration(TDMFrm *dm, const EditedModule &module, QString *error)
{
    SqlComponent *cmd = dm->updateConfigurationDS;
    cmd->setCommandText(QString::fromUtf8(sql::updateConfiguration));
    cmd->setParam(QStringLiteral("config"), serializeDocument(module.doc));
    cmd->setParam(QStringLiteral("name"), module.name);
    if (!cmd->execute()) {
        if (error)
            *error = cmd->lastError();
        return false;
    }
    // An update that reached no row saved nothing: the module was deleted or renamed meanwhile.
    if (cmd->rowsAffected() == 0) {
        if (error)
            *error = QStringLiteral("no module named %1").arg(module.name);
        return false;
    }
    return true;
}

} // namespace quorel
