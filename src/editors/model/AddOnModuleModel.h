#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace quorel {

// The document of an add-on module without its window: the page's address and the three rule
// sections. It works on the document it is given, not on a copy.
class AddOnModuleModel
{
public:
    // Takes Url with findSection, so a document without it gains an empty one at the end.
    void setDocument(QDomDocument doc, QDomElement root);
    // Parses an AddOnModule text; false (and nothing changed) when it does not load.
    bool setText(const QString &text);
    QString text() const;
    bool isLoaded() const { return !m_url.isNull(); }
    QDomElement root() const { return m_root; }

    QString url() const { return m_url.text(); }
    // The whole text becomes the address, as typed; false (the address kept) when XML cannot hold
    // it.
    bool setUrl(const QString &url);

    // The rule sections the buttons edit: Authentication, Warning, Check. Appended on first use,
    // so they appear in the order the user first needs them.
    QDomElement section(const QString &name);

private:
    QDomDocument m_doc;
    QDomElement m_root;
    QDomElement m_url;
};

} // namespace quorel
