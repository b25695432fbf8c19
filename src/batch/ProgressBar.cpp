#include "batch/ProgressBar.h"

#include <algorithm>
#include <unistd.h>

namespace pelorin {

std::string progressBarLine(int percent, int barWidth)
{
    percent = std::clamp(percent, 0, 100);
    const int filled = percent * barWidth / 100;
    std::string percentText = std::to_string(percent);
    percentText.insert(0, 3 - percentText.size(), ' ');
    return "Simulating... [" + std::string(filled, '#') + std::string(barWidth - filled, '-') + "] "
           + percentText + "%";
}

void ProgressBar::show(int percent)
{
    std::fputs(("\r" + progressBarLine(percent)).c_str(), out_);
    lineOpen_ = true;
    if (percent >= 100)
        finish();
    std::fflush(out_);
}

void ProgressBar::finish()
{
    if (!lineOpen_)
        return;
    std::fputc('\n', out_);
    std::fflush(out_);
    lineOpen_ = false;
}

bool isTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

} // namespace pelorin
