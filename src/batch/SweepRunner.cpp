#include "batch/SweepRunner.h"

#include "batch/BatchMessages.h"
#include "batch/SweepProgress.h"
#include "core/Errors.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <sstream>

namespace pelorin {

namespace {

// The sweep as it goes: which point starts next, how many have ended and how.
class PointQueue {
public:
    PointQueue(const SweepSetting& sweep, const SweepRunOptions& options, const std::string& folder,
               std::ostream& out)
        : sweep_(sweep), options_(options), folder_(folder), out_(out)
    {
        if (options.progressLine)
            progress_ = std::make_unique<SweepProgressLine>(stderr);
    }

    void run()
    {
        clock_.start();
        const std::size_t total = sweep_.plan.pointCount();
        for (unsigned k = 0; k < std::max(1u, options_.jobs) && next_ < total; ++k)
            startNext();
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [this] { showProgress(); });
        if (progress_)
            ticker.start(1000);
        showProgress();
        if (tally_.finished < total)
            loop_.exec();
        if (progress_)
            progress_->finish();
    }

private:
    std::string pointFile(std::size_t point) const { return folder_ + "/" + pointFileName(sweep_.plan, point); }
    std::string rowFile(std::size_t point) const { return folder_ + "/" + pointRowFileName(sweep_.plan, point); }

    void startNext()
    {
        const std::size_t point = next_++;
        auto* process = new QProcess();
        QStringList arguments = {QString::fromStdString(pointFile(point)), "--summary-row",
                                 QString::fromStdString(rowFile(point))};
        if (options_.summaryOnly)
            arguments << "--summary-only";
        process->setStandardOutputFile(QProcess::nullDevice());
        QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                         [this, process, point](int, QProcess::ExitStatus) { pointEnded(process, point); });
        QObject::connect(process, &QProcess::errorOccurred, [this, process, point](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                pointEnded(process, point);
        });
        process->start(QString::fromStdString(options_.program), arguments);
    }

    void pointEnded(QProcess* process, std::size_t point)
    {
        printMessages(point, process->readAllStandardError().toStdString());
        if (!QFile::exists(QString::fromStdString(rowFile(point))))
            writeRowOfLostPoint(point, *process);
        tallyEnd(*process);
        process->deleteLater();
        if (next_ < sweep_.plan.pointCount())
            startNext();
        showProgress();
        if (tally_.finished == sweep_.plan.pointCount())
            loop_.quit();
    }

    // A point ends done (0), refused (3) or failed (any other end).
    void tallyEnd(const QProcess& process)
    {
        ++tally_.finished;
        const bool exited = process.error() != QProcess::FailedToStart && process.exitStatus() == QProcess::NormalExit;
        if (exited && process.exitCode() == kBatchRefused)
            ++tally_.refused;
        else if (!exited || process.exitCode() != kBatchDone)
            ++tally_.failed;
    }

    void printMessages(std::size_t point, const std::string& messages)
    {
        if (messages.empty())
            return;
        if (progress_)
            progress_->clear();
        std::istringstream lines(messages);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                out_ << sweep_.plan.label(point) << ' ' << line << '\n';
        out_ << std::flush;
    }

    // A point whose process ended without writing its row (it crashed, was killed or
    // could not start) still gets one, so the summary says what became of it.
    void writeRowOfLostPoint(std::size_t point, const QProcess& process)
    {
        PointResult lost;
        lost.parameterValues = sweep_.parameterValues(point);
        lost.status = PointStatus::Failed;
        if (process.error() == QProcess::FailedToStart)
            lost.message = "the point's process could not start: " + process.errorString().toStdString();
        else if (process.exitStatus() == QProcess::CrashExit)
            lost.message = "the point's process ended abnormally (killed or crashed)";
        else
            lost.message = "the point's process ended with exit status " + std::to_string(process.exitCode())
                + " and wrote no summary row";
        writePointRow(rowFile(point), sweep_.columns, lost);
    }

    void showProgress()
    {
        if (!progress_)
            return;
        const std::size_t total = sweep_.plan.pointCount();
        std::optional<double> secondsLeft;
        if (tally_.finished > 0)
            secondsLeft = clock_.elapsed() / 1000.0 / tally_.finished * (total - tally_.finished);
        progress_->show(sweepProgressLine(tally_, total, secondsLeft));
    }

    const SweepSetting& sweep_;
    const SweepRunOptions& options_;
    std::string folder_;
    std::ostream& out_;
    std::unique_ptr<SweepProgressLine> progress_;
    QEventLoop loop_;
    QElapsedTimer clock_;
    std::size_t next_ = 0;
    SweepTally tally_;
};

} // namespace

SweepCounts runSweep(const SweepSetting& sweep, const SweepRunOptions& options, std::ostream& out)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        throw FileSystemError("cannot make a temporary folder for the sweep's points: "
                              + folder.errorString().toStdString());
    const std::string path = folder.path().toStdString();
    emitSweepPoints(sweep.caseText, sweep.plan, sweep.caseFolder, sweep.saveBase, path);
    PointQueue(sweep, options, path, out).run();
    std::ostringstream unexpected; // every point has a row by now
    return collectSweep(sweep, path, unexpected);
}

} // namespace pelorin
