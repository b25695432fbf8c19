#include "plot/AxisRanges.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace pelorin {

namespace {

// Smallest and largest drawable value, or nothing when no value is drawable.
std::optional<AxisRange> drawableExtent(const std::vector<double>& values, bool logScale)
{
    double lower = std::numeric_limits<double>::infinity();
    double upper = -std::numeric_limits<double>::infinity();
    // Without a branch, so that a million values take a millisecond or two.
    for (double v : values) {
        const bool drawable = isDrawableValue(v, logScale);
        lower = drawable && v < lower ? v : lower;
        upper = drawable && v > upper ? v : upper;
    }
    if (lower > upper)
        return std::nullopt;
    return AxisRange{lower, upper};
}

// A constant c gets c -/+ |c|/10 so that it stays visible; the sign of c does not
// turn the range round.
AxisRange widenConstant(double c)
{
    const double margin = std::fabs(c) / 10.0;
    return {c - margin, c + margin};
}

const AxisRange kEmptyLinearRange{-1.0, 1.0};
const AxisRange kEmptyLogRange{1.0, 10.0};

} // namespace

double roundDownToDecade(double x) { return std::pow(10.0, std::floor(std::log10(x))); }

double roundUpToDecade(double x) { return std::pow(10.0, std::ceil(std::log10(x))); }

std::size_t countDrawablePoints(const std::vector<double>& x, const std::vector<double>& y,
                                bool xLogScale, bool yLogScale)
{
    const std::size_t n = std::min(x.size(), y.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
        count += static_cast<std::size_t>(isDrawableValue(x[i], xLogScale) & isDrawableValue(y[i], yLogScale));
    return count;
}

PointArrays drawablePoints(const std::vector<double>& x, const std::vector<double>& y,
                           bool xLogScale, bool yLogScale)
{
    const std::size_t count = countDrawablePoints(x, y, xLogScale, yLogScale);
    PointArrays points{std::vector<double>(count), std::vector<double>(count)};
    const std::size_t n = std::min(x.size(), y.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (isDrawableValue(x[i], xLogScale) && isDrawableValue(y[i], yLogScale)) {
            points.x[k] = x[i];
            points.y[k] = y[i];
            ++k;
        }
    }
    return points;
}

AxisRange linearAxisRange(const std::vector<double>& values)
{
    const std::optional<AxisRange> extent = drawableExtent(values, false);
    if (!extent)
        return kEmptyLinearRange;
    if (extent->lower == extent->upper)
        return extent->lower == 0.0 ? kEmptyLinearRange : widenConstant(extent->lower);
    return *extent;
}

AxisRange logDataAxisRange(const std::vector<double>& values)
{
    const std::optional<AxisRange> extent = drawableExtent(values, true);
    if (!extent)
        return kEmptyLogRange;
    if (extent->lower == extent->upper)
        return widenConstant(extent->lower);
    return *extent;
}

AxisRange logDecadeAxisRange(const std::vector<double>& values)
{
    const std::optional<AxisRange> extent = drawableExtent(values, true);
    if (!extent)
        return kEmptyLogRange;
    if (extent->lower == extent->upper)
        return widenConstant(extent->lower);
    return {roundDownToDecade(extent->lower), roundUpToDecade(extent->upper)};
}

bool spansTwoDecades(const std::vector<double>& values)
{
    if (values.empty())
        return false;
    for (double v : values)
        if (!isDrawableValue(v, true))
            return false;
    const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
    return *largest >= 100.0 * *smallest;
}

} // namespace pelorin
