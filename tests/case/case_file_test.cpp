// Parsing and checking of case files, on JSON text in memory (no file is opened).
#include "case/CaseFile.h"
#include "support/ExpectFailure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pelorin {
namespace {

using testing::expectFailure;
using testing::FailureText;

BatchCase parse(const char* json, const char* caseFolder = "/cases")
{
    return parseCase(QByteArray(json), QString(caseFolder));
}

TEST(CaseFileTest, ReadsEveryValueOfAFullHybridCase)
{
    const BatchCase c = parse(R"({
      "mode": "hybrid", "chainLength": 4,
      "ptp": {"bandwidthHz": 0.05, "filterOrder": 3},
      "synce": {"bandwidthHz": 2.0, "filterOrder": 1},
      "carrierFrequencyMHz": 25.0,
      "temperature": {"fvsTFile": "fvst.csv",
                      "profile": {"offset": -5, "amplitude": 10, "start": 0, "direction": "Dwell",
                                  "rampRate": 0.5, "dwellTime": 0, "duration": 600, "step": 0.05}},
      "clockWander": {"gateTime": 0.05, "trendFile": "/data/trend.csv"},
      "dailyDrift": {"ppbPerDay": -1.5},
      "duration": 99,
      "simulateComponents": true,
      "saveBase": "out/run"
    })");
    EXPECT_TRUE(c.hybrid);
    EXPECT_EQ(c.chainLength, 4);
    EXPECT_EQ(c.ptp.bandwidthHz, 0.05);
    EXPECT_EQ(c.ptp.filterOrder, 3);
    EXPECT_EQ(c.synce.bandwidthHz, 2.0);
    EXPECT_EQ(c.synce.filterOrder, 1); // admitted: the run corrects it to 2 with its warning
    EXPECT_EQ(c.carrierFrequencyMHz, 25.0);
    ASSERT_TRUE(c.temperature && c.temperature->profile);
    EXPECT_EQ(c.temperature->fvsTFile, "/cases/fvst.csv");
    EXPECT_FALSE(c.temperature->profileFile);
    const CaseProfile& p = *c.temperature->profile;
    EXPECT_EQ(p.offsetC, -5);
    EXPECT_EQ(p.amplitudeC, 10);
    EXPECT_EQ(p.startC, 0);
    EXPECT_EQ(p.direction, "Dwell");
    EXPECT_EQ(p.rampRateCPerS, 0.5);
    EXPECT_EQ(p.dwellTimeS, 0);
    EXPECT_EQ(p.durationS, 600);
    EXPECT_EQ(p.stepS, 0.05);
    ASSERT_TRUE(c.clockWander);
    EXPECT_EQ(c.clockWander->gateTimeS, 0.05);
    EXPECT_EQ(c.clockWander->trendFile, "/data/trend.csv"); // absolute names stay as they are
    EXPECT_TRUE(c.dailyDrift);
    EXPECT_EQ(c.dailyDriftPpbPerDay, -1.5);
    EXPECT_FALSE(c.durationS); // read only with temperature off
    EXPECT_TRUE(c.simulateComponents);
    EXPECT_EQ(c.saveBase, "out/run"); // kept as typed: relative to the current folder
}

TEST(CaseFileTest, AnEmptyCaseIsAFreshWindow)
{
    const BatchCase c = parse("{}");
    EXPECT_FALSE(c.hybrid);
    EXPECT_FALSE(c.ptp.bandwidthHz || c.ptp.filterOrder || c.carrierFrequencyMHz || c.durationS || c.saveBase);
    EXPECT_FALSE(c.temperature || c.clockWander || c.dailyDrift);
    EXPECT_FALSE(c.simulateComponents);

    const BatchCase drift = parse(R"({"dailyDrift": {}, "temperature": {"profile": {}}})");
    EXPECT_TRUE(drift.dailyDrift);
    EXPECT_FALSE(drift.dailyDriftPpbPerDay); // the run then says it is not defined
    ASSERT_TRUE(drift.temperature && drift.temperature->profile);
    EXPECT_EQ(drift.temperature->profile->direction, "Up"); // the dialog's initial choice
    EXPECT_FALSE(drift.temperature->profile->stepS);
}

