#pragma once
// The time-error simulation engine: frequency contributors -> phase -> loop filters
// of a PTP-only or hybrid T-BC chain -> time error and frequency error.
#include "PelorinGUIData.h"

#include <cstddef>
#include <vector>

namespace pelorin {

// Sets the time vector, the total time error and (with components) the component
// time errors in the record.
void TimeErrorSimulationClosedLoop(pelorinGUIData& simulationData);

// Sets the frequency-error arrays (first difference of the time errors / step).
void CalculateFrequencyErrorFromTimeError(pelorinGUIData& simulationData);

// Clock-wander frequency offsets (ppb), exactly simulationPoints values.
std::vector<double> ProcessFrequencyTrend(const pelorinGUIData& simulationData, std::size_t simulationPoints);

// Sum of the angular-frequency arrays of the contributors that are on.
std::vector<double> CalculateTotalOmega(const std::vector<double>& omega_temp,
                                        const std::vector<double>& omega_t_drift,
                                        const std::vector<double>& omega_adev,
                                        const pelorinGUIData& simulationData, std::size_t simulationPoints);

} // namespace pelorin
