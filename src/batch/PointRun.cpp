#include "batch/PointRun.h"

#include "core/PelorinGUIData.h"
#include "core/Errors.h"

#include <sstream>

namespace pelorin {

namespace {

// The printed lines as one cell: a row stays one line of the table.
std::string joinedLines(const std::string& text)
{
    std::string joined;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            continue;
        if (!joined.empty())
            joined += " | ";
        joined += line;
    }
    return joined;
}

PointStatus pointStatusOf(BatchStatus status)
{
    if (status == kBatchDone)
        return PointStatus::Done;
    return status == kBatchRefused ? PointStatus::Refused : PointStatus::Failed;
}

} // namespace

SummaryColumns caseSummaryColumns(const BatchCase& batchCase, const MaskSelection& masks)
{
    SummaryColumns columns;
    columns.parameterKeys = batchCase.sweepColumns;
    for (const MaskFamily& family : masks.families())
        columns.familyNames.push_back(family.name);
    return columns;
}

BatchStatus runPointCase(const BatchCase& batchCase, std::ostream& out, BatchOptions options,
                         const std::string& rowFile)
{
    PointResult result;
    result.parameterValues = batchCase.sweepValues;
    options.finished = [&result](const pelorinGUIData& data, const ComplianceReport& report) {
        result.summary = summarizeRun(data, report);
        result.curves = {data.outputDataMTIETauArrS, data.outputDataMTIETotalNs, data.outputDataTDEVTauArrS,
                         data.outputDataTDEVTotalNs};
    };
    // The messages go to `out` once the run has ended, and into the row.
    std::ostringstream messages;
    const BatchStatus status = runBatchCase(batchCase, messages, options);
    out << messages.str() << std::flush;
    result.status = pointStatusOf(status);
    result.message = joinedLines(messages.str());
    try {
        writePointRow(rowFile, caseSummaryColumns(batchCase, options.masks), result);
    } catch (const std::exception& e) {
        out << "pelorin-batch: cannot write the summary row: " << failureKindAndText(e) << std::endl;
        return kBatchFailed;
    }
    return status;
}

} // namespace pelorin
