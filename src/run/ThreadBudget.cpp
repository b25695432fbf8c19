#include "run/ThreadBudget.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace pelorin {

unsigned allCoresThreadCount()
{
#ifdef __linux__
    // The cores this process may run on (taskset, a container's CPU set), which can be
    // fewer than the machine has: threads beyond them only wait for each other.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
    // hardware_concurrency() is 0 when the count cannot be told.
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace pelorin
