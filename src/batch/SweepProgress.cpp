#include "batch/SweepProgress.h"

#include "sweep/TimeText.h"

#include <algorithm>

namespace pelorin {

std::string sweepProgressLine(const SweepTally& tally, std::size_t total, std::optional<double> secondsLeft,
                              int barWidth, const ProgressWords& words)
{
    const std::size_t finished = tally.finished;
    const std::size_t width = static_cast<std::size_t>(barWidth);
    const std::size_t filled = total == 0 ? 0 : std::min(finished, total) * width / total;
    std::string line = std::string(words.title) + " [" + std::string(filled, '#') + std::string(width - filled, '-')
        + "] " + std::to_string(finished) + "/" + std::to_string(total) + " " + words.parts;
    if (tally.refused > 0)
        line += ", " + std::to_string(tally.refused) + " refused";
    if (tally.failed > 0)
        line += ", " + std::to_string(tally.failed) + " failed";
    if (finished < total)
        line += ", " + timeLeftText(secondsLeft);
    return line;
}

SweepProgressHooks sweepProgressOn(TerminalLine& line, const ProgressWords& words)
{
    SweepProgressHooks hooks;
    hooks.show = [&line, words](const SweepTally& tally, std::size_t total, std::optional<double> secondsLeft) {
        line.show(sweepProgressLine(tally, total, secondsLeft, 30, words));
    };
    hooks.clear = [&line] { line.clear(); };
    hooks.finish = [&line] { line.finish(); };
    return hooks;
}

} // namespace pelorin
