// Writing cases back: what parseCase reads from the written text is the case that was
// written, input names follow the case file's folder, and a save that fails leaves
// the earlier file as it was.
#include "case/CaseWriter.h"
#include "support/CaseDump.h"
#include "support/ExpectFailure.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pelorin {
namespace {

using testing::dumpCase;
using testing::expectFailure;

const QString kExamples = QStringLiteral(PELORIN_FIXTURES_DIR "/../../examples");

BatchCase parse(const QByteArray& json, const QString& caseFolder) { return parseCase(json, caseFolder); }

QByteArray jsonText(const QJsonObject& object) { return QJsonDocument(object).toJson(); }

// Written for `writtenFolder`, read back as a file in that folder would be.
BatchCase roundTrip(const BatchCase& c, const QString& writtenFolder)
{
    return parse(jsonText(caseToJson(c, writtenFolder)), writtenFolder);
}

class ExampleCaseTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ExampleCaseTest, ReadsBackTheSameCaseWhereverItIsWritten)
{
    const BatchCase original = readCaseFile(kExamples + "/" + GetParam());
    // Beside its inputs the names are relative; elsewhere they are absolute.
    for (const QString& folder : {QDir::cleanPath(kExamples), QString("/somewhere/else")}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(dumpCase(roundTrip(original, folder)), dumpCase(original));
    }
    const QJsonObject beside = caseToJson(original, QDir::cleanPath(kExamples));
    if (original.temperature && original.temperature->fvsTFile) {
        EXPECT_FALSE(beside["temperature"].toObject()["fvsTFile"].toString().startsWith('/'));
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleCaseTest,
                         ::testing::Values("ptp_only_case.json", "hybrid_chain10_case.json", "compliance_case.json",
                                           "ptp_wander_case.json", "window_case.json"));

TEST(CaseWriterTest, EveryKeyOfAFullCaseReadsBack)
{
    const BatchCase original = parse(R"({
      "mode": "hybrid", "chainLength": 4,
      "ptp": {"bandwidthHz": 0.05, "filterOrder": 3},
      "synce": {"bandwidthHz": 2.0, "filterOrder": 1},
      "carrierFrequencyMHz": 25.0,
      "temperature": {"fvsTFile": "in/fvst.csv",
                      "profile": {"offset": -5, "amplitude": 10, "start": 0, "direction": "Dwell",
                                  "rampRate": 0.5, "dwellTime": 0, "duration": 600, "step": 0.05}},
      "clockWander": {"gateTime": 0.05, "trendFile": "/data/trend.csv"},
      "dailyDrift": {"ppbPerDay": -1.5},
      "simulateComponents": true,
      "saveBase": "out/run",
      "masks": ["G.8273.2 Class B", "G.8271.1 network limit"],
      "customMasks": [{"name": "Operator budget", "metric": "TDEV", "file": "masks/op.csv"},
                      {"name": "Second", "metric": "MTIE", "file": "/abs/second.csv"}],
      "holdover": {"lossTime": 900, "frequencyWindow": 120, "frequencyErrorPpb": -0.25, "withSyncE": false,
                   "thresholdsNs": [100, 1100.5]},
      "budget": {"prtcNs": 30.5, "nodeClass": "A", "linkAsymmetryNs": 12, "otherDynamicNs": 0.1,
                 "holdoverNs": "run", "limitNs": 1500},
      "sweepPoint": {"number": 3, "label": "chainLength=4", "folder": "03_chainLength=4",
                     "columns": ["chainLength"], "values": ["4"]}
    })",
                                     "/cases");
    EXPECT_EQ(dumpCase(roundTrip(original, "/cases")), dumpCase(original));
    EXPECT_EQ(dumpCase(roundTrip(original, "/other")), dumpCase(original));
}

TEST(CaseWriterTest, ABudgetReadsBackWithItsNodeCteAndHoldoverAsGiven)
{
    const BatchCase given = parse(R"({"budget": {"nodeCteNs": 17.5, "holdoverNs": 250}})", "/cases");
    EXPECT_EQ(dumpCase(roundTrip(given, "/cases")), dumpCase(given));
    const QJsonObject written = caseToJson(given, "/cases")["budget"].toObject();
    EXPECT_FALSE(written.contains("nodeClass"));
    EXPECT_EQ(written["nodeCteNs"].toDouble(), 17.5);
    EXPECT_EQ(caseToJson(parse("{}", "/cases"), "/cases").contains("budget"), false);
}

TEST(CaseWriterTest, NumbersReadBackToTheSameDouble)
{
    BatchCase c;
    c.temperature.reset();
    c.durationS = 0.1 + 0.2; // 0.30000000000000004
    c.carrierFrequencyMHz = 1e-300;
    c.dailyDrift = true;
    c.dailyDriftPpbPerDay = -123456789.123456789;
    c.ptp.bandwidthHz = 1.0 / 3.0;
    const BatchCase back = roundTrip(c, "/cases");
    EXPECT_EQ(back.durationS, c.durationS);
    EXPECT_EQ(back.carrierFrequencyMHz, c.carrierFrequencyMHz);
    EXPECT_EQ(back.dailyDriftPpbPerDay, c.dailyDriftPpbPerDay);
    EXPECT_EQ(back.ptp.bandwidthHz, c.ptp.bandwidthHz);
}

