#pragma once
// How long a sweep takes, in words, for the terminal's progress line and the
// window's Sweep dialog and progress dialog alike.
#include <cstddef>
#include <optional>
#include <string>

namespace pelorin {

// "12 s", "1 min 5 s", "2 h 3 min"
std::string durationText(double seconds);

// "estimating time left" (nothing known yet), "under a second left", "about 1 min 5 s left".
std::string timeLeftText(std::optional<double> secondsLeft);

// How long a sweep of `points` may take when each point takes as long as one run of
// the case (runSeconds, when a run has been timed) and `jobs` run at once:
// "About 2 min 40 s: 40 points of 8.1 s (the last run), 2 at a time".
std::string sweepTimeEstimate(std::size_t points, std::optional<double> runSeconds, unsigned jobs);

} // namespace pelorin
