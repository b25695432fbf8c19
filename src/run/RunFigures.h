#pragma once
// A finished run's figures as plots, drawn by the code that saves its PNG figures, so
// that a report can draw them as vectors on its pages. Needs a QApplication; GUI
// thread only.
#include "core/PelorinGUIData.h"
#include "plot/PlotFacility.h"
#include "run/Compliance.h"

#include <memory>
#include <vector>

class QCustomPlot;

namespace pelorin {

// The lines over a summary MTIE or TDEV figure: the dTE_L curve the filtered limits
// are measured on, then each selected limit with its verdict. None without verdicts.
std::vector<FigureOverlay> complianceOverlays(const MaskSelection& masks, const ComplianceReport& report,
                                              MaskMetric metric, const std::vector<double>& tauS);

// "SummaryTimeError.png", "SummaryFreqError.png", "SummaryMTIE.png" and "SummaryTDEV.png"
// (with the masks) of the record, as plots.
std::vector<std::unique_ptr<QCustomPlot>> summaryFigures(const pelorinGUIData& data, const MaskSelection& masks,
                                                         const ComplianceReport& report);

// The four figures of each simulated component, in the order of the files:
// time error, frequency error, MTIE, TDEV; with their captions.
struct CaptionedFigure {
    std::string caption;
    std::unique_ptr<QCustomPlot> plot;
};
std::vector<CaptionedFigure> componentFigures(const pelorinGUIData& data);

// "HoldoverTimeError.png" (with the thresholds), "HoldoverMTIE.png" and
// "HoldoverTDEV.png" (with the custom masks); none without holdover.
std::vector<CaptionedFigure> holdoverFigures(const pelorinGUIData& data, const MaskSelection& masks);

} // namespace pelorin
