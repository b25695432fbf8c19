// Loading the input files and switching the options and the simulation mode.
//
// Each loader reads its file into a local matrix, lets the widget-free checks of
// LoaderChecks decide, and only then stores the outcome in the record, so a load
// that fails part-way leaves the record as it was.
#include "app/PelorinGUI.h"

#include "app/GuardedLoad.h"
#include "core/CsvFiles.h"
#include "core/Errors.h"
#include "run/FailureMessages.h"
#include "run/LoaderChecks.h"
#include "core/NumberText.h"
#include "run/ProfileDefinitionChecks.h"
#include "app/TProfileDefinitionWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <initializer_list>
#include <new>
#include <string>
#include <vector>

using namespace QtCharts;

namespace pelorin {

namespace {

const char* const kNoFileSelected = "No file selected!";
const char* const kCsvFilter = "*.csv";

void showWarnings(PelorinGUI& window, const std::vector<std::string>& warnings)
{
    for (const std::string& warning : warnings)
        window.prompts.warning(kWarningTitle, QString::fromStdString(warning));
}

// The chosen file, or an empty text after "No file selected!" when the dialog was cancelled.
std::string chooseFile(PelorinGUI& window, const char* caption)
{
    const QString file = window.prompts.openFileName(caption, kCsvFilter);
    if (file.isEmpty())
        window.prompts.warning(kWarningTitle, kNoFileSelected);
    return file.toStdString();
}

void drawFvsT(PelorinGUI& window, const Matrix& fvsT)
{
    window.plotDataOnGUI(window.chartFvsT, fvsT.column(0), fvsT.column(1), "Frequency versus Temperature",
                         "Temperature (°C)", "%g", "Frequency (ppb)", "%i");
}

void drawFvst(PelorinGUI& window, const Matrix& fvst, double gateTimeS)
{
    window.plotDataOnGUI(window.chartFvst, trendTimeVector(gateTimeS, fvst.rows), fvst.column(0),
                         "Frequency versus Time", "Time (s)", "%g", "Frequency (ppb)", "%g");
}

void drawTProfile(PelorinGUI& window, const Matrix& profile, const char* yLabelFormat)
{
    window.plotDataOnGUI(window.chartTProfile, profile.column(0), profile.column(1), "Temperature Profile",
                         "Time (s)", "%g", "Temperature (°C)", yLabelFormat);
}

void loadFvsT(PelorinGUI& window)
{
    pelorinGUIData& data = window.guiData;
    data.fileFvsT = chooseFile(window, "Select the file with Frequency vs Temperature data");
    if (data.fileFvsT.empty())
        return;
    LoadOutcome outcome = checkFvsTData(readCSVFile(data.fileFvsT));
    showWarnings(window, outcome.warnings);
    if (outcome.accepted)
        drawFvsT(window, outcome.data);
    else
        clearChart(window.chartFvsT);
    applyFvsTLoad(data, std::move(outcome));
}

void loadFvst(PelorinGUI& window)
{
    pelorinGUIData& data = window.guiData;
    const GateTimeOutcome gateTime = checkGateTimeText(window.lineEditGateTime->text().toStdString());
    showWarnings(window, gateTime.warnings);
    if (!gateTime.gateTimeS)
        return;
    data.simulationParamsGateTime = gateTime.gateTimeS;

    data.fileFvst = chooseFile(window, "Select the file with Frequency vs Time data");
    if (data.fileFvst.empty())
        return;
    LoadOutcome outcome = checkFvstData(readCSVFile(data.fileFvst));
    showWarnings(window, outcome.warnings);
    if (outcome.accepted)
        drawFvst(window, outcome.data, *gateTime.gateTimeS);
    else
        clearChart(window.chartFvst);
    applyFvstLoad(data, std::move(outcome));
}

void loadTProfile(PelorinGUI& window)
{
    pelorinGUIData& data = window.guiData;
    data.fileTProfile = chooseFile(window, "Select the file with Temperature Profile data");
    if (data.fileTProfile.empty())
        return;
    ProfileLoadOutcome outcome = checkTProfileData(readCSVFile(data.fileTProfile));
    showWarnings(window, outcome.warnings);
    if (outcome.accepted) {
        drawTProfile(window, outcome.profile, "%i");
        window.lineEditSimulationDuration->setText(QString::fromStdString(outcome.durationText));
    } else {
        clearChart(window.chartTProfile);
    }
    applyProfileLoad(data, std::move(outcome));
}

} // namespace

void PelorinGUI::PushbuttonFvsTLoadCallback()
{
    guardLoad(*this, kFvsTLoadTitles, [this] { loadFvsT(*this); });
}

void PelorinGUI::LineEditGateTimeCallback()
{
    GateTimeOutcome gateTime;
    try {
        gateTime = checkGateTimeText(lineEditGateTime->text().toStdString());
    } catch (const ConversionError&) {
        // The field's pattern lets a decimal comma through.
        prompts.warning(kWarningTitle, "Gate time is not a number! Please use a decimal point.");
        return;
    }
    showWarnings(*this, gateTime.warnings);
    if (!gateTime.gateTimeS)
        return;
    guiData.simulationParamsGateTime = gateTime.gateTimeS;
    // The trend already loaded is drawn again on the new time axis, without reading its file.
    if (!guiData.inputDataFvst.empty())
        drawFvst(*this, guiData.inputDataFvst, *gateTime.gateTimeS);
}

void PelorinGUI::PushbuttonFvstLoadCallback()
{
    guardLoad(*this, kFvstLoadTitles, [this] { loadFvst(*this); });
}

void PelorinGUI::PushbuttonTProfileLoadCallback()
{
    guardLoad(*this, kTProfileLoadTitles, [this] { loadTProfile(*this); });
}

void PelorinGUI::PushbuttonTProfileDefineCallback()
{
    TProfileDefinitionWindow dialog(guiData, prompts);
    const int result = runProfileDialog ? runProfileDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;

    // The dialog has stored the parameters and the new profile in the record.
    drawTProfile(*this, guiData.inputDataTProfile, "%g");
    lineEditSimulationDuration->setText(
        QString::fromStdString(numberToText(guiData.tProfileParamsProfileDuration)));
    guiData.tProfileParamsIsProfileLoaded = 0;
    try {
        writeLastDefinedProfile(guiData.inputDataTProfile);
    } catch (const std::exception& e) {
        // The profile itself is defined; only its copy on disk is missing.
        prompts.warning(kWarningTitle, QString("The defined profile could not be written to \"%1\". %2.")
                                           .arg(kLastDefinedProfileFile, QString::fromStdString(failureKindAndText(e))));
    }
}

void PelorinGUI::ChecBoxAllanDeviationEnableCallback()
{
    const bool on = checkBoxAllanDeviation->isChecked();
    if (!on)
        guiData.inputDataFvst = Matrix();
    guiData.simulationParamsIncludeAllanDeviation = on ? 1 : 0;
    labelGateTime->setEnabled(on);
    lineEditGateTime->setEnabled(on);
    if (!on)
        lineEditGateTime->clear();
    pushbuttonFvstLoad->setEnabled(on);
    chartFvst->setEnabled(on);
    if (!on) {
        clearChart(chartFvst);
        guiData.simulationParamsGateTime.reset();
    }
}

void PelorinGUI::ChecBoxTemperatureProfileCallback()
{
    const bool on = checkBoxTemperatureProfile->isChecked();
    guiData.simulationParamsIncludeTemperature = on ? 1 : 0;
    if (!on) {
        // The step, duration and origin of the profile stay in the record.
        guiData.inputDataTProfile = Matrix();
        guiData.inputDataFvsT = Matrix();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{labelFvsTLoad, pushbuttonFvsTLoad, labelTProfileLoadDefine,
                                                      pushbuttonTProfileLoad, pushbuttonTProfileDefine})
        w->setEnabled(on);
    chartTProfile->setEnabled(on);
    chartFvsT->setEnabled(on);
    if (!on) {
        clearChart(chartTProfile);
        clearChart(chartFvsT);
        lineEditSimulationDuration->clear();
    }
    // Without a profile the duration is typed in.
    labelSimulationDuration->setEnabled(!on);
    lineEditSimulationDuration->setEnabled(!on);
}

void PelorinGUI::CheckBoxDailyDriftEnableCallback()
{
    const bool on = checkBoxDailyDriftEnable->isChecked();
    guiData.simulationParamsIncludeDailyDrift = on ? 1 : 0;
    if (!on) {
        guiData.simulationParamsDailyDrift.reset();
        lineEditDailyDrift->clear();
    }
    labelDayilyDrift->setEnabled(on);
    lineEditDailyDrift->setEnabled(on);
}

void PelorinGUI::PushbuttonBrowseCallback()
{
    const QString path = prompts.saveFileName("Define save path and filename base");
    guiData.saveFilenameBase = path.toStdString();
    lineEditSavefilename->setText(path);
}

namespace {

void setSyncEControlsVisible(PelorinGUI& window, bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*>{window.labelSyncE, window.labelHPFTimeConst2,
                                                      window.labelHPFOrder2, window.lineEditHPFTimeConst2,
                                                      window.lineEditHPFOrder2})
        w->setVisible(visible);
}

} // namespace

void PelorinGUI::RadiobtnNonHybridModeCallback()
{
    guiData.simulationParamsDoHybridSimulation = 0;
    setSyncEControlsVisible(*this, false);
    // A PTP-only simulation always has a chain of one clock.
    labelChainLength->setEnabled(false);
    lineEditChainLength->setEnabled(false);
    lineEditChainLength->setText("1");
    guiData.simulationParamsTBCChainLength = 1;
}

void PelorinGUI::RadiobtnHybridModeCallback()
{
    guiData.simulationParamsDoHybridSimulation = 1;
    setSyncEControlsVisible(*this, true);
    labelChainLength->setEnabled(true);
    lineEditChainLength->setEnabled(true);
}

} // namespace pelorin
