#pragma once
// Where a sweep's points live on disk, in one place: the folder of point case files
// (emitted for a cluster, or a temporary one for a sweep run here) and, beside each
// point case, the row its run writes and the curves that go with the row.
//   <folder>/point-0001.json          the point's case
//   <folder>/point-0001Row.csv        its summary row
//   <folder>/point-0001RowCurves.csv  its MTIE and TDEV curves
//   <folder>/points.txt               the point cases, one a line
#include "sweep/Plan.h"

#include <cstddef>
#include <string>

namespace pelorin {

struct PointFiles {
    std::string caseFile;
    std::string rowFile;
    std::string curvesFile;
};

PointFiles pointFiles(const std::string& folder, const SweepPlan& plan, std::size_t point);

// The list of a folder's point cases.
std::string pointListFile(const std::string& folder);

// Where the MTIE and TDEV curves of a row file go: "pointRow.csv" -> "pointRowCurves.csv".
std::string curvesFileName(const std::string& rowFile);

// "<sweepSaveBase>_<fileNameForm>": where a point's run saves its results.
std::string pointSaveBase(const SweepPlan& plan, std::size_t point, const std::string& sweepSaveBase);

} // namespace pelorin
