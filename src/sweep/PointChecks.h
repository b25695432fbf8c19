#pragma once
// Checks a sweep's points as a whole before any of them runs, on top of each point
// being a case a single run would take: faults that would otherwise surface only
// point by point as they run, or never, as rows that all say the same.
#include "case/CaseFile.h"
#include "sweep/Plan.h"

#include <string>
#include <vector>

namespace pelorin {

// Refuses a point whose case names an input file that is not there (temperature.fvsTFile,
// temperature.profileFile, clockWander.trendFile, customMasks[i].file): CaseError
// "<label>: <key> names \"<file>\", which does not exist".
void checkPointInputFiles(const BatchCase& point, const std::string& label);

// Refuses a swept key that no point reads: chainLength or synce.* when every point runs
// PTP only, duration when every point has a temperature profile. Such a sweep gives
// the same row over and over. `points` holds every point's case, in point order.
// CaseError "sweep.<key> has no effect: ...".
void checkSweptKeysTakeEffect(const SweepPlan& plan, const std::vector<BatchCase>& points);

} // namespace pelorin
