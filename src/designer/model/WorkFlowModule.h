#pragma once

#include "designer/model/FieldSchema.h"
#include "designer/model/WorkFlowControls.h"
#include "store/ConfigDocument.h"

#include <QDomElement>
#include <QStringList>

#include <memory>

namespace quorel {

class TDMFrm;

// A workflow module open in the designer: its document, the fourteen module properties, the
// numbering rule and the field set on Data.
class TWorkFlowModule
{
public:
    // Takes the module as the store loaded it (loadModuleForEditing); completes NumberFormat and
    // Data, builds the fields, which completes every Data-Field, and completes every Sub-Field of
    // their sub-tables (CompleteSubFields).
    explicit TWorkFlowModule(EditedModule module);
    ~TWorkFlowModule();
    TWorkFlowModule(const TWorkFlowModule &) = delete;
    TWorkFlowModule &operator=(const TWorkFlowModule &) = delete;

    // From a Configuration text; null when it does not load (the error says why).
    static std::unique_ptr<TWorkFlowModule> fromConfiguration(const QString &configuration, const QString &name,
                                                              const QString &title = QString(), int authType = 0,
                                                              QString *error = nullptr);

    // The Module page of the inspector, in display order: categories, the fourteen property
    // rows, the four numbering rows and the buttons of the rule editors (rowAuthentication,
    // rowWarning, rowCheck).
    static const QList<InspectorRow> &inspectorRows();
    // The fourteen property elements, in the order they are written.
    static const QStringList &propertyElements();

    QString name() const { return m_module.name; }
    QString title() const { return m_module.title; }
    int authType() const { return m_module.authType; }
    const EditedModule &module() const { return m_module; }
    QDomDocument document() const { return m_module.doc; }
    QDomElement root() const { return m_module.root; }
    TWorkFlowControls &fields() { return *m_fields; }

    // Reads the fourteen properties; a missing element reads as empty and is not created.
    void ReadModuleProperties();
    QString moduleProperty(const QString &element) const;
    // Writes the fourteen properties, creating missing elements, then the NumberFormat children
    // from the numbering rows. False when a text could not be written.
    bool WriteModuleProperties(const RowText &rowText);
    // Every value row with its text; a missing numbering child is created with its default.
    QList<RowValue> ShowInInspector();
    // Takes the fourteen property rows and writes everything (WriteModuleProperties). A text XML
    // cannot hold is not taken and the result is false.
    bool ReadInspector(const RowText &rowText);

    // A NumberFormat child, appended with the default when missing.
    QString ReadNumberPart(const QString &element, const QString &def);
    bool numberingIsManual() const;

    // The children of WorkFlowModule handed to the rule editors, appended empty when missing.
    QDomElement DataElement();
    QDomElement AuthenticationElement();
    QDomElement WarningElement();
    QDomElement CheckElement();
    QDomElement NumberFormatElement();

    // The whole document as stored in Configuration.
    QString DocumentText() const;
    // Stores the document in the catalogue; false with the reason when it was not stored.
    bool Save(TDMFrm *dm, QString *error = nullptr) const;

    // The drop and creation script of the module table and its sub-tables; every line ends in
    // LF CR.
    QString TableScript();
    // The sub-tables' names in field order, then the module name trimmed.
    QStringList TableNames();
    // A table TableNames names twice (a SubTable field named like another one or like the module,
    // letter case and surrounding blanks ignored): the build would create it twice, the second
    // replacing the first. Empty when every table has a name of its own.
    QString TableNamedTwice();

private:
    // Every Sub-Field of an existing subTable gains its missing properties with the column
    // defaults and takes the column counter's number, so the table script has every column the
    // sub-table window shows.
    void CompleteSubFields();

    EditedModule m_module;
    QDomElement m_numberFormat;
    QStringList m_properties; // in propertyElements() order
    std::unique_ptr<TWorkFlowControls> m_fields;
};

} // namespace quorel
