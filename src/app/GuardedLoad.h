#pragma once
// How the window's loaders report a failed load, shared by the input files and the
// custom masks.
#include "app/PelorinGUI.h"
#include "run/FailureMessages.h"

#include <exception>

namespace pelorin {

// Runs a loader and reports its failures. Running out of memory ends the program;
// a cell that is not a number, and any other failure, leave the program running
// with the record as the loader found it.
template <typename Load>
void guardLoad(PelorinGUI& window, const LoadErrorTitles& titles, Load load)
{
    try {
        load();
    } catch (...) {
        const LoadFailureReport report = describeLoadFailure(std::current_exception(), titles);
        if (!report.memoryExhausted) {
            window.prompts.warning(QString::fromStdString(report.title), QString::fromStdString(report.text));
            return;
        }
        window.prompts.warning(QString::fromStdString(report.title),
                               QString::fromStdString(closingFailureText(std::current_exception())));
        window.prompts.exitApplication(1);
    }
}

} // namespace pelorin
