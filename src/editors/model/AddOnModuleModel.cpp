/*
 * Holds an add-on module's parsed document and its Url element. The address and the rule sections
 * are read and written directly in that document, and text() serializes the same document for
 * saving.
 */
#include "editors/model/AddOnModuleModel.h"

#include "store/ConfigDocument.h"
#include "store/codes.h"

namespace quorel {

void AddOnModuleModel::setDocument(QDomDocument doc, QDomElement root)
{
    m_doc = doc;
    m_root = root;
    m_url = findSection(m_root, QStringLiteral("Url"));
}

bool AddOnModuleModel::setText(const QString &text)
{
    ParsedDocument parsed = parseConfiguration(text, AddOnModule);
    if (!parsed.ok())
        return false;
    setDocument(parsed.doc, parsed.root);
    return true;
}

QString AddOnModuleModel::text() const
{
    return serializeDocument(m_doc);
}

bool AddOnModuleModel::setUrl(const QString &url)
{
    // m_url stays null until setDocument has taken the Url element, and while it is null the write
    // is refused.
    if (m_url.isNull())
        return false;
    return WriteChildText(m_root, QStringLiteral("Url"), url);
}

QDomElement AddOnModuleModel::section(const QString &name)
{
    return findSection(m_root, name);
}

} // namespace quorel
