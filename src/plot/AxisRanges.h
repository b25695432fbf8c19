#pragma once
// Axis-range rules shared by the PNG figures and the main window's charts. Pure
// functions on plain arrays, so both drawing back ends give the same ranges.
//
//  - A logarithmic axis cannot show a value of 0 or below, and no axis can show a
//    value that is not finite: such points are left out of the drawn line (never
//    out of the data or the files).
//  - Linear axis: the range of the drawable values; a constant c != 0 is widened to
//    c -/+ |c|/10, a constant 0 to -1 .. 1.
//  - Logarithmic value axis (MTIE, TDEV): whole decades around the positive values;
//    a positive constant c is widened to 0.9c .. 1.1c.
//  - Logarithmic axis that keeps the data range (x of a log-log plot): the range of
//    the positive values, a constant widened as above.
//  - An axis with nothing drawable spans 1 .. 10 (log) or -1 .. 1 (linear).
#include <cstddef>
#include <cmath>
#include <vector>

namespace pelorin {

struct AxisRange {
    double lower = 0;
    double upper = 0;
};

// 10^floor(log10(x)) and 10^ceil(log10(x)) for a positive x; a power of ten is its
// own bound both ways.
double roundDownToDecade(double x);
double roundUpToDecade(double x);

// A value can be drawn on an axis: finite, and positive on a logarithmic axis.
// Inline: the figures of a day test a million values each.
inline bool isDrawableValue(double value, bool logScale)
{
    return std::isfinite(value) && (!logScale || value > 0.0);
}

// Number of points (x[i], y[i]) that can be drawn with the given axis scales.
std::size_t countDrawablePoints(const std::vector<double>& x, const std::vector<double>& y,
                                bool xLogScale, bool yLogScale);

// The drawable points only, in their order; x and y must have the same length.
struct PointArrays {
    std::vector<double> x;
    std::vector<double> y;
};
PointArrays drawablePoints(const std::vector<double>& x, const std::vector<double>& y,
                           bool xLogScale, bool yLogScale);

// Range of a linear axis over the drawable values.
AxisRange linearAxisRange(const std::vector<double>& values);

// Range of a logarithmic axis that keeps the data's own range (positive values).
AxisRange logDataAxisRange(const std::vector<double>& values);

// Range of a logarithmic axis snapped to whole decades (positive values).
AxisRange logDecadeAxisRange(const std::vector<double>& values);

// Whether values call for a logarithmic axis (or colour scale): every value finite
// and positive, and the largest at least 100 times the smallest.
bool spansTwoDecades(const std::vector<double>& values);

} // namespace pelorin
