#include "app/ComplianceOverlays.h"

#include "plot/AxisRanges.h"

#include <QPen>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>

using namespace QtCharts;

namespace pelorin {

namespace {

// The saved figures' colours, so a limit looks the same on screen and on paper: apart
// from the data's blue and from each other on white.
const QColor kOverlayColours[] = {QColor(200, 30, 30), QColor(0, 140, 60), QColor(230, 120, 0),
                                  QColor(130, 50, 170), QColor(0, 150, 160), QColor(150, 90, 40),
                                  QColor(210, 60, 150), QColor(90, 90, 90)};
constexpr int kOverlayLineWidth = 2;

struct Overlay {
    QString legend;
    std::vector<double> tauS;
    std::vector<double> valuesNs;
    bool dashed;
};

std::vector<Overlay> overlaysOf(MaskMetric metric, const std::vector<double>& tauS, const MaskSelection& selection,
                                const ComplianceReport& report, AxisRange tauRange)
{
    std::vector<Overlay> overlays;
    const std::vector<double>& dteNs = metric == MaskMetric::MTIE ? report.dteMtieNs : report.dteTdevNs;
    if (!dteNs.empty() && dteNs.size() == tauS.size())
        overlays.push_back({QString::fromStdString(dteCurveLegend(metric)), tauS, dteNs, false});
    for (MaskLine& line : maskLines(selection, report, metric, tauRange.lower, tauRange.upper))
        overlays.push_back({QString::fromStdString(line.legend), std::move(line.tauS), std::move(line.limitNs), true});
    return overlays;
}

QLineSeries* overlaySeries(const Overlay& overlay, const QColor& colour)
{
    const PointArrays points = drawablePoints(overlay.tauS, overlay.valuesNs, true, true);
    auto* series = new QLineSeries();
    series->setName(overlay.legend);
    QPen pen(colour, kOverlayLineWidth);
    pen.setStyle(overlay.dashed ? Qt::DashLine : Qt::SolidLine);
    series->setPen(pen);
    series->setUseOpenGL(false); // as the data series: software renderers drop OpenGL lines
    QVector<QPointF> polyline;
    polyline.reserve(static_cast<int>(points.x.size()));
    for (std::size_t i = 0; i < points.x.size(); ++i)
        polyline.append(QPointF(points.x[i], points.y[i]));
    series->replace(polyline);
    return series;
}

void showLegend(QChart* chart)
{
    QLegend* legend = chart->legend();
    legend->setAlignment(Qt::AlignBottom);
    legend->setMarkerShape(QLegend::MarkerShapeFromSeries);
    QFont font = legend->font();
    font.setPointSizeF(7.5);
    legend->setFont(font);
    legend->show();
}

} // namespace

void addComplianceOverlays(QChart* chart, MaskMetric metric, const std::vector<double>& tauS,
                           const MaskSelection& selection, const ComplianceReport& report)
{
    const QList<QAbstractSeries*> drawn = chart->series();
    auto* xAxis = qobject_cast<QLogValueAxis*>(chart->axes(Qt::Horizontal).value(0));
    auto* yAxis = qobject_cast<QLogValueAxis*>(chart->axes(Qt::Vertical).value(0));
    auto* data = qobject_cast<QLineSeries*>(drawn.value(0));
    if (drawn.size() != 1 || !xAxis || !yAxis || !data)
        return;
    const std::vector<Overlay> overlays = overlaysOf(metric, tauS, selection, report, {xAxis->min(), xAxis->max()});
    if (overlays.empty())
        return;

    std::vector<double> allValuesNs;
    for (const QPointF& p : data->pointsVector())
        allValuesNs.push_back(p.y());
    std::size_t colour = 0;
    for (const Overlay& overlay : overlays) {
        QLineSeries* series = overlaySeries(overlay, kOverlayColours[colour++ % std::size(kOverlayColours)]);
        chart->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
        allValuesNs.insert(allValuesNs.end(), overlay.valuesNs.begin(), overlay.valuesNs.end());
    }
    const AxisRange valueRange = logDecadeAxisRange(allValuesNs);
    yAxis->setRange(valueRange.lower, valueRange.upper);
    data->setName(metric == MaskMetric::MTIE ? "Summary MTIE" : "Summary TDEV");
    showLegend(chart);
}

} // namespace pelorin
