#pragma once
// The periodic ramp-and-dwell temperature profile, generated from the parameters in
// the record (offset, amplitude, start, direction, ramp rate, dwell time, duration,
// step; the gate time replaces the step when one is set).
#include "PelorinGUIData.h"

#include <utility>

namespace pelorin {

// (currentProfilePoint, currentProfileTime) after a segment.
using ProfileCursor = std::pair<long long, double>;

ProfileCursor GenerateDwell(Matrix& profile, double dwellTemperature, long long dwellNumberOfPoints,
                            long long currentProfilePoint, double currentProfileTime,
                            double profilePointStep, long long profileNumberOfPoints);
ProfileCursor GenerateRampUp(Matrix& profile, long long rampNumberOfPoints, double rampTempStepPerPoint,
                             double rampStartTemperature, long long currentProfilePoint,
                             double currentProfileTime, double profilePointStep,
                             long long profileNumberOfPoints);
ProfileCursor GenerateRampDown(Matrix& profile, long long rampNumberOfPoints, double rampTempStepPerPoint,
                               double rampDownStartTemperature, long long currentProfilePoint,
                               double currentProfileTime, double profilePointStep,
                               long long profileNumberOfPoints);

// Fills data.inputDataTProfile (and puts the gate time into the step when one is
// set). The new profile is built aside and stored only when complete: a failure
// (ValueError for a division by zero or a cycle that writes no row, std::bad_alloc)
// leaves the record's previous profile and step untouched.
void CalculateTProfile(pelorinGUIData& data);

} // namespace pelorin
