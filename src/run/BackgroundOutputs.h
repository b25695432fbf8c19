#pragma once
// The work of a run that needs no window (the statistics, the verdicts and the
// result files) and the saving of its figures, on threads of their own while the
// caller draws the charts and renders the figures, which are widgets and stay on the
// thread that may use them.
#include "plot/FigureWriter.h"
#include "run/Compliance.h"
#include "run/ResultSeries.h"

#include <atomic>
#include <exception>
#include <future>
#include <string>

namespace pelorin {

// Starts the statistics and, beside them, the files (the time-domain files at once,
// the statistics files when the statistics are ready), and saves the figures that
// the caller renders, each on a thread of its own. The destructor stops what is
// left and waits, so nothing outlives the run.
//
// A failure on either side ends the run with one report: the files' failure first
// (they come first in the program's order of output, so a folder that cannot be
// written is reported by the first file's name), then the figures', then the
// caller's own.
class BackgroundOutputs {
public:
    // With masks selected, the statistics are followed by the run's verdicts and the
    // files by "Compliance.csv". The statistics take up to threadCount threads. Files
    // and figures are written as run.files() says, and the run's cancel flag stops
    // the statistics and the files as it stops the engine.
    BackgroundOutputs(const SimulatedRun& run, const MaskSelection& masks, unsigned threadCount);
    ~BackgroundOutputs();
    BackgroundOutputs(const BackgroundOutputs&) = delete;
    BackgroundOutputs& operator=(const BackgroundOutputs&) = delete;

    // Waits for the statistics; rethrows their failure.
    const RunStatistics& statistics();
    // The verdicts, once the statistics are ready (empty without masks).
    const ComplianceReport& compliance() const { return compliance_; }
    // Queues a rendered figure to be saved as PNG.
    void saveFigure(QImage image, std::string fileName);
    // Ends the run at once when the files or the figures have failed already.
    void throwIfFailed();
    // Waits for every file and figure; rethrows a failure.
    void finish();
    // After a failure of the caller's own work: stops, waits and rethrows.
    [[noreturn]] void failWith(std::exception_ptr callerFailure);

private:
    void stop();

    const SimulatedRun& run_;
    RunStatistics statistics_;
    ComplianceReport compliance_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> filesFailed_{false};
    std::exception_ptr filesFailure_;
    FigureWriter figures_;
    std::shared_future<void> statisticsReady_;
    std::future<void> filesWritten_;
};

} // namespace pelorin
