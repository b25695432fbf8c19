#include "case/CaseBudget.h"

#include "case/CaseFile.h"

namespace pelorin {

namespace {

NodeClass nodeClassOf(const std::string& word)
{
    return word == "A" ? NodeClass::A : word == "C" ? NodeClass::C : NodeClass::B;
}

// "holdoverNs": a number of ns, or "run" for the run's own max |TE since loss|.
void readHoldover(const CaseFields& budget, bool hasHoldover, BudgetInputs& inputs)
{
    const char* key = "holdoverNs";
    const QJsonValue value = budget.raw().value(QLatin1String(key));
    if (value.isString()) {
        if (value.toString() != QLatin1String("run"))
            throw CaseError(budget.keyPath(key) + " must be a number of ns (0 or more) or \"run\"");
        if (!hasHoldover)
            throw CaseError(budget.keyPath(key) + " is \"run\" but the case has no \"holdover\" to take it from");
        inputs.holdoverFromRun = true;
        return;
    }
    inputs.holdoverNs = budget.nonNegativeNumber(key).value_or(inputs.holdoverNs);
}

} // namespace

std::optional<BudgetInputs> readCaseBudget(const CaseFields& top, bool hasHoldover)
{
    const std::optional<CaseFields> budget = top.object("budget");
    if (!budget)
        return std::nullopt;
    budget->allowOnly(
        {"prtcNs", "nodeClass", "nodeCteNs", "linkAsymmetryNs", "otherDynamicNs", "holdoverNs", "limitNs"});
    if (budget->has("nodeClass") && budget->has("nodeCteNs"))
        throw CaseError(budget->keyPath("nodeClass") + " and " + budget->keyPath("nodeCteNs")
                        + " cannot both be given");
    BudgetInputs inputs;
    inputs.prtcNs = budget->nonNegativeNumber("prtcNs").value_or(inputs.prtcNs);
    if (const std::optional<std::string> nodeClass = budget->word("nodeClass", {"A", "B", "C"}))
        inputs.nodeClass = nodeClassOf(*nodeClass);
    inputs.nodeCteNs = budget->nonNegativeNumber("nodeCteNs");
    inputs.linkAsymmetryNs = budget->nonNegativeNumber("linkAsymmetryNs").value_or(inputs.linkAsymmetryNs);
    inputs.otherDynamicNs = budget->nonNegativeNumber("otherDynamicNs").value_or(inputs.otherDynamicNs);
    readHoldover(*budget, hasHoldover, inputs);
    inputs.limitNs = budget->positiveNumber("limitNs").value_or(inputs.limitNs);
    return inputs;
}

} // namespace pelorin
