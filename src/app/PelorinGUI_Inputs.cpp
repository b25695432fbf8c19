// Loading the input files and switching the options and the simulation mode.
#include "PelorinGUI.h"

namespace pelorin {

void PelorinGUI::PushbuttonFvsTLoadCallback() {}

void PelorinGUI::LineEditGateTimeCallback() {}

void PelorinGUI::PushbuttonFvstLoadCallback() {}

void PelorinGUI::PushbuttonTProfileLoadCallback() {}

void PelorinGUI::PushbuttonTProfileDefineCallback() {}

void PelorinGUI::ChecBoxAllanDeviationEnableCallback() {}

void PelorinGUI::ChecBoxTemperatureProfileCallback() {}

void PelorinGUI::CheckBoxDailyDriftEnableCallback() {}

void PelorinGUI::PushbuttonBrowseCallback() {}

void PelorinGUI::RadiobtnNonHybridModeCallback() {}

void PelorinGUI::RadiobtnHybridModeCallback() {}

} // namespace pelorin
