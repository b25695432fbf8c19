#pragma once
// The summary charts of a sweep: every point's MTIE or TDEV curve on one chart, and
// results against the swept parameter. They look like the run's saved figures (size,
// fonts, axes; see FigureStyle.h) and are saved with saveFigureImage. Needs a
// QApplication; runs on the GUI thread only.
//
// Values an axis cannot show (0 or below on a logarithmic axis, values that are not
// finite) are left out of the drawn lines, as in the other figures. Legends sit in a
// band under the plot, so that long point labels never cover the curves; the figure
// grows in height for the band.
#include <QColor>
#include <QImage>

#include <cstddef>
#include <string>
#include <vector>

namespace pelorin {

// One point's MTIE or TDEV curve; label names the point ("[chainLength=5, ...]").
struct SweepCurve {
    std::string label;
    std::vector<double> tauS;
    std::vector<double> valuesNs;
};

// A mask limit drawn dashed over the curves, named in the legend.
struct SweepLimit {
    std::string legend;
    std::vector<double> tauS;
    std::vector<double> limitNs;
};

// Up to this many curves each get a colour of their own and a legend entry; more are
// coloured along a colour scale by point order.
constexpr std::size_t kMostSweepCurvesInALegend = 12;

// The colour of curve `index` of `count` on the sweep chart: distinct colours up to
// kMostSweepCurvesInALegend curves, a colour scale from the first to the last point
// beyond. No curve is red, the colour of the first limit (overlayColour(0)).
QColor sweepCurveColour(std::size_t index, std::size_t count);

// All points' curves on one log-log chart: x "Time (s)", y yLabel ("MTIE (ns)"), the
// title above. Up to kMostSweepCurvesInALegend curves: a legend of the labels and the
// limits. More: a colour-scale bar under the plot whose ends are labelled with the
// first and the last curve's labels, and a legend of the limits. A curve without a
// drawable point (a point that failed) is left out but keeps its colour's place.
// The axes cover the curves and the limits. Throws ValueError when a curve's or a
// limit's tau and values differ in length.
QImage renderSweepStatisticFigure(const std::vector<SweepCurve>& curves, const std::vector<SweepLimit>& limits,
                                  const std::string& yLabel, const std::string& title);

// One result (max |TE|, MTIE at 100 s, ...) at each point, against the swept value.
struct SweepParameterSeries {
    std::string legend;
    std::vector<double> x;
    std::vector<double> yNs;
};

// A value that holds over the whole parameter range (a max|TE| limit), drawn dashed.
struct SweepLevel {
    std::string legend;
    double valueNs;
};

// The series as lines through point markers, in the order of x; x axis labelled
// xLabel (the parameter's key, "chainLength"), logarithmic when logX; a y axis
// labelled yLabel ("Time error (ns)"), logarithmic when logY, that covers the levels too; a legend of the
// series and the levels under the plot. Throws ValueError when a series' x and y
// differ in length.

QImage renderSweepParameterFigure(const std::vector<SweepParameterSeries>& series, const std::string& xLabel,
                                  bool logX, const std::string& yLabel, const std::string& title,
                                  const std::vector<SweepLevel>& levels = {}, bool logY = false);

// Whether swept values call for a logarithmic axis: every value finite and positive,
// and the largest at least 100 times the smallest.
bool spansTwoDecades(const std::vector<double>& x);

} // namespace pelorin
