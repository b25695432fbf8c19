#pragma once
// One line of a terminal redrawn in place: the run's progress bar and a sweep's
// progress line are both drawn by it. Messages printed meanwhile clear the line first,
// and the next drawing puts it back below them.
#include <cstddef>
#include <cstdio>
#include <string>

namespace pelorin {

class TerminalLine {
public:
    explicit TerminalLine(std::FILE* out) : out_(out) {}
    ~TerminalLine() { finish(); }
    TerminalLine(const TerminalLine&) = delete;
    TerminalLine& operator=(const TerminalLine&) = delete;

    // Redraws the line, padding over a longer one drawn before.
    void show(const std::string& line);
    // Blanks the line so that a message can be printed in its place.
    void clear();
    // Ends a line left open, so later output starts afresh.
    void finish();

private:
    std::FILE* out_;
    std::size_t shownLength_ = 0;
};

// True when the stream is a terminal.
bool isTerminal(std::FILE* stream);

} // namespace pelorin
