// The "noise" and "monteCarlo" objects of a case, on JSON text in memory.
#include "case/CaseFile.h"
#include "support/ExpectFailure.h"

#include <gtest/gtest.h>

namespace pelorin {
namespace {

using testing::expectFailure;
using testing::FailureText;

BatchCase parse(const std::string& json)
{
    return parseCase(QByteArray::fromStdString(json), QString("/cases"));
}

TEST(CaseNoise, ReadsDatasheetPointsTypesAndSeed)
{
    const BatchCase c = parse(R"({"noise": {"adev": [[1, 1e-11], [100, 2e-11]],
                                            "types": ["whiteFM", "randomWalkFM", "whiteFM"], "seed": 42},
                                  "monteCarlo": {"runs": 20}})");
    ASSERT_TRUE(c.noise);
    ASSERT_EQ(c.noise->adev.size(), 2u);
    EXPECT_EQ(c.noise->adev[1].tauS, 100);
    EXPECT_EQ(c.noise->adev[1].adev, 2e-11);
    EXPECT_FALSE(c.noise->h);
    EXPECT_EQ(c.noise->types, (std::vector<NoiseType>{NoiseType::WhiteFM, NoiseType::RandomWalkFM}));
    EXPECT_EQ(c.noise->seed, 42u);
    ASSERT_TRUE(c.monteCarlo);
    EXPECT_EQ(c.monteCarlo->runs, 20);
    EXPECT_EQ(c.monteCarlo->confidence, 0.95);
}

TEST(CaseNoise, ReadsCoefficientsOrAFileAndDefaultsTheRest)
{
    const BatchCase h = parse(R"({"noise": {"h": {"whiteFM": 2e-22, "randomWalkFM": 1e-30}}})");
    ASSERT_TRUE(h.noise && h.noise->h);
    EXPECT_EQ((*h.noise->h)[NoiseType::WhiteFM], 2e-22);
    EXPECT_EQ((*h.noise->h)[NoiseType::RandomWalkFM], 1e-30);
    EXPECT_EQ((*h.noise->h)[NoiseType::FlickerPM], 0);
    EXPECT_EQ(h.noise->seed, 1u);
    EXPECT_EQ(h.noise->types.size(), kNoiseTypeCount);

    const BatchCase file = parse(R"({"noise": {"adevFile": "osc_adev.csv"}})");
    ASSERT_TRUE(file.noise);
    EXPECT_EQ(file.noise->adevFile, "/cases/osc_adev.csv");
    EXPECT_TRUE(file.noise->adev.empty()); // read when the case is played

    EXPECT_FALSE(parse("{}").noise);
}

struct Refused {
    const char* json;
    const char* message;
};

class CaseNoiseRefusal : public ::testing::TestWithParam<Refused> {};

TEST_P(CaseNoiseRefusal, NamesTheKey)
{
    expectFailure<CaseError>(GetParam().message, [] { parse(GetParam().json); }, FailureText::Contains);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaseNoiseRefusal,
    ::testing::Values(
        Refused{R"({"noise": {"adev": [[1, 1e-11]], "hh": {}}})", "hh"},
        Refused{R"({"noise": {}})", "noise needs datasheet points (adev or adevFile) or coefficients (h)"},
        Refused{R"({"noise": {"adev": [[1, 1e-11]], "h": {"whiteFM": 1}}})", "noise.h cannot be given with datasheet points"},
        Refused{R"({"noise": {"adev": [[1, 1e-11]], "adevFile": "a.csv"}})", "cannot both be given"},
        Refused{R"({"noise": {"adev": [[0, 1e-11]], "types": ["whiteFM"]}})", "noise.adev[0]: tau must be a number of seconds above 0"},
        Refused{R"({"noise": {"adev": [[1, -1e-11]], "types": ["whiteFM"]}})", "noise.adev[0]: ADEV must be a number above 0"},
        Refused{R"({"noise": {"adev": [[1, 1e-11], [2]], "types": ["whiteFM"]}})", "noise.adev[1] must be a pair [tau (s), ADEV]"},
        Refused{R"({"noise": {"adev": []}})", "noise.adev must be a list of [tau (s), ADEV] pairs"},
        Refused{R"({"noise": {"adev": [[1, 1e-11], [10, 1e-11]]}})", "noise.adev has 2 points, fewer than the 5 noise types"},
        Refused{R"({"noise": {"adev": [[1, 1e-11]], "types": ["pinkFM"]}})", "noise.types[0] must be one of"},
        Refused{R"({"noise": {"h": {"whiteFM": 1e-22}, "types": ["whiteFM"]}})", "noise.types chooses the types"},
        Refused{R"({"noise": {"h": {"whiteFM": -1e-22}}})", "noise.h.whiteFM"},
        Refused{R"({"noise": {"h": {"blueFM": 1e-22}}})", "blueFM"},
        Refused{R"({"noise": {"h": {"whiteFM": 1e-22}, "seed": 1.5}})", "noise.seed must be a whole number from 0 to 2^53"},
        Refused{R"({"noise": {"h": {"whiteFM": 1e-22}, "seed": -1}})", "noise.seed must be a whole number"},
        Refused{R"({"monteCarlo": {"runs": 10}})", "monteCarlo needs \"noise\" in the case"},
        Refused{R"({"noise": {"h": {"whiteFM": 1e-22}}, "monteCarlo": {}})", "monteCarlo.runs is required"},
        Refused{R"({"noise": {"h": {"whiteFM": 1e-22}}, "monteCarlo": {"runs": 0}})", "monteCarlo.runs"},
        Refused{R"({"noise": {"h": {"whiteFM": 1e-22}}, "monteCarlo": {"runs": 5, "confidence": 1}})",
                "monteCarlo.confidence must be a number between 0 and 1"}));

} // namespace
} // namespace pelorin
