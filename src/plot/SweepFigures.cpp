#include "plot/SweepFigures.h"

#include "core/Errors.h"
#include "plot/AxisRanges.h"
#include "plot/FigureStyle.h"
#include "plot/PlotFacility.h"

#include <QFontMetrics>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace pelorin {

namespace {

// The x label of the run's summary MTIE and TDEV figures, which these charts gather.
const char* const kTauLabel = "Time (s)";
constexpr double kCurvePenWidth = 1.6;
constexpr double kLimitPenWidth = 2.0;
constexpr double kMarkerSizePx = 7.0;
constexpr int kLegendFontPt = 10;
// Width of the plot area of a saved figure, less its value axis and margins.
constexpr int kPlotWidthEstimatePx = kFigureWidthPx - 140;
// Room left and right of the outermost markers, as on a linear value axis.
constexpr double kMarkerRoomFactor = 1.0 + 2.0 * kLinearMarginFraction;

// Colours told apart on white and from each other, in an order that keeps neighbours
// apart. No red, so that the first limit (overlayColour(0)) stands out, and the green
// of the second limit comes late.
const QColor kCurvePalette[kMostSweepCurvesInALegend] = {
    QColor(31, 119, 180), QColor(255, 127, 14), QColor(148, 103, 189), QColor(20, 20, 20),
    QColor(227, 119, 194), QColor(23, 190, 207), QColor(128, 128, 0),  QColor(20, 40, 110),
    QColor(140, 86, 75),  QColor(130, 130, 130), QColor(44, 160, 44),  QColor(235, 180, 0)};

// Dark purple over blue and green to yellow-green: the order of the points reads as
// lightness, every colour stays clear on white, and none is red. QCustomPlot's own
// presets pass through white, black or red.
QCPColorGradient pointOrderGradient()
{
    QCPColorGradient gradient;
    gradient.setColorStops({{0.0, QColor(68, 1, 84)},
                            {0.3, QColor(59, 82, 139)},
                            {0.6, QColor(33, 145, 140)},
                            {0.88, QColor(94, 201, 98)},
                            {1.0, QColor(150, 205, 50)}});
    return gradient;
}

void requireSameLength(std::size_t xCount, std::size_t yCount, const std::string& what)
{
    if (xCount != yCount)
        throw ValueError(what + " has " + std::to_string(xCount) + " x values but " + std::to_string(yCount)
                         + " y values");
}

// Every drawable value of a chart's lines, for its axis ranges.
struct DrawnValues {
    std::vector<double> x;
    std::vector<double> y;

    void add(const PointArrays& points)
    {
        x.insert(x.end(), points.x.begin(), points.x.end());
        y.insert(y.end(), points.y.begin(), points.y.end());
    }
};

QCPGraph* addLine(QCustomPlot& plot, const PointArrays& points, const QPen& pen)
{
    QCPGraph* graph = plot.addGraph();
    graph->setPen(pen);
    // Not known to be sorted: the graph sorts the points by x.
    graph->setData(QVector<double>(points.x.begin(), points.x.end()),
                   QVector<double>(points.y.begin(), points.y.end()), false);
    return graph;
}

void nameInLegend(QCPGraph* graph, const std::string& name)
{
    graph->setName(QString::fromStdString(name));
    graph->addToLegend();
}

// A new row at the bottom of the figure that takes only the height its element needs.
void addBandRow(QCustomPlot& plot, QCPLayoutElement* element)
{
    const int row = plot.plotLayout()->rowCount();
    plot.plotLayout()->addElement(row, 0, element);
    plot.plotLayout()->setRowStretchFactor(row, 0.001);
}

// As many legend columns as the widest entry allows across the figure, at most three.
int legendColumns(const QCPLegend& legend)
{
    const QFontMetrics metrics(legend.font());
    int widestPx = 0;
    for (int i = 0; i < legend.itemCount(); ++i) {
        auto* item = qobject_cast<QCPPlottableLegendItem*>(legend.item(i));
        if (item)
            widestPx = std::max(widestPx, metrics.horizontalAdvance(item->plottable()->name()));
    }
    const int entryPx = widestPx + legend.iconSize().width() + legend.iconTextPadding() + 24;
    return std::clamp((kFigureWidthPx - 60) / std::max(entryPx, 1), 1, 3);
}

// The legend in a band of its own under the plot, so that long names never cover the
// data; nothing when no line is named.
void addLegendBand(QCustomPlot& plot)
{
    QCPLegend* legend = plot.legend;
    if (legend->itemCount() == 0)
        return;
    legend->setVisible(true);
    legend->setFont(figureFont(kLegendFontPt));
    legend->setBorderPen(QPen(QColor(190, 190, 190)));
    // Entries row by row, as many a row as fit; the wrap applies when the entries are rearranged.
    legend->setWrap(legendColumns(*legend));
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
    legend->setColumnSpacing(16);
    plot.axisRect()->insetLayout()->take(legend);
    addBandRow(plot, legend);
}

// Text under one end of the colour-scale bar, lined up with the plot's left or right
// edge; cut at the end only when wider than the plot.
QCPTextElement* endLabel(QCustomPlot& plot, QCPMarginGroup* edges, const QString& text, Qt::Alignment side)
{
    const QFont font = figureFont(kLegendFontPt);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, kPlotWidthEstimatePx);
    auto* label = new QCPTextElement(&plot, shown, font);
    label->setTextFlags(side | Qt::AlignVCenter);
    label->setAutoMargins(QCP::msLeft | QCP::msRight);
    label->setMarginGroup(QCP::msLeft | QCP::msRight, edges);
    return label;
}

