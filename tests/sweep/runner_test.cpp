// The sweep runner when a worker process does not run its points as it should: it
// cannot start, ends without a row, is killed, leaves early or breaks the exchange.
// The point it held is reported failed, saying how, and the other points and the
// summary go on. Fake workers (shell scripts) stand in for pelorin-batch; those that
// run their points copy rows prepared by the test.
#include "sweep/PointFolder.h"
#include "sweep/Runner.h"
#include "sweep/Setting.h"
#include "sweep/Worker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <signal.h>
#include <sstream>
#include <stdexcept>

using namespace pelorin;

namespace {

const char* const kSweep = R"({"carrierFrequencyMHz": 10, "dailyDrift": {"ppbPerDay": 5}, "duration": 600,
    "sweep": {"dailyDrift.ppbPerDay": [1, 2]}})";
const char* const kThreePoints = R"({"carrierFrequencyMHz": 10, "dailyDrift": {"ppbPerDay": 5}, "duration": 600,
    "sweep": {"dailyDrift.ppbPerDay": [1, 2, 3]}})";

std::vector<std::string> summaryLines(const std::string& fileName)
{
    QFile file(QString::fromStdString(fileName));
    std::vector<std::string> lines;
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines.push_back(line.toStdString());
    return lines;
}

// Runs the sweep with `program` in place of pelorin-batch for its points.
std::vector<std::string> runWith(const QTemporaryDir& dir, const std::string& program, SweepCounts& counts,
                                 const char* sweepCase = kSweep, unsigned jobs = 2)
{
    const SweepSetting sweep = readSweepSetting(sweepCase, dir.path(), dir.filePath("s").toStdString());
    SweepRunOptions options;
    options.jobs = jobs;
    options.program = program;
    std::ostringstream messages;
    counts = runSweep(sweep, options, messages);
    return summaryLines(sweep.path("SweepSummary.csv"));
}

void writeScript(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// A sweep of fake workers in a scratch folder. Each point's row is prepared under
// "rows", and a worker "runs" a point by copying its row (and curves) into place.
class FakeWorkerSweep : public ::testing::Test {
protected:
    // `body` runs once per point with $point, $row and $n (the count of points this
    // worker has taken) set; $rows and $dir name the folders.
    std::string worker(const char* name, const QByteArray& body)
    {
        const QString path = dir_.filePath(name);
        writeScript(path, "#!/bin/sh\ndir='" + dir_.path().toUtf8() + "'\nrows=\"$dir/rows\"\nn=0\n"
                              "while IFS=\"$(printf '\\t')\" read -r point row; do\n n=$((n + 1))\n"
                              + body + "\ndone\n");
        return path.toStdString();
    }

    // The row a point's run would write, for a worker to copy.
    void prepareRow(std::size_t point, PointStatus status, const std::string& message = {})
    {
        QDir(dir_.path()).mkpath("rows");
        PointResult result;
        result.parameterValues = sweep_.plan.valueTexts(point);
        result.folder = pointFolderName(sweep_.plan, point);
        result.status = status;
        result.message = message;
        if (status == PointStatus::Done)
            result.summary = PointSummary{};
        writePointRow(pointFiles(dir_.filePath("rows").toStdString(), sweep_.plan, point).rowFile, sweep_.columns,
                      result);
    }

    void prepareDoneRows()
    {
        for (std::size_t point = 0; point < sweep_.plan.pointCount(); ++point)
            prepareRow(point, PointStatus::Done);
    }

    std::vector<std::string> run(const std::string& program, unsigned jobs)
    {
        options_.jobs = jobs;
        options_.program = program;
        std::ostringstream messages;
        counts_ = runSweep(sweep_, options_, messages);
        return summaryLines(sweep_.path("SweepSummary.csv"));
    }

    void useSweep(const char* sweepCase)
    {
        sweep_ = readSweepSetting(sweepCase, dir_.path(), dir_.filePath("s").toStdString());
    }

    QTemporaryDir dir_;
    SweepSetting sweep_ = readSweepSetting(kThreePoints, dir_.path(), dir_.filePath("s").toStdString());
    SweepRunOptions options_;
    SweepCounts counts_;
};

// The line that copies a point's prepared row into place.
const QByteArray kCopyRow = R"sh( cp "$rows/$(basename "$row" .csv)"*.csv "$(dirname "$row")/")sh";

} // namespace

