#pragma once
// The program's failure boxes, worded once for the main window and pelorin-batch:
// "<kind>: <text>. <fixed sentence>", under the title of the action that failed.
#include <exception>
#include <string>

namespace pelorin {

inline const char* const kWarningTitle = "Warning!";
inline const char* const kRunErrorTitle = "Run Error!";
inline const char* const kProfileDefinitionErrorTitle = "Profile Definition Error!";

// After memory ran out while loading, running or showing results.
inline const char* const kMemoryLimitSentence =
    "Memory limit is reached. Please check simulation duration, simulation time step and input data files "
    "sizes.";
// After memory ran out while a profile was being defined.
inline const char* const kProfileMemoryLimitSentence =
    "Memory limit is reached. Please check simulation duration and time step.";
// The window adds it where the program ends after the box.
inline const char* const kClosingApplicationSentence = "Closing application!";
inline const char* const kSimulationCancelledSentence = "Simulation cancelled!";

// Titles of a Load button's failure boxes: memory exhaustion and numbers that do not
// convert under the first, any other failure under the second.
struct LoadErrorTitles {
    const char* memoryAndConversion;
    const char* other;
};
inline constexpr LoadErrorTitles kFvsTLoadTitles{"FvsT Load Error!", "FvsT Load Error!"};
inline constexpr LoadErrorTitles kFvstLoadTitles{"Fvst Load Error!", "Error!"};
inline constexpr LoadErrorTitles kTProfileLoadTitles{"TProfile Load Error!", "TProfile Load Error!"};
inline constexpr LoadErrorTitles kNoiseLoadTitles{"ADEV Load Error!", "ADEV Load Error!"};

struct LoadFailureReport {
    std::string title;
    std::string text; // without the closing sentence the window adds after memory exhaustion
    bool memoryExhausted = false;
};

// What a failed load tells the user:
//  - memory exhaustion: "<kind>: <text>. Memory limit is reached. ...";
//  - a number that does not convert: "<kind>: Please check the data file to make sure
//    it contains numbers only. " (the failure's own text is not shown);
//  - anything else: "<kind>: <text>. Please check input data file."
LoadFailureReport describeLoadFailure(const std::exception_ptr& failure, const LoadErrorTitles& titles);

// "<kind>: <text>." for a profile definition that failed; memory exhaustion gets the
// profile's memory sentence.
std::string profileDefinitionFailureText(const std::exception_ptr& failure);

// "<kind>: <text>. Simulation cancelled!" for a run that failed; memory exhaustion
// gets the memory sentence instead.
std::string runFailureText(const std::exception_ptr& failure);

// "<kind>: <text>. The report was not written." for a report that failed (the run's
// results stay as they are); memory exhaustion gets the memory sentence before it.
std::string reportFailureText(const std::exception_ptr& failure);

// "<kind>: <text>. Closing application!" for a failure after which the program ends;
// memory exhaustion gets the memory sentence before the closing one.
std::string closingFailureText(const std::exception_ptr& failure);

} // namespace pelorin
