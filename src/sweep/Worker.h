#pragma once
// A worker process of a sweep run here: it runs one point after another as the sweep
// hands them over, so the program starts once per worker rather than once per point,
// while a point that crashes its worker still takes no other point with it.
//
// The exchange, one line each way per point:
//   sweep -> worker (standard input):   <point case file> TAB <row file>
//   worker -> sweep (standard output):  "message <text>" for each line the point printed,
//                                       then "ended <exit status of the point>"
// The worker ends when its standard input ends. An "ended" line whose status is not
// a plain whole number breaks the exchange: the point is taken as failed.
#include "case/CaseMessages.h"

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pelorin {

// Runs the points read from `in`, reporting each on `out` (see above). Every point's
// run is that of `pelorin-batch POINT --summary-row ROW [--summary-only]`.
int runSweepWorker(std::istream& in, std::ostream& out, bool summaryOnly);

// What the worker reported of one point, read back by the sweep.
struct WorkerReport {
    std::vector<std::string> messages;
    std::optional<int> endedWith;        // set once a well-formed "ended" line is in
    std::optional<std::string> badEnd;   // an "ended" line that gives no exit status

    bool ended() const { return endedWith || badEnd; }
};

// Takes one line of the worker's output into the report of its current point.
// Lines of no known form are kept as messages, so nothing a point prints is lost;
// a line whose first word is "ended" is always the point's end, well-formed or not.
void readWorkerLine(const std::string& line, WorkerReport& report);

// The line that hands a point to a worker.
std::string workerAssignment(const std::string& pointFile, const std::string& rowFile);

} // namespace pelorin
