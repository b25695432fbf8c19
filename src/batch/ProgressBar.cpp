#include "batch/ProgressBar.h"

#include <algorithm>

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
    line_.show(progressBarLine(percent));
    if (percent >= 100)
        line_.finish();
}

} // namespace pelorin
