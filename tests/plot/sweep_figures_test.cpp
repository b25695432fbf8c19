// The sweep's summary charts: every point's curve on one chart, and results against
// the swept parameter.
#include "plot/SweepFigures.h"
#include "core/Errors.h"
#include "plot/PlotFacility.h"
#include "support/ExpectFailure.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace pelorin;
using pelorin::testing::expectFailure;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Tau 0.1 .. 1000 s, four points a decade.
std::vector<double> tauGrid()
{
    std::vector<double> tau;
    for (int k = -4; k <= 12; ++k)
        tau.push_back(std::pow(10.0, k / 4.0));
    return tau;
}

// An MTIE-like curve: rises from about fromNs at 0.1 s to about toNs at 1000 s.
SweepCurve mtieCurve(const std::string& label, double fromNs, double toNs)
{
    SweepCurve curve{label, tauGrid(), {}};
    const double exponent = std::log10(toNs / fromNs) / 4.0;
    for (double tau : curve.tauS)
        curve.valuesNs.push_back(fromNs * std::pow(tau / 0.1, exponent));
    return curve;
}

std::string pointLabel(int chainLength, const char* file)
{
    return "[chainLength=" + std::to_string(chainLength) + ", temperature.fvsTFile=" + file + "]";
}

// n points that fan out from 1 ns to between 100 and 1000 ns.
std::vector<SweepCurve> fanOfCurves(int n)
{
    std::vector<SweepCurve> curves;
    const char* files[] = {"tcxo.csv", "ocxo.csv"};
    for (int i = 0; i < n; ++i)
        curves.push_back(mtieCurve(pointLabel(i + 1, files[i % 2]), 1.0, 100.0 * std::pow(10.0, i / (n - 1.0))));
    return curves;
}

SweepLimit networkLimit()
{
    return {"G.8271.1 network limit MTIE", {0.1, 1000}, {150, 1100}};
}

// The middle of the plot: inside the axes on every figure, away from labels and bands.
const QRect kPlotInside(130, 70, 820, 480);

// Pixels inside the plot within a few shades of the colour.
int pixelsOfColour(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int row = kPlotInside.top(); row <= kPlotInside.bottom(); ++row)
        for (int col = kPlotInside.left(); col <= kPlotInside.right(); ++col) {
            const QColor c = image.pixelColor(col, row);
            count += std::abs(c.red() - colour.red()) <= 12 && std::abs(c.green() - colour.green()) <= 12
                     && std::abs(c.blue() - colour.blue()) <= 12;
        }
    return count;
}

// Distinct hues drawn inside the plot: hues in 3-degree bins that hold at least 25
// clearly coloured pixels. Lightening a line's colour towards the white background
// keeps its hue, so each line colour counts once.
int drawnHues(const QImage& image)
{
    std::vector<int> bins(120, 0);
    for (int row = kPlotInside.top(); row <= kPlotInside.bottom(); ++row)
        for (int col = kPlotInside.left(); col <= kPlotInside.right(); ++col) {
            const QColor c = image.pixelColor(col, row);
            const int chroma = std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            if (chroma >= 60)
                ++bins[c.hsvHue() / 3];
        }
    int hues = 0;
    for (int pixels : bins)
        hues += pixels >= 25;
    return hues;
}

// A figure of the saved width, at least the saved height, grown by no more than a band.
void expectFigureSize(const QImage& image)
{
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 1000);
    EXPECT_GE(image.height(), 700);
    EXPECT_LE(image.height(), 1000);
}

} // namespace

TEST(SweepStatisticFigure, FewCurvesGetColoursOfTheirOwnAndTheLimitItsRed)
{
    const std::vector<SweepCurve> curves = fanOfCurves(3);
    const QImage image = renderSweepStatisticFigure(curves, {networkLimit()}, "MTIE (ns)", "Sweep MTIE");
    expectFigureSize(image);
    EXPECT_GT(image.height(), 700) << "the legend takes a band under the plot";
    for (std::size_t i = 0; i < curves.size(); ++i)
        EXPECT_GT(pixelsOfColour(image, sweepCurveColour(i, curves.size())), 100) << "curve " << i;
    EXPECT_GT(pixelsOfColour(image, overlayColour(0)), 100) << "the limit";
}

TEST(SweepStatisticFigure, ColoursAreDistinctAndNeverTheLimitsRed)
{
    for (std::size_t count : {std::size_t{12}, std::size_t{20}, std::size_t{200}}) {
        std::set<QRgb> colours;
        for (std::size_t i = 0; i < count; ++i) {
            const QColor colour = sweepCurveColour(i, count);
            colours.insert(colour.rgb());
            const QColor red = overlayColour(0);
            const int apart = std::max({std::abs(colour.red() - red.red()), std::abs(colour.green() - red.green()),
                                        std::abs(colour.blue() - red.blue())});
            EXPECT_GT(apart, 50) << "curve " << i << " of " << count << " looks like the first limit";
        }
        EXPECT_GE(colours.size(), std::min<std::size_t>(count, 100)) << count << " curves";
    }
    // Past twelve curves the colours follow the point order: first and last differ most.
    const QColor first = sweepCurveColour(0, 20), last = sweepCurveColour(19, 20);
    EXPECT_GT(std::abs(first.lightness() - last.lightness()), 80);
}

