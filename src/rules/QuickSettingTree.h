#pragma once

#include "rules/SubjectPickers.h"

#include <QGroupBox>

#include <optional>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;

namespace quorel {

class TDMFrm;

// Departments whose name holds a search text, each with its posts and their employees; a node
// picked from it is a permission subject. A search over a large organisation fills the tree
// while the window stays usable, and can be stopped; the departments found until then stay.
class QuickSettingTree : public QWidget
{
    Q_OBJECT
public:
    QuickSettingTree(TDMFrm *dm, QWidget *parent);

    QLineEdit *edtCheck() const { return m_search; }
    QTreeWidget *tv() const { return m_tree; }
    QProgressBar *pba() const { return m_progress; }
    QAction *N1() const { return m_add; }
    QPushButton *btnStop() const { return m_stop; }
    bool isSearching() const { return m_searching; }

    // The subject of the selected node: a department, a post, or the employee number before "-".
    std::optional<Subject> selectedSubject() const;

public slots:
    void btnCheckClick();
    void btnZKClick();
    void btnGBClick();
    void N1Click();
    // Ends a running search after the department being added.
    void btnStopClick();

signals:
    void subjectChosen(const quorel::Subject &subject);

protected:
    // A window closed during a search ends it.
    void hideEvent(QHideEvent *event) override;

private:
    QTreeWidgetItem *departmentItem(const QString &name);

    TDMFrm *m_dm;
    QLineEdit *m_search;
    QTreeWidget *m_tree;
    QProgressBar *m_progress;
    QAction *m_add;
    QPushButton *m_check;
    QPushButton *m_stop;
    bool m_searching = false;
    bool m_stopRequested = false;
};

} // namespace quorel
