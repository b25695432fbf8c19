// Broken inputs through pelorin-batch as a user would hand them over: every refusal of
// the loaders, unusable bytes in a file, numbers out of range, wrong values and types in
// the case file. Each case checks the exact messages and the exit status, and that a
// refused run leaves no result file behind, whole or half-written.
//
// Memory exhaustion is here too: a run the estimate refuses, a profile definition
// beyond any memory, and a real allocation failure inside the runner (run in this
// process under AllocationLimit, so it works under AddressSanitizer as well).
#include "support/AllocationLimit.h"
#include "BatchTestSupport.h"

#include "case/CaseRun.h"
#include "run/MemoryEstimate.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace pelorin::batchtest {
namespace {

// Inputs that load: a 26-point curve, a one-minute profile at 0.1 s, a short trend.
QByteArray goodProfile()
{
    QByteArray text;
    for (int k = 0; k <= 600; ++k)
        text += QByteArray::number(k / 10.0, 'g', 17) + ",25\n";
    return text;
}

// A temperature case: curve and profile files, PTP defaults.
const char* const kTemperatureCase = R"({"carrierFrequencyMHz": 10,
  "temperature": {"fvsTFile": "fvst.csv", "profileFile": "profile.csv"}, "saveBase": "results/r"})";
// A clock-wander case with a 1 s gate time (temperature off: the duration is read).
const char* const kWanderCase = R"({"carrierFrequencyMHz": 10, "duration": 60,
  "clockWander": {"gateTime": 1, "trendFile": "trend.csv"}, "saveBase": "results/r"})";

const char* const kNumbersOnly = "Please check the data file to make sure it contains numbers only. ";
const char* const kFvsTNotLoaded = "Warning!: Frequency versus temperature data is not loaded! Simulation cancelled!";
const char* const kProfileNotDefined = "Warning!: Temperature profile is not defined! Simulation cancelled!";
// Clock wander was the only contributor, and it is off again once its trend is missing.
const QStringList kTrendNotLoaded = {"Warning!: Frequency trend data is not loaded! Simulation cancelled!",
                                     "Warning!: Not enough input data! Simulation cancelled!"};
const char* const kEmpty = "Warning!: Input data file is empty! Please check input data file.";
const char* const kNotFinite =
    "Warning!: Input data file contains inf, -inf or nan values! Please check input data file.";

struct BadInput {
    const char* name;
    const char* caseJson;                         // written as case.json
    std::vector<std::pair<const char*, QByteArray>> files; // replacing the good inputs
    int exitCode;
    QStringList messages; // "{dir}" stands for the case folder
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class BadInputTest : public ::testing::TestWithParam<BadInput> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath("results");
        writeBytes("fvst.csv", fvsTText().toUtf8());
        writeBytes("profile.csv", goodProfile());
        writeBytes("trend.csv", trendText(100).toUtf8());
    }

    void writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir dir_;
};

TEST_P(BadInputTest, IsRefusedWithItsMessagesAndLeavesNoResultFile)
{
    const BadInput& c = GetParam();
    writeBytes("case.json", QByteArray(c.caseJson));
    for (const auto& [name, bytes] : c.files)
        writeBytes(name, bytes);

    const BatchRun run = runBatch(dir_.path(), {"case.json"});

    EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError.toStdString();
    QStringList expected;
    for (const QString& line : c.messages)
        expected << QString(line).replace("{dir}", dir_.path());
    EXPECT_EQ(messageLines(run.standardError), expected) << run.standardError.toStdString();
    EXPECT_TRUE(QDir(dir_.filePath("results")).isEmpty()) << "a refused run wrote results";
    EXPECT_FALSE(QFile::exists(dir_.filePath("lastTProfileDefined.csv")));
}

QByteArray bytes(const char* text, int size = -1) { return QByteArray(text, size < 0 ? int(qstrlen(text)) : size); }

// Daily drift alone for 1e12 s at the default 0.1 s step: 1e13 points.
std::string driftOnlyRefusal()
{
    MemoryContributors on;
    on.dailyDrift = true;
    return "Warning!: " + memoryRefusalWarning(1e13 * bytesPerPoint(on));
}