// The first point's label under the bar's left end and the last one's under its right
// end, on lines of their own: text is measured at one resolution and drawn at
// another, so two labels side by side could overlap or be cut short.
void addEndLabels(QCustomPlot& plot, QCPMarginGroup* edges, const std::vector<SweepCurve>& curves)
{
    const QString first = "1: " + QString::fromStdString(curves.front().label);
    const QString last = QString::number(curves.size()) + ": " + QString::fromStdString(curves.back().label);
    auto* ends = new QCPLayoutGrid;
    addBandRow(plot, ends);
    ends->addElement(0, 0, endLabel(plot, edges, first, Qt::AlignLeft));
    ends->addElement(1, 0, endLabel(plot, edges, last, Qt::AlignRight));
}

// Point numbers along the colour-scale bar: both ends, which the labels under the bar
// name, and a handful of round numbers between them.
QSharedPointer<QCPAxisTickerText> pointNumberTicks(std::size_t count)
{
    QSharedPointer<QCPAxisTickerText> ticks(new QCPAxisTickerText);
    std::size_t step = 1;
    for (std::size_t nice : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000})
        if (count / nice >= 3)
            step = nice;
    ticks->addTick(1, "1");
    for (std::size_t n = step; n + step / 2 < count; n += step)
        if (n > 1 + step / 2)
            ticks->addTick(static_cast<double>(n), QString::number(n));
    ticks->addTick(static_cast<double>(count), QString::number(count));
    return ticks;
}

// A bar of the curves' colour scale under the plot, numbered by point, with the first
// and the last point's labels under its ends.
void addColourScaleBand(QCustomPlot& plot, const std::vector<SweepCurve>& curves)
{
    auto* edges = new QCPMarginGroup(&plot);
    plot.axisRect()->setMarginGroup(QCP::msLeft | QCP::msRight, edges);

    auto* scale = new QCPColorScale(&plot);
    scale->setType(QCPAxis::atBottom);
    scale->setGradient(pointOrderGradient());
    scale->setDataRange(QCPRange(1, static_cast<double>(curves.size())));
    scale->setBarWidth(14);
    scale->setMarginGroup(QCP::msLeft | QCP::msRight, edges);
    scale->axis()->setTicker(pointNumberTicks(curves.size()));
    scale->axis()->setTickLabelFont(figureFont(kLegendFontPt));
    scale->axis()->setLabelFont(figureFont(11));
    scale->setLabel("Sweep point");
    addBandRow(plot, scale);

    addEndLabels(plot, edges, curves);
}

// The height the figure needs: the run's figure height for the title and the plot,
// plus what the bands under the plot take when laid out at that size.
int figureHeightWithBands(QCustomPlot& plot, int firstBandRow)
{
    QCPLayoutGrid* layout = plot.plotLayout();
    plot.setViewport(QRect(0, 0, kFigureWidthPx, kFigureHeightPx));
    layout->update(QCPLayoutElement::upPreparation);
    layout->update(QCPLayoutElement::upMargins);
    layout->update(QCPLayoutElement::upLayout);
    int bandsPx = 0;
    for (int row = firstBandRow; row < layout->rowCount(); ++row)
        bandsPx += layout->element(row, 0)->outerRect().height() + layout->rowSpacing();
    return kFigureHeightPx + bandsPx;
}

std::vector<PointArrays> drawableLogLog(const std::vector<SweepCurve>& curves)
{
    std::vector<PointArrays> lines;
    for (const SweepCurve& curve : curves) {
        requireSameLength(curve.tauS.size(), curve.valuesNs.size(), "the sweep curve '" + curve.label + "'");
        lines.push_back(drawablePoints(curve.tauS, curve.valuesNs, true, true));
    }
    return lines;
}

std::vector<PointArrays> drawableLogLog(const std::vector<SweepLimit>& limits)
{
    std::vector<PointArrays> lines;
    for (const SweepLimit& limit : limits) {
        requireSameLength(limit.tauS.size(), limit.limitNs.size(), "the limit '" + limit.legend + "'");
        lines.push_back(drawablePoints(limit.tauS, limit.limitNs, true, true));
    }
    return lines;
}

// Pads an axis so that markers at its ends are drawn whole: about the share a linear
// value axis gets, spread evenly on a logarithmic one.
void makeRoomForMarkers(QCPAxis* axis, bool logScale)
{
    const QCPRange range = axis->range();
    const double centre = logScale ? std::sqrt(range.lower * range.upper) : range.center();
    axis->scaleRange(kMarkerRoomFactor, centre);
}

} // namespace

