#include "run/RunFigures.h"

#include "run/HoldoverOutputs.h"
#include "run/ResultSeries.h"

#include <qcustomplot.h>

namespace pelorin {

namespace {

const char* const kTimeHeader = "Time (s)";
const char* const kTimeErrorLabel = "Time Error (ns)";
const char* const kFrequencyErrorLabel = "Frequency Error (ppb)";
constexpr int kLinear = 0;
constexpr int kLog = 1;

std::unique_ptr<QCustomPlot> plainFigure(const std::vector<double>& x, const std::vector<double>& y, int scale,
                                         const char* yLabel)
{
    return figureWithOverlays(x, y, scale, scale, kTimeHeader, yLabel, "", {});
}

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

std::vector<std::unique_ptr<QCustomPlot>> summaryFigures(const pelorinGUIData& d, const MaskSelection& masks,
                                                         const ComplianceReport& report)
{
    std::vector<std::unique_ptr<QCustomPlot>> figures;
    figures.push_back(plainFigure(d.outputDataSimulationTimeVector, d.outputDataTimeErrorTotalNs, kLinear,
                                  kTimeErrorLabel));
    figures.push_back(plainFigure(frequencyErrorTime(d), d.outputDataFrequencyErrorTotalPPB, kLinear,
                                  kFrequencyErrorLabel));
    figures.push_back(figureWithOverlays(d.outputDataMTIETauArrS, d.outputDataMTIETotalNs, kLog, kLog, kTimeHeader,
                                         "MTIE (ns)", "Summary MTIE",
                                         complianceOverlays(masks, report, MaskMetric::MTIE, d.outputDataMTIETauArrS)));
    figures.push_back(figureWithOverlays(d.outputDataTDEVTauArrS, d.outputDataTDEVTotalNs, kLog, kLog, kTimeHeader,
                                         "TDEV (ns)", "Summary TDEV",
                                         complianceOverlays(masks, report, MaskMetric::TDEV, d.outputDataTDEVTauArrS)));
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
        figures.push_back({c->timeErrorHeader, plainFigure(d.outputDataSimulationTimeVector, d.*c->timeErrorNs,
                                                           kLinear, kTimeErrorLabel)});
        figures.push_back({c->frequencyErrorHeader,
                           plainFigure(frequencyTime, d.*c->frequencyErrorPPB, kLinear, kFrequencyErrorLabel)});
        figures.push_back({c->mtieHeader, plainFigure(d.outputDataMTIETauArrS, d.*c->mtieNs, kLog, "MTIE (ns)")});
        figures.push_back({c->tdevHeader, plainFigure(d.outputDataTDEVTauArrS, d.*c->tdevNs, kLog, "TDEV (ns)")});
    }
    return figures;
}

std::vector<CaptionedFigure> holdoverFigures(const pelorinGUIData& d, const MaskSelection& masks)
{
    std::vector<CaptionedFigure> figures;
    if (!d.holdover)
        return figures;
    const HoldoverResults& h = *d.holdover;
    figures.push_back({"Time error since loss",
                       figureWithOverlays(h.timeSinceLossS, h.timeErrorSinceLossNs.total, kLinear, kLinear,
                                          "Time since loss (s)", "Time Error since loss (ns)",
                                          "Time error since loss", holdoverThresholdOverlays(h))});
    figures.push_back({"Holdover MTIE", figureWithOverlays(h.mtieTauS, h.mtieNs.total, kLog, kLog, kTimeHeader,
                                                           "MTIE (ns)", "Holdover MTIE",
                                                           holdoverMaskOverlays(masks, MaskMetric::MTIE, h.mtieTauS))});
    figures.push_back({"Holdover TDEV", figureWithOverlays(h.tdevTauS, h.tdevNs.total, kLog, kLog, kTimeHeader,
                                                           "TDEV (ns)", "Holdover TDEV",
                                                           holdoverMaskOverlays(masks, MaskMetric::TDEV, h.tdevTauS))});
    return figures;
}

} // namespace pelorin
