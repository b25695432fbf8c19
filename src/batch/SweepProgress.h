#pragma once
// A sweep's progress on a terminal: one line redrawn in place,
//   Sweep [#########---------------------] 7/20 points, 1 failed, about 1 min 5 s left
// Messages printed meanwhile clear the line first and the line is drawn again below them.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace pelorin {

// "12 s", "1 min 5 s", "2 h 3 min"
std::string durationText(double seconds);

// How many points have ended, and how.
struct SweepTally {
    std::size_t finished = 0;
    std::size_t refused = 0;
    std::size_t failed = 0;
};

// The line for a tally of `total` points and the time left when it can be told yet.
std::string sweepProgressLine(const SweepTally& tally, std::size_t total, std::optional<double> secondsLeft,
                              int barWidth = 30);

class SweepProgressLine {
public:
    explicit SweepProgressLine(std::FILE* out) : out_(out) {}
    ~SweepProgressLine() { finish(); }
    SweepProgressLine(const SweepProgressLine&) = delete;
    SweepProgressLine& operator=(const SweepProgressLine&) = delete;

    void show(const std::string& line);
    // Blanks the line so that a message can be printed in its place.
    void clear();
    // Ends the line for good.
    void finish();

private:
    std::FILE* out_;
    std::size_t shownLength_ = 0;
};

} // namespace pelorin
