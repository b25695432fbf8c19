#pragma once
// The sweep's charts, made from the collected rows: every point's MTIE and TDEV on
// one chart each with the selected masks, and, when exactly one numeric parameter is
// swept, max |TE| and MTIE at 100 s against it.
#include "sweep/Setting.h"

#include <vector>

namespace pelorin {

// Saves "<saveBase>SweepMTIE.png", "<saveBase>SweepTDEV.png" and, when it applies,
// "<saveBase>SweepMaxTE.png". rows are in point order. Throws FileSystemError.
void saveSweepCharts(const SweepSetting& sweep, const std::vector<CollectedRow>& rows);

} // namespace pelorin