INSTANTIATE_TEST_SUITE_P(
    Loaders, BadInputTest,
    ::testing::Values(
        BadInput{"CurveEmpty", kTemperatureCase, {{"fvst.csv", ""}}, 3, {kEmpty, kFvsTNotLoaded}},
        BadInput{"CurveWithNan", kTemperatureCase, {{"fvst.csv", "25,nan\n30,1\n"}}, 3, {kNotFinite, kFvsTNotLoaded}},
        BadInput{"CurveWithThreeColumns", kTemperatureCase, {{"fvst.csv", "25,1,2\n30,1,2\n"}}, 3,
                 {"Warning!: Input data file is expected to have 2 columns! 3 given! Please check input data file.",
                  kFvsTNotLoaded}},
        // "25,0,5": a decimal comma splits every value into two cells.
        BadInput{"CurveWithDecimalCommas", kTemperatureCase, {{"fvst.csv", "25,0,5\n30,1,5\n"}}, 3,
                 {"Warning!: Input data file is expected to have 2 columns! 3 given! Please check input data file.",
                  kFvsTNotLoaded}},
        BadInput{"CurveWithNulByte", kTemperatureCase, {{"fvst.csv", bytes("25,1\n3\0,2\n", 10)}}, 3,
                 {"FvsT Load Error!: ParseError: In \"{dir}/fvst.csv\" at row 2, column 1: NUL character. "
                  "Please check input data file.",
                  kFvsTNotLoaded}},
        BadInput{"CurveWithByteOrderMark", kTemperatureCase, {{"fvst.csv", "\xEF\xBB\xBF" "25,1\n30,2\n"}}, 3,
                 {QString("FvsT Load Error!: ConversionError: ") + kNumbersOnly, kFvsTNotLoaded}},
        BadInput{"CurveWithHugeNumber", kTemperatureCase, {{"fvst.csv", "25,1e999\n30,2\n"}}, 3,
                 {QString("FvsT Load Error!: ConversionError: ") + kNumbersOnly, kFvsTNotLoaded}},
        BadInput{"CurveWithShortRow", kTemperatureCase, {{"fvst.csv", "25,1\n30\n"}}, 3,
                 {"FvsT Load Error!: IndexError: In \"{dir}/fvst.csv\" at row 2, column 2: the row has 1 cells, "
                  "the first row has 2. Please check input data file.",
                  kFvsTNotLoaded}},
        BadInput{"CurveFileMissing",
                 R"({"carrierFrequencyMHz": 10, "temperature": {"fvsTFile": "missing.csv",
                     "profileFile": "profile.csv"}, "saveBase": "results/r"})",
                 {}, 3,
                 {"FvsT Load Error!: FileSystemError: Cannot open \"{dir}/missing.csv\": No such file or directory. "
                  "Please check input data file.",
                  kFvsTNotLoaded}},
        BadInput{"ProfileOfOneRow", kTemperatureCase, {{"profile.csv", "0,25\n"}}, 3,
                 {"TProfile Load Error!: IndexError: the temperature profile needs at least two rows to give its "
                  "time step. Please check input data file.",
                  kProfileNotDefined}},
        BadInput{"ProfileEmpty", kTemperatureCase, {{"profile.csv", ""}}, 3, {kEmpty, kProfileNotDefined}},
        BadInput{"ProfileWithInf", kTemperatureCase, {{"profile.csv", "0,25\n0.1,inf\n"}}, 3,
                 {kNotFinite, kProfileNotDefined}},
        BadInput{"ProfileWithOneColumn", kTemperatureCase, {{"profile.csv", "0\n0.1\n"}}, 3,
                 {"Warning!: Input data file is expected to have 2 columns! 1 given! Please check input data file.",
                  kProfileNotDefined}},
        BadInput{"ProfileWithNegativeTime", kTemperatureCase, {{"profile.csv", "-1,25\n0,25\n"}}, 3,
                 {"Warning!: Negative time axis values found! Please check input data file.", kProfileNotDefined}},
        BadInput{"ProfileWithNegativeStep", kTemperatureCase, {{"profile.csv", "1,25\n0.9,25\n0.8,25\n"}}, 3,
                 {"Warning!: Profile time step must be positive! Please check input data file.", kProfileNotDefined}},
        BadInput{"ProfileWithUnevenStep", kTemperatureCase, {{"profile.csv", "0,25\n0.1,25\n0.3,25\n"}}, 3,
                 {"Warning!: Profile time step is not constant! Please check input data file.", kProfileNotDefined}},
        // A profile saved with semicolons and decimal commas.
        BadInput{"ProfileWithSemicolonsAndDecimalCommas", kTemperatureCase,
                 {{"profile.csv", "0;20,5\n0,1;20,6\n"}}, 3,
                 {QString("TProfile Load Error!: ConversionError: ") + kNumbersOnly, kProfileNotDefined}},
        BadInput{"TrendEmpty", kWanderCase, {{"trend.csv", ""}}, 3, QStringList{kEmpty} + kTrendNotLoaded},
        BadInput{"TrendWithDecimalCommas", kWanderCase, {{"trend.csv", "0,5\n0,6\n"}}, 3,
                 QStringList{"Warning!: Input data file is expected to have 1 column! 2 given! Please check input "
                             "data file."} + kTrendNotLoaded},
        BadInput{"TrendWithText", kWanderCase, {{"trend.csv", "0.5\nabc\n"}}, 3,
                 QStringList{QString("Fvst Load Error!: ConversionError: ") + kNumbersOnly} + kTrendNotLoaded}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    RunChecks, BadInputTest,
    ::testing::Values(
        // 6 Hz needs 12 samples a second; the profile has 10.
        BadInput{"BandwidthAboveHalfTheSampleRate",
                 R"({"carrierFrequencyMHz": 10, "ptp": {"bandwidthHz": 6},
                     "temperature": {"fvsTFile": "fvst.csv", "profileFile": "profile.csv"}, "saveBase": "results/r"})",
                 {}, 3,
                 {"Warning!: Data sample rate of 10.0 Hz is less than 2x of PTP loop bandwidth (6.0 Hz)! For proper "
                  "simulation data sample rate should be minimum 2x higher than loop bandwidth. Simulation "
                  "cancelled!"}},
        // Too short for any MTIE interval: refused before the first result file.
        BadInput{"RunTooShortForTheStatistics",
                 R"({"carrierFrequencyMHz": 10, "dailyDrift": {"ppbPerDay": 5}, "duration": 0.2,
                     "saveBase": "results/r"})",
                 {}, 1,
                 {"Run Error!: ValueError: no observation interval left for MTIE with 2 phase points. "
                  "Simulation cancelled!"}},
        BadInput{"NoContributor", R"({"carrierFrequencyMHz": 10, "duration": 60, "saveBase": "results/r"})", {}, 3,
                 {"Warning!: Not enough input data! Simulation cancelled!"}},
        BadInput{"SaveFolderMissing",
                 R"({"carrierFrequencyMHz": 10, "dailyDrift": {"ppbPerDay": 5}, "duration": 60,
                     "saveBase": "nowhere/r"})",
                 {}, 3,
                 {"Warning!: Save path folder does not exist or is not writable! Simulation cancelled!"}},
        BadInput{"RunThatCannotFitInMemory",
                 R"({"carrierFrequencyMHz": 10, "dailyDrift": {"ppbPerDay": 5}, "duration": 1e12,
                     "saveBase": "results/r"})",
                 {}, 3, {QString::fromStdString(driftOnlyRefusal())}},
        // 1e21 rows: refused by the generator before it allocates anything.
        BadInput{"DefinedProfileBeyondAnyMemory",
                 R"({"carrierFrequencyMHz": 10, "saveBase": "results/r", "temperature": {"fvsTFile": "fvst.csv",
                     "profile": {"offset": 25, "amplitude": 10, "start": 25, "direction": "Up", "rampRate": 1,
                                 "dwellTime": 3, "duration": 1e20, "step": 0.1}}})",
                 {}, 3,
                 {"Profile Definition Error!: MemoryError: std::bad_alloc. Memory limit is reached. Please check "
                  "simulation duration and time step.",
                  kProfileNotDefined}}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    CaseFiles, BadInputTest,
    ::testing::Values(
        BadInput{"GateTimeOfZero",
                 R"({"carrierFrequencyMHz": 10, "clockWander": {"gateTime": 0, "trendFile": "trend.csv"},
                     "saveBase": "results/r"})",
                 {}, 2, {"pelorin-batch: clockWander.gateTime must be a positive number"}},
        BadInput{"FilterOrderOfZero",
                 R"({"carrierFrequencyMHz": 10, "ptp": {"filterOrder": 0}, "dailyDrift": {"ppbPerDay": 5},
                     "duration": 60, "saveBase": "results/r"})",
                 {}, 2, {"pelorin-batch: ptp.filterOrder must be a whole number from 1 to 2147483647"}},
        BadInput{"NegativeProfileStep",
                 R"({"carrierFrequencyMHz": 10, "saveBase": "results/r", "temperature": {"fvsTFile": "fvst.csv",
                     "profile": {"offset": 25, "amplitude": 10, "start": 25, "rampRate": 1, "dwellTime": 3,
                                 "duration": 60, "step": -0.1}}})",
                 {}, 2, {"pelorin-batch: temperature.profile.step must be a positive number"}},
        BadInput{"NegativeDuration",
                 R"({"carrierFrequencyMHz": 10, "dailyDrift": {"ppbPerDay": 5}, "duration": -60,
                     "saveBase": "results/r"})",
                 {}, 2, {"pelorin-batch: duration must be a positive number"}},
        // The JSON reader refuses a number beyond the double range itself.
        BadInput{"HugeBandwidth", R"({"ptp": {"bandwidthHz": 1e999}})", {}, 2,
                 {"pelorin-batch: the case file is not valid JSON: illegal number at line 1, column 30 (byte 29)"}},
        BadInput{"ChainLengthAsText",
                 R"({"mode": "hybrid", "chainLength": "3", "carrierFrequencyMHz": 10,
                     "dailyDrift": {"ppbPerDay": 5}, "duration": 60, "saveBase": "results/r"})",
                 {}, 2, {"pelorin-batch: chainLength must be a whole number from 1 to 2147483647"}},
        BadInput{"ModeAsNumber", R"({"mode": 1})", {}, 2, {"pelorin-batch: mode must be \"ptp\" or \"hybrid\""}},
        BadInput{"ComponentsAsText", R"({"simulateComponents": "yes"})", {}, 2,
                 {"pelorin-batch: simulateComponents must be true or false"}},
        BadInput{"TemperatureAsList", R"({"temperature": ["fvst.csv"]})", {}, 2,
                 {"pelorin-batch: temperature must be an object"}},
        BadInput{"FileNameAsNumber", R"({"temperature": {"fvsTFile": 7}})", {}, 2,
                 {"pelorin-batch: temperature.fvsTFile must be a text"}},
        BadInput{"MisspeltKey", R"({"dailyDrift": {"ppbPerDay": 5}, "duraton": 60})", {}, 2,
                 {"pelorin-batch: unknown key \"duraton\""}},
        BadInput{"NotAnObject", "[1, 2]", {}, 2, {"pelorin-batch: the case file must hold one JSON object"}},
        BadInput{"KeyGivenTwice",
                 R"({"carrierFrequencyMHz": 10, "dailyDrift": {"ppbPerDay": 5}, "duration": 60,
                     "saveBase": "results/r", "dailyDrift": {"ppbPerDay": 50}})",
                 {}, 2, {"pelorin-batch: key \"dailyDrift\" is given twice"}},
        BadInput{"EmptyCaseFile", "", {}, 2,
                 {"pelorin-batch: the case file is not valid JSON: illegal value at line 1, column 1 (byte 0)"}}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// A real allocation failure inside the run, after the estimate has let it through (the
// machine has room for an hour of drift; this process pretends it has 100 kB left).
TEST(BatchMemoryExhaustion, AFailedAllocationInTheRunEndsItWithTheMemoryMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    BatchCase c;
    c.carrierFrequencyMHz = 10;
    c.dailyDrift = true;
    c.dailyDriftPpbPerDay = 5;
    c.durationS = 3600;
    c.saveBase = dir.filePath("r").toStdString();
    std::ostringstream out;
    BatchStatus status = kBatchDone;
    {
        pelorin::testing::AllocationLimit limit(100000); // every 36000-point array is 288 kB
        status = runCase(c, out);
    }
    EXPECT_EQ(status, kBatchFailed);
    EXPECT_EQ(out.str(), "Run Error!: MemoryError: std::bad_alloc. Memory limit is reached. Please check simulation "
                         "duration, simulation time step and input data files sizes.\n");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
} // namespace pelorin::batchtest
