#pragma once
// How a case played without a window prints what the main window would show in a
// message box (pelorin-batch prints them on standard error, a sweep's point into its
// row): one line per box, the box's title, ": ", then its text exactly as the
// window words it, for example
//   Warning!: Not enough input data! Simulation cancelled!
//   FvsT Load Error!: IndexError: <text>. Please check input data file.
//   Run Error!: ValueError: <text>. Simulation cancelled!
#include "run/FailureMessages.h"
#include "run/WarningSink.h"

#include <ostream>
#include <string>

namespace pelorin {

// How a case's run ended; pelorin-batch exits with it.
enum BatchStatus : int {
    kBatchDone = 0,     // the run finished and wrote its files
    kBatchFailed = 1,   // a failure during the run or memory exhaustion (message printed)
    kBatchUnusable = 2, // the arguments or the case file cannot be used
    kBatchRefused = 3,  // a check refused the run (its warnings printed)
    kBatchNotCompliant = 4, // done, but with --require-pass a mask verdict is FAIL or INCOMPLETE
};

// One box as one line: "<title>: <text>".
void printBoxMessage(std::ostream& out, const std::string& title, const std::string& text);

// The checks' warnings as "Warning!" lines on `out`, where the window shows boxes.
WarningSink warningLines(std::ostream& out);

} // namespace pelorin