TEST(SweepRunner, PointsWhoseProcessesEndWithoutARowAreReportedFailed)
{
    QTemporaryDir dir;
    writeScript(dir.filePath("killed.sh"), "#!/bin/sh\nkill -9 $$\n");
    writeScript(dir.filePath("silent.sh"), "#!/bin/sh\necho 'went wrong' >&2\nexit 7\n");
    const struct {
        std::string program;
        std::string message;
    } cases[] = {
        {dir.filePath("missing-program").toStdString(), "the point's process could not start: "},
        {dir.filePath("killed.sh").toStdString(), "the point's process ended abnormally (killed or crashed)"},
        {dir.filePath("silent.sh").toStdString(), "the point's process ended with exit status 7 and wrote no summary row"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        SweepCounts counts;
        const std::vector<std::string> lines = runWith(dir, c.program, counts);
        EXPECT_EQ(counts.failed, 2u);
        EXPECT_FALSE(counts.allDone());
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1].rfind("1,1_dailyDrift.ppbPerDay=1,failed," + c.message, 0), 0u) << lines[1];
        EXPECT_EQ(lines[2].rfind("2,2_dailyDrift.ppbPerDay=2,failed," + c.message, 0), 0u) << lines[2];
    }
}

// A worker that ends in the middle of a point takes only that point with it; a fresh
// worker goes on with the rest. This one reports its first point (without writing its
// row) and is killed at its second.
TEST(SweepRunner, AWorkerThatDiesIsReplacedForThePointsLeft)
{
    QTemporaryDir dir;
    writeScript(dir.filePath("worker.sh"),
                "#!/bin/sh\nread point\necho 'message Warning!: first'\necho 'ended 0'\nread point\nkill -9 $$\n");
    SweepCounts counts;
    const std::vector<std::string> lines = runWith(dir, dir.filePath("worker.sh").toStdString(), counts, kThreePoints, 1);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].rfind("1,1_dailyDrift.ppbPerDay=1,failed,Warning!: first,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("2,2_dailyDrift.ppbPerDay=2,failed,the point's process ended abnormally (killed or crashed),", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("3,3_dailyDrift.ppbPerDay=3,failed,Warning!: first,", 0), 0u) << lines[3];
}

// The progress says what the summary will: a point counts by what its row says,
// whatever exit status its worker reported.
TEST_F(FakeWorkerSweep, ProgressCountsAPointByItsRowNotItsReportedStatus)
{
    prepareRow(0, PointStatus::Failed, "Run Error!: prepared");
    prepareRow(1, PointStatus::Refused, "Warning!: prepared");
    prepareRow(2, PointStatus::Done);
    SweepTally last;
    options_.progress.show = [&last](const SweepTally& tally, std::size_t, std::optional<double>) { last = tally; };
    // The first two points report 0 (done), the third 1 (failed).
    const std::vector<std::string> lines = run(
        worker("worker.sh", kCopyRow + "\n if [ $n = 3 ]; then echo 'ended 1'; else echo 'ended 0'; fi"), 1);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].rfind("1,1_dailyDrift.ppbPerDay=1,failed,Run Error!: prepared,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("2,2_dailyDrift.ppbPerDay=2,refused,Warning!: prepared,", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("3,3_dailyDrift.ppbPerDay=3,done,,", 0), 0u) << lines[3];
    EXPECT_EQ(last.finished, 3u);
    EXPECT_EQ(last.failed, 1u);
    EXPECT_EQ(last.refused, 1u);
    EXPECT_EQ(counts_.failed, 1u);
    EXPECT_EQ(counts_.refused, 1u);
}

