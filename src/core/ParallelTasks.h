#pragma once
// Independent pieces of work spread over a few threads. The numeric core keeps no
// shared state, so series that do not depend on each other (the statistics of the
// summary and of each contributor) can be computed side by side.
#include <functional>
#include <vector>

namespace pelorin {

// Runs every task once, on the calling thread and up to threadCount - 1 more, and
// returns when all have ended. Tasks are taken in order; a task that throws does not
// stop the others, and the failure of the first failing task in task order is
// rethrown at the end.
void runInParallel(const std::vector<std::function<void()>>& tasks, unsigned threadCount);

} // namespace pelorin
