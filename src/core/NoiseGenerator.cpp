#include "core/NoiseGenerator.h"

#include "core/Errors.h"
#include "core/FftConvolution.h"
#include "core/MathConstants.h"
#include "core/NumberText.h"
#include "core/RandomNormals.h"

#include <array>
#include <cmath>
#include <string>

namespace pelorin {

namespace {

// The filters, by their exponent beta.
constexpr std::size_t kFilterCount = 3;

bool madeAsPhase(NoiseType type) { return type == NoiseType::WhitePM || type == NoiseType::FlickerPM; }

// The exponent of the series the type is made as: 0, 1 or 2.
int filterExponent(NoiseType type)
{
    const int alpha = frequencyExponent(type);
    return madeAsPhase(type) ? 2 - alpha : -alpha;
}

// Standard deviation of the white noise that makes the type's PSD h f^alpha. The
// filter driven by variance v at step s has one-sided PSD 2 v s (2 pi f s)^-beta at
// low f; the target is h f^alpha for frequency, h f^alpha / (2 pi f)^2 for phase.
double whiteNoiseDeviation(NoiseType type, double h, double stepS)
{
    double variance = (madeAsPhase(type) ? h / (4.0 * kPi * kPi) : h) / (2.0 * stepS);
    for (int power = 0; power < filterExponent(type); ++power)
        variance *= 2.0 * kPi * stepS;
    return std::sqrt(variance);
}

void checkInputs(const NoiseCoefficients& h, double stepS)
{
    if (!(std::isfinite(stepS) && stepS > 0))
        throw ValueError("noise needs a positive finite step, got " + numberToPlainText(stepS) + " s");
    for (NoiseType type : kNoiseTypes)
        if (!(std::isfinite(h[type]) && h[type] >= 0))
            throw ValueError(std::string("noise coefficient ") + noiseTypeName(type)
                             + " must be a finite number >= 0, got " + numberToPlainText(h[type]));
}

// Adds the type's scaled white noise w, drawn as it goes, to the input of its filter
// (N + 1 values), so that the filter's output at i + 1 is the type's y[i].
// Frequency enters one sample late: input[j] += d w[j-1]. Phase enters as its first
// difference over the step: input[j] += d (w[j] - w[j-1]) / s with w[-1] = 0; the
// filter and the difference commute, so the output at i + 1 is (x[i+1] - x[i]) / s
// of the filtered phase x. Types that share a filter then share its one pass.
void addToFilterInput(std::vector<double>& input, RandomNormals& normals, NoiseType type, double deviation,
                      double stepS)
{
    if (madeAsPhase(type)) {
        const double scale = deviation / stepS;
        double previous = 0.0;
        for (double& value : input) {
            const double w = normals.nextNormal();
            value += scale * (w - previous);
            previous = w;
        }
    } else {
        for (std::size_t j = 1; j < input.size(); ++j)
            input[j] += deviation * normals.nextNormal();
    }
}

// Passes the input through (1 - z^-1)^(-beta/2), in place.
void applyFilter(std::vector<double>& input, std::size_t beta)
{
    if (beta == 1) {
        PrefixConvolution(powerLawFilterTaps(1.0, input.size())).apply(input);
    } else if (beta == 2) {
        double sum = 0.0;
        for (double& value : input) {
            sum += value;
            value = sum;
        }
    }
}

} // namespace

std::vector<double> powerLawFilterTaps(double beta, std::size_t count)
{
    std::vector<double> taps(count);
    double tap = 1.0;
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0)
            tap *= (static_cast<double>(k) - 1.0 + beta / 2.0) / static_cast<double>(k);
        taps[k] = tap;
    }
    return taps;
}

std::vector<double> generateFrequencyNoise(const NoiseCoefficients& h, std::size_t pointCount, double stepS,
                                           std::uint64_t seed)
{
    checkInputs(h, stepS);
    std::vector<double> y(pointCount, 0.0);
    if (pointCount == 0)
        return y;
    std::array<std::vector<double>, kFilterCount> inputs; // allocated for the filters in use
    for (NoiseType type : kNoiseTypes) {
        if (h[type] == 0.0)
            continue;
        std::vector<double>& input = inputs[static_cast<std::size_t>(filterExponent(type))];
        if (input.empty())
            input.assign(pointCount + 1, 0.0);
        const double deviation = whiteNoiseDeviation(type, h[type], stepS);
        if (!std::isfinite(deviation / stepS))
            throw ValueError(std::string("noise coefficient ") + noiseTypeName(type) + " = "
                             + numberToPlainText(h[type]) + " is too large at a step of "
                             + numberToPlainText(stepS) + " s");
        RandomNormals normals(seed, noiseTypeIndex(type));
        addToFilterInput(input, normals, type, deviation, stepS);
    }
    for (std::size_t beta = 0; beta < kFilterCount; ++beta) {
        if (inputs[beta].empty())
            continue;
        applyFilter(inputs[beta], beta);
        for (std::size_t i = 0; i < pointCount; ++i)
            y[i] += inputs[beta][i + 1];
    }
    return y;
}

} // namespace pelorin