QColor sweepCurveColour(std::size_t index, std::size_t count)
{
    if (count <= kMostSweepCurvesInALegend)
        return kCurvePalette[index % kMostSweepCurvesInALegend];
    return QColor::fromRgb(
        pointOrderGradient().color(static_cast<double>(index), QCPRange(0, static_cast<double>(count - 1))));
}

QImage renderSweepStatisticFigure(const std::vector<SweepCurve>& curves, const std::vector<SweepLimit>& limits,
                                  const std::string& yLabel, const std::string& title)
{
    const std::vector<PointArrays> curveLines = drawableLogLog(curves);
    const std::vector<PointArrays> limitLines = drawableLogLog(limits);
    DrawnValues drawn;
    for (const PointArrays& line : curveLines)
        drawn.add(line);
    for (const PointArrays& line : limitLines)
        drawn.add(line);

    QCustomPlot plot;
    plot.setAutoAddPlottableToLegend(false);
    // As the summary figures: x keeps the data's range, the value axis whole decades.
    styleFigureAxis(plot.xAxis, kTauLabel, true, logDataAxisRange(drawn.x));
    styleFigureAxis(plot.yAxis, yLabel, true, logDecadeAxisRange(drawn.y));
    frameFigure(plot, title);
    const int firstBandRow = plot.plotLayout()->rowCount();

    const bool colourScale = curves.size() > kMostSweepCurvesInALegend;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (curveLines[i].x.empty())
            continue; // a failed point: its colour stays unused
        QCPGraph* graph = addLine(plot, curveLines[i], QPen(sweepCurveColour(i, curves.size()), kCurvePenWidth));
        if (!colourScale)
            nameInLegend(graph, curves[i].label);
    }
    for (std::size_t k = 0; k < limits.size(); ++k) {
        QPen pen(overlayColour(k), kLimitPenWidth);
        pen.setStyle(Qt::DashLine);
        nameInLegend(addLine(plot, limitLines[k], pen), limits[k].legend);
    }

    if (colourScale)
        addColourScaleBand(plot, curves);
    addLegendBand(plot);
    return renderFigureImage(plot, figureHeightWithBands(plot, firstBandRow));
}

QImage renderSweepParameterFigure(const std::vector<SweepParameterSeries>& series, const std::string& xLabel,
                                  bool logX, const std::string& yLabel, const std::string& title,
                                  const std::vector<SweepLevel>& levels, bool logY)
{
    std::vector<PointArrays> lines;
    DrawnValues drawn;
    for (const SweepParameterSeries& s : series) {
        requireSameLength(s.x.size(), s.yNs.size(), "the series '" + s.legend + "'");
        lines.push_back(drawablePoints(s.x, s.yNs, logX, logY));
        drawn.add(lines.back());
    }
    std::vector<double> yWithLevels = drawn.y;
    for (const SweepLevel& level : levels)
        yWithLevels.push_back(level.valueNs);

    QCustomPlot plot;
    plot.setAutoAddPlottableToLegend(false);
    styleFigureAxis(plot.xAxis, xLabel, logX, logX ? logDataAxisRange(drawn.x) : linearAxisRange(drawn.x));
    styleFigureAxis(plot.yAxis, yLabel, logY, logY ? logDecadeAxisRange(yWithLevels) : linearAxisRange(yWithLevels));
    makeRoomForMarkers(plot.xAxis, logX);
    makeRoomForMarkers(plot.yAxis, logY);
    frameFigure(plot, title);
    const int firstBandRow = plot.plotLayout()->rowCount();

    for (std::size_t k = 0; k < series.size(); ++k) {
        const QColor colour = kCurvePalette[k % kMostSweepCurvesInALegend];
        QCPGraph* graph = addLine(plot, lines[k], QPen(colour, kCurvePenWidth));
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, kMarkerSizePx));
        nameInLegend(graph, series[k].legend);
    }
    // A level spans the whole x axis, as a limit that holds for every value.
    const QCPRange xRange = plot.xAxis->range();
    for (std::size_t k = 0; k < levels.size(); ++k) {
        QPen pen(overlayColour(k), kLimitPenWidth);
        pen.setStyle(Qt::DashLine);
        const PointArrays line{{xRange.lower, xRange.upper}, {levels[k].valueNs, levels[k].valueNs}};
        nameInLegend(addLine(plot, line, pen), levels[k].legend);
    }
    addLegendBand(plot);
    return renderFigureImage(plot, figureHeightWithBands(plot, firstBandRow));
}

bool spansTwoDecades(const std::vector<double>& x)
{
    if (x.empty())
        return false;
    for (double v : x)
        if (!isDrawableValue(v, true))
            return false;
    const auto [smallest, largest] = std::minmax_element(x.begin(), x.end());
    return *largest >= 100.0 * *smallest;
}

} // namespace pelorin
