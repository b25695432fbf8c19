#pragma once
// The run's progress on a terminal: one line redrawn in place,
//   Simulating... [##############----------------]  45%
// Meant for standard error only when it is a terminal, so that redirected output
// holds the messages alone.
#include "batch/TerminalLine.h"

#include <cstdio>
#include <string>

namespace pelorin {

// The line for a progress value (clamped to 0..100), without the leading carriage return.
std::string progressBarLine(int percent, int barWidth = 30);

class ProgressBar {
public:
    explicit ProgressBar(std::FILE* out) : line_(out) {}

    // Redraws the line; 100 ends it.
    void show(int percent);
    // Ends a line left open (a run that stopped part-way), so later messages start afresh.
    void finish() { line_.finish(); }

private:
    TerminalLine line_;
};

} // namespace pelorin
