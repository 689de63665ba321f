#include "store/ConfigDocument.h"

#include "store/DM.h"
#include "store/Statements.h"
#include "store/codes.h"

#include <QList>
#include <QTextStream>
#include <QXmlStreamReader>

namespace quorel {

QString initialDocument(int moduleType)
{
    const ModuleTypeFacts *f = moduleTypeFacts(moduleType);
    return f ? QString::fromUtf8(f->initialDocument) : QString();
}

QString rootElementName(int moduleType)
{
    const ModuleTypeFacts *f = moduleTypeFacts(moduleType);
    return f ? QString::fromUtf8(f->rootElement) : QString();
}

namespace {

QString depthError()
{
    return QStringLiteral("配置信息嵌套超过%1层").arg(kMaxDocumentDepth);
}

bool isBlank(QStringView text)
{
    for (const QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
    return true;
}

void appendText(QDomDocument &doc, QDomNode &parent, const QString &text)
{
    QDomNode last = parent.lastChild();
    if (last.isText() && !last.isCDATASection())
        last.toText().appendData(text);
    else
        parent.appendChild(doc.createTextNode(text));
}

// Blanks that stood before the first child element were layout, not a value.
void dropBlankTexts(QDomNode &parent)
{
    QDomNode n = parent.firstChild();
    while (!n.isNull()) {
        const QDomNode next = n.nextSibling();
        if (n.isText() && isBlank(n.toText().data()))
            parent.removeChild(n);
        n = next;
    }
}

bool isNameStart(char32_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c)
{
    return isNameStart(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

// An instruction's target other than the declaration's: a name, not "xml" in any case, and one
// the reader takes back in the form the DOM writes (its names are narrower than XML's: U+FFFD).
bool isPiTarget(QStringView target)
{
    if (!isXmlName(target) || target.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
        return false;
    QXmlStreamReader xml(QStringLiteral("<?%1 ?><a/>").arg(target));
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::ProcessingInstruction) {
    }
    return !xml.hasError() && xml.tokenType() == QXmlStreamReader::ProcessingInstruction &&
           xml.processingInstructionTarget() == target;
}

// QDomDocument's own parser (Qt 6.4) drops text made only of blanks, which loses values such as
// <v> </v>; the document is therefore built from a stream reader. Returns the error, or empty.
QString buildDocument(const QString &text, QDomDocument &doc)
{
    QXmlStreamReader xml(text);
    xml.setNamespaceProcessing(false);
    // A default-constructed document is null until something is created in it.
    doc = QDomDocument(QDomDocumentType());
    QDomNode parent = doc;
    // One entry per open element: whether it has had a child element yet.
    QList<bool> hasElements;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Refused before going deeper: reading and saving grow with the depth.
            if (hasElements.size() >= kMaxDocumentDepth)
                return depthError() + QStringLiteral("（第%1行第%2列）").arg(xml.lineNumber()).arg(xml.columnNumber());
            if (!hasElements.isEmpty() && !hasElements.last()) {
                hasElements.last() = true;
                dropBlankTexts(parent);
            }
            QDomElement e = doc.createElement(xml.qualifiedName().toString());
            // Const: iterating a copy of the reader's list would otherwise copy it again.
            const QXmlStreamAttributes attributes = xml.attributes();
            for (const QXmlStreamAttribute &a : attributes)
                e.setAttribute(a.qualifiedName().toString(), a.value().toString());
            parent = parent.appendChild(e);
            hasElements.append(false);
            break;
        }
        case QXmlStreamReader::EndElement:
            parent = parent.parentNode();
            hasElements.removeLast();
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            // Outside the root only blanks can stand, and the DOM holds no text there.
            if (hasElements.isEmpty() || (hasElements.last() && isBlank(xml.text())))
                break;
            appendText(doc, parent, xml.text().toString());
            break;
        case QXmlStreamReader::Comment:
            parent.appendChild(doc.createComment(xml.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            // Inside the root an instruction means nothing to the program, and the DOM would
            // write a line break after it that reads back as text, one more on every save. The
            // reader lets through targets that are no XML name, which would not load once saved.
            if (hasElements.isEmpty() && isPiTarget(xml.processingInstructionTarget()))
                parent.appendChild(doc.createProcessingInstruction(xml.processingInstructionTarget().toString(),
                                                                   xml.processingInstructionData().toString()));
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return QStringLiteral("配置信息不是合法的XML（第%1行第%2列：%3）")
            .arg(xml.lineNumber())
            .arg(xml.columnNumber())
            .arg(xml.errorString());
    return QString();
}

// Empty when every name and text of the document is one XML can hold and it is no deeper than a
// loaded document may be. Walks without recursion, whatever the depth.
QString nodeProblem(const QDomDocument &doc)
{
    const QString unsafe = QString::fromUtf8(kUnsafeTextMessage);
    QDomNode n = doc.firstChild();
    int depth = 1;
    while (!n.isNull()) {
        if (n.isElement()) {
            if (depth > kMaxDocumentDepth)
                return depthError();
            if (!isXmlName(n.nodeName()))
                return unsafe;
            const QDomNamedNodeMap attributes = n.attributes();
            for (int i = 0; i < attributes.count(); ++i) {
                const QDomNode a = attributes.item(i);
                if (!isXmlName(a.nodeName()) || !isXmlSafeText(a.nodeValue()))
                    return unsafe;
            }
        } else if (n.isProcessingInstruction()) {
            // Only the declaration, which stands first, is named xml.
            const bool declaration = n == doc.firstChild() && n.nodeName() == QLatin1String("xml");
            if ((!declaration && !isPiTarget(n.nodeName())) || !isXmlSafeText(n.nodeValue()) ||
                n.nodeValue().contains(QLatin1String("?>")))
                return unsafe;
        } else if (n.isComment()) {
            const QString data = n.nodeValue();
            if (!isXmlSafeText(data) || data.contains(QLatin1String("--")) || data.endsWith(u'-'))
                return unsafe;
        } else if (n.isCDATASection()) {
            if (!isXmlSafeText(n.nodeValue()) || n.nodeValue().contains(QLatin1String("]]>")))
                return unsafe;
        } else if (n.isCharacterData()) {
            if (!isXmlSafeText(n.nodeValue()))
                return unsafe;
        }
        if (n.hasChildNodes()) {
            n = n.firstChild();
            ++depth;
            continue;
        }
        while (n.nextSibling().isNull()) {
            n = n.parentNode();
            if (--depth == 0)
                return QString();
        }
        n = n.nextSibling();
    }
    return QString();
}

// Empty when the document can be written and read back. What the walk lets through is also read
// back, so no form the reader refuses (now or in a later Qt) is ever stored.
QString savingProblem(const QDomDocument &doc)
{
    const QString problem = nodeProblem(doc);
    if (!problem.isEmpty())
        return problem;
    QDomDocument again;
    if (!buildDocument(serializeDocument(doc), again).isEmpty())
        return QString::fromUtf8(kUnsafeTextMessage);
    return QString();
}

} // namespace

ParsedDocument parseConfiguration(const QString &text, int moduleType)
{
    ParsedDocument p;
    p.error = buildDocument(text, p.doc);
    if (!p.ok()) {
        p.doc = QDomDocument();
        return p;
    }
    // The declaration always says version 1.0 and gb2312, whatever the stored text said.
    p.doc.insertBefore(
        p.doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"gb2312\"")),
        p.doc.firstChild());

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
    QString out;
    QTextStream s(&out);
    for (QDomNode n = doc.firstChild(); !n.isNull(); n = n.nextSibling()) {
        // QDomDocument warns on every save about an encoding Qt has no converter for (gb2312)
        // when it writes the declaration itself.
        if (n.isProcessingInstruction() && n.nodeName() == QLatin1String("xml"))
            s << "<?xml " << n.nodeValue() << "?>\n";
        else
            n.save(s, -1);
    }
    s.flush();
    return out;
}

bool isXmlName(QStringView name)
{
    if (name.isEmpty())
        return false;
    bool first = true;
    for (const char32_t c : name.toUcs4()) {
        if (!(first ? isNameStart(c) : isNameChar(c)))
            return false;
        first = false;
    }
    return true;
}

bool isXmlSafeText(const QString &text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= n || !QChar::isLowSurrogate(text.at(i + 1).unicode()))
                return false;
            ++i;
            continue;
        }
        if (QChar::isLowSurrogate(c))
            return false;
        if (c < 0x20 ? (c != u'\t' && c != u'\n' && c != u'\r') : (c == 0xFFFE || c == 0xFFFF))
            return false;
    }
    return true;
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

bool WriteChildText(QDomElement element, const QString &child, const QString &text)
{
    if (!isXmlSafeText(text))
        return false;
    QDomDocument doc = element.ownerDocument();
    QDomElement e = element.firstChildElement(child);
    if (e.isNull())
        e = element.appendChild(doc.createElement(child)).toElement();
    while (e.hasChildNodes())
        e.removeChild(e.firstChild());
    if (!text.isEmpty())
        e.appendChild(doc.createTextNode(text));
    return true;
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

QString documentSavingProblem(const QDomDocument &doc)
{
    return savingProblem(doc);
}

bool saveModuleConfiguration(TDMFrm *dm, const EditedModule &module, QString *error)
{
    const QString problem = savingProblem(module.doc);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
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
