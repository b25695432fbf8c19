#include "run/RunFigures.h"

#include "run/HoldoverOutputs.h"
#include "run/ResultSeries.h"

#include <qcustomplot.h>

namespace pelorin {

namespace {

const char* const kTimeHeader = "Time (s)";
constexpr int kLinear = 0;
constexpr int kLog = 1;

const char* statisticLabel(MaskMetric metric) { return metric == MaskMetric::MTIE ? "MTIE (ns)" : "TDEV (ns)"; }

std::vector<double> frequencyErrorTime(const pelorinGUIData& data)
{
    const std::vector<double>& time = data.outputDataSimulationTimeVector;
    return std::vector<double>(time.begin() + std::min<std::size_t>(1, time.size()), time.end());
}

} // namespace

std::vector<FigureOverlay> complianceOverlays(const MaskSelection& masks, const ComplianceReport& report,
                                              MaskMetric metric, const std::vector<double>& tauS)
{
    std::vector<FigureOverlay> overlays;
    if (report.empty() || tauS.empty())
        return overlays;
    const std::vector<double>& dte = metric == MaskMetric::MTIE ? report.dteMtieNs : report.dteTdevNs;
    if (!dte.empty())
        overlays.push_back({tauS, dte, dteCurveLegend(metric), false});
    for (MaskLine& line : maskLines(masks, report, metric, tauS.front(), tauS.back()))
        overlays.push_back({std::move(line.tauS), std::move(line.limitNs), std::move(line.legend), true});
    return overlays;
}

FigurePlot timeErrorFigure(const std::vector<double>& timeS, const std::vector<double>& timeErrorNs)
{
    return figureWithOverlays(timeS, timeErrorNs, kLinear, kLinear, kTimeHeader, "Time Error (ns)", "", {});
}

FigurePlot frequencyErrorFigure(const std::vector<double>& timeS, const std::vector<double>& frequencyErrorPpb)
{
    return figureWithOverlays(timeS, frequencyErrorPpb, kLinear, kLinear, kTimeHeader, "Frequency Error (ppb)", "",
                              {});
}

FigurePlot statisticFigure(const std::vector<double>& tauS, const std::vector<double>& valuesNs, MaskMetric metric)
{
    return figureWithOverlays(tauS, valuesNs, kLog, kLog, kTimeHeader, statisticLabel(metric), "", {});
}

FigurePlot summaryStatisticFigure(const std::vector<double>& tauS, const std::vector<double>& valuesNs,
                                  MaskMetric metric, const MaskSelection& masks, const ComplianceReport& report)
{
    // Without overlays this is the plain figure, without a legend.
    return figureWithOverlays(tauS, valuesNs, kLog, kLog, kTimeHeader, statisticLabel(metric),
                              metric == MaskMetric::MTIE ? "Summary MTIE" : "Summary TDEV",
                              complianceOverlays(masks, report, metric, tauS));
}

FigurePlot holdoverTimeErrorFigure(const HoldoverResults& h)
{
    return figureWithOverlays(h.timeSinceLossS, h.timeErrorSinceLossNs.total, kLinear, kLinear, "Time since loss (s)",
                              "Time Error since loss (ns)", "Time error since loss", holdoverThresholdOverlays(h));
}

FigurePlot holdoverStatisticFigure(const std::vector<double>& tauS, const std::vector<double>& valuesNs,
                                   MaskMetric metric, const MaskSelection& masks)
{
    return figureWithOverlays(tauS, valuesNs, kLog, kLog, kTimeHeader, statisticLabel(metric),
                              metric == MaskMetric::MTIE ? "Holdover MTIE" : "Holdover TDEV",
                              holdoverMaskOverlays(masks, metric, tauS));
}

std::vector<CaptionedFigure> summaryFigures(const pelorinGUIData& d, const MaskSelection& masks,
                                            const ComplianceReport& report)
{
    std::vector<CaptionedFigure> figures;
    figures.push_back({"Time error", timeErrorFigure(d.outputDataSimulationTimeVector, d.outputDataTimeErrorTotalNs)});
    figures.push_back(
        {"Frequency error", frequencyErrorFigure(frequencyErrorTime(d), d.outputDataFrequencyErrorTotalPPB)});
    figures.push_back({"MTIE", summaryStatisticFigure(d.outputDataMTIETauArrS, d.outputDataMTIETotalNs,
                                                      MaskMetric::MTIE, masks, report)});
    figures.push_back({"TDEV", summaryStatisticFigure(d.outputDataTDEVTauArrS, d.outputDataTDEVTotalNs,
                                                      MaskMetric::TDEV, masks, report)});
    return figures;
}

std::vector<CaptionedFigure> componentFigures(const pelorinGUIData& d)
{
    std::vector<CaptionedFigure> figures;
    const std::vector<const Component*> components = componentBlocks(d);
    if (components.empty())
        return figures;
    const std::vector<double> frequencyTime = frequencyErrorTime(d);
    for (const Component* c : components) {
        figures.push_back({c->timeErrorHeader, timeErrorFigure(d.outputDataSimulationTimeVector, d.*c->timeErrorNs)});
        figures.push_back({c->frequencyErrorHeader, frequencyErrorFigure(frequencyTime, d.*c->frequencyErrorPPB)});
        figures.push_back({c->mtieHeader, statisticFigure(d.outputDataMTIETauArrS, d.*c->mtieNs, MaskMetric::MTIE)});
        figures.push_back({c->tdevHeader, statisticFigure(d.outputDataTDEVTauArrS, d.*c->tdevNs, MaskMetric::TDEV)});
    }
    return figures;
}

std::vector<CaptionedFigure> holdoverFigures(const pelorinGUIData& d, const MaskSelection& masks)
{
    std::vector<CaptionedFigure> figures;
    if (!d.holdover)
        return figures;
    const HoldoverResults& h = *d.holdover;
    figures.push_back({"Time error since loss", holdoverTimeErrorFigure(h)});
    figures.push_back({"Holdover MTIE", holdoverStatisticFigure(h.mtieTauS, h.mtieNs.total, MaskMetric::MTIE, masks)});
    figures.push_back({"Holdover TDEV", holdoverStatisticFigure(h.tdevTauS, h.tdevNs.total, MaskMetric::TDEV, masks)});
    return figures;
}

} // namespace pelorin
