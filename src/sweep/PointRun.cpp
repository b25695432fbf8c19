#include "sweep/PointRun.h"
#include "sweep/PointFolder.h"

#include "core/PelorinGUIData.h"
#include "core/Errors.h"

#include <sstream>

namespace pelorin {

namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

PointStatus pointStatusOf(BatchStatus status)
{
    if (status == kBatchDone)
        return PointStatus::Done;
    return status == kBatchRefused ? PointStatus::Refused : PointStatus::Failed;
}

} // namespace

BatchStatus runPointCase(const BatchCase& batchCase, std::ostream& out, CaseRunOptions options,
                         const std::string& rowFile)
{
    PointResult result;
    result.parameterValues = batchCase.sweepValues;
    result.folder = batchCase.sweepFolder;
    // A point's save base is a folder of its own, made here, wherever the point runs;
    // a run that writes no file makes none.
    if (!batchCase.sweepFolder.empty() && options.writeFiles && !options.saveBase && batchCase.saveBase)
        makePointFolder(*batchCase.saveBase);
    // Points run side by side, as many as there are cores: each keeps to one thread.
    options.threadCount = 1;
    options.finished = [&result](const pelorinGUIData& data, const ComplianceReport& report) {
        result.summary = summarizeRun(data, report);
        result.curves = {data.outputDataMTIETauArrS, data.outputDataMTIETotalNs, data.outputDataTDEVTauArrS,
                         data.outputDataTDEVTotalNs};
    };
    // The messages go to `out` once the run has ended, and into the row.
    std::ostringstream messages;
    const BatchStatus status = runCase(batchCase, messages, options);
    out << messages.str() << std::flush;
    result.status = pointStatusOf(status);
    result.message = messageCell(linesOf(messages.str()));
    try {
        writePointRow(rowFile,
                      summaryColumnsFor(batchCase.sweepColumns, options.masks, batchCase.holdover,
                                        batchCase.budget.has_value()),
                      result);
    } catch (const std::exception& e) {
        out << "pelorin-batch: cannot write the summary row: " << failureKindAndText(e) << std::endl;
        return kBatchFailed;
    }
    return status;
}

} // namespace pelorin
