#include "batch/SweepProgress.h"

#include <algorithm>
#include <cmath>

namespace pelorin {

std::string durationText(double seconds)
{
    const long total = std::lround(std::max(0.0, seconds));
    const long hours = total / 3600;
    const long minutes = total / 60 % 60;
    if (hours > 0)
        return std::to_string(hours) + " h " + std::to_string(minutes) + " min";
    if (minutes > 0)
        return std::to_string(minutes) + " min " + std::to_string(total % 60) + " s";
    return std::to_string(total) + " s";
}

std::string sweepProgressLine(const SweepTally& tally, std::size_t total, std::optional<double> secondsLeft,
                              int barWidth)
{
    const std::size_t finished = tally.finished;
    const std::size_t width = static_cast<std::size_t>(barWidth);
    const std::size_t filled = total == 0 ? 0 : std::min(finished, total) * width / total;
    std::string line = "Sweep [" + std::string(filled, '#') + std::string(width - filled, '-') + "] "
        + std::to_string(finished) + "/" + std::to_string(total) + " points";
    if (tally.refused > 0)
        line += ", " + std::to_string(tally.refused) + " refused";
    if (tally.failed > 0)
        line += ", " + std::to_string(tally.failed) + " failed";
    if (finished < total)
        line += !secondsLeft     ? std::string(", estimating time left")
            : *secondsLeft < 1 ? std::string(", under a second left")
                               : ", about " + durationText(*secondsLeft) + " left";
    return line;
}

SweepProgressHooks sweepProgressOn(TerminalLine& line)
{
    SweepProgressHooks hooks;
    hooks.show = [&line](const SweepTally& tally, std::size_t total, std::optional<double> secondsLeft) {
        line.show(sweepProgressLine(tally, total, secondsLeft));
    };
    hooks.clear = [&line] { line.clear(); };
    hooks.finish = [&line] { line.finish(); };
    return hooks;
}

} // namespace pelorin
