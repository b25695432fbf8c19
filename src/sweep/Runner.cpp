#include "sweep/Runner.h"

#include "sweep/PointFolder.h"
#include "sweep/Worker.h"
#include "core/Errors.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <list>
#include <memory>
#include <sstream>

namespace pelorin {

namespace {

// A worker process and the point it runs, if any.
struct Worker {
    QProcess* process = nullptr;
    std::optional<std::size_t> point;
    WorkerReport report;
    QByteArray partialLine;
};

// The sweep as it goes: the workers, which point is handed out next, how many have
// ended and how.
class WorkerPool {
public:
    WorkerPool(const SweepSetting& sweep, const SweepRunOptions& options, const std::string& folder,
               std::ostream& out)
        : sweep_(sweep), options_(options), progress_(options.progress), folder_(folder), out_(out)
    {
    }

    // Workers end when their input does; the last ones may still be on their way out.
    ~WorkerPool()
    {
        for (Worker& worker : workers_) {
            worker.process->disconnect();
            worker.process->waitForFinished(10000);
            delete worker.process;
        }
    }

    void run()
    {
        clock_.start();
        for (std::size_t k = 0; k < std::min<std::size_t>(std::max(1u, options_.jobs), total()); ++k)
            startWorker();
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [this] { showProgress(); });
        if (progress_.show)
            ticker.start(1000);
        showProgress();
        // A worker that could not start may have ended every point already.
        if (tally_.finished < total())
            loop_.exec();
        if (progress_.finish)
            progress_.finish();
    }

private:
    std::size_t total() const { return sweep_.plan.pointCount(); }
    std::string pointFile(std::size_t point) const { return pointFiles(folder_, sweep_.plan, point).caseFile; }
    std::string rowFile(std::size_t point) const { return pointFiles(folder_, sweep_.plan, point).rowFile; }

    void startWorker()
    {
        if (next_ == total())
            return;
        workers_.emplace_back();
        Worker& worker = workers_.back();
        worker.process = new QProcess();
        QStringList arguments = {"--sweep-worker"};
        if (options_.summaryOnly)
            arguments << "--summary-only";
        // Everything a point prints comes over standard output with its report.
        worker.process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(worker.process, &QProcess::readyReadStandardOutput, [this, &worker] { readOutput(worker); });
        QObject::connect(worker.process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                         [this, &worker](int, QProcess::ExitStatus) { workerEnded(worker); });
        QObject::connect(worker.process, &QProcess::errorOccurred, [this, &worker](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                workerEnded(worker);
        });
        // The point is the worker's before it starts: a worker that cannot start takes it
        // with it, whether Qt says so at once or later.
        worker.point = next_++;
        worker.process->start(QString::fromStdString(options_.program), arguments);
        if (worker.process->state() != QProcess::NotRunning)
            sendPoint(worker);
    }

    void sendPoint(Worker& worker)
    {
        worker.report = {};
        worker.process->write(QByteArray::fromStdString(workerAssignment(pointFile(*worker.point), rowFile(*worker.point))));
    }

    // The next point to a worker that is free, or the end of its input when none is left.
    void handOut(Worker& worker)
    {
        if (next_ == total()) {
            worker.process->closeWriteChannel();
            return;
        }
        worker.point = next_++;
        sendPoint(worker);
    }

    void readOutput(Worker& worker)
    {
        worker.partialLine += worker.process->readAllStandardOutput();
        for (int end = worker.partialLine.indexOf('\n'); end >= 0; end = worker.partialLine.indexOf('\n')) {
            const std::string line = worker.partialLine.left(end).toStdString();
            worker.partialLine.remove(0, end + 1);
            if (!worker.point)
                continue;
            readWorkerLine(line, worker.report);
            if (worker.report.endedWith) {
                pointEnded(*worker.point, worker.report, describeReport(worker.report));
                worker.point.reset();
                handOut(worker);
            }
        }
    }

    // A worker that ends while it runs a point takes that point with it; a fresh one
    // takes over the points that are left.
    void workerEnded(Worker& worker)
    {
        if (worker.process->error() != QProcess::FailedToStart)
            readOutput(worker);
        if (worker.point) {
            const std::size_t point = *worker.point;
            worker.point.reset();
            pointEnded(point, worker.report, describeLostProcess(*worker.process));
            // Started from the event loop, so that workers that cannot start do not
            // call each other point after point.
            if (next_ < total())
                QTimer::singleShot(0, [this] { startWorker(); });
        }
    }

    void pointEnded(std::size_t point, const WorkerReport& report, const std::string& lostMessage)
    {
        printMessages(point, report.messages);
        // A point that wrote no row still gets one, so the summary says what became of it.
        if (!QFile::exists(QString::fromStdString(rowFile(point))))
            writeRowOfLostPoint(point, report.messages.empty() ? lostMessage : messageCell(report.messages));
        ++tally_.finished;
        if (report.endedWith == kBatchRefused)
            ++tally_.refused;
        else if (report.endedWith != kBatchDone)
            ++tally_.failed;
        showProgress();
        if (tally_.finished == total())
            loop_.quit();
    }

    static std::string describeReport(const WorkerReport& report)
    {
        return "the point's run ended with exit status " + std::to_string(report.endedWith.value_or(-1))
            + " and wrote no summary row";
    }

    static std::string describeLostProcess(const QProcess& process)
    {
        if (process.error() == QProcess::FailedToStart)
            return "the point's process could not start: " + process.errorString().toStdString();
        if (process.exitStatus() == QProcess::CrashExit)
            return "the point's process ended abnormally (killed or crashed)";
        return "the point's process ended with exit status " + std::to_string(process.exitCode())
            + " and wrote no summary row";
    }

    void printMessages(std::size_t point, const std::vector<std::string>& messages)
    {
        if (messages.empty())
            return;
        if (progress_.clear)
            progress_.clear();
        for (const std::string& line : messages)
            if (!line.empty())
                out_ << sweep_.plan.label(point) << ' ' << line << '\n';
        out_ << std::flush;
    }

    void writeRowOfLostPoint(std::size_t point, const std::string& message)
    {
        PointResult lost;
        lost.parameterValues = sweep_.plan.valueTexts(point);
        lost.folder = pointFolderName(sweep_.plan, point);
        lost.status = PointStatus::Failed;
        lost.message = message;
        writePointRow(rowFile(point), sweep_.columns, lost);
    }

    void showProgress()
    {
        if (!progress_.show)
            return;
        std::optional<double> secondsLeft;
        if (tally_.finished > 0)
            secondsLeft = clock_.elapsed() / 1000.0 / tally_.finished * (total() - tally_.finished);
        progress_.show(tally_, total(), secondsLeft);
    }

    const SweepSetting& sweep_;
    const SweepRunOptions& options_;
    const SweepProgressHooks& progress_;
    std::string folder_;
    std::ostream& out_;
    std::list<Worker> workers_; // a list: the handlers hold references to its elements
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
    WorkerPool(sweep, options, path, out).run();
    std::ostringstream unexpected; // every point has a row by now
    return collectSweep(sweep, path, unexpected);
}

} // namespace pelorin
