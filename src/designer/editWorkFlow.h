#pragma once

#include "designer/FieldBoard.h"
#include "designer/model/WorkFlowModule.h"
#include "editors/ModuleEditors.h"

#include <functional>
#include <memory>

class QAction;
class QStackedWidget;

namespace quorel {

class DesignSurface;
class Palette;
class PropertyInspector;
class RuleEditors;
class SqlComponent;
class TDMFrm;
class TWorkFlowSaveAsFrm;
class TconfirmBuildDBFrm;

// What a designer window uses of the rest of the program.
struct DesignerServices
{
    TDMFrm *dm = nullptr;
    RuleEditors *rules = nullptr;
    TconfirmBuildDBFrm *confirmBuild = nullptr;
    TWorkFlowSaveAsFrm *saveAs = nullptr;
    // Shows the lines of a table script modally (the "库结构" viewer).
    std::function<void(const QStringList &lines)> showSql;
};

// The window in which one workflow module is designed: palette, surface, the Module and Data
// pages of the inspector, the rule editors, saving and the database build.
class TeditWorkFlowFrm : public ModuleEditor
{
    Q_OBJECT
public:
    explicit TeditWorkFlowFrm(const DesignerServices &services, QWidget *parent = nullptr);
    ~TeditWorkFlowFrm() override;

    bool loadModule(const QString &moduleName) override;
    QString documentText() const override;
    // Rebuilds the model, the surface and the inspector from the text; the current field, the
    // page and the inspector's rows stay where they still exist.
    void restoreDocument(const QString &text) override;

    TWorkFlowModule *model() const { return m_model.get(); }
    TWorkFlowControl *currentField() const { return m_current; }
    // The fields delete and move act on: the current one, and those Ctrl+click added to it.
    QList<TWorkFlowControl *> selectedFields() const { return m_selected; }
    Palette *palette() const { return m_palette; }
    DesignSurface *surface() const { return m_surface; }
    // The fields on the surface; their widgets are reached through its samplesOf and sampleNamed.
    FieldBoard<TWorkFlowControl> &board() { return m_board; }
    PropertyInspector *moduleInspect() const { return m_moduleInspect; }
    PropertyInspector *dataInspect() const { return m_dataInspect; }
    bool dataPageShown() const;
    QAction *deleteAction() const { return m_delete; }

public slots:
    void btnSaveClick();
    void btnSaveAsClick();
    void btnCloseClick();
    void btnDeleteClick();
    TWorkFlowControl *AddFieldOfKind(FieldKind kind);
    bool SaveDocument();
    void BuildDatabase();
    // Saves, then shows the plan that brings the tables to the design with their rows kept.
    void btnSyncClick();
    void SyncTables();
    void EditorClick(QWidget *widget);
    void surfaceClick();
    void dataInspectEdited(const QString &row);
    void moduleInspectEdited(const QString &row);
    void inspectorButtonClick(const QString &row);

protected:
    bool asksBeforeClosing() const override { return m_model != nullptr; }

private:
    void selectField(TWorkFlowControl *field);
    // Shows the field and makes it current without changing the selection.
    void showField(TWorkFlowControl *field);
    // A click on a field on the surface; with Ctrl it adds the field to the selection or takes
    // it out.
    void fieldClicked(TWorkFlowControl *field, bool adding);
    // The arrow keys: the previous (-1) or next (1) field becomes the current one.
    void stepCurrent(int step);
    // Ctrl+Up and Ctrl+Down: the selected fields move one place up (-1) or down (1) together.
    void moveSelected(int step);
    QList<TWorkFlowControl *> selectionInOrder();
    QString inspectorCaption(const QString &row) const;
    void showModulePage();
    bool interlock(const QString &row);
    void rememberShown();

    DesignerServices m_services;
    std::unique_ptr<TWorkFlowModule> m_model;
    SqlComponent *m_moduleDS;
    TWorkFlowControl *m_current = nullptr;
    QList<TWorkFlowControl *> m_selected;
    Palette *m_palette;
    DesignSurface *m_surface;
    QStackedWidget *m_pages;
    PropertyInspector *m_moduleInspect;
    PropertyInspector *m_dataInspect;
    QAction *m_delete;
    FieldBoard<TWorkFlowControl> m_board;
    // The Data page's check rows as they were before the user's latest change.
    QString m_shownCanNull;
    QString m_shownHidden;
};

} // namespace quorel
