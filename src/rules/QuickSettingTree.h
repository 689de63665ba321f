#pragma once

#include "SubjectPickers.h"

#include <QGroupBox>

#include <optional>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QAction;

namespace quorel {

class TDMFrm;

// Departments whose name holds a search text, each with its posts and their employees; a node
// picked from it is a permission subject.
class QuickSettingTree : public QWidget
{
    Q_OBJECT
public:
    QuickSettingTree(TDMFrm *dm, QWidget *parent);

    QLineEdit *edtCheck() const { return m_search; }
    QTreeWidget *tv() const { return m_tree; }
    QProgressBar *pba() const { return m_progress; }
    QAction *N1() const { return m_add; }

    // The subject of the selected node: a department, a post, or the employee number before "-".
    std::optional<Subject> selectedSubject() const;

public slots:
    void btnCheckClick();
    void btnZKClick();
    void btnGBClick();
    void N1Click();

signals:
    void subjectChosen(const quorel::Subject &subject);

private:
    TDMFrm *m_dm;
    QLineEdit *m_search;
    QTreeWidget *m_tree;
    QProgressBar *m_progress;
    QAction *m_add;
};

} // namespace quorel
