#pragma once
// A sweep's progress on a terminal: one line redrawn in place,
//   Sweep [#########---------------------] 7/20 points, 1 failed, about 1 min 5 s left
// Messages printed meanwhile clear the line first and the line is drawn again below them.
#include "batch/TerminalLine.h"
#include "sweep/Runner.h"
#include "sweep/TimeText.h"

#include <cstddef>
#include <optional>
#include <string>

namespace pelorin {

// What the line calls the work and its parts: a sweep's points, or the runs of a
// Monte Carlo case ("Monte Carlo [####------] 7/40 runs").
struct ProgressWords {
    const char* title = "Sweep";
    const char* parts = "points";
};
inline constexpr ProgressWords kMonteCarloWords = {"Monte Carlo", "runs"};

// The line for a tally of `total` points and the time left when it can be told yet.
std::string sweepProgressLine(const SweepTally& tally, std::size_t total, std::optional<double> secondsLeft,
                              int barWidth = 30, const ProgressWords& words = {});

// The runner's progress drawn on `line`.
SweepProgressHooks sweepProgressOn(TerminalLine& line, const ProgressWords& words = {});

} // namespace pelorin
