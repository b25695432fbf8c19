#pragma once
// Where a warning goes the moment it arises: the main window shows it in a modal
// "Warning!" box, the batch runner prints it. An empty sink drops it.
#include <functional>
#include <string>
#include <vector>

namespace pelorin {

using WarningSink = std::function<void(const std::string&)>;

// Hands each warning to the sink, in order.
inline void passWarnings(const WarningSink& warn, const std::vector<std::string>& warnings)
{
    if (warn)
        for (const std::string& text : warnings)
            warn(text);
}

} // namespace pelorin
