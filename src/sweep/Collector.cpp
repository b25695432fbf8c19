#include "sweep/Collector.h"

#include "sweep/Charts.h"
#include "sweep/PointFolder.h"
#include "core/ComplianceVerdict.h"

namespace pelorin {

namespace {

void count(SweepCounts& counts, const CollectedRow& row, const SummaryColumns& columns)
{
    switch (row.status) {
    case PointStatus::Done:
        ++counts.done;
        break;
    case PointStatus::Refused:
        ++counts.refused;
        break;
    case PointStatus::Failed:
        ++counts.failed;
        break;
    case PointStatus::Missing:
        ++counts.missing;
        break;
    }
    if (row.status != PointStatus::Done)
        return;
    // Each family's verdict cell is followed by its margin; the families come last.
    const std::size_t firstVerdict = row.cells.size() - 2 * columns.familyNames.size();
    for (std::size_t c = firstVerdict; c < row.cells.size(); c += 2)
        if (row.cells[c] != verdictWord(Verdict::Pass))
            counts.allPass = false;
}

} // namespace

SweepCounts collectSweep(const SweepSetting& sweep, const std::string& folder, std::ostream& out)
{
    SweepCounts counts;
    std::vector<CollectedRow> rows;
    std::vector<std::vector<std::string>> cells;
    for (std::size_t point = 0; point < sweep.plan.pointCount(); ++point) {
        const std::string rowFile = pointFiles(folder, sweep.plan, point).rowFile;
        const std::vector<std::string> values = sweep.plan.valueTexts(point);
        const std::string folder = pointFolderName(sweep.plan, point);
        CollectedRow row;
        try {
            row = readPointRow(rowFile, sweep.columns, values, folder);
        } catch (const std::exception& e) {
            row.status = PointStatus::Missing;
            row.cells = missingRowCells(sweep.columns, values, folder, e.what());
            out << "missing " << sweep.plan.label(point) << ": " << e.what() << '\n';
        }
        count(counts, row, sweep.columns);
        cells.push_back(row.cells);
        rows.push_back(std::move(row));
    }
    writeSweepSummary(sweep.path("SweepSummary.csv"), sweep.columns, cells);
    saveSweepCharts(sweep, rows);
    return counts;
}

} // namespace pelorin
