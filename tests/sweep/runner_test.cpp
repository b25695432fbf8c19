// The sweep runner when a worker process does not run its points as it should: it
// cannot start, ends without a row, or is killed. The point it held is reported
// failed, saying how, and the other points and the summary go on.
#include "sweep/Runner.h"
#include "sweep/Setting.h"
#include "sweep/Worker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sstream>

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
