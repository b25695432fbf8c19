// The "budget" object of a case, on JSON text in memory.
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

TEST(CaseBudget, AnEmptyObjectTakesTheDefaults)
{
    EXPECT_FALSE(parse("{}").budget);
    const BatchCase c = parse(R"({"budget": {}})");
    ASSERT_TRUE(c.budget);
    EXPECT_EQ(*c.budget, BudgetInputs());
    EXPECT_EQ(c.budget->prtcNs, 100);
    EXPECT_EQ(c.budget->nodeClass, NodeClass::B);
    EXPECT_EQ(c.budget->limitNs, 1100);
}

TEST(CaseBudget, ReadsEveryKey)
{
    const BatchCase c = parse(R"({"budget": {"prtcNs": 40, "nodeCteNs": 0, "linkAsymmetryNs": 25,
                                             "otherDynamicNs": 200, "holdoverNs": 150, "limitNs": 1000}})");
    ASSERT_TRUE(c.budget);
    EXPECT_EQ(c.budget->prtcNs, 40);
    EXPECT_EQ(c.budget->nodeCteNs, 0.0);
    EXPECT_EQ(c.budget->linkAsymmetryNs, 25);
    EXPECT_EQ(c.budget->otherDynamicNs, 200);
    EXPECT_EQ(c.budget->holdoverNs, 150);
    EXPECT_FALSE(c.budget->holdoverFromRun);
    EXPECT_EQ(c.budget->limitNs, 1000);

    EXPECT_EQ(parse(R"({"budget": {"nodeClass": "C"}})").budget->nodeClass, NodeClass::C);
    const BatchCase run = parse(R"({"holdover": {"lossTime": 100}, "budget": {"holdoverNs": "run"}})");
    EXPECT_TRUE(run.budget->holdoverFromRun);
}

struct Refused {
    const char* json;
    const char* message;
};

class CaseBudgetRefusal : public ::testing::TestWithParam<Refused> {};

TEST_P(CaseBudgetRefusal, NamesTheKey)
{
    expectFailure<CaseError>(GetParam().message, [] { parse(GetParam().json); }, FailureText::Contains);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaseBudgetRefusal,
    ::testing::Values(
        Refused{R"({"budget": 5})", "budget must be an object"},
        Refused{R"({"budget": {"prtc": 100}})", "prtc"},
        Refused{R"({"budget": {"prtcNs": -1}})", "budget.prtcNs must be"},
        Refused{R"({"budget": {"prtcNs": "100"}})", "budget.prtcNs must be"},
        Refused{R"({"budget": {"nodeClass": "D"}})", "budget.nodeClass must be \"A\", \"B\" or \"C\""},
        Refused{R"({"budget": {"nodeClass": "b"}})", "budget.nodeClass must be"},
        Refused{R"({"budget": {"nodeClass": "A", "nodeCteNs": 30}})",
                "budget.nodeClass and budget.nodeCteNs cannot both be given"},
        Refused{R"({"budget": {"nodeCteNs": -5}})", "budget.nodeCteNs must be"},
        Refused{R"({"budget": {"linkAsymmetryNs": -0.5}})", "budget.linkAsymmetryNs must be"},
        Refused{R"({"budget": {"otherDynamicNs": true}})", "budget.otherDynamicNs must be"},
        Refused{R"({"budget": {"holdoverNs": -1}})", "budget.holdoverNs must be"},
        Refused{R"({"budget": {"holdoverNs": "Run"}})", "budget.holdoverNs must be a number of ns (0 or more) or \"run\""},
        Refused{R"({"budget": {"holdoverNs": "run"}})",
                "budget.holdoverNs is \"run\" but the case has no \"holdover\" to take it from"},
        Refused{R"({"budget": {"limitNs": 0}})", "budget.limitNs must be"},
        Refused{R"({"budget": {"limitNs": null}})", "budget.limitNs must be"}));

} // namespace
} // namespace pelorin
