#pragma once

#include "rules/RuleOwner.h"
#include "rules/model/RuleSection.h"

#include <QDialog>
#include <QDomElement>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace quorel {

class SectionGrid;
class TDMFrm;

// The pop-up mappings of one field of the main table: which field of the source module fills
// which field of this module. Works on the field's ModelField-Mappings element in place; every
// change stays in the caller's document, there is no cancel.
class TeditModelFieldsFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TeditModelFieldsFrm(QWidget *parent = nullptr);

    // Creates a window for the occasion, hands it the section, rebuilds it and shows it modally;
    // the window frees itself when closed.
    static void edit(QWidget *parent, TDMFrm *dm, QDomElement element, const RuleOwner &owner = {});

    void SetNode(QDomElement section) { m_model.setSection(section); }
    // The module window whose undo stack takes this window's changes.
    void setOwner(RuleOwner owner) { m_owner = std::move(owner); }
    QDomElement node() const { return m_model.section(); }
    const RuleSection &model() const { return m_model; }
    // 0 none, n >= 1 the n-th child of the section and grid row n.
    int currentEntry() const;

public slots:
    void Refresh();
    void bsSkinSpeedButton5Click(); // 增加
    void bsSkinSpeedButton6Click(); // 修改
    void bsSkinSpeedButton7Click(); // 删除
    void bsSkinSpeedButton8Click(); // 关闭
    void gridSelectCell(int gridRow);
    void edtTitleChange();
    void bsSkinSpeedButton1Click(); // <-相等
    void btnDDClick();
    void btnClearClick();
    void cbbCYChange();
    void btnAddURLClick();
    // A step back or forward on the owner's stack; the grid then shows the mappings as they are
    // after.
    void undoInOwner();
    void redoInOwner();

protected:
    TeditModelFieldsFrm(const QString &caption, int clientHeight, const char *objectName, QWidget *parent);

private:
    // Both shared checks of adding and modifying; false after showing the message.
    bool editsAccepted();
    // The edits' texts as a Mapping's values.
    EntryValues values() const;
    void copyCommonLink();
    // One step on the owner's stack: "弹窗映射：<action> <the mapping's local field>".
    void recordStep(const QString &action, const QDomElement &entry);
    // After an undo or redo: the section found again and the grid rebuilt on it; closes when the
    // section is gone.
    void followOwner();
    // In the order of a Mapping's children.
    std::array<QLineEdit *, 7> edits() const;

    RuleSection m_model{SectionKind::Mappings};
    RuleOwner m_owner;
    bool m_refreshing = false;
    // The row whose entry was loaded last, so a click on it does not load it again.
    int m_loadedRow = -1;

    SectionGrid *m_grid;
    QLineEdit *m_edtSource;
    QLineEdit *m_edtLocal;
    QLineEdit *m_edtTitle;
    QLineEdit *m_edtURL;
    QLineEdit *m_edtModule;
    QLineEdit *m_edtPostText;
    QLineEdit *m_edtPopText;
    QComboBox *m_cbbCY;
    QCheckBox *m_bscrUP;
};

} // namespace quorel
