#include "run/ThreadBudget.h"

#include <algorithm>
#include <thread>

namespace pelorin {

unsigned allCoresThreadCount()
{
    // hardware_concurrency() is 0 when the count cannot be told.
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace pelorin
