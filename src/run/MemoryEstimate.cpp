#include "run/MemoryEstimate.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

namespace pelorin {

namespace {

// Memory model, in bytes per simulation point (one double is 8 bytes). It counts the
// arrays that can be alive together at the run's peak, rounding up where the
// pipeline's working copies are not known exactly; it is meant to be generous
// (never below the real peak by much) but not to refuse runs that would fit.
//
// Always present:
//   results kept in the record: time vector, total time error, total frequency error    24
//   engine working arrays: total angular frequency, phase, filter input and output      32
//   statistics: MTIE window deques (two index arrays), TDEV running sums                 24
//   outputs: a result file's columns in memory, one PNG figure's data (key, value),
//            the window's time-error and frequency-error series (polygon and series)  112
constexpr double kBaseBytes = 24 + 32 + 24 + 112;
// Hybrid chain: the SyncE and PTP inputs and outputs of a node, and a filter's
// intermediate section output.
constexpr double kHybridBytes = 40;
// Per contributor that is on: its angular-frequency array.
constexpr double kPerContributorBytes = 8;
// Temperature input: the profile (time, temperature) and the fitted frequency offsets.
constexpr double kTemperatureInputBytes = 16 + 8;
// Clock wander input: the trend repeated over the run.
constexpr double kClockWanderInputBytes = 8;
// Per contributor simulated by itself: its phase, time error and frequency error in
// the record, and its window series for the component views.
constexpr double kPerComponentBytes = 8 + 8 + 8 + 32;
// Holdover: the engine's free-run phase of the total (kept as the time error since
// the loss), the times since the loss, the two statistics' copies in seconds and the
// time-error figure's data (key, value).
constexpr double kHoldoverBytes = 8 + 8 + 16 + 16;
// And per component simulated by itself: its free-run phase.
constexpr double kHoldoverPerComponentBytes = 8;
// The noise is drawn beside the other inputs: each of the five types' inputs, the
// flicker convolution's block spectra of the taps and of the series, its carried
// block halves and, at most, a pair of block buffers per block (one per thread); the
// drawn series is kept beside its angular frequency (which the per-contributor
// arrays count) while the chains run.
constexpr double kNoiseDrawBytes = 5 * 8 + 16 + 16 + 8 + 32 + 8;

} // namespace

MemoryContributors memoryContributorsOf(const pelorinGUIData& data)
{
    MemoryContributors on;
    on.temperature = data.simulationParamsIncludeTemperature != 0;
    on.clockWander = data.simulationParamsIncludeAllanDeviation != 0;
    on.dailyDrift = data.simulationParamsIncludeDailyDrift != 0;
    on.noise = data.simulationParamsIncludeNoise != 0;
    on.components = data.simulationParamsDoSimulateSeparateComponents != 0;
    on.hybrid = data.simulationParamsDoHybridSimulation != 0;
    return on;
}

double simulationPointCount(const pelorinGUIData& data)
{
    if (!data.inputDataTProfile.empty())
        return static_cast<double>(data.inputDataTProfile.rows);
    return std::trunc(data.tProfileParamsProfileDuration / data.tProfileParamsProfilePointStep);
}

double bytesPerPoint(const MemoryContributors& on)
{
    const int contributors = int(on.temperature) + int(on.clockWander) + int(on.dailyDrift) + int(on.noise);
    double bytes = kBaseBytes + contributors * kPerContributorBytes;
    if (on.hybrid)
        bytes += kHybridBytes;
    if (on.temperature)
        bytes += kTemperatureInputBytes;
    if (on.clockWander)
        bytes += kClockWanderInputBytes;
    if (on.noise)
        bytes += kNoiseDrawBytes;
    if (on.components)
        bytes += contributors * kPerComponentBytes;
    if (on.holdover)
        bytes += kHoldoverBytes + (on.components ? contributors * kHoldoverPerComponentBytes : 0);
    return bytes;
}

double estimatePeakMemoryBytes(double pointCount, const MemoryContributors& on)
{
    const double maxCount = static_cast<double>(std::numeric_limits<std::size_t>::max());
    if (!std::isfinite(pointCount) || pointCount < 0 || pointCount >= maxCount)
        return std::numeric_limits<double>::infinity();
    return pointCount * bytesPerPoint(on);
}

std::optional<double> parseMemAvailableBytes(std::istream& meminfo)
{
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string key;
        double kibibytes = 0;
        if (fields >> key >> kibibytes && key == "MemAvailable:")
            return kibibytes * 1024.0;
    }
    return std::nullopt;
}

std::optional<double> systemAvailableMemoryBytes()
{
    std::ifstream meminfo("/proc/meminfo");
    if (!meminfo)
        return std::nullopt;
    return parseMemAvailableBytes(meminfo);
}

bool memoryFits(double neededBytes, std::optional<double> availableBytes)
{
    if (!std::isfinite(neededBytes))
        return false;
    return !availableBytes || neededBytes <= *availableBytes;
}

std::string memoryRefusalWarning(double neededBytes)
{
    char gigabytes[64];
    std::snprintf(gigabytes, sizeof gigabytes, "%.1f", neededBytes / 1e9);
    return std::string("Simulation needs about ") + gigabytes
           + " GB of memory, more than is available. Please check simulation duration and "
             "simulation time step. Simulation cancelled!";
}

} // namespace pelorin
