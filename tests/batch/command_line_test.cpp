// The command line of pelorin-batch and its progress line.
#include "batch/CommandLine.h"
#include "batch/ProgressBar.h"
#include "batch/SweepProgress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace pelorin {
namespace {

// All that a progress bar writes to its stream, from its making to its end, while
// `use` drives it.
template <typename Use>
std::string writtenByProgressBar(Use use)
{
    char buffer[512] = {};
    std::FILE* out = fmemopen(buffer, sizeof buffer - 1, "w");
    if (out == nullptr) {
        ADD_FAILURE() << "no stream in memory";
        return std::string();
    }
    {
        ProgressBar bar(out);
        use(bar);
    }
    std::fclose(out);
    return std::string(buffer);
}

TEST(CommandLineTest, TakesTheCaseAndAnOptionalSaveBaseInAnyOrder)
{
    const BatchArguments plain = parseBatchArguments({"case.json"});
    EXPECT_EQ(plain.casePath, "case.json");
    EXPECT_FALSE(plain.saveBase);
    EXPECT_FALSE(plain.help);

    const BatchArguments before = parseBatchArguments({"--out", "results/a", "case.json"});
    EXPECT_EQ(before.casePath, "case.json");
    EXPECT_EQ(before.saveBase, "results/a");
    EXPECT_EQ(parseBatchArguments({"case.json", "--out", "-"}).saveBase, "-"); // the value is taken as is
    EXPECT_EQ(parseBatchArguments({"-"}).casePath, "-");
    EXPECT_TRUE(parseBatchArguments({"--help"}).help);
    EXPECT_TRUE(parseBatchArguments({"x.json", "-h"}).help);
    EXPECT_TRUE(parseBatchArguments({"--version"}).version);
    EXPECT_TRUE(parseBatchArguments({"x.json", "--version"}).version);
    EXPECT_FALSE(plain.version);
}

TEST(CommandLineTest, RefusesWhatItCannotRun)
{
    const std::vector<std::vector<std::string>> refused = {
        {},
        {"a.json", "b.json"},
        {"case.json", "--out"},
        {"case.json", "--out", "a", "--out", "b"},
        {"--verbose", "case.json"},
        {"case.json", "--out=x"},
        {"-V"},
        {"--version=2"},
        {"sweep.json", "-j"},
        {"sweep.json", "-j", "0"},
        {"sweep.json", "-j", "1.5"},
        {"sweep.json", "-jx"},
        {"sweep.json", "-j", "2", "-j3"},
        {"sweep.json", "--emit-points"},
        {"sweep.json", "--emit-points", "d", "--collect", "d"},
        {"case.json", "--summary-row", "r.csv", "--emit-points", "d"},
        {"--collect", "d"},
    };
    for (const auto& arguments : refused)
        EXPECT_THROW(parseBatchArguments(arguments), UsageError) << ::testing::PrintToString(arguments);
}

TEST(CommandLineTest, TakesTheSweepOptions)
{
    const BatchArguments run = parseBatchArguments({"sweep.json", "-j", "3", "--summary-only"});
    EXPECT_EQ(run.jobs, 3u);
    EXPECT_TRUE(run.summaryOnly);
    EXPECT_FALSE(run.emitPoints || run.collectFolder || run.summaryRow);
    EXPECT_EQ(parseBatchArguments({"-j8", "sweep.json"}).jobs, 8u);
    EXPECT_EQ(parseBatchArguments({"--jobs", "2", "sweep.json"}).jobs, 2u);
    EXPECT_FALSE(parseBatchArguments({"sweep.json"}).jobs);
    EXPECT_EQ(parseBatchArguments({"sweep.json", "--emit-points", "points"}).emitPoints, "points");
    const BatchArguments collect = parseBatchArguments({"--collect", "points", "sweep.json"});
    EXPECT_EQ(collect.collectFolder, "points");
    EXPECT_EQ(collect.casePath, "sweep.json");
    EXPECT_EQ(parseBatchArguments({"p.json", "--summary-row", "pRow.csv"}).summaryRow, "pRow.csv");
}

TEST(SweepProgressTest, CountsPointsFailuresAndTheTimeLeft)
{
    EXPECT_EQ(sweepProgressLine({0, 0, 0}, 20, std::nullopt, 10), "Sweep [----------] 0/20 points, estimating time left");
    EXPECT_EQ(sweepProgressLine({7, 0, 1}, 20, 65.4, 10), "Sweep [###-------] 7/20 points, 1 failed, about 1 min 5 s left");
    EXPECT_EQ(sweepProgressLine({9, 2, 1}, 20, 3600, 10), "Sweep [####------] 9/20 points, 2 refused, 1 failed, about 1 h 0 min left");
    EXPECT_EQ(sweepProgressLine({20, 0, 0}, 20, 0.0, 10), "Sweep [##########] 20/20 points");
    EXPECT_EQ(sweepProgressLine({3, 0, 0}, 40, 8.0, 10, kMonteCarloWords), "Monte Carlo [----------] 3/40 runs, about 8 s left");
    EXPECT_EQ(durationText(12.4), "12 s");
    EXPECT_EQ(durationText(7384), "2 h 3 min");
}

TEST(ProgressBarTest, FillsInProportionAndClampsItsValue)
{
    EXPECT_EQ(progressBarLine(0, 10), "Simulating... [----------]   0%");
    EXPECT_EQ(progressBarLine(59, 10), "Simulating... [#####-----]  59%");
    EXPECT_EQ(progressBarLine(100, 10), "Simulating... [##########] 100%");
    EXPECT_EQ(progressBarLine(250, 10), progressBarLine(100, 10));
    EXPECT_EQ(progressBarLine(-5, 10), progressBarLine(0, 10));
}

TEST(ProgressBarTest, RedrawsOneLineAndEndsItOnce)
{
    const std::string written = writtenByProgressBar([](ProgressBar& bar) {
        bar.show(1);
        bar.show(59);
        bar.finish(); // a run that stopped part-way
        bar.finish();
    });
    EXPECT_EQ(written, "\r" + progressBarLine(1) + "\r" + progressBarLine(59) + "\n");
}

TEST(ProgressBarTest, HundredEndsTheLine)
{
    // Nothing more when the bar goes.
    EXPECT_EQ(writtenByProgressBar([](ProgressBar& bar) { bar.show(100); }), "\r" + progressBarLine(100) + "\n");
}

} // namespace
} // namespace pelorin
