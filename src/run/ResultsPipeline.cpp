#include "run/ResultsPipeline.h"

#include "core/CsvFiles.h"
#include "core/Errors.h"
#include "plot/PlotFacility.h"
#include "core/SimulationModels.h"
#include "core/Stability.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace pelorin {

namespace {

using Series = std::vector<double> pelorinGUIData::*;

// One frequency contributor's result fields, files and column headers.
struct Component {
    int pelorinGUIData::*includeFlag;
    Series timeErrorNs;
    Series frequencyErrorPPB;
    Series mtieNs;
    Series tdevNs;
    const char* timeErrorPng;
    const char* frequencyErrorPng;
    const char* mtiePng;
    const char* tdevPng;
    const char* timeErrorHeader;
    const char* frequencyErrorHeader;
    const char* mtieHeader;
    const char* tdevHeader;
};

// In the order the files list them: temperature, clock wander, daily drift.
const Component kComponents[] = {
    {&pelorinGUIData::simulationParamsIncludeTemperature, &pelorinGUIData::outputDataTimeErrorDueToTempNs,
     &pelorinGUIData::outputDataFrequencyErrorDueToTempPPB, &pelorinGUIData::outputDataMTIEDueToTempNs,
     &pelorinGUIData::outputDataTDEVDueToTempNs, "TimeErrorDueToTemp.png", "FreqErrorDueToTemp.png",
     "MTIEDueToTemperature.png", "TDEVDueToTemp.png", "Time Error due to Temperature (ns)",
     "Frequency Error due to Temperature (ppb)", "MTIE due to Temperature (ns)",
     "TDEV due to Temperature (ns)"},
    {&pelorinGUIData::simulationParamsIncludeAllanDeviation,
     &pelorinGUIData::outputDataTimeErrorDueToAllanDeviationNs,
     &pelorinGUIData::outputDataFrequencyErrorDueToAllanDeviationPPB,
     &pelorinGUIData::outputDataMTIEDueToAllanDeviationNs, &pelorinGUIData::outputDataTDEVDueToAllanDeviationNs,
     "TimeErrorDueToClockWander.png", "FreqErrorDueToClockWander.png", "MTIEDueToClockWander.png",
     "TDEVDueToClockWander.png", "Time Error due to Clock Wander (ns)",
     "Frequency Error due to Clock Wander (ppb)", "MTIE due to Clock Wander (ns)",
     "TDEV due to Clock Wander (ns)"},
    {&pelorinGUIData::simulationParamsIncludeDailyDrift, &pelorinGUIData::outputDataTimeErrorDueToDriftNs,
     &pelorinGUIData::outputDataFrequencyErrorDueToDriftPPB, &pelorinGUIData::outputDataMTIEDueToDriftNs,
     &pelorinGUIData::outputDataTDEVDueToDriftNs, "TimeErrorDueToDrift.png", "FreqErrorDueToDrift.png",
     "MTIEDueToDrift.png", "TDEVDueToDrift.png", "Time Error due to Drift (ns)",
     "Frequency Error due to Drift (ppb)", "MTIE due to Drift (ns)", "TDEV due to Drift (ns)"},
};

const char* const kTimeHeader = "Time (s)";
const char* const kTimeErrorLabel = "Time Error (ns)";
const char* const kFrequencyErrorLabel = "Frequency Error (ppb)";
const char* const kTimeErrorCsv = "TimeError.csv";
const char* const kFrequencyErrorCsv = "FrequencyError.csv";
const char* const kMtieCsv = "MTIE.csv";
const char* const kTdevCsv = "TDEV.csv";
constexpr double kNsPerS = 1e9;
constexpr int kLinear = 0;
constexpr int kLog = 1;

// What one run carries from step to step.
struct Run {
    pelorinGUIData& data;
    double sampleRateHz;
    const PipelineHooks& hooks;
    std::vector<const Component*> components; // the component blocks of this run
    std::vector<double> frequencyErrorTimeS;  // time vector without its first value
    std::vector<double> phaseS;               // a time error in seconds, refilled per series
    std::vector<std::size_t> mtieCounts;      // sample counts of every MTIE value of this run
    std::vector<std::size_t> tdevCounts;      // and of every TDEV value
    int progressValue = 1;

    std::string path(const char* suffix) const { return data.saveFilenameBase + suffix; }