// What a case leaves unset is left out of the file, so it takes the same default
// when read again (an empty "dailyDrift" still switches the contributor on).
TEST(CaseWriterTest, MissingValuesStayMissing)
{
    const BatchCase fresh = parse("{}", "/cases");
    const QJsonObject empty = caseToJson(fresh, "/cases");
    EXPECT_EQ(empty.keys(), (QStringList{"mode", "simulateComponents"}));
    EXPECT_EQ(dumpCase(roundTrip(fresh, "/cases")), dumpCase(fresh));

    const BatchCase sparse =
        parse(R"({"temperature": {"profile": {"offset": 1}}, "clockWander": {}, "dailyDrift": {},
                  "holdover": {"lossTime": 0}, "ptp": {"filterOrder": 3}})",
              "/cases");
    const QJsonObject json = caseToJson(sparse, "/cases");
    EXPECT_EQ(json["temperature"].toObject()["profile"].toObject().keys(), (QStringList{"direction", "offset"}));
    EXPECT_TRUE(json["clockWander"].toObject().isEmpty());
    EXPECT_TRUE(json["dailyDrift"].toObject().isEmpty());
    EXPECT_EQ(json["ptp"].toObject().keys(), QStringList{"filterOrder"});
    EXPECT_FALSE(json["holdover"].toObject().contains("withSyncE"));
    EXPECT_FALSE(json["holdover"].toObject().contains("frequencyWindow"));
    EXPECT_EQ(dumpCase(roundTrip(sparse, "/cases")), dumpCase(sparse));
}

// A PTP-only case writes neither chainLength nor synce: the reader would not read them.
TEST(CaseWriterTest, HybridOnlyKeysAreWrittenInHybridModeOnly)
{
    BatchCase c;
    c.chainLength = 5;
    c.synce.bandwidthHz = 2;
    EXPECT_FALSE(caseToJson(c, "/cases").contains("chainLength"));
    EXPECT_FALSE(caseToJson(c, "/cases").contains("synce"));
    c.hybrid = true;
    EXPECT_EQ(caseToJson(c, "/cases")["chainLength"].toInt(), 5);
    EXPECT_EQ(caseToJson(c, "/cases")["synce"].toObject()["bandwidthHz"].toDouble(), 2.0);
}

struct NameCase {
    const char* path;
    const char* expected;
};

TEST(CaseWriterTest, InputNamesAreRelativeOnlyInsideTheCaseFolder)
{
    const NameCase cases[] = {
        {"/work/cases/fvst.csv", "fvst.csv"},
        {"/work/cases/inputs/deep/fvst.csv", "inputs/deep/fvst.csv"},
        {"/work/cases/./inputs/../fvst.csv", "fvst.csv"},
        {"/work/other/fvst.csv", "/work/other/fvst.csv"},
        {"/work/cases2/fvst.csv", "/work/cases2/fvst.csv"}, // a sibling that starts with the same letters
        {"/work/cases/../fvst.csv", "/work/fvst.csv"},
        {"/fvst.csv", "/fvst.csv"},
        {"/work/cases/..data.csv", "..data.csv"}, // a name that starts with two dots is still inside
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(caseInputName(c.path, "/work/cases"), QString(c.expected));
    }
}

class CaseFileWriteTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QTemporaryDir dir_;

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(CaseFileWriteTest, AWrittenFileReadsBackWithNamesBesideIt)
{
    QDir(dir_.path()).mkpath("inputs");
    BatchCase c;
    c.temperature = CaseTemperature{dir_.filePath("inputs/fvst.csv").toStdString(), std::nullopt, std::nullopt};
    c.clockWander = CaseClockWander{1.0, "/elsewhere/trend.csv"};
    const QString path = dir_.filePath("case.json");
    writeCaseFile(c, path);

    const QJsonObject written = QJsonDocument::fromJson(contents(path)).object();
    EXPECT_EQ(written["temperature"].toObject()["fvsTFile"].toString(), "inputs/fvst.csv");
    EXPECT_EQ(written["clockWander"].toObject()["trendFile"].toString(), "/elsewhere/trend.csv");
    EXPECT_EQ(dumpCase(readCaseFile(path)), dumpCase(c));

    // Saved again over the same file: replaced, and no temporary file left beside it.
    c.carrierFrequencyMHz = 10;
    writeCaseFile(c, path);
    EXPECT_EQ(readCaseFile(path).carrierFrequencyMHz, 10.0);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"case.json"});
}

TEST_F(CaseFileWriteTest, AFailedSaveNamesTheFileAndKeepsTheOldOne)
{
    expectFailure<CaseError>({"cannot write the case file", "no/such/folder/case.json"},
                             [&] { writeCaseFile(BatchCase(), dir_.filePath("no/such/folder/case.json")); });
    expectFailure<CaseError>({"cannot write the case file", "it is a folder"},
                             [&] { writeCaseFile(BatchCase(), dir_.path()); });

    // A name so long that no temporary name can be made beside it: the write fails
    // before the old file is touched (this holds even for a user who may write anywhere).
    const QString longName = dir_.filePath(QString(250, 'c'));
    {
        QFile old(longName);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old case");
    }
    expectFailure<CaseError>("cannot write the case file", [&] { writeCaseFile(BatchCase(), longName); });
    EXPECT_EQ(contents(longName), QByteArray("old case"));
}

} // namespace
} // namespace pelorin
