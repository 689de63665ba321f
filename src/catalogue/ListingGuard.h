#pragma once

#include <QHash>
#include <QIdentityProxyModel>
#include <QString>

namespace quorel {

class TDMFrm;

// The module search's grid with one column more at its end, "打开者": who else has the module
// open (OpenMarks), by the module name in the first column; such a row's header shows "●".
class OpenByColumn : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit OpenByColumn(QAbstractItemModel *source, QObject *parent = nullptr);
    // Reads the live marks of other programs than `instance`.
    void refresh(TDMFrm *dm, const QString &instance);
    QString openBy(const QString &module) const { return m_openBy.value(module); }

    // A flat table: no cell has children.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &idx) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool isExtra(const QModelIndex &index) const;
    QHash<QString, QString> m_openBy;
};

// A listed module as the search's row shows it.
struct ListedModule
{
    QString name;
    QString title;
    QString authType;
    QString groupId;
};

// Before a catalogue change of a module listed when the history stood at `mark`: when it changed
// since, asks "覆盖" or "取消" with who and when (without history: when its row differs from the
// listing). True to go on.
bool confirmListedModule(QWidget *parent, TDMFrm *dm, const ListedModule &listed, qint64 mark);

} // namespace quorel