    void setProgress(int value)
    {
        progressValue = value;
        if (hooks.progress)
            hooks.progress(value);
    }
};

void draw(const PipelineHooks::SeriesHook& hook, const std::vector<double>& x, const std::vector<double>& y)
{
    if (hook)
        hook(x, y);
}

void writeFirstColumn(const std::string& file, const std::vector<double>& values, const char* header)
{
    writeCSVFile(file, Matrix::fromColumn(values), header);
}

void appendColumn(const std::string& file, const std::vector<double>& values, const char* header)
{
    appendColumnToCSVFile(file, Matrix::fromColumn(values), header);
}

std::vector<const Component*> componentBlocks(const pelorinGUIData& data)
{
    std::vector<const Component*> blocks;
    if (data.simulationParamsDoSimulateSeparateComponents == 0)
        return blocks;
    for (const Component& component : kComponents)
        if (data.*component.includeFlag != 0)
            blocks.push_back(&component);
    return blocks;
}

bool allFinite(const std::vector<double>& values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// A diverging filter or an overflowing input must not reach the files and charts.
void requireFiniteResults(const Run& run)
{
    const pelorinGUIData& d = run.data;
    bool finite = allFinite(d.outputDataSimulationTimeVector) && allFinite(d.outputDataTimeErrorTotalNs)
        && allFinite(d.outputDataFrequencyErrorTotalPPB);
    for (const Component* component : run.components)
        finite = finite && allFinite(d.*component->timeErrorNs) && allFinite(d.*component->frequencyErrorPPB);
    if (!finite)
        throw ValueError("the simulation produced values that are not finite");
}

// The interval grids and their sample counts are settled before the first result
// file, so that a run too short for the statistics fails without leaving half a set
// of files behind.
void settleIntervalCounts(Run& run)
{
    const double stepS = run.data.tProfileParamsProfilePointStep;
    const std::size_t pointCount = run.data.outputDataTimeErrorTotalNs.size();
    const double n = static_cast<double>(pointCount);
    run.mtieCounts = mtieSampleCounts(pointCount, run.sampleRateHz,
                                      GenerateTauArrayForMTIETDEV(stepS, (n - 1.0) * stepS));
    run.tdevCounts = tdevSampleCounts(pointCount, run.sampleRateHz,
                                      GenerateTauArrayForMTIETDEV(stepS, n / 3.0 * stepS));
}

void simulate(Run& run)
{
    pelorinGUIData& d = run.data;
    d.saveFilenameBase += d.simulationParamsDoHybridSimulation != 0 ? "Hybrid" : "PTPOnly";
    TimeErrorSimulationClosedLoop(d);
    d.saveFilenameBase += "LockStateSim";
    CalculateFrequencyErrorFromTimeError(d);
    requireFiniteResults(run);
    settleIntervalCounts(run);
    const std::vector<double>& time = d.outputDataSimulationTimeVector;
    run.frequencyErrorTimeS.assign(time.begin() + std::min<std::size_t>(1, time.size()), time.end());
    run.setProgress(10);
}

void writeTimeDomainSummary(Run& run)
{
    const pelorinGUIData& d = run.data;
    writeFirstColumn(run.path(kTimeErrorCsv), d.outputDataSimulationTimeVector, kTimeHeader);
    writeFirstColumn(run.path(kFrequencyErrorCsv), run.frequencyErrorTimeS, kTimeHeader);
    appendColumn(run.path(kTimeErrorCsv), d.outputDataTimeErrorTotalNs, "Summary Time Error (ns)");
    appendColumn(run.path(kFrequencyErrorCsv), d.outputDataFrequencyErrorTotalPPB, "Summary Frequency Error (ppb)");
    draw(run.hooks.drawTimeError, d.outputDataSimulationTimeVector, d.outputDataTimeErrorTotalNs);
    plotAndSaveData(d.outputDataSimulationTimeVector, d.outputDataTimeErrorTotalNs, run.path("SummaryTimeError.png"),
                    kLinear, kLinear, kTimeHeader, kTimeErrorLabel);
    draw(run.hooks.drawFrequencyError, run.frequencyErrorTimeS, d.outputDataFrequencyErrorTotalPPB);
    plotAndSaveData(run.frequencyErrorTimeS, d.outputDataFrequencyErrorTotalPPB, run.path("SummaryFreqError.png"),
                    kLinear, kLinear, kTimeHeader, kFrequencyErrorLabel);
}

void writeTimeDomainComponent(const Run& run, const Component& component)
{
    const pelorinGUIData& d = run.data;
    const std::vector<double>& timeErrorNs = d.*component.timeErrorNs;
    const std::vector<double>& frequencyErrorPPB = d.*component.frequencyErrorPPB;
    plotAndSaveData(d.outputDataSimulationTimeVector, timeErrorNs, run.path(component.timeErrorPng), kLinear,
                    kLinear, kTimeHeader, kTimeErrorLabel);
    plotAndSaveData(run.frequencyErrorTimeS, frequencyErrorPPB, run.path(component.frequencyErrorPng), kLinear,
                    kLinear, kTimeHeader, kFrequencyErrorLabel);
    appendColumn(run.path(kTimeErrorCsv), timeErrorNs, component.timeErrorHeader);
    appendColumn(run.path(kFrequencyErrorCsv), frequencyErrorPPB, component.frequencyErrorHeader);
}

// The statistics work on seconds; one scratch array serves every series in turn.
const std::vector<double>& phaseInSeconds(Run& run, const std::vector<double>& timeErrorNs)
{
    run.phaseS.resize(timeErrorNs.size());
    std::transform(timeErrorNs.begin(), timeErrorNs.end(), run.phaseS.begin(),
                   [](double ns) { return ns / kNsPerS; });
    return run.phaseS;
}

std::vector<double> inNanoseconds(std::vector<double> valuesS)
{
    for (double& v : valuesS)
        v *= kNsPerS;
    return valuesS;
}

// Which statistic a summary step computes, and where its results go.
struct Statistic {
    StabilityResult (*compute)(const std::vector<double>&, double, const std::vector<std::size_t>&);
    Series tauS;
    Series totalNs;
    const PipelineHooks::SeriesHook PipelineHooks::*drawHook;
    const char* png;
    const char* csv;
    const char* yLabel;
    const char* summaryHeader;
};

const Statistic kMtie{computeMTIEAtCounts, &pelorinGUIData::outputDataMTIETauArrS, &pelorinGUIData::outputDataMTIETotalNs,
                      &PipelineHooks::drawMTIE, "SummaryMTIE.png", kMtieCsv, "MTIE (ns)", "Summary MTIE (ns)"};
const Statistic kTdev{computeTDEVAtCounts, &pelorinGUIData::outputDataTDEVTauArrS, &pelorinGUIData::outputDataTDEVTotalNs,
                      &PipelineHooks::drawTDEV, "SummaryTDEV.png", kTdevCsv, "TDEV (ns)", "Summary TDEV (ns)"};

void writeSummaryStatistic(Run& run, const Statistic& statistic, const std::vector<std::size_t>& sampleCounts)
{
    pelorinGUIData& d = run.data;
    StabilityResult result =
        statistic.compute(phaseInSeconds(run, d.outputDataTimeErrorTotalNs), run.sampleRateHz, sampleCounts);
    std::vector<double>& totalNs = d.*statistic.totalNs;
    std::vector<double>& tauS = d.*statistic.tauS;
    totalNs = inNanoseconds(std::move(result.values));
    draw(run.hooks.*statistic.drawHook, result.tauS, totalNs);
    plotAndSaveData(result.tauS, totalNs, run.path(statistic.png), kLog, kLog, kTimeHeader, statistic.yLabel);
    tauS = std::move(result.tauS);
    writeFirstColumn(run.path(statistic.csv), tauS, kTimeHeader);
    appendColumn(run.path(statistic.csv), totalNs, statistic.summaryHeader);
}

void writeComponentStatistics(Run& run, const Component& component, const std::vector<std::size_t>& mtieCounts,
                              const std::vector<std::size_t>& tdevCounts)
{
    pelorinGUIData& d = run.data;
    const std::vector<double>& phaseS = phaseInSeconds(run, d.*component.timeErrorNs);
    std::vector<double>& mtieNs = d.*component.mtieNs;
    mtieNs = inNanoseconds(computeMTIEAtCounts(phaseS, run.sampleRateHz, mtieCounts).values);
    plotAndSaveData(d.outputDataMTIETauArrS, mtieNs, run.path(component.mtiePng), kLog, kLog, kTimeHeader,
                    "MTIE (ns)");
    std::vector<double>& tdevNs = d.*component.tdevNs;
    tdevNs = inNanoseconds(computeTDEVAtCounts(phaseS, run.sampleRateHz, tdevCounts).values);
    plotAndSaveData(d.outputDataTDEVTauArrS, tdevNs, run.path(component.tdevPng), kLog, kLog, kTimeHeader,
                    "TDEV (ns)");
    appendColumn(run.path(kMtieCsv), mtieNs, component.mtieHeader);
    appendColumn(run.path(kTdevCsv), tdevNs, component.tdevHeader);
}

void writeStatistics(Run& run)
{
    const int summaryStepPercent = 40 - 10 * static_cast<int>(run.components.size());
    writeSummaryStatistic(run, kMtie, run.mtieCounts);
    run.setProgress(run.progressValue + summaryStepPercent);
    writeSummaryStatistic(run, kTdev, run.tdevCounts);
    run.setProgress(run.progressValue + summaryStepPercent);

    for (const Component* component : run.components) {
        writeComponentStatistics(run, *component, run.mtieCounts, run.tdevCounts);
        run.setProgress(run.progressValue + 20);
    }
}

} // namespace

void runResultsPipeline(pelorinGUIData& data, double dataSampleRateHz, const PipelineHooks& hooks)
{
    Run run{data, dataSampleRateHz, hooks, componentBlocks(data), {}, {}, {}, {}};
    simulate(run);
    writeTimeDomainSummary(run);
    for (const Component* component : run.components)
        writeTimeDomainComponent(run, *component);
    run.setProgress(19);
    writeStatistics(run);
    run.setProgress(100);
    // The run's own copies (time without its first value, phase in seconds) go with it.
}

} // namespace pelorin
