#pragma once
// The work of a run that needs no window: the statistics of every series, the run's
// verdicts and the four result files. BackgroundOutputs runs it beside the drawing.
#include "run/Compliance.h"
#include "run/ResultSeries.h"

namespace pelorin {

// MTIE and TDEV of the summary, of each component block and of each holdover series
// (when the run has holdover), the series side by side
// on up to threadCount threads (the caller's among them). Each statistic is computed
// on its own and written to its own place, so the results do not depend on the count.
// The run's cancel flag is checked between the statistics and inside each.
RunStatistics computeRunStatistics(const SimulatedRun& run, unsigned threadCount);

// The run's verdicts from its total time error and summary statistics; empty without masks.
ComplianceReport judgeRunStatistics(const SimulatedRun& run, const RunStatistics& statistics,
                                    const MaskSelection& masks);

// "TimeError.csv", "FrequencyError.csv", "MTIE.csv" and "TDEV.csv" under the run's
// save base, each written once, whole, with a column per component block. The two
// time-domain files are written on up to threadCount threads; both are tried even
// when one fails, and the first in that order names the failure. With holdover, its
// time-error and summary files go with the first two and its statistics files with
// the last two. Written as run.files() says: under staged names, cancellable.
void writeTimeDomainFiles(const SimulatedRun& run, unsigned threadCount);
void writeStatisticsFiles(const SimulatedRun& run, const RunStatistics& statistics);

} // namespace pelorin
