#pragma once

#include <QAbstractTableModel>

#include <functional>

namespace quorel {

class SqlComponent;

// A grid's view of an opened dataset: one column per field, with display texts mapped per column.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using DisplayText = std::function<QString(int column, const QString &value)>;

    explicit DataSetModel(SqlComponent *ds, QObject *parent = nullptr);
    void setDisplayText(DisplayText f) { m_display = std::move(f); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    SqlComponent *m_ds;
    DisplayText m_display;
};

} // namespace quorel
