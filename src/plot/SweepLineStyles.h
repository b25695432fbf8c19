#pragma once
// How the lines of a sweep chart are told apart. A line's colour says the value of
// one swept parameter (the first, on the MTIE and TDEV charts): numbers along a
// sequential colour scale, so that a longer chain reads as a lighter line, and texts
// (an oscillator's file, a mode) in colours of their own. A line's style (solid,
// dotted, dash-dotted, then with markers) says its group: the values of the other
// parameters. No line is red, the colour of the first limit (overlayColour(0)).
#include <QColor>
#include <QPen>
#include <QVector>

#include <qcustomplot.h>

#include <cstddef>
#include <string>
#include <vector>

namespace pelorin {

// Up to this many text values each get a colour of their own and a legend entry; more
// are coloured along the scale in their order.
constexpr std::size_t kMostDistinctSweepColours = 12;

// The swept parameter that the colours stand for.
struct SweepColourKey {
    std::string name;                // "chainLength"; empty when the values name themselves ("Max |TE|")
    std::vector<std::string> values; // as the labels write them, in sweep order
    std::vector<double> numbers;     // the same values as numbers; empty when they are texts
};

// Value `valueIndex` of the key: numbers by where they lie between the smallest and
// the largest (on a logarithmic scale when spansTwoDecades says so), texts by order.
QColor sweepValueColour(const SweepColourKey& key, std::size_t valueIndex);

// Whether the key's colours are explained by a colour-scale bar (two numbers or
// more, or more texts than distinct colours) rather than by legend entries.
bool sweepColoursOnScale(const SweepColourKey& key);

// The scale the bar draws: dark purple over blue and green to yellow-green.
QCPColorGradient sweepColourGradient();

// "chainLength=5", or the value alone when the key has no name.
std::string sweepColourEntry(const SweepColourKey& key, std::size_t valueIndex);

// The look of a line of group `group`: a dash pattern (empty: solid) and a marker.
// Groups 0 to 4 take the patterns in turn (solid, dotted, dash-dot, long dashes,
// dash-dot-dot: none of them the limits' even dashes); later groups repeat them with
// a marker that tells them apart. With `alwaysMarked` (a chart of one value per
// point) every group has a marker, group 0 a disc.
struct SweepLineStyle {
    QVector<qreal> dashes; // in pen widths, as QPen::setDashPattern takes them
    QCPScatterStyle::ScatterShape marker = QCPScatterStyle::ssNone;
};
SweepLineStyle sweepLineStyle(std::size_t group, bool alwaysMarked);

// A pen of the colour, width and style.
QPen sweepLinePen(const QColor& colour, double widthPx, const SweepLineStyle& style);

// Distinct colours told apart on white and from each other, in an order that keeps
// neighbours apart (kMostDistinctSweepColours of them).
QColor distinctSweepColour(std::size_t index);

} // namespace pelorin
