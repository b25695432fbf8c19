// The command line of pelorin-batch and its progress line.
#include "batch/CommandLine.h"
#include "batch/ProgressBar.h"

#include <gtest/gtest.h>

namespace pelorin {
namespace {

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
    char buffer[512] = {};
    std::FILE* out = fmemopen(buffer, sizeof buffer - 1, "w");
    ASSERT_NE(out, nullptr);
    {
        ProgressBar bar(out);
        bar.show(1);
        bar.show(59);
        bar.finish(); // a run that stopped part-way
        bar.finish();
    }
    std::fclose(out);
    EXPECT_EQ(std::string(buffer), "\r" + progressBarLine(1) + "\r" + progressBarLine(59) + "\n");
}

TEST(ProgressBarTest, HundredEndsTheLine)
{
    char buffer[512] = {};
    std::FILE* out = fmemopen(buffer, sizeof buffer - 1, "w");
    ASSERT_NE(out, nullptr);
    {
        ProgressBar bar(out);
        bar.show(100);
    } // nothing more when it goes
    std::fclose(out);
    EXPECT_EQ(std::string(buffer), "\r" + progressBarLine(100) + "\n");
}

} // namespace
} // namespace pelorin
