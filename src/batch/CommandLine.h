#pragma once
// The command line of pelorin-batch: CASE.json [--out SAVE_BASE].
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelorin {

inline const char* const kBatchUsage = "usage: pelorin-batch CASE.json [--out SAVE_BASE]";

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BatchArguments {
    bool help = false;                  // -h or --help: print the usage and stop
    std::string casePath;
    std::optional<std::string> saveBase; // --out, replacing the case's saveBase
};

// The arguments after the program name, in any order. Throws UsageError for a missing
// or second case file, an unknown option or --out without its value.
BatchArguments parseBatchArguments(const std::vector<std::string>& arguments);

} // namespace pelorin
