#pragma once
// The work of a run that needs no window: the statistics of every series and the
// four result files. It runs on threads of its own while the caller's thread draws
// the charts and renders the figures, which are widgets and stay on that thread.
#include "run/ResultSeries.h"

#include <atomic>
#include <exception>
#include <future>

namespace pelorin {

// MTIE and TDEV of the summary and of each component block, the series side by side.
RunStatistics computeRunStatistics(const SimulatedRun& run);

// "TimeError.csv", "FrequencyError.csv", "MTIE.csv" and "TDEV.csv" under the run's
// save base, each written once, whole, with a column per component block.
void writeTimeDomainFiles(const SimulatedRun& run);
void writeStatisticsFiles(const SimulatedRun& run, const RunStatistics& statistics);

// Starts the statistics and, beside them, the files (the time-domain files at once,
// the statistics files when the statistics are ready). The destructor stops the
// files before the statistics files and waits for both, so nothing outlives the run.
class BackgroundOutputs {
public:
    explicit BackgroundOutputs(const SimulatedRun& run);
    ~BackgroundOutputs();
    BackgroundOutputs(const BackgroundOutputs&) = delete;
    BackgroundOutputs& operator=(const BackgroundOutputs&) = delete;

    // Waits for the statistics; rethrows their failure.
    const RunStatistics& statistics();
    // Waits for the files; rethrows their failure.
    void finishFiles();
    // After a failure of the caller's own work: stops the files, waits, and rethrows
    // the files' failure if they failed too (they come first in the program's
    // order of output, so a folder that cannot be written is reported by the first
    // file's name), the caller's failure otherwise.
    [[noreturn]] void failWith(std::exception_ptr callerFailure);

private:
    RunStatistics statistics_;
    std::atomic<bool> stop_{false};
    std::shared_future<void> statisticsReady_;
    std::future<void> filesWritten_;
};

} // namespace pelorin
