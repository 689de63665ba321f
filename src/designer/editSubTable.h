#pragma once

#include "designer/FieldBoard.h"
#include "designer/model/WorkFlowSubTable.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;

namespace quorel {

class DesignSurface;
class Palette;
class PropertyInspector;
class RuleEditors;

// The columns of a SubTable field, designed in a modal window of their own. Everything goes into
// the open module document at once; the designer's save stores it.
class TsubTableFrm : public QDialog
{
    Q_OBJECT
public:
    TsubTableFrm(QDomElement fieldElement, RuleEditors *rules, QWidget *parent = nullptr);
    ~TsubTableFrm() override;

    TWorkFlowSubTable *model() const { return m_model.get(); }
    TWorkFlowSubTableControl *currentColumn() const { return m_current; }
    Palette *palette() const { return m_palette; }
    DesignSurface *surface() const { return m_surface; }
    // The columns on the surface; their widgets are reached through its samplesOf and sampleNamed.
    FieldBoard<TWorkFlowSubTableControl> &board() { return m_board; }
    PropertyInspector *dataInspect() const { return m_inspect; }
    QAction *deleteAction() const { return m_delete; }
    // Told after each completed edit, with the edit's name: the designer records it as a step of
    // its module document, of which the field element is a part.
    void setRecorder(std::function<void(const QString &what)> record) { m_record = std::move(record); }

public slots:
    TWorkFlowSubTableControl *AddFieldOfKind(FieldKind kind);
    void EditorClick(QWidget *widget);
    void surfaceClick();
    void btnDeleteClick();
    void dataInspectEdited(const QString &row);
    void inspectorButtonClick(const QString &row);

private:
    void CreateSubTable(QDomElement fieldElement);
    void selectColumn(TWorkFlowSubTableControl *column);
    void showOwnProperties();
    void changed(const QString &what);

    RuleEditors *m_rules;
    std::unique_ptr<TWorkFlowSubTable> m_model;
    TWorkFlowSubTableControl *m_current = nullptr;
    Palette *m_palette;
    DesignSurface *m_surface;
    PropertyInspector *m_inspect;
    QAction *m_delete;
    FieldBoard<TWorkFlowSubTableControl> m_board;
    std::function<void(const QString &)> m_record;
};

} // namespace quorel
