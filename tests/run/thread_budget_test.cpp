// "All cores" means the cores this process may run on, not every core of the machine.
#include "run/ThreadBudget.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace {

TEST(ThreadBudget, CountsOnlyTheCoresTheProcessMayUse)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(pelorin::allCoresThreadCount(), static_cast<unsigned>(CPU_COUNT(&before)));

    // Held to one core (as taskset -c 0 would), a run is given one thread.
    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(pelorin::allCoresThreadCount(), 1u);
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}

} // namespace
