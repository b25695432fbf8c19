#include "run/BudgetOutputs.h"

#include <algorithm>
#include <cmath>

namespace pelorin {

BudgetRunFigures budgetRunFigures(const pelorinGUIData& data)
{
    BudgetRunFigures figures;
    figures.chainLength = data.simulationParamsTBCChainLength;
    for (double te : data.outputDataTimeErrorTotalNs)
        figures.oscillatorMaxAbsTimeErrorNs = std::max(figures.oscillatorMaxAbsTimeErrorNs, std::abs(te));
    if (data.holdover)
        figures.holdoverMaxAbsTimeErrorNs = data.holdover->summary.largestTimeErrorNs;
    return figures;
}

std::string budgetFileName(const std::string& lockStateSaveBase) { return lockStateSaveBase + "Budget.csv"; }

void writeBudgetFile(const std::string& lockStateSaveBase, const TimeErrorBudget& budget, const ResultFiles& files)
{
    files.writeTextRows(budgetFileName(lockStateSaveBase), budgetRows(budget));
}

} // namespace pelorin
