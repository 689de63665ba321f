#pragma once

#include <QDialog>

class QComboBox;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorel {

struct GroupNode;
class TDMFrm;

// The group chooser: shows the group tree, returns a chosen group to its caller and reaches
// the dialogs that maintain the tree.
class TselectModuleGroupFrm : public QDialog
{
    Q_OBJECT
public:
    // Who asks: the new-module dialog, the designer's Save As, or the module search's change of group.
    enum class Mode { New, SaveAs, ChangeModule };

    explicit TselectModuleGroupFrm(TDMFrm *dm, QWidget *parent = nullptr);

    void setMode(Mode mode) { m_mode = mode; }
    Mode mode() const { return m_mode; }

    // The answer after the dialog closed: the chosen group, or "cancelinfo" when it was closed
    // without one (empty until then).
    QString answerId() const { return m_answerId; }
    QString answerTitle() const { return m_answerTitle; }
    bool cancelled() const { return m_answerId == QLatin1String("cancelinfo"); }

    QTreeWidget *tree() const { return m_tree; }
    QComboBox *filter() const { return m_filter; }
    QTreeWidgetItem *findGroup(int id) const;

public slots:
    void reload();
    void btnExpandClick();
    void btnOKClick();
    void btnCloseClick();
    void N1Click(); // add a top-level group
    void N2Click(); // add a child group
    void N3Click(); // rename
    void N4Click(); // show or hide
    void N6Click(); // delete

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void addNodes(const QVector<GroupNode> &nodes, QTreeWidgetItem *parent);
    bool selectedGroup(QString *id, QString *title);
    template<class Dialog> void openForSelected();

    TDMFrm *m_dm;
    Mode m_mode = Mode::New;
    QString m_answerId;
    QString m_answerTitle;
    QComboBox *m_filter;
    QTreeWidget *m_tree;
    QMenu *m_menu;
    bool m_confirmed = false;
};

} // namespace quorel
