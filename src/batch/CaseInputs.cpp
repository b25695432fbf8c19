#include "batch/CaseInputs.h"

#include "batch/BatchMessages.h"
#include "core/CsvFiles.h"
#include "core/Errors.h"
#include "run/LoaderChecks.h"
#include "core/NumberText.h"
#include "run/ProfileDefinitionChecks.h"

#include <new>
#include <utility>
#include <vector>

namespace pelorin {

namespace {


void printWarnings(const std::vector<std::string>& warnings, std::ostream& out)
{
    for (const std::string& text : warnings)
        printBoxMessage(out, kWarningTitle, text);
}

// A field as the dialog shows it when the case gives no value: empty.
std::string fieldText(const std::optional<double>& value)
{
    return value ? numberToText(*value) : std::string();
}

ProfileDialogTexts dialogTexts(const CaseProfile& profile)
{
    ProfileDialogTexts texts;
    texts.offset = fieldText(profile.offsetC);
    texts.amplitude = fieldText(profile.amplitudeC);
    texts.start = fieldText(profile.startC);
    texts.direction = profile.direction;
    texts.rampRate = fieldText(profile.rampRateCPerS);
    texts.dwellTime = fieldText(profile.dwellTimeS);
    texts.duration = fieldText(profile.durationS);
    if (profile.stepS) // otherwise the field keeps its initial "1e-1"
        texts.step = numberToText(*profile.stepS);
    return texts;
}

// The dialog's failure box; the dialog then stays open, which a case cannot answer,
// so the definition is abandoned.
void reportDefinitionFailure(const std::exception_ptr& failure, std::ostream& out)
{
    printBoxMessage(out, kProfileDefinitionErrorTitle, profileDefinitionFailureText(failure));
}

} // namespace

bool reportLoadFailures(const LoadErrorTitles& titles, std::ostream& out, const std::function<void()>& load)
{
    try {
        load();
    } catch (...) {
        const LoadFailureReport report = describeLoadFailure(std::current_exception(), titles);
        printBoxMessage(out, report.title, report.text);
        return !report.memoryExhausted;
    }
    return true;
}

void loadFvsTFile(pelorinGUIData& data, const std::string& path, std::ostream& out)
{
    data.fileFvsT = path;
    LoadOutcome outcome = checkFvsTData(readCSVFile(path));
    printWarnings(outcome.warnings, out);
    applyFvsTLoad(data, std::move(outcome));
}

void loadTProfileFile(pelorinGUIData& data, const std::string& path, std::ostream& out)
{
    data.fileTProfile = path;
    ProfileLoadOutcome outcome = checkTProfileData(readCSVFile(path));
    printWarnings(outcome.warnings, out);
    applyProfileLoad(data, std::move(outcome));
}

void typeGateTime(pelorinGUIData& data, const std::string& gateTimeText)
{
    // An empty field does not finish editing, so nothing happens then.
    if (!gateTimeText.empty())
        data.simulationParamsGateTime = checkGateTimeText(gateTimeText).gateTimeS;
}

void loadTrendFile(pelorinGUIData& data, const std::string& gateTimeText, const std::string& path,
                   std::ostream& out)
{
    const GateTimeOutcome gateTime = checkGateTimeText(gateTimeText);
    printWarnings(gateTime.warnings, out);
    if (!gateTime.gateTimeS)
        return; // no file dialog without a gate time
    data.simulationParamsGateTime = gateTime.gateTimeS;
    data.fileFvst = path;
    LoadOutcome outcome = checkFvstData(readCSVFile(path));
    printWarnings(outcome.warnings, out);
    applyFvstLoad(data, std::move(outcome));
}

void defineCaseProfile(pelorinGUIData& data, const CaseProfile& profile, std::ostream& out)
{
    ProfileDialogCheck check;
    try {
        checkProfileDefinition(dialogTexts(profile), check);
    } catch (...) {
        printWarnings(check.warnings, out); // the corrections shown before the failure
        reportDefinitionFailure(std::current_exception(), out);
        return;
    }
    printWarnings(check.warnings, out);
    if (!check.proceed)
        return;
    try {
        defineProfile(data, check.parameters);
    } catch (...) {
        reportDefinitionFailure(std::current_exception(), out);
    }
}

} // namespace pelorin
