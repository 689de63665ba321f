#pragma once

#include "editors/ReportTrialRun.h"

#include <QWidget>

#include <functional>

class QChart;
class QChartView;
class QLabel;
class QStackedLayout;
class QTimer;

namespace quorel {

// What a chart module draws: its statement, the type and subtype codes of ChartClass.xml, the
// series and group fields, and the data fields the subtype uses (with their titles).
struct ChartDefinition
{
    QString sql;
    QString type;
    QString subtype;
    QString seria;
    QString group;
    QStringList values;
    QStringList valueTitles;
    QString header;
    bool operator==(const ChartDefinition &) const = default;
};

// The chart as Qt Charts draws it from a definition, or a sentence saying why it cannot be drawn.
// The statement runs read-only on a connection of its own, and again only when it changes.
class ChartPreview : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowLimit = 1000;
    using Source = std::function<ChartDefinition()>;

    ChartPreview(const ConnectionSpec &spec, Source source, QWidget *parent = nullptr);

    // Draws again soon: edits come in bursts (typing), and one drawing follows the burst.
    void refreshSoon();
    // Draws from the source's definition now.
    void refreshNow();

    // Why nothing is drawn; empty while a chart is shown.
    QString message() const;
    QChart *chart() const { return m_chart; }
    QChartView *view() const { return m_view; }

private:
    // Builds the chart, or returns why it cannot.
    QString draw(const ChartDefinition &d);

    ConnectionSpec m_spec;
    Source m_source;
    QString m_sql;
    QueryRows m_rows;
    bool m_fetched = false;
    QChart *m_chart = nullptr;
    QChartView *m_view;
    QLabel *m_message;
    QStackedLayout *m_stack;
    QTimer *m_timer;
};

} // namespace quorel
