#pragma once
// One case run as a point of a sweep: the run as usual, then its row of the sweep's
// summary written to a file of its own, whatever the run's end. Each point writes
// its own row, so points can run anywhere and be collected later.
#include "case/CaseRun.h"
#include "sweep/Summary.h"

#include <ostream>
#include <string>

namespace pelorin {

// Runs the case as runCase does, on one thread whatever options.threadCount says,
// printing its messages on `out`, and writes its row (and its curves when done) to
// rowFile. The row's Message holds the messages the run printed, joined by " | ".
// Returns the run's status; kBatchFailed also when the row cannot be written (its
// message printed).
BatchStatus runPointCase(const BatchCase& batchCase, std::ostream& out, CaseRunOptions options,
                         const std::string& rowFile);

} // namespace pelorin
