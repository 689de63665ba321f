#pragma once

#include "designer/model/TableSync.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace quorel {

class TDMFrm;

// The plan that brings a module's tables to its design with their rows kept: one line per step
// with its mark and reason. A step that could lose data runs only when ticked; the run is one
// transaction, and the list below tells what was done.
class TsyncTablesFrm : public QDialog
{
    Q_OBJECT
public:
    TsyncTablesFrm(TDMFrm *dm, SyncPlan plan, QWidget *parent = nullptr);

    QTreeWidget *steps() const { return m_steps; }
    QListWidget *results() const { return m_results; }
    QPushButton *runButton() const { return m_run; }
    QLabel *renameHint() const { return m_hint; }
    // Every lossless step, and the loss steps ticked.
    QList<bool> chosen() const;
    const SyncPlan &plan() const { return m_plan; }

public slots:
    void btnRunClick();

private:
    TDMFrm *m_dm;
    SyncPlan m_plan;
    QTreeWidget *m_steps;
    QLabel *m_hint;
    QListWidget *m_results;
    QPushButton *m_run;
};

} // namespace quorel
