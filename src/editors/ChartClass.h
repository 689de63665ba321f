#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quorel {

// One subtype of a chart type: its code, its shown title and the labels of its data fields, in
// order (a complete catalogue gives one to four).
struct ChartSubtype
{
    QString name;
    QString title;
    QStringList fields;
};

struct ChartType
{
    QString name;
    QString title;
    QList<ChartSubtype> subtypes;
};

// The chart type catalogue beside the program. Element names below the root are not read; only
// the order and the name and title attributes count. Every lookup takes the last match, so an
// entry listed again overrides the earlier one.
class ChartClass
{
public:
    enum class Status { Loaded, Missing, Broken };

    // Reads the file at `path`; on failure the catalogue is left empty and `error` says why.
    Status load(const QString &path, QString *error = nullptr);

    const QList<ChartType> &types() const { return m_types; }
    QStringList typeTitles() const;
    const ChartType *typeByName(const QString &name) const;
    const ChartType *typeByTitle(const QString &title) const;
    static const ChartSubtype *subtypeByName(const ChartType &type, const QString &name);
    static const ChartSubtype *subtypeByTitle(const ChartType &type, const QString &title);

private:
    QList<ChartType> m_types;
};

// The catalogue's file name in the program's folder.
inline constexpr char kChartClassFile[] = "ChartClass.xml";

} // namespace quorel
