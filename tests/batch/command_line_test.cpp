// The command line of pelorin-batch and its progress line.
#include "batch/CommandLine.h"
#include "batch/ProgressBar.h"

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
    };
    for (const auto& arguments : refused)
        EXPECT_THROW(parseBatchArguments(arguments), UsageError) << ::testing::PrintToString(arguments);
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
