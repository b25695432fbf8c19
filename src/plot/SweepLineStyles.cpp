#include "plot/SweepLineStyles.h"

#include "plot/AxisRanges.h"

#include <algorithm>
#include <cmath>

namespace pelorin {

namespace {

// No red, so that the first limit stands out, and the green of the second limit
// comes late.
const QColor kDistinctColours[kMostDistinctSweepColours] = {
    QColor(31, 119, 180), QColor(255, 127, 14), QColor(148, 103, 189), QColor(20, 20, 20),
    QColor(227, 119, 194), QColor(23, 190, 207), QColor(128, 128, 0),  QColor(20, 40, 110),
    QColor(140, 86, 75),  QColor(130, 130, 130), QColor(44, 160, 44),  QColor(235, 180, 0)};

// Dash patterns in pen widths. The limits are drawn with Qt's even dashes (4 on, 2 off).
const QVector<qreal> kDashPatterns[] = {{}, {1, 2}, {6, 2.5, 1, 2.5}, {10, 3.5}, {6, 2.5, 1, 2.5, 1, 2.5}};
constexpr std::size_t kDashPatternCount = sizeof kDashPatterns / sizeof kDashPatterns[0];

const QCPScatterStyle::ScatterShape kMarkers[] = {
    QCPScatterStyle::ssDisc,    QCPScatterStyle::ssSquare, QCPScatterStyle::ssTriangle,
    QCPScatterStyle::ssDiamond, QCPScatterStyle::ssCross,  QCPScatterStyle::ssTriangleInverted,
    QCPScatterStyle::ssPlus,    QCPScatterStyle::ssStar};
constexpr std::size_t kMarkerCount = sizeof kMarkers / sizeof kMarkers[0];

// Where a number lies on the key's scale, from 0 (the smallest) to 1 (the largest).
double scalePosition(const std::vector<double>& numbers, double value)
{
    const auto [smallest, largest] = std::minmax_element(numbers.begin(), numbers.end());
    if (*largest == *smallest)
        return 0.5;
    if (spansTwoDecades(numbers))
        return std::log(value / *smallest) / std::log(*largest / *smallest);
    return (value - *smallest) / (*largest - *smallest);
}

QColor gradientColour(double position)
{
    return QColor::fromRgb(sweepColourGradient().color(position, QCPRange(0, 1)));
}

} // namespace

QCPColorGradient sweepColourGradient()
{
    // The order reads as lightness, every colour stays clear on white, and none is red.
    // QCustomPlot's own presets pass through white, black or red.
    QCPColorGradient gradient;
    gradient.setColorStops({{0.0, QColor(68, 1, 84)},
                            {0.3, QColor(59, 82, 139)},
                            {0.6, QColor(33, 145, 140)},
                            {0.88, QColor(94, 201, 98)},
                            {1.0, QColor(150, 205, 50)}});
    return gradient;
}

bool sweepColoursOnScale(const SweepColourKey& key)
{
    return key.numbers.size() >= 2 || key.values.size() > kMostDistinctSweepColours;
}

QColor sweepValueColour(const SweepColourKey& key, std::size_t valueIndex)
{
    if (!key.numbers.empty())
        return gradientColour(scalePosition(key.numbers, key.numbers.at(valueIndex)));
    if (key.values.size() <= kMostDistinctSweepColours)
        return distinctSweepColour(valueIndex);
    return gradientColour(static_cast<double>(valueIndex) / static_cast<double>(key.values.size() - 1));
}

std::string sweepColourEntry(const SweepColourKey& key, std::size_t valueIndex)
{
    return key.name.empty() ? key.values.at(valueIndex) : key.name + "=" + key.values.at(valueIndex);
}

SweepLineStyle sweepLineStyle(std::size_t group, bool alwaysMarked)
{
    SweepLineStyle style;
    style.dashes = kDashPatterns[group % kDashPatternCount];
    // Five patterns and eight markers: each of the first 40 groups has a pair of its own.
    if (alwaysMarked)
        style.marker = kMarkers[group % kMarkerCount];
    else if (group >= kDashPatternCount) // hollow shapes first: on many curves a disc is heavy
        style.marker = kMarkers[(group / kDashPatternCount) % kMarkerCount];
    return style;
}

QPen sweepLinePen(const QColor& colour, double widthPx, const SweepLineStyle& style)
{
    QPen pen(colour, widthPx);
    if (!style.dashes.isEmpty())
        pen.setDashPattern(style.dashes);
    return pen;
}

QColor distinctSweepColour(std::size_t index) { return kDistinctColours[index % kMostDistinctSweepColours]; }

} // namespace pelorin
