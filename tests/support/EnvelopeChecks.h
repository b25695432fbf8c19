#pragma once
// What a main-window chart with a linear x axis shows of a long series: its
// min/max envelope for the plot area, a few points per pixel column taken from the
// series itself, its ends and its extremes among them.
#include <QVector>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pelorin::testing {

inline QtCharts::QLineSeries* drawnSeries(const QtCharts::QChart* chart)
{
    return qobject_cast<QtCharts::QLineSeries*>(chart->series().value(0));
}

// Four points for each pixel column of the plot area (w pixels touch up to w + 1
// columns) and the nearest point off the chart on either side.
inline int envelopePointLimit(const QtCharts::QChart* chart)
{
    return 4 * (static_cast<int>(std::floor(chart->plotArea().width())) + 1) + 2;
}

inline bool holdsValue(const QVector<QPointF>& points, double y)
{
    return std::any_of(points.begin(), points.end(), [y](const QPointF& p) { return p.y() == y; });
}

// The chart's series holds no more points than the envelope may, each one a point
// of (x, y) in the series' order (x ascending), starting and ending with the
// series' own ends and holding its lowest and highest value.
inline void expectEnvelopeOf(const QtCharts::QChart* chart, const std::vector<double>& x,
                             const std::vector<double>& y)
{
    const QtCharts::QLineSeries* series = drawnSeries(chart);
    ASSERT_NE(series, nullptr);
    const QVector<QPointF> drawn = series->pointsVector();
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_LE(drawn.size(), envelopePointLimit(chart));
    EXPECT_EQ(drawn.front(), QPointF(x.front(), y.front()));
    EXPECT_EQ(drawn.back(), QPointF(x.back(), y.back()));
    EXPECT_TRUE(holdsValue(drawn, *std::min_element(y.begin(), y.end())));
    EXPECT_TRUE(holdsValue(drawn, *std::max_element(y.begin(), y.end())));
    auto from = x.begin();
    for (const QPointF& p : drawn) {
        from = std::lower_bound(from, x.end(), p.x());
        ASSERT_TRUE(from != x.end() && *from == p.x()) << "no point of the series at x = " << p.x();
        ASSERT_EQ(y[static_cast<std::size_t>(from - x.begin())], p.y()) << "at x = " << p.x();
    }
}

} // namespace pelorin::testing
