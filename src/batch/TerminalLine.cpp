#include "batch/TerminalLine.h"

#include <algorithm>
#include <unistd.h>

namespace pelorin {

void TerminalLine::show(const std::string& line)
{
    std::string text = "\r" + line;
    if (line.size() < shownLength_)
        text += std::string(shownLength_ - line.size(), ' ');
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
    shownLength_ = std::max({shownLength_, line.size(), std::size_t{1}});
}

void TerminalLine::clear()
{
    if (shownLength_ == 0)
        return;
    std::fputs(("\r" + std::string(shownLength_, ' ') + "\r").c_str(), out_);
    std::fflush(out_);
    shownLength_ = 0;
}

void TerminalLine::finish()
{
    if (shownLength_ == 0)
        return;
    std::fputc('\n', out_);
    std::fflush(out_);
    shownLength_ = 0;
}

bool isTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

} // namespace pelorin