TEST(CaseFileTest, KeysThatAreNotReadAreNotChecked)
{
    // PTP only: the SyncE loop and the chain length belong to hybrid mode.
    const BatchCase ptp = parse(R"({"mode": "ptp", "chainLength": 0, "synce": {"bandwidthHz": -1}})");
    EXPECT_FALSE(ptp.chainLength);
    EXPECT_FALSE(ptp.synce.bandwidthHz);
    // With temperature on, the duration comes from the profile.
    const BatchCase temperature = parse(R"({"temperature": {}, "duration": -3})");
    EXPECT_FALSE(temperature.durationS);
}

TEST(CaseFileTest, RelativeInputNamesAreTakenFromTheCaseFolder)
{
    const BatchCase c = parse(R"({"temperature": {"fvsTFile": "../inputs/./fvst.csv", "profileFile": "p.csv"}})",
                              "/work/cases");
    EXPECT_EQ(c.temperature->fvsTFile, "/work/inputs/fvst.csv");
    EXPECT_EQ(c.temperature->profileFile, "/work/cases/p.csv");
    // Found by fuzzing: Qt leaves a name that starts with ":" alone, as a resource path.
    const BatchCase colon = parse(R"({"clockWander": {"trendFile": ":trend.csv"}})", "/work/cases");
    EXPECT_EQ(colon.clockWander->trendFile, "/work/cases/:trend.csv");
}

struct RefusedCase {
    const char* json;
    const char* message;
};

class CaseFileRefusalTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CaseFileRefusalTest, NamesTheKeyAndWhatItMustBe)
{
    expectFailure<CaseError>(GetParam().message, [] { parse(GetParam().json); }, FailureText::IsExactly);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaseFileRefusalTest,
    ::testing::Values(
        // Not a case at all.
        RefusedCase{"", "the case file is not valid JSON: illegal value at line 1, column 1 (byte 0)"},
        RefusedCase{R"({"mode": "ptp",})", "the case file is not valid JSON: object is missing after a comma at line 1, column 17 (byte 16)"},
        // Where an editor shows it: lines from 1, one column per character however many bytes.
        RefusedCase{"{\n  \"mode\": \"ptp\",\n  \"duration\": 60,\n}\n",
                    "the case file is not valid JSON: object is missing after a comma at line 4, column 2 (byte 38)"},
        RefusedCase{"{\"saveBase\": \"r\u00e9sultats/r\"\n\"mode\": \"ptp\"}",
                    "the case file is not valid JSON: unterminated object at line 2, column 2 (byte 29)"},
        RefusedCase{"{\"saveBase\": \"\xC3\xA9t\xC3\xA9\" \"mode\"}",
                    "the case file is not valid JSON: unterminated object at line 1, column 21 (byte 22)"},
        RefusedCase{"[1, 2]", "the case file must hold one JSON object"},
        RefusedCase{"\"ptp\"", "the case file is not valid JSON: illegal value at line 1, column 2 (byte 1)"},
        // Words.
        RefusedCase{R"({"mode": "PTP"})", R"(mode must be "ptp" or "hybrid")"},
        RefusedCase{R"({"mode": 1})", R"(mode must be "ptp" or "hybrid")"},
        RefusedCase{R"({"temperature": {"profile": {"direction": "up"}}})",
                    R"(temperature.profile.direction must be "Up", "Down" or "Dwell")"},
        // Positive numbers.
        RefusedCase{R"({"ptp": {"bandwidthHz": -0.1}})", "ptp.bandwidthHz must be a positive number"},
        RefusedCase{R"({"ptp": {"bandwidthHz": 0}})", "ptp.bandwidthHz must be a positive number"},
        RefusedCase{R"({"mode": "hybrid", "synce": {"bandwidthHz": "1"}})",
                    "synce.bandwidthHz must be a positive number"},
        RefusedCase{R"({"carrierFrequencyMHz": null})", "carrierFrequencyMHz must be a positive number"},
        RefusedCase{R"({"carrierFrequencyMHz": 1e999})", "the case file is not valid JSON: illegal number at line 1, column 30 (byte 29)"},
        RefusedCase{R"({"clockWander": {"gateTime": 0}})", "clockWander.gateTime must be a positive number"},
        RefusedCase{R"({"duration": -3600})", "duration must be a positive number"},
        RefusedCase{R"({"temperature": {"profile": {"rampRate": 0}}})",
                    "temperature.profile.rampRate must be a positive number"},
        RefusedCase{R"({"temperature": {"profile": {"duration": [600]}}})",
                    "temperature.profile.duration must be a positive number"},
        RefusedCase{R"({"temperature": {"profile": {"step": -0.1}}})",
                    "temperature.profile.step must be a positive number"},
        // Numbers of 0 or more, and any number.
        RefusedCase{R"({"temperature": {"profile": {"dwellTime": -1}}})",
                    "temperature.profile.dwellTime must be a number of 0 or more"},
        RefusedCase{R"({"temperature": {"profile": {"offset": "25"}}})",
                    "temperature.profile.offset must be a number"},
        RefusedCase{R"({"dailyDrift": {"ppbPerDay": true}})", "dailyDrift.ppbPerDay must be a number"},
        // Whole numbers of 1 or more.
        RefusedCase{R"({"ptp": {"filterOrder": 0}})", "ptp.filterOrder must be a whole number from 1 to 2147483647"},
        RefusedCase{R"({"ptp": {"filterOrder": 2.5}})",
                    "ptp.filterOrder must be a whole number from 1 to 2147483647"},
        RefusedCase{R"({"mode": "hybrid", "chainLength": 3e9})",
                    "chainLength must be a whole number from 1 to 2147483647"},
        RefusedCase{R"({"mode": "hybrid", "synce": {"filterOrder": "2"}})",
                    "synce.filterOrder must be a whole number from 1 to 2147483647"},
        // Other types.
        RefusedCase{R"({"simulateComponents": "yes"})", "simulateComponents must be true or false"},
        RefusedCase{R"({"saveBase": 5})", "saveBase must be a text"},
        RefusedCase{R"({"temperature": {"fvsTFile": ""}})", "temperature.fvsTFile must be a file name"},
        // Found by fuzzing: a NUL would cut the name short and open another file.
        RefusedCase{R"({"temperature": {"fvsTFile": "fvst.csv\u0000.txt"}})",
                    "temperature.fvsTFile must be a file name"},
        RefusedCase{R"({"clockWander": {"trendFile": 3}})", "clockWander.trendFile must be a text"},
        RefusedCase{R"({"temperature": true})", "temperature must be an object"},
        RefusedCase{R"({"ptp": 0.1})", "ptp must be an object"},
        // Keys: a misspelling must not switch a contributor off, and a profile has one source.
        RefusedCase{R"({"dailydrift": {"ppbPerDay": 1}})", R"(unknown key "dailydrift")"},
        RefusedCase{R"({"ptp": {"bandwidth": 1}})", R"(unknown key "ptp.bandwidth")"},
        RefusedCase{R"({"temperature": {"profile": {}, "profileFile": "p.csv"}})",
                    "temperature.profile and temperature.profileFile cannot both be given"},
        // A key given twice: the reader alone would keep the last one without a word.
        RefusedCase{R"({"mode": "ptp", "duration": 60, "mode": "hybrid"})", R"(key "mode" is given twice)"},
        RefusedCase{R"({"temperature": {"profile": {"step": 0.1, "offset": 25, "step": 1}}})",
                    R"(key "temperature.profile.step" is given twice)"},
        RefusedCase{R"({"ptp": {"bandwidthHz": 0.1}, "ptp": {"bandwidthHz": 0.1}})", R"(key "ptp" is given twice)"},
        RefusedCase{R"({"dailyDrift": {"ppbPerDay": 1, "ppbPerDay": 2}})",
                    R"(key "dailyDrift.ppbPerDay" is given twice)"}));

class CaseFileReadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QTemporaryDir dir_;
};

TEST_F(CaseFileReadTest, ReadsTheFileAndResolvesAgainstItsFolder)
{
    QDir(dir_.path()).mkpath("cases");
    const QString path = dir_.filePath("cases/case.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"clockWander": {"trendFile": "trend.csv"}})");
    file.close();
    const BatchCase c = readCaseFile(path);
    EXPECT_EQ(c.clockWander->trendFile, dir_.filePath("cases/trend.csv").toStdString());
}

TEST_F(CaseFileReadTest, RefusesWhatCannotBeACaseFile)
{
    const QString tooLarge = dir_.filePath("large.json");
    QFile file(tooLarge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray((1 << 20) + 1, ' '));
    file.close();

    for (const QString& path : {dir_.filePath("absent.json"), dir_.path(), tooLarge}) {
        SCOPED_TRACE(path.toStdString());
        expectFailure<CaseError>(path.toStdString(), [&] { readCaseFile(path); });
    }
}

} // namespace
} // namespace pelorin