TEST(SweepStatisticFigure, ManyCurvesAreColouredAlongTheScale)
{
    const QImage image = renderSweepStatisticFigure(fanOfCurves(20), {networkLimit()}, "MTIE (ns)", "Sweep MTIE");
    expectFigureSize(image);
    EXPECT_GT(drawnHues(image), 12);
    EXPECT_GT(pixelsOfColour(image, overlayColour(0)), 100) << "the limit";
    // The measure counts colours, not the shades of antialiased edges: three curves show a few.
    EXPECT_LE(drawnHues(renderSweepStatisticFigure(fanOfCurves(3), {}, "MTIE (ns)", "")), 6);
}

TEST(SweepStatisticFigure, UndrawableValuesAreLeftOutAndFailedPointsKeepTheirColourPlace)
{
    std::vector<SweepCurve> curves = fanOfCurves(4);
    curves[0].tauS[0] = 0;         // not on a log axis
    curves[0].valuesNs[3] = 0;     // likewise
    curves[0].valuesNs[5] = kNaN;  // not finite
    curves[1].tauS.clear();        // a point that failed
    curves[1].valuesNs.clear();
    for (double& v : curves[2].valuesNs) // nothing drawable
        v = 0;
    const QImage image = renderSweepStatisticFigure(curves, {}, "TDEV (ns)", "Sweep TDEV");
    expectFigureSize(image);
    EXPECT_GT(pixelsOfColour(image, sweepCurveColour(0, 4)), 100);
    EXPECT_EQ(pixelsOfColour(image, sweepCurveColour(1, 4)), 0);
    EXPECT_EQ(pixelsOfColour(image, sweepCurveColour(2, 4)), 0);
    EXPECT_GT(pixelsOfColour(image, sweepCurveColour(3, 4)), 100) << "the last curve keeps the fourth colour";

    // The same on the colour-scale path, with nothing at all to draw.
    std::vector<SweepCurve> failed(15, SweepCurve{"[chainLength=1]", {}, {}});
    expectFigureSize(renderSweepStatisticFigure(failed, {}, "MTIE (ns)", "Sweep MTIE"));
    expectFigureSize(renderSweepStatisticFigure({}, {}, "MTIE (ns)", "Sweep MTIE"));
}

TEST(SweepStatisticFigure, MismatchedLengthsNameTheLine)
{
    SweepCurve curve = mtieCurve("[chainLength=3]", 1, 100);
    curve.valuesNs.pop_back();
    expectFailure<ValueError>("[chainLength=3]",
                              [&] { renderSweepStatisticFigure({curve}, {}, "MTIE (ns)", "Sweep MTIE"); });
    SweepLimit limit = networkLimit();
    limit.tauS.push_back(10000);
    expectFailure<ValueError>("G.8271.1 network limit MTIE",
                              [&] { renderSweepStatisticFigure(fanOfCurves(2), {limit}, "MTIE (ns)", ""); });
}

TEST(SweepParameterFigure, DrawsEverySeriesOnLinearAndLogarithmicAxes)
{
    // Unsorted, as points may come; 0 cannot be shown on the logarithmic axis.
    const std::vector<SweepParameterSeries> series = {
        {"Max |TE|", {10, 1, 100, 0, 30}, {80, 12, 700, 5, 250}},
        {"MTIE at 100 s", {10, 1, 100, 0, 30}, {50, 8, 420, 3, 160}}};
    for (bool logX : {false, true}) {
        SCOPED_TRACE(logX ? "log x" : "linear x");
        const QImage image = renderSweepParameterFigure(series, "chainLength", logX, "Time error (ns)", "Sweep");
        expectFigureSize(image);
        EXPECT_GT(pixelsOfColour(image, sweepCurveColour(0, series.size())), 100);
        EXPECT_GT(pixelsOfColour(image, sweepCurveColour(1, series.size())), 100);
    }
    expectFigureSize(renderSweepParameterFigure({{"Max |TE|", {5}, {40}}}, "chainLength", false, "Time error (ns)", ""));
    expectFailure<ValueError>("Max |TE|", [] {
        renderSweepParameterFigure({{"Max |TE|", {1, 2}, {3}}}, "chainLength", false, "Time error (ns)", "");
    });
}

TEST(SpansTwoDecades, PositiveValuesAHundredfoldApart)
{
    struct Case { std::vector<double> x; bool expected; };
    std::vector<double> oneToTwenty;
    for (int i = 1; i <= 20; ++i)
        oneToTwenty.push_back(i);
    const Case cases[] = {{oneToTwenty, false},
                          {{1e-3, 0.01, 0.1, 1}, true},
                          {{1, 100}, true},
                          {{1, 99.9}, false},
                          {{0, 1, 1000}, false},
                          {{-1, 10, 1000}, false},
                          {{1, kNaN, 1000}, false},
                          {{5}, false},
                          {{}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(spansTwoDecades(c.x), c.expected) << ::testing::PrintToString(c.x);
}
