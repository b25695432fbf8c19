// The Run button: parameter checks, the simulation, its results and output files.
#include "PelorinGUI.h"

#include "Stability.h"

namespace pelorin {

void PelorinGUI::ClearPreviosSimulationData() {}

std::vector<double> PelorinGUI::GenerateTauArrayForMTIETDEV(double sampleInterval, double tauMax)
{
    return pelorin::GenerateTauArrayForMTIETDEV(sampleInterval, tauMax);
}

void PelorinGUI::PushbuttonRunCallback() {}

} // namespace pelorin
