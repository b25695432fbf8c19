#pragma once
// Inputs of the run layer's checks as the tests type them: the profile dialog's fields
// for the generator's worked example, and the Run button's fields.
#include "run/ProfileDefinitionChecks.h"
#include "run/RunChecks.h"

#include <string>

namespace pelorin::testing {

// The worked example typed into the profile dialog: offset 25, amplitude 10 (15 to
// 35 degC), start 25 going up, 1 degC/s, dwell 3 s, 60 s at 1 s.
inline ProfileDialogTexts workedExampleTexts()
{
    // offset, amplitude, start, direction, ramp rate, dwell time, duration, step
    return {"25", "10", "25", "Up", "1", "3", "60", "1"};
}

// The Run button's fields as a user fills them for a PTP-only run of one clock: 10 MHz,
// 3600 s, the loops' default bandwidths and orders, temperature ticked and the other
// two contributors not.
inline RunFieldTexts typicalRunFields(const std::string& saveBase)
{
    RunFieldTexts texts;
    texts.carrierFrequency = "10";
    texts.simulationDuration = "3600";
    texts.ptpBandwidth = "0.1";
    texts.ptpOrder = "2";
    texts.synceBandwidth = "1";
    texts.synceOrder = "2";
    texts.saveFilename = saveBase;
    texts.chainLength = "1";
    texts.temperatureChecked = true;
    return texts;
}

} // namespace pelorin::testing
