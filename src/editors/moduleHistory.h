#pragma once

#include "store/History.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace quorel {

class ModuleEditors;
class TDMFrm;

// "历史版本": a module's versions, newest first with what each changed; any two compared as a
// change list with both documents side by side; any one restored.
class TmoduleHistoryFrm : public QDialog
{
    Q_OBJECT
public:
    // `editors` is asked whether the module is open, so that its window can be told of a restore.
    TmoduleHistoryFrm(TDMFrm *dm, ModuleEditors *editors, const QString &moduleName, QWidget *parent = nullptr);

    QTableWidget *versions() const { return m_versions; }
    QListWidget *changes() const { return m_changes; }
    QPlainTextEdit *before() const { return m_before; }
    QPlainTextEdit *after() const { return m_after; }
    // The version number of a row of the list.
    int versionAt(int row) const;

public slots:
    void Refresh();
    // The selected versions compared, older to newer; a single one against what it replaced.
    void btnCompareClick();
    void btnRestoreClick();

private:
    TDMFrm *m_dm;
    ModuleEditors *m_editors;
    QString m_module;
    QTableWidget *m_versions;
    QListWidget *m_changes;
    QPlainTextEdit *m_before;
    QPlainTextEdit *m_after;
    QLabel *m_compared;
    QPushButton *m_restore;
    qint64 m_mark = 0; // the history as the list last showed it
};

// "显示已删除的模块": modules deleted from the catalogue whose history keeps them, each to be
// brought back with its group and authentication.
class TdeletedModulesFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TdeletedModulesFrm(TDMFrm *dm, QWidget *parent = nullptr);
    QTableWidget *grid() const { return m_grid; }

public slots:
    void Refresh();
    void btnBringBackClick();

signals:
    void broughtBack(const QString &moduleName);

private:
    TDMFrm *m_dm;
    QTableWidget *m_grid;
    QVector<Version> m_deleted;
};

} // namespace quorel
