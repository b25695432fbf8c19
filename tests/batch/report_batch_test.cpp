// pelorin-batch with "report": true or --report, as a user runs it: the PDF beside the
// run's other files, its text as a reader finds it, its pages only where the run has
// them, and the refusals.
#include "BatchTestSupport.h"
#include "support/ReportChecks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace pelorin::batchtest {
namespace {

// Ten minutes of temperature and daily drift in a hybrid chain of 10: %1 holds the
// parts a test adds, %2 the save base.
const char* const kCase = R"({
  "mode": "hybrid",
  "chainLength": 10,
  "ptp": {"bandwidthHz": 0.05, "filterOrder": 2},
  "carrierFrequencyMHz": 10.0,
  "temperature": {"fvsTFile": "fvst.csv",
                  "profile": {"offset": 25, "amplitude": 5, "start": 25, "direction": "Up",
                              "rampRate": 0.05, "dwellTime": 100, "duration": 600, "step": 0.1}},
  "dailyDrift": {"ppbPerDay": 5.0},
  %1
  "saveBase": "%2"
})";

class ReportBatchTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        writeText(path("fvst.csv"), fvsTText());
    }

    BatchRun run(const QString& parts, const QStringList& extra = {}, const QString& saveBase = "results/run")
    {
        return runCaseText(QString(kCase).arg(parts, saveBase), extra);
    }

    std::string report(const QString& base = "results/runHybridLockStateSim") const
    {
        return path(base + "Report.pdf").toStdString();
    }
};

TEST_F(ReportBatchTest, TheReportHoldsTheSetupVerdictsAndBudgetOnItsFirstPage)
{
    const BatchRun r = run(R"("masks": ["G.8271.1 network limit", "G.8273.2 Class C"],
                              "budget": {"nodeClass": "C", "otherDynamicNs": 200},
                              "report": true,)");
    ASSERT_EQ(r.exitCode, 0) << r.standardError.toStdString();
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(report())));
    EXPECT_EQ(test::pdfPageCount(report()), 1); // no components, holdover or noise: page 1 only

    const QString text = test::pdfText(report());
    for (const char* expected :
         {"Pelorin run report", "Hybrid (PTP assisted by SyncE)", "10 clocks", "0.05 Hz, order 2", "10 MHz",
          "fvst.csv", "defined: offset 25 degC", "Temperature, Daily drift (5 ppb/day)", "G.8271.1 network limit",
          "G.8273.2 Class C", "dTE_L MTIE", "Node cTE", "class C", "Pelorin " PELORIN_VERSION,
          "Time error", "Frequency error", "MTIE", "TDEV"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    // The input file's SHA-256, first 12 hex digits, as sha256sum gives it.
    QFile fvst(path("fvst.csv"));
    ASSERT_TRUE(fvst.open(QIODevice::ReadOnly));
    const QString digest = QCryptographicHash::hash(fvst.readAll(), QCryptographicHash::Sha256).toHex().left(12);
    EXPECT_TRUE(text.contains("SHA-256 " + digest)) << text.toStdString();
    // The verdict and budget lines as printed on standard output.
    const QString status = r.standardOutput.section("Compliance: ", 1).section('\n', 0, 0);
    ASSERT_FALSE(status.isEmpty()) << r.standardOutput.toStdString();
    EXPECT_TRUE(text.contains("Compliance: " + status)) << status.toStdString();
    const QString budgetLine = r.standardOutput.section('\n', -2, -2);
    ASSERT_TRUE(budgetLine.startsWith("Budget: ")) << r.standardOutput.toStdString();
    EXPECT_TRUE(text.contains(budgetLine)) << budgetLine.toStdString() << "\n" << text.toStdString();
}

TEST_F(ReportBatchTest, LaterPagesComeOnlyForWhatTheRunHas)
{
    const BatchRun r = run(R"("simulateComponents": true,
                              "holdover": {"lossTime": 300},
                              "noise": {"h": {"whiteFM": 1e-22, "randomWalkFM": 1e-30}, "seed": 7},)",
                           {"--report"});
    ASSERT_EQ(r.exitCode, 0) << r.standardError.toStdString();
    const QString text = test::pdfText(report());
    for (const char* expected : {"Components", "Time Error due to Temperature (ns)", "Time Error due to Noise (ns)",
                                 "Holdover", "PTP lost at", "Threshold (ns)", "Oscillator noise", "randomWalkFM",
                                 "One draw of the noise, seed 7"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    EXPECT_GE(test::pdfPageCount(report()), 4);
}

TEST_F(ReportBatchTest, NoReportUnlessAskedAndNoneWithoutFiles)
{
    ASSERT_EQ(run("").exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(report())));
    ASSERT_EQ(run(R"("report": false,)").exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(report())));
    // --summary-only writes no file at all, the report among them.
    ASSERT_EQ(run(R"("report": true,)", {"--summary-only"}).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(report())));
}

