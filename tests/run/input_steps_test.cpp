// The input steps shared by the window and pelorin-batch: what each hands to its
// warning sink and display, in which order, and what it leaves in the record.
#include "run/InputSteps.h"

#include "core/Errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pelorin;

namespace {

struct Loader {
    const char* name;
    std::string pelorinGUIData::*fileName;
    bool (*load)(pelorinGUIData&, const WarningSink&);
    const char* goodText;
    const char* refusedText; // a column too many
    const char* refusal;
    const Matrix pelorinGUIData::*stored;
};

const Loader kLoaders[] = {
    {"curve", &pelorinGUIData::fileFvsT, loadFvsTInput, "-40,1\n85,2\n", "1,2,3\n",
     "Input data file is expected to have 2 columns! 3 given! Please check input data file.",
     &pelorinGUIData::inputDataFvsT},
    {"trend", &pelorinGUIData::fileFvst, loadTrendInput, "1\n2\n3\n", "1,2\n",
     "Input data file is expected to have 1 column! 2 given! Please check input data file.",
     &pelorinGUIData::inputDataFvst},
    {"profile", &pelorinGUIData::fileTProfile, loadTProfileInput, "0,20\n0.1,21\n0.2,22\n", "0,1,2\n",
     "Input data file is expected to have 2 columns! 3 given! Please check input data file.",
     &pelorinGUIData::inputDataTProfile},
};

class InputSteps : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    std::string file(const char* name, const char* text)
    {
        QFile f(dir_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName().toStdString();
    }

    WarningSink recorder()
    {
        return [this](const std::string& text) { warnings.push_back(text); };
    }

    QTemporaryDir dir_;
    pelorinGUIData data;
    std::vector<std::string> warnings;
};

} // namespace

TEST_F(InputSteps, EachLoaderStoresWhatItAcceptsAndEmptiesWhatItRefuses)
{
    for (const Loader& l : kLoaders) {
        SCOPED_TRACE(l.name);
        warnings.clear();
        data.*l.fileName = file("good.csv", l.goodText);
        EXPECT_TRUE(l.load(data, recorder()));
        EXPECT_FALSE((data.*l.stored).empty());
        EXPECT_TRUE(warnings.empty());

        data.*l.fileName = file("refused.csv", l.refusedText);
        EXPECT_FALSE(l.load(data, recorder()));
        EXPECT_TRUE((data.*l.stored).empty());
        EXPECT_EQ(warnings, std::vector<std::string>{l.refusal});
    }
}

TEST_F(InputSteps, AFileThatCannotBeReadLeavesTheRecordAsItWas)
{
    for (const Loader& l : kLoaders) {
        SCOPED_TRACE(l.name);
        data.*l.fileName = file("good.csv", l.goodText);
        ASSERT_TRUE(l.load(data, {}));
        const Matrix before = data.*l.stored;
        data.*l.fileName = dir_.filePath("absent.csv").toStdString();
        EXPECT_THROW(l.load(data, recorder()), FileSystemError);
        EXPECT_EQ((data.*l.stored).data, before.data);
        EXPECT_TRUE(warnings.empty());
    }
}

TEST_F(InputSteps, TheGateTimeIsTakenOnlyFromANumber)
{
    EXPECT_FALSE(takeGateTime(data, "", recorder()));
    EXPECT_EQ(warnings, std::vector<std::string>{"Gate time is not specified. Cannot form time vector!"});
    EXPECT_FALSE(data.simulationParamsGateTime);

    EXPECT_TRUE(takeGateTime(data, "0.5", recorder()));
    EXPECT_EQ(data.simulationParamsGateTime, 0.5);
    EXPECT_THROW(takeGateTime(data, "1,5", recorder()), ConversionError);
    EXPECT_EQ(data.simulationParamsGateTime, 0.5);
    EXPECT_EQ(warnings.size(), 1u);
}

namespace {

// What the dialog's display was handed, in order: "check:<warning count>" or the failure text.
struct DisplayLog {
    std::vector<std::string> events;
    ProfileDialogDisplay display()
    {
        return {[this](const ProfileDialogCheck& c) { events.push_back("check:" + std::to_string(c.warnings.size())); },
                [this](const std::string& text) { events.push_back(text); }};
    }
};

ProfileDialogTexts definableTexts()
{
    ProfileDialogTexts t;
    t.offset = "25";
    t.amplitude = "10";
    t.start = "25";
    t.rampRate = "1";
    t.dwellTime = "3";
    t.duration = "60";
    t.step = "1";
    return t;
}

} // namespace

TEST(CheckAndDefineProfile, DefinesOnlyWhenTheChecksPassAndShowsTheirWarningsBeforeAFailure)
{
    pelorinGUIData data;
    DisplayLog log;
    EXPECT_TRUE(checkAndDefineProfile(data, definableTexts(), log.display()));
    EXPECT_EQ(log.events, std::vector<std::string>{"check:0"});
    ASSERT_EQ(data.inputDataTProfile.rows, 61u);

    // The start is raised to the minimum (one warning), then the ramp rate does not convert.
    ProfileDialogTexts broken = definableTexts();
    broken.start = "0";
    broken.rampRate = "1,5";
    log.events.clear();
    EXPECT_FALSE(checkAndDefineProfile(data, broken, log.display()));
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0], "check:1");
    EXPECT_EQ(log.events[1].rfind("ConversionError: ", 0), 0u) << log.events[1];

    // A check that stops the definition shows its warning and nothing else.
    ProfileDialogTexts incomplete = definableTexts();
    incomplete.duration = "";
    log.events.clear();
    EXPECT_FALSE(checkAndDefineProfile(data, incomplete, log.display()));
    EXPECT_EQ(log.events, std::vector<std::string>{"check:1"});
    EXPECT_EQ(data.inputDataTProfile.rows, 61u);
    EXPECT_EQ(data.tProfileParamsTemperatureStartPoint, 25);
}

TEST(CheckAndDefineProfile, AGenerationThatFailsIsShownAndLeavesTheProfile)
{
    pelorinGUIData data;
    DisplayLog log;
    ASSERT_TRUE(checkAndDefineProfile(data, definableTexts(), log.display()));
    // A ramp rate of 0 passes the dialog when the dwell lasts a step; the generator refuses it.
    ProfileDialogTexts t = definableTexts();
    t.rampRate = "0";
    t.offset = "40";
    log.events.clear();
    EXPECT_FALSE(checkAndDefineProfile(data, t, log.display()));
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].rfind("ValueError: ", 0), 0u) << log.events[1];
    EXPECT_EQ(data.tProfileParamsTemperatureOffset, 25);
    EXPECT_EQ(data.inputDataTProfile.rows, 61u);
}
