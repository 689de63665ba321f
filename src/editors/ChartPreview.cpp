/*
 * Draws a preview of a chart definition in a widget. The definition comes from a callback, its SQL
 * runs read-only with a row limit, and the rows are shaped into a Qt Charts series of the chosen
 * type. refreshSoon restarts a 150 ms single-shot timer, so a burst of edits leads to a single
 * refreshNow. A query result is kept and reused while the SQL text stays the same. A stacked
 * layout shows either the chart or a label saying why nothing could be drawn.
 */
#include "editors/ChartPreview.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCandlestickSeries>
#include <QCandlestickSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QScatterSeries>
#include <QSplineSeries>
#include <QStackedBarSeries>
#include <QStackedLayout>
#include <QTimer>
#include <QValueAxis>

namespace quorel {

namespace {

// The values laid out for the series and category charts: one row of numbers per series, one
// column per category.
struct Table
{
    QStringList series;
    QStringList categories;
    QList<QList<double>> values;
};

// Compares the trimmed field against the column names without regard to case. The first match
// wins, and -1 means the field is absent.
int indexOf(const QStringList &columns, const QString &field)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(field.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Returns the index of text in list, appending it when absent. The match is exact, so labels that
// differ only in case make separate entries.
int insertOnce(QStringList &list, const QString &text)
{
    int i = int(list.indexOf(text));
    if (i < 0) {
        list << text;
        i = int(list.size()) - 1;
    }
    return i;
}

void addAxes(QChart *chart, QAbstractSeries *series, const QStringList &categories, bool horizontal)
{
    auto *categoryAxis = new QBarCategoryAxis(chart);
    categoryAxis->append(categories);
    auto *valueAxis = new QValueAxis(chart);
    // A horizontal chart puts the categories on the left and the values along the bottom; a
    // vertical one does the opposite.
    chart->addAxis(categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categoryAxis);
    series->attachAxis(valueAxis);
}

} // namespace

ChartPreview::ChartPreview(const ConnectionSpec &spec, Source source, QWidget *parent)
    : QWidget(parent)
    , m_spec(spec)
    , m_source(std::move(source))
    , m_view(new QChartView(this))
    , m_message(new QLabel(this))
    , m_stack(new QStackedLayout(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("chartPreview"));
    m_view->setObjectName(QStringLiteral("chartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_message->setObjectName(QStringLiteral("previewMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setFrameShape(QFrame::StyledPanel);
    // Never without a chart: an empty one until the first drawing.
    QChart *initial = m_view->chart();
    m_chart = new QChart;
    m_view->setChart(m_chart);
    delete initial;
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_message);
    m_timer->setSingleShot(true);
    m_timer->setInterval(150);
    connect(m_timer, &QTimer::timeout, this, &ChartPreview::refreshNow);
    setMinimumSize(240, 180);
}

void ChartPreview::refreshSoon()
{
    // Starting a running timer restarts it, so the refresh waits until 150 ms pass without another
    // call.
    m_timer->start();
}

QString ChartPreview::message() const
{
    return m_stack->currentWidget() == m_message ? m_message->text() : QString();
}

void ChartPreview::refreshNow()
{
    // Stopping the timer keeps a pending timeout from drawing a second time after a direct call.
    m_timer->stop();
    // Without a source the definition is empty, which draw reports as no chart type chosen.
    const ChartDefinition d = m_source ? m_source() : ChartDefinition{};
    // A fresh chart is made each time because draw adds its series, axes and title to m_chart.
    // Every failure returns before anything is added, so the new chart stays empty behind the
    // message.
    m_chart = new QChart;
    const QString why = draw(d);
    // The view takes the new chart and lets go of the old one without deleting it.
    QChart *old = m_view->chart();
    m_view->setChart(m_chart);
    delete old;
    if (why.isEmpty()) {
        m_stack->setCurrentWidget(m_view);
    } else {
        m_message->setText(why);
        m_stack->setCurrentWidget(m_message);
    }
}

QString ChartPreview::draw(const ChartDefinition &d)
{
    static const QStringList types{QStringLiteral("Column"), QStringLiteral("Bar"), QStringLiteral("Line"),
                                   QStringLiteral("Area"),   QStringLiteral("Pie"), QStringLiteral("Scatter"),
                                   QStringLiteral("Stock")};
    // The checks run in order, and the first failure is the message shown: type, SQL text, query
    // result, data fields, optional fields, then the number of data fields the type needs.
    if (d.type.isEmpty())
        return QStringLiteral("没有选择图表类型");
    if (!types.contains(d.type))
        return QStringLiteral("不能预览图表类型 %1").arg(d.type);
    if (d.sql.trimmed().isEmpty())
        return QStringLiteral("没有SQL，无法预览");
    // The query runs again only when the SQL text changes. An error result is cached too, so the
    // same SQL is not retried until its text is edited.
    if (!m_fetched || d.sql != m_sql) {
        m_rows = runReadOnly(m_spec, d.sql, kRowLimit);
        m_sql = d.sql;
        m_fetched = true;
    }
    if (!m_rows.ok)
        return QStringLiteral("SQL错误：") + m_rows.error;
    if (m_rows.rows.isEmpty())
        return QStringLiteral("SQL没有返回数据");

    QList<int> values;
    QStringList valueNames;
    for (int k = 0; k < d.values.size(); ++k) {
        const QString field = d.values.at(k);
        // Blank data fields are skipped, but k still counts them, so valueTitles stays aligned
        // with values. For example, values {a, blank, b} with titles {A, X, blank} give the names
        // A and b.
        if (field.trimmed().isEmpty())
            continue;
        const int i = indexOf(m_rows.columns, field);
        if (i < 0)
            return QStringLiteral("SQL的结果中没有字段 %1").arg(field);
        values << i;
        valueNames << (d.valueTitles.value(k).isEmpty() ? field : d.valueTitles.value(k));
    }
    if (values.isEmpty())
        return QStringLiteral("没有设置数据字段");
    const auto optional = [&](const QString &field, int *index) {
        *index = field.trimmed().isEmpty() ? -1 : indexOf(m_rows.columns, field);
        return field.trimmed().isEmpty() || *index >= 0;
    };
    int seria = -1;
    int group = -1;
    if (!optional(d.seria, &seria))
        return QStringLiteral("SQL的结果中没有字段 %1").arg(d.seria);
    if (!optional(d.group, &group))
        return QStringLiteral("SQL的结果中没有字段 %1").arg(d.group);

    int needed = 1;
    // Scatter needs x and y, and three fields for the Bubble subtype. Stock needs high, low and
    // close, and four fields for OHLC.
    if (d.type == QLatin1String("Scatter"))
        needed = d.subtype == QLatin1String("Bubble") ? 3 : 2;
    else if (d.type == QLatin1String("Stock"))
        needed = d.subtype == QLatin1String("OHLC") ? 4 : 3;
    if (values.size() < needed)
        return QStringLiteral("此类图表需要%1个数据字段").arg(needed);

    const auto number = [](const QVariant &v) { return v.toDouble(); };
    // The category label of a row is the group column when set, otherwise the series column when
    // several data fields are drawn, otherwise the 1-based row number.
    const auto rowLabel = [&](int r) {
        if (group >= 0)
            return m_rows.rows.at(r).at(group).toString();
        if (seria >= 0 && values.size() > 1)
            return m_rows.rows.at(r).at(seria).toString();
        return QString::number(r + 1);
    };
    m_chart->setTitle(d.header);

    if (d.type == QLatin1String("Scatter")) {
        QHash<QString, QScatterSeries *> bySeria;
        for (int r = 0; r < m_rows.rows.size(); ++r) {
            const QVariantList &row = m_rows.rows.at(r);
            // Each distinct series value gets its own scatter series. Without a series field, all
            // points go into one series named after the second data field. x comes from the first
            // data field and y from the second.
            const QString name = seria >= 0 ? row.at(seria).toString() : valueNames.value(1);
            QScatterSeries *&s = bySeria[name];
            if (!s) {
                s = new QScatterSeries;
                s->setName(name);
                m_chart->addSeries(s);
            }
            s->append(number(row.at(values.at(0))), number(row.at(values.at(1))));
        }
        m_chart->createDefaultAxes();
        return {};
    }

    if (d.type == QLatin1String("Stock")) {
        auto *s = new QCandlestickSeries;
        s->setName(valueNames.value(values.size() - 1));
        // With an opening price the data fields are read as open, high, low and close; otherwise
        // the first three are high, low and close. Each candle's timestamp is its row index.
        const bool open = values.size() >= 4 && d.subtype == QLatin1String("OHLC");
        QStringList categories;
        for (int r = 0; r < m_rows.rows.size(); ++r) {
            const QVariantList &row = m_rows.rows.at(r);
            const int first = open ? 1 : 0;
            const double high = number(row.at(values.at(first)));
            const double low = number(row.at(values.at(first + 1)));
            const double close = number(row.at(values.at(first + 2)));
            // Without an opening price the candle opens where it closes.
            s->append(new QCandlestickSet(open ? number(row.at(values.at(0))) : close, high, low, close, r));
            categories << rowLabel(r);
        }
        m_chart->addSeries(s);
        addAxes(m_chart, s, categories, false);
        return {};
    }

    // Several data fields are several series; one data field is split into series by the series
    // field.
    Table t;
    // Example: with one data field, a series column and a group column, rows (A, x, 2), (A, y, 3)
    // and (B, x, 5) give categories A and B, series x and y, and values x = 2, 5 and y = 3, 0.
    const bool splitBySeria = seria >= 0 && values.size() == 1;
    if (!splitBySeria)
        t.series = valueNames;
    for (int r = 0; r < m_rows.rows.size(); ++r) {
        const QVariantList &row = m_rows.rows.at(r);
        // Rows that share a label fall on the same category, and their values are summed.
        const int c = insertOnce(t.categories, rowLabel(r));
        for (int v = 0; v < values.size(); ++v) {
            const int s = splitBySeria ? insertOnce(t.series, row.at(seria).toString()) : v;
            // The rows of values grow on demand, so a series or category first seen late leaves
            // earlier cells at zero.
            while (t.values.size() <= s)
                t.values.append(QList<double>());
            QList<double> &line = t.values[s];
            while (line.size() <= c)
                line.append(0);
            line[c] += number(row.at(values.at(v)));
        }
    }
    // Every row is padded to the full category count so later loops can index any category.
    for (QList<double> &line : t.values)
        while (line.size() < t.categories.size())
            line.append(0);

    if (d.type == QLatin1String("Pie")) {
        auto *s = new QPieSeries;
        // Only the first series is drawn, with one slice per category.
        for (int c = 0; c < t.categories.size(); ++c)
            s->append(t.categories.at(c), t.values.value(0).value(c));
        if (d.subtype == QLatin1String("Doughnut"))
            s->setHoleSize(0.4);
        s->setLabelsVisible(true);
        m_chart->addSeries(s);
        return {};
    }

    if (d.type == QLatin1String("Column") || d.type == QLatin1String("Bar")) {
        const bool horizontal = d.type == QLatin1String("Bar");
        const bool stacked = d.subtype == QLatin1String("Stacked");
        QAbstractBarSeries *s = nullptr;
        if (horizontal)
            s = stacked ? static_cast<QAbstractBarSeries *>(new QHorizontalStackedBarSeries) : new QHorizontalBarSeries;
        else
            s = stacked ? static_cast<QAbstractBarSeries *>(new QStackedBarSeries) : new QBarSeries;
        for (int i = 0; i < t.series.size(); ++i) {
            auto *set = new QBarSet(t.series.at(i));
            for (double v : t.values.at(i))
                set->append(v);
            s->append(set);
        }
        m_chart->addSeries(s);
        addAxes(m_chart, s, t.categories, horizontal);
        return {};
    }

    // Line and Area: points at the category positions; a stacked area stands on the one below it.
    QList<double> base(t.categories.size(), 0);
    const bool stacked = d.type == QLatin1String("Area") && d.subtype == QLatin1String("Stacked");
    auto *categoryAxis = new QBarCategoryAxis(m_chart);
    categoryAxis->append(t.categories);
    auto *valueAxis = new QValueAxis(m_chart);
    m_chart->addAxis(categoryAxis, Qt::AlignBottom);
    m_chart->addAxis(valueAxis, Qt::AlignLeft);
    double top = 0;
    double bottom = 0;
    for (int i = 0; i < t.series.size(); ++i) {
        QAbstractSeries *shown = nullptr;
        if (d.type == QLatin1String("Line")) {
            QLineSeries *line = d.subtype == QLatin1String("Spline") ? new QSplineSeries : new QLineSeries;
            line->setPointsVisible(d.subtype == QLatin1String("Markers"));
            for (int c = 0; c < t.categories.size(); ++c)
                line->append(c, t.values.at(i).at(c));
            shown = line;
        } else {
            auto *upper = new QLineSeries;
            auto *lower = new QLineSeries;
            for (int c = 0; c < t.categories.size(); ++c) {
                // A non-stacked area reaches down to zero. A stacked one starts at the previous
                // series' top and raises base by its own value.
                const double from = stacked ? base.at(c) : 0;
                lower->append(c, from);
                upper->append(c, from + t.values.at(i).at(c));
                if (stacked)
                    base[c] = from + t.values.at(i).at(c);
            }
            auto *area = new QAreaSeries(upper, lower);
            shown = area;
        }
        for (int c = 0; c < t.categories.size(); ++c) {
            // For a stacked area the running total is measured; for other series, the value
            // itself. top and bottom start at zero, so the axis always includes zero.
            const double v = (stacked ? base.at(c) : t.values.at(i).at(c));
            top = std::max(top, v);
            bottom = std::min(bottom, v);
        }
        shown->setName(t.series.at(i));
        m_chart->addSeries(shown);
        shown->attachAxis(categoryAxis);
        shown->attachAxis(valueAxis);
    }
    // When top equals bottom, as with all values zero, the range becomes 0 to 1, so the axis never
    // collapses to a single value.
    valueAxis->setRange(bottom, top > bottom ? top : bottom + 1);
    return {};
}

} // namespace quorel