// An "ended" line without a plain exit status ends the point as failed, even over the
// row it wrote; the worker goes on with the next point.
TEST_F(FakeWorkerSweep, AMalformedEndLineFailsItsPoint)
{
    prepareDoneRows();
    const std::vector<std::string> lines = run(
        worker("worker.sh", kCopyRow + "\n echo 'message Warning!: said'\n"
                                       " if [ $n = 2 ]; then echo 'ended 0 and more'; else echo 'ended 0'; fi"),
        1);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].rfind("1,1_dailyDrift.ppbPerDay=1,done,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("2,2_dailyDrift.ppbPerDay=2,failed,\"Warning!: said | the point's worker reported its end in a line of no known "
                             "form: \"\"ended 0 and more\"\"\",",
                             0),
              0u)
        << lines[2];
    EXPECT_EQ(lines[3].rfind("3,3_dailyDrift.ppbPerDay=3,done,", 0), 0u) << lines[3];
    EXPECT_EQ(counts_.done, 2u);
    EXPECT_EQ(counts_.failed, 1u);
}

// A worker that leaves after each point (its input closed before it says so) never
// receives the point handed to it next: that point goes to a fresh worker and runs.
TEST_F(FakeWorkerSweep, APointHandedToAWorkerOnItsWayOutGoesToTheNextWorker)
{
    prepareDoneRows();
    const std::string program = worker("one-point.sh", kCopyRow + "\n exec 0<&-\n echo 'ended 0'\n exit 0");
    for (unsigned jobs : {1u, 2u}) {
        SCOPED_TRACE(jobs);
        const std::vector<std::string> lines = run(program, jobs);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(counts_.done, 3u) << lines[1] << '\n' << lines[2] << '\n' << lines[3];
    }
}

std::vector<std::string> qtWarnings;

void keepQtWarnings(QtMsgType, const QMessageLogContext&, const QString& message)
{
    qtWarnings.push_back(message.toStdString());
}

