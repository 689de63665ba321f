#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace quorel {

class SqlComponent;
class TDMFrm;

// The text a new module of that type starts with; empty for an unknown type.
QString initialDocument(int moduleType);
// WorkFlowModule, ReportModule, ChartModule or AddOnModule; empty for an unknown type.
QString rootElementName(int moduleType);

struct ParsedDocument
{
    QDomDocument doc;
    QDomElement root;
    QString error; // empty when the text loaded and the root was found
    bool ok() const { return error.isEmpty(); }
};

// Deeper documents are refused when loaded and when saved: nothing the editors write comes near,
// and the DOM's own serialiser recurses once per level.
inline constexpr int kMaxDocumentDepth = 256;

// Parses a Configuration text into a document of version 1.0 and encoding gb2312 and finds the
// first top-level element that is the root of the type. A value made only of blanks or line
// breaks is kept; blanks between child elements are layout and are dropped. CDATA becomes plain
// text. A text nested deeper than kMaxDocumentDepth is refused with an error naming the depth.
ParsedDocument parseConfiguration(const QString &text, int moduleType);

// Serialised without indentation; reads back into the same document.
QString serializeDocument(const QDomDocument &doc);

// Whether XML 1.0 can hold the text: no control characters but tab, LF and CR, no U+FFFE or
// U+FFFF, no unpaired surrogate. Windows check what the user typed with it and show
// kUnsafeTextMessage when it fails.
bool isXmlSafeText(const QString &text);
inline constexpr char kUnsafeTextMessage[] = "内容含有不能保存的字符";
// Whether the text is an XML 1.0 name (elements, attributes, instruction targets).
bool isXmlName(QStringView name);

// The first child element of that name, appended empty as the last child when there is none.
QDomElement findSection(QDomElement root, const QString &name);
// The same lookup that never appends; null when missing.
QDomElement findSectionReadOnly(const QDomElement &root, const QString &name);
// The text of the first child element of that name; a missing one is appended holding `def`.
QString getPropertyDef(QDomElement element, const QString &child, const QString &def);
// Sets the text of the first child element of that name, appending one when there is none.
// A text that isXmlSafeText refuses is not written (the element keeps its value) and the result
// is false, so the document can always be saved and loaded again.
bool WriteChildText(QDomElement element, const QString &child, const QString &text);

// A module as an editor holds it while open.
struct EditedModule
{
    QString name;
    QString title;
    int authType = 0;
    int moduleType = 0;
    QString configuration;
    QDomDocument doc;
    QDomElement root;
};

enum class LoadStatus { Loaded, NotFound, BadDocument, QueryFailed };

// The editors' common opening step: the module's row through the editor's own dataset
// ("select * from system_Modules where name = :name"), then its document.
LoadStatus loadModuleForEditing(SqlComponent *moduleDS, const QString &name, int moduleType, EditedModule &out,
                                QString *error = nullptr);

// The editors' common save: the whole document written back through updateConfigurationDS.
// A document that could not be loaded again (a name or text isXmlSafeText refuses, or nesting
// deeper than kMaxDocumentDepth) is not written; the error then is kUnsafeTextMessage or names
// the depth.
bool saveModuleConfiguration(TDMFrm *dm, const EditedModule &module, QString *error = nullptr);
// Why a document could not be written and loaded again (kUnsafeTextMessage, or the nesting); empty
// when it can.
QString documentSavingProblem(const QDomDocument &doc);

} // namespace quorel