TEST_F(ReportBatchTest, AReportKeyOfTheWrongTypeIsRefusedByName)
{
    const BatchRun r = run(R"("report": "yes",)");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.standardError.contains("report")) << r.standardError.toStdString();
    EXPECT_TRUE(filesEndingWith(resultsFolder(), "").isEmpty());
}

TEST_F(ReportBatchTest, AReportThatCannotBeWrittenFailsTheRunAndLeavesNoFile)
{
    // A folder where the report should go: the run's other files are not put in place either.
    ASSERT_TRUE(QDir(resultsFolder()).mkpath("runHybridLockStateSimReport.pdf"));
    const BatchRun r = run(R"("report": true,)");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.standardError.contains("runHybridLockStateSimReport.pdf")) << r.standardError.toStdString();
    EXPECT_EQ(filesEndingWith(resultsFolder(), ".csv"), QStringList());
    EXPECT_EQ(filesEndingWith(resultsFolder(), ".png"), QStringList());
}

TEST_F(ReportBatchTest, ALongSaveBaseWrapsAndNothingOverlaps)
{
    const QString longBase = "results/" + QString("a_long_save_base_").repeated(8);
    const BatchRun r = run(R"("report": true,)", {}, longBase);
    ASSERT_EQ(r.exitCode, 0) << r.standardError.toStdString();
    const QString text = test::pdfText(report(longBase + "HybridLockStateSim"));
    // The name is on the page in full, over more than one line.
    const QString joined = QString(text).remove(QRegularExpression("\\s"));
    EXPECT_TRUE(joined.contains(QString("a_long_save_base_").repeated(8))) << text.toStdString();
    EXPECT_FALSE(text.contains(QString("a_long_save_base_").repeated(8))) << "not wrapped";
}

TEST_F(ReportBatchTest, AMonteCarloCaseReportsItsFirstDrawAndItsQuantileVerdicts)
{
    const QString parts = R"("noise": {"h": {"whiteFM": 1e-22}, "seed": 11},
                             "monteCarlo": {"runs": 3, "confidence": 0.9},
                             "masks": ["G.8273.2 Class C"],)";
    ASSERT_EQ(run(parts, {"-j", "2"}).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(path("results/runMonteCarloReport.pdf"))) << "not asked for";

    const BatchRun r = run(parts, {"-j", "2", "--report"});
    ASSERT_EQ(r.exitCode, 0) << r.standardError.toStdString();
    const std::string file = path("results/runMonteCarloReport.pdf").toStdString();
    EXPECT_TRUE(r.standardOutput.contains("Report: ")) << r.standardOutput.toStdString();
    const QString text = test::pdfText(file);
    for (const char* expected : {"Pelorin Monte Carlo report", "Verdicts of the first draw (seed 11)",
                                 "3 draws of the noise, seeds 11 to 13; 3 done", "Monte Carlo MTIE", "Verdicts at 90 %",
                                 "G.8273.2 Class C: "})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains("PASS at 90 %") || text.contains("FAIL at 90 %")) << text.toStdString();

    // A folder in the report's place: the runs' own files stay, the case fails and says why.
    QFile::remove(QString::fromStdString(file));
    ASSERT_TRUE(QDir(resultsFolder()).mkdir("runMonteCarloReport.pdf"));
    const BatchRun blocked = run(parts, {"-j", "2", "--report"});
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_TRUE(blocked.standardError.contains("the report was not written: FileSystemError"))
        << blocked.standardError.toStdString();
    EXPECT_TRUE(blocked.standardError.contains("runMonteCarloReport.pdf")) << blocked.standardError.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("results/runMonteCarloSummary.csv")));
    EXPECT_EQ(filesEndingWith(resultsFolder(), "TmpCopy.pdf"), QStringList());
}

} // namespace
} // namespace pelorin::batchtest
