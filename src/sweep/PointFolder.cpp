#include "sweep/PointFolder.h"

namespace pelorin {

PointFiles pointFiles(const std::string& folder, const SweepPlan& plan, std::size_t point)
{
    const std::string stem = folder + "/point-" + plan.number(point);
    const std::string rowFile = stem + "Row.csv";
    return {stem + ".json", rowFile, curvesFileName(rowFile)};
}

std::string pointListFile(const std::string& folder) { return folder + "/points.txt"; }

std::string curvesFileName(const std::string& rowFile)
{
    const std::string extension = ".csv";
    const bool csv = rowFile.size() > extension.size()
        && rowFile.compare(rowFile.size() - extension.size(), extension.size(), extension) == 0;
    return (csv ? rowFile.substr(0, rowFile.size() - extension.size()) : rowFile) + "Curves.csv";
}

std::string pointSaveBase(const SweepPlan& plan, std::size_t point, const std::string& sweepSaveBase)
{
    return sweepSaveBase + "_" + plan.fileNameForm(point);
}

} // namespace pelorin
