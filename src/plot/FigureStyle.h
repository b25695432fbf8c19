#pragma once
// The look every saved figure shares: its size, fonts, axes, title and the image it
// is rendered to, so that the run's figures and the sweep charts look alike.
// Needs a QApplication; runs on the GUI thread only.
#include "plot/AxisRanges.h"

#include <QFont>
#include <QImage>

#include <string>

class QCPAxis;
class QCustomPlot;

namespace pelorin {

constexpr int kFigureWidthPx = 1000;
constexpr int kFigureHeightPx = 700;
// Room above and below a linear value axis, as a fraction of the data span.
constexpr double kLinearMarginFraction = 0.04;

// The application's font at the given size.
QFont figureFont(int pointSize, bool bold = false);

// Label, fonts, grid and range of one axis; a logarithmic axis gets decade ticks
// written as powers of ten and a sub-grid.
void styleFigureAxis(QCPAxis* axis, const std::string& label, bool logScale, const AxisRange& range);

// A closed frame round the plot, white space round the figure and the title (in a row
// of its own above the plot; none for an empty title). Call once the axes are set.
void frameFigure(QCustomPlot& plot, const std::string& title);

// The figure drawn at the saved width and the given height, marked 96 dots per inch.
QImage renderFigureImage(QCustomPlot& plot, int heightPx = kFigureHeightPx);

} // namespace pelorin
