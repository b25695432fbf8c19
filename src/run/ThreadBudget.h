#pragma once
// The one place that decides to use the whole machine. A run takes the thread count
// it is given (case run options -> pipeline hooks -> engine and statistics); only
// where the program starts a run of its own, for a user waiting on it, does it ask
// for every core. A sweep's points run side by side, one thread each.
namespace pelorin {

// The number of cores, at least 1: the threads of a single run from the window or
// from the command line, and the default number of a sweep's worker processes.
unsigned allCoresThreadCount();

} // namespace pelorin
