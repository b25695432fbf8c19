// The Sweep dialog's values: typed lists and ranges spread into a sweep's values,
// every refusal naming the parameter by its title, and the case text that
// pelorin-batch reads, its sweep keys in the order the dialog gives them.
#include "sweep/Form.h"

#include "case/CaseFile.h"
#include "sweep/Plan.h"
#include "support/ExpectFailure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace pelorin;
using pelorin::testing::expectFailure;

namespace {

SweepFormAxis listAxis(const std::string& key, const std::string& list)
{
    SweepFormAxis axis;
    axis.key = key;
    axis.list = list;
    return axis;
}

SweepFormAxis rangeAxis(const std::string& key, const std::string& from, const std::string& to,
                        const std::string& count, bool logScale = false)
{
    SweepFormAxis axis;
    axis.key = key;
    axis.range = true;
    axis.from = from;
    axis.to = to;
    axis.count = count;
    axis.logScale = logScale;
    return axis;
}

std::vector<std::string> texts(const std::vector<QJsonValue>& values)
{
    std::vector<std::string> out;
    for (const QJsonValue& value : values)
        out.push_back(sweepValueText(value));
    return out;
}

using Texts = std::vector<std::string>;

} // namespace

TEST(SweepForm, ListsAreSplitAsTheirValuesAreWritten)
{
    const struct {
        SweepFormAxis axis;
        Texts values;
    } cases[] = {
        {listAxis("chainLength", "1, 2,5  10;20"), {"1", "2", "5", "10", "20"}},
        {listAxis("ptp.bandwidthHz", " 0.001\t1e-2 , 0.1 ,"), {"0.001", "0.01", "0.1"}},
        // File names may hold commas and blanks: only semicolons and line ends part them.
        {listAxis("temperature.fvsTFile", "tcxo, old.csv; my ocxo.csv\nthird.csv;"),
         {"tcxo, old.csv", "my ocxo.csv", "third.csv"}},
        // Words and flags in any case, written as a case file spells them.
        {listAxis("temperature.profile.direction", "up; DOWN; Dwell"), {"Up", "Down", "Dwell"}},
        {listAxis("mode", "PTP;hybrid"), {"ptp", "hybrid"}},
        {listAxis("holdover.withSyncE", "True; false"), {"true", "false"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis.key + " " + c.axis.list);
        EXPECT_EQ(texts(sweepAxisValues(c.axis)), c.values);
    }
}

TEST(SweepForm, RangesSpreadAsACaseFilesRangeDoes)
{
    EXPECT_EQ(texts(sweepAxisValues(rangeAxis("chainLength", "1", "20", "20"))).size(), 20u);
    EXPECT_EQ(texts(sweepAxisValues(rangeAxis("ptp.bandwidthHz", "0.01", "1", "5", true))),
              (Texts{"0.01", "0.0316227766017", "0.1", "0.316227766017", "1"}));
    EXPECT_EQ(texts(sweepAxisValues(rangeAxis("dailyDrift.ppbPerDay", " 5 ", "-5", "3"))), (Texts{"5", "0", "-5"}));
    // The object the case file gets, read back by the sweep itself.
    const QJsonValue range = sweepAxisJson(rangeAxis("ptp.bandwidthHz", "0.01", "1", "5", true));
    EXPECT_EQ(QJsonDocument(range.toObject()).toJson(QJsonDocument::Compact),
              R"({"count":5,"from":0.01,"scale":"log","to":1})");
    EXPECT_EQ(texts(readSweepValues("ptp.bandwidthHz", range)),
              texts(sweepAxisValues(rangeAxis("ptp.bandwidthHz", "0.01", "1", "5", true))));
}

TEST(SweepForm, BadValuesAreRefusedNamingTheParameter)
{
    const struct {
        SweepFormAxis axis;
        const char* message;
    } cases[] = {
        {listAxis("chainLength", "1, x"), R"(Chain length: "x" is not a number)"},
        {listAxis("chainLength", "1, inf"), R"(Chain length: "inf" is not a number)"},
        {listAxis("chainLength", "1.5"), "Chain length: 1.5 is not a whole number"},
        {listAxis("chainLength", " , ;"), "Chain length: give at least one value"},
        {listAxis("chainLength", "1, 2, 1"), "Chain length: 1 is given twice"},
        {listAxis("ptp.bandwidthHz", "0.1, 1e-1"), "PTP bandwidth (Hz): 0.1 is given twice"},
        {listAxis("temperature.profile.direction", "Up; sideways"),
         R"(Profile: direction: values must be "Up", "Down" or "Dwell")"},
        {listAxis("holdover.withSyncE", "true; maybe"), R"(Holdover: SyncE kept: "maybe" is neither true nor false)"},
        {rangeAxis("chainLength", "1", "10", "0"), R"(Chain length: the count "0" is not a whole number from 1 on)"},
        {rangeAxis("chainLength", "1", "10", "2.5"), R"(Chain length: the count "2.5" is not a whole number)"},
        {rangeAxis("chainLength", "", "10", "3"), "Chain length: From is empty"},
        {rangeAxis("chainLength", "1", "ten", "3"), R"(Chain length: "ten" (To) is not a number)"},
        {rangeAxis("chainLength", "1", "2", "3"), "Chain length: 1.5 is not a whole number"},
        {rangeAxis("chainLength", "1", "20000", "10001"), "Chain length count: a sweep can run at most 10,000 points"},
        {rangeAxis("ptp.bandwidthHz", "0", "1", "3", true),
         R"(PTP bandwidth (Hz): a log range needs "from" and "to" above 0)"},
        {rangeAxis("temperature.fvsTFile", "1", "2", "2"),
         "Frequency vs temperature file: a range gives numbers; list the values instead"},
        {listAxis("noSuchKey", "1"), R"("noSuchKey" is not a parameter that can be swept)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        expectFailure<CaseError>(c.message, [&] { sweepAxisValues(c.axis); });
    }
}

TEST(SweepForm, PointsAreTheProductAndTheLimitHolds)
{
    EXPECT_EQ(sweepFormPointCount({rangeAxis("chainLength", "1", "20", "20"),
                                   listAxis("temperature.fvsTFile", "tcxo.csv; ocxo.csv")}),
              40u);
    EXPECT_EQ(sweepFormPointCount({rangeAxis("chainLength", "1", "100", "100"),
                                   rangeAxis("ptp.bandwidthHz", "0.001", "0.1", "100", true)}),
              10000u);
    expectFailure<CaseError>("10,100 points; a sweep can run at most 10,000", [] {
        sweepFormPointCount({rangeAxis("chainLength", "1", "101", "101"),
                             rangeAxis("ptp.bandwidthHz", "0.001", "0.1", "100", true)});
    });
    expectFailure<CaseError>("Chain length: chosen twice", [] {
        sweepFormPointCount({listAxis("chainLength", "1, 2"), listAxis("chainLength", "3")});
    });
}

TEST(SweepForm, TheCaseTextKeepsTheDialogsOrderAndTheCaseFilesNames)
{
    QJsonObject base;
    base.insert("mode", "hybrid");
    base.insert("chainLength", 1);
    base.insert("saveBase", "results/run");
    base.insert("sweep", QJsonObject{{"duration", QJsonArray{1, 2}}}); // replaced, not merged
    const QString caseFolder = "/work/cases/results";
    // Typed relative to the working folder; then the shorter of relative and absolute.
    const SweepFormAxis files =
        listAxis("temperature.fvsTFile", "results/in/tcxo.csv; /data/ocxo.csv; inputs/x.csv");
    const SweepFormAxis chain = listAxis("chainLength", "1, 2, 5");
    const QByteArray text = sweepCaseText(base, {files, chain}, caseFolder, "/work/cases");

    const SweepPlan plan = readSweepPlan(text);
    ASSERT_EQ(plan.parameters.size(), 2u);
    EXPECT_EQ(plan.parameters[0].key, "temperature.fvsTFile") << "the first parameter first, though Qt sorts keys";
    EXPECT_EQ(plan.parameters[1].key, "chainLength");
    EXPECT_EQ(plan.pointCount(), 9u);
    EXPECT_EQ(plan.label(1), "[temperature.fvsTFile=in/tcxo.csv, chainLength=2]");
    EXPECT_EQ(plan.label(5), "[temperature.fvsTFile=/data/ocxo.csv, chainLength=5]");
    EXPECT_EQ(plan.label(6), "[temperature.fvsTFile=../inputs/x.csv, chainLength=1]");
    const QJsonObject parsed = readCaseObject(text);
    EXPECT_EQ(parsed.value("mode").toString(), "hybrid");
    EXPECT_EQ(parsed.value("saveBase").toString(), "results/run");
    EXPECT_FALSE(parsed.value("sweep").toObject().contains("duration"));

    // An empty base is still a case text; a refused axis gives no text at all.
    EXPECT_EQ(readSweepPlan(sweepCaseText({}, {chain}, caseFolder, "/")).pointCount(), 3u);
    expectFailure<CaseError>("Chain length: give at least one value",
                             [&] { sweepCaseText(base, {listAxis("chainLength", "")}, caseFolder, "/"); });
}
