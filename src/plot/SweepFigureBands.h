#pragma once
// The bands under the plot of a sweep chart that say what its lines are: a colour
// scale labelled with the swept values, and a legend of named lines. Each band takes
// a row of the figure's layout of only the height it needs, so long names never cover
// the data; the saved figure grows in height for them.
#include "plot/SweepLineStyles.h"

#include <QImage>

#include <string>

class QCustomPlot;

namespace pelorin {

// A legend entry that stands for many lines: an empty line of this look, so the
// legend shows its pen and marker with the name beside it.
void addSweepLegendEntry(QCustomPlot& plot, const std::string& name, const QPen& pen,
                         QCPScatterStyle::ScatterShape marker = QCPScatterStyle::ssNone);

// A colour-scale bar of the key's colours under the plot, labelled with the key's
// name and ticked at its values: every value whose label keeps clear of the others
// when they are few (a long one rounded to 3 digits), round numbers along the bar
// when there are many, and for texts a handful of them, cut short when long.
void addSweepColourBand(QCustomPlot& plot, const SweepColourKey& key);

// The plot's legend, when it has entries, in a band of its own under the plot (and
// under a colour band), as many columns as the widest entry allows, at most three.
void addSweepLegendBand(QCustomPlot& plot);

// The figure at the saved width, and at the saved height plus what the bands take.
QImage renderSweepFigureImage(QCustomPlot& plot);

} // namespace pelorin