// A failure inside the runner's event loop (here the progress display's) ends the
// sweep at once: it is kept from the event loop (Qt warns of an exception thrown
// through it), the busy worker is killed, not waited for, and the failure thrown.
TEST_F(FakeWorkerSweep, AFailureWhileTheSweepRunsKillsTheWorkersAndIsThrown)
{
    prepareDoneRows();
    // One worker hangs in its point; the other ends its point once the first is known
    // to be hanging.
    const std::string program = worker("worker.sh", R"sh( if mkdir "$dir/hang" 2>/dev/null; then
   echo $$ > "$dir/hanging.pid.tmp"; mv "$dir/hanging.pid.tmp" "$dir/hanging.pid"; exec sleep 120
 fi
 while [ ! -f "$dir/hanging.pid" ]; do sleep 0.02; done
)sh" + kCopyRow + "\n echo 'ended 0'");
    options_.progress.show = [](const SweepTally& tally, std::size_t, std::optional<double>) {
        if (tally.finished > 0)
            throw std::runtime_error("the progress display broke");
    };
    qtWarnings.clear();
    const QtMessageHandler earlier = qInstallMessageHandler(keepQtWarnings);
    try {
        run(program, 2);
        ADD_FAILURE() << "the failure was not thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the progress display broke");
    }
    qInstallMessageHandler(earlier);
    for (const std::string& warning : qtWarnings)
        EXPECT_EQ(warning.find("exception"), std::string::npos) << warning;
    QFile pidFile(dir_.filePath("hanging.pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t hanging = pidFile.readAll().trimmed().toInt();
    ASSERT_GT(hanging, 0);
    EXPECT_EQ(::kill(hanging, 0), -1) << "the hanging worker still runs";
    EXPECT_EQ(errno, ESRCH);
}

// A cancel request stops the sweep: its workers are killed, the point that ended
// keeps its row and the others are cancelled.
TEST_F(FakeWorkerSweep, ACancelledSweepKillsItsWorkersAndCancelsThePointsLeft)
{
    prepareDoneRows();
    // One worker hangs in its point; the other ends its first point once the first
    // worker is known to be hanging, and hangs in its second.
    const std::string program = worker("worker.sh", R"sh( if mkdir "$dir/hang" 2>/dev/null; then
   echo $$ > "$dir/hanging.pid.tmp"; mv "$dir/hanging.pid.tmp" "$dir/hanging.pid"; exec sleep 120
 fi
 if [ $n -gt 1 ]; then exec sleep 120; fi
 while [ ! -f "$dir/hanging.pid" ]; do sleep 0.02; done
)sh" + kCopyRow + "\n echo 'ended 0'");
    bool cancel = false;
    options_.progress.show = [&cancel](const SweepTally& tally, std::size_t, std::optional<double>) {
        cancel = tally.finished > 0;
    };
    options_.cancelRequested = [&cancel] { return cancel; };
    const std::vector<std::string> lines = run(program, 2);
    ASSERT_EQ(lines.size(), 4u);
    std::vector<std::string> statuses;
    for (std::size_t k = 1; k < lines.size(); ++k)
    {
        const std::size_t status = lines[k].find(',', 2) + 1; // after the point's value and folder
        statuses.push_back(lines[k].substr(status, lines[k].find(',', status) - status));
    }
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::vector<std::string>{"cancelled", "cancelled", "done"}));
    for (std::size_t k = 1; k < lines.size(); ++k) {
        if (lines[k].find(",cancelled,") != std::string::npos) {
            EXPECT_NE(lines[k].find(",cancelled,cancelled before it ended,"), std::string::npos) << lines[k];
        }
    }
    EXPECT_EQ(counts_.done, 1u);
    EXPECT_EQ(counts_.cancelled, 2u);
    EXPECT_FALSE(counts_.allDone());

    QFile pidFile(dir_.filePath("hanging.pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(::kill(pidFile.readAll().trimmed().toInt(), 0), -1) << "the hanging worker still runs";
}

TEST_F(FakeWorkerSweep, ASweepCancelledBeforeItBeginsStartsNoWorker)
{
    options_.cancelRequested = [] { return true; };
    const std::vector<std::string> lines = run(dir_.filePath("no-such-worker").toStdString(), 2);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].rfind("1,1_dailyDrift.ppbPerDay=1,cancelled,cancelled before it started,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[3].rfind("3,3_dailyDrift.ppbPerDay=3,cancelled,cancelled before it started,", 0), 0u) << lines[3];
    EXPECT_EQ(counts_.cancelled, 3u);
}

TEST(SweepWorker, ReportsAreReadLineByLine)
{
    WorkerReport report;
    readWorkerLine("message Warning!: Chain length is not defined! Setting to 1!", report);
    readWorkerLine("stray text", report);
    EXPECT_FALSE(report.endedWith);
    readWorkerLine("ended 3", report);
    EXPECT_EQ(report.endedWith, 3);
    EXPECT_EQ(report.messages,
              (std::vector<std::string>{"Warning!: Chain length is not defined! Setting to 1!", "stray text"}));
    EXPECT_EQ(workerAssignment("/tmp/p/point-0001.json", "/tmp/p/point-0001Row.csv"),
              "/tmp/p/point-0001.json\t/tmp/p/point-0001Row.csv\n");
}

TEST(SweepWorker, AnEndLineMustGiveAPlainExitStatus)
{
    const struct {
        const char* line;
        std::optional<int> status;
    } cases[] = {
        {"ended 0", 0},       {"ended 4", 4},         {"ended 255", 255},  {"ended xyz", std::nullopt},
        {"ended", std::nullopt}, {"ended ", std::nullopt}, {"ended -1", std::nullopt}, {"ended 1 2", std::nullopt},
        {"ended 0x1", std::nullopt}, {"ended  0", std::nullopt}, {"ended 256", std::nullopt},
        {"ended 99999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        WorkerReport report;
        readWorkerLine(c.line, report);
        EXPECT_TRUE(report.ended());
        EXPECT_EQ(report.endedWith, c.status);
        EXPECT_EQ(report.badEnd.has_value(), !c.status.has_value());
        EXPECT_TRUE(report.messages.empty());
    }
    WorkerReport report;
    readWorkerLine("endedness is a message", report);
    EXPECT_FALSE(report.ended());
}
