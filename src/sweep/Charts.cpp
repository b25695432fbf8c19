#include "sweep/Charts.h"

#include "core/NumberText.h"
#include "plot/FigureWriter.h"
#include "plot/SweepFigures.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace pelorin {

namespace {

std::vector<SweepCurve> statisticCurves(const SweepSetting& sweep, const std::vector<CollectedRow>& rows,
                                        MaskMetric metric)
{
    std::vector<SweepCurve> curves;
    for (std::size_t point = 0; point < rows.size(); ++point) {
        const PointCurves& c = rows[point].curves;
        const bool mtie = metric == MaskMetric::MTIE;
        curves.push_back({sweep.plan.label(point), mtie ? c.mtieTauS : c.tdevTauS, mtie ? c.mtieNs : c.tdevNs});
    }
    return curves;
}

// The masks over the tau range that the curves cover.
std::vector<SweepLimit> limitsOver(const SweepSetting& sweep, const std::vector<SweepCurve>& curves,
                                   MaskMetric metric)
{
    double first = INFINITY;
    double last = 0;
    for (const SweepCurve& curve : curves)
        for (double tau : curve.tauS)
            if (tau > 0) {
                first = std::min(first, tau);
                last = std::max(last, tau);
            }
    std::vector<SweepLimit> limits;
    for (MaskLine& line : maskLimitLines(sweep.masks, metric, first, last))
        limits.push_back({std::move(line.legend), std::move(line.tauS), std::move(line.limitNs)});
    return limits;
}

// A chart drawn here (widgets stay on this thread), to be encoded to PNG elsewhere.
struct PendingChart {
    QImage image;
    std::string fileName;
};

PendingChart statisticChart(const SweepSetting& sweep, const std::vector<CollectedRow>& rows, MaskMetric metric)
{
    const bool mtie = metric == MaskMetric::MTIE;
    const std::vector<SweepCurve> curves = statisticCurves(sweep, rows, metric);
    return {renderSweepStatisticFigure(curves, limitsOver(sweep, curves, metric), mtie ? "MTIE (ns)" : "TDEV (ns)",
                                       mtie ? "Sweep MTIE" : "Sweep TDEV"),
            sweep.path(mtie ? "SweepMTIE.png" : "SweepTDEV.png")};
}

std::size_t columnOf(const SummaryColumns& columns, const char* header)
{
    const std::vector<std::string> headers = columns.header();
    return static_cast<std::size_t>(std::find(headers.begin(), headers.end(), header) - headers.begin());
}

// The one numeric parameter, when exactly one is swept.
std::optional<std::size_t> theNumericParameter(const SweepPlan& plan)
{
    std::optional<std::size_t> numeric;
    for (std::size_t k = 0; k < plan.parameters.size(); ++k)
        if (plan.parameters[k].numeric()) {
            if (numeric)
                return std::nullopt;
            numeric = k;
        }
    return numeric;
}

// The points fall into one group per combination of the other (text) parameters'
// values; each group gives a max |TE| and an MTIE at 100 s series.
std::string groupName(const SweepSetting& sweep, std::size_t point, std::size_t numeric)
{
    const std::string name = sweep.plan.keyValues(point, ", ", numeric);
    return name.empty() ? name : " [" + name + "]";
}

void addPoint(SweepParameterSeries& series, double x, const std::string& cell)
{
    double y = 0;
    if (!cell.empty() && tryTextToNumber(cell, y)) {
        series.x.push_back(x);
        series.yNs.push_back(y);
    }
}

// The max|TE| limits of the selected masks measured on the time error as it is,
// which the chart's max |TE| is.
std::vector<SweepLevel> maxTimeErrorLimits(const MaskSelection& masks)
{
    std::vector<SweepLevel> levels;
    for (const MaskFamily& family : masks.families())
        for (const MaskLimit& limit : family.limits)
            if (limit.metric == MaskMetric::MaxAbsTimeError && limit.filter == MeasurementFilter::None)
                levels.push_back({family.name + " " + limit.name(), limit.maxAbsNs});
    return levels;
}

PendingChart parameterChart(const SweepSetting& sweep, const std::vector<CollectedRow>& rows, std::size_t numeric)
{
    const std::size_t maxColumn = columnOf(sweep.columns, kMaxTimeErrorHeader);
    const std::size_t mtieColumn = columnOf(sweep.columns, kMtieAt100Header);
    std::vector<std::string> groups;
    std::map<std::string, std::pair<SweepParameterSeries, SweepParameterSeries>> series;
    std::vector<double> xs;
    for (std::size_t point = 0; point < rows.size(); ++point) {
        const std::string group = groupName(sweep, point, numeric);
        if (!series.count(group)) {
            groups.push_back(group);
            series[group] = {{"Max |TE|" + group, {}, {}}, {"MTIE at 100 s" + group, {}, {}}};
        }
        const double x = sweep.plan.parameters[numeric].values[sweep.plan.valueIndices(point)[numeric]].toDouble();
        xs.push_back(x);
        if (rows[point].status != PointStatus::Done)
            continue;
        addPoint(series[group].first, x, rows[point].cells[maxColumn]);
        addPoint(series[group].second, x, rows[point].cells[mtieColumn]);
    }
    std::vector<SweepParameterSeries> ordered;
    for (const std::string& group : groups) {
        ordered.push_back(series[group].first);
        ordered.push_back(series[group].second);
    }
    const std::string& key = sweep.plan.parameters[numeric].key;
    // Values that span decades (an OCXO beside a TCXO) are read on a logarithmic axis.
    std::vector<double> ys;
    for (const SweepParameterSeries& s : ordered)
        ys.insert(ys.end(), s.yNs.begin(), s.yNs.end());
    const std::vector<SweepLevel> levels = maxTimeErrorLimits(sweep.masks);
    return {renderSweepParameterFigure(ordered, key, spansTwoDecades(xs), "Time error (ns)",
                                       "Max |TE| and MTIE at 100 s against " + key, levels, spansTwoDecades(ys)),
            sweep.path("SweepMaxTE.png")};
}

} // namespace

void saveSweepCharts(const SweepSetting& sweep, const std::vector<CollectedRow>& rows)
{
    // Each chart is encoded on the writer's thread while the next one is drawn here.
    FigureWriter writer;
    const auto save = [&writer](PendingChart chart) { writer.save(std::move(chart.image), std::move(chart.fileName)); };
    save(statisticChart(sweep, rows, MaskMetric::MTIE));
    save(statisticChart(sweep, rows, MaskMetric::TDEV));
    if (const std::optional<std::size_t> numeric = theNumericParameter(sweep.plan))
        save(parameterChart(sweep, rows, *numeric));
    writer.finish();
}

} // namespace pelorin
