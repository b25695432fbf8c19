// The sweep runner when a point's process does not end as a point should: it cannot
// start, ends without its row, or is killed. The point is reported failed, saying
// how, and the other points and the summary go on.
#include "batch/SweepRunner.h"
#include "batch/SweepSetting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sstream>

using namespace pelorin;

namespace {

const char* const kSweep = R"({"carrierFrequencyMHz": 10, "dailyDrift": {"ppbPerDay": 5}, "duration": 600,
    "sweep": {"dailyDrift.ppbPerDay": [1, 2]}})";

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
std::vector<std::string> runWith(const QTemporaryDir& dir, const std::string& program, SweepCounts& counts)
{
    const SweepSetting sweep = readSweepSetting(kSweep, dir.path(), dir.filePath("s").toStdString());
    SweepRunOptions options;
    options.jobs = 2;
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
        EXPECT_EQ(lines[1].rfind("1,failed," + c.message, 0), 0u) << lines[1];
        EXPECT_EQ(lines[2].rfind("2,failed," + c.message, 0), 0u) << lines[2];
    }
}
