#pragma once
// The command line of pelorin-batch: CASE.json [--out SAVE_BASE], or --help, or
// --version.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelorin {

inline const char* const kBatchUsage = "usage: pelorin-batch CASE.json [--out SAVE_BASE] [--require-pass]";

// What --help prints after the usage line.
inline const char* const kBatchHelp =
    "Runs the simulation described by CASE.json without a window and writes the same CSV and\n"
    "PNG files as the Run button. Input file names in the case are relative to the case file;\n"
    "the save base (saveBase, or SAVE_BASE which replaces it) is relative to the current folder.\n"
    "\n"
    "Messages go to standard error, one line each, as \"<title>: <text>\" where the window would\n"
    "show a box of that title, e.g. \"Warning!: Not enough input data! Simulation cancelled!\".\n"
    "A progress bar is drawn when standard error is a terminal.\n"
    "\n"
    "Compliance: \"masks\": [\"G.8273.2 Class C\", ...] names built-in mask families exactly\n"
    "(--list-masks prints them) and \"customMasks\": [{\"name\": ..., \"metric\": \"MTIE\" or \"TDEV\",\n"
    "\"file\": \"mask.csv\"}] adds your own (rows of tau (s), limit (ns)). The run then writes\n"
    "<base>Compliance.csv, draws the masks on the summary MTIE and TDEV figures and prints\n"
    "the verdict table (PASS, INCOMPLETE, FAIL per limit) on standard output.\n"
    "\n"
    "Exit status: 0 done; 1 a failure during the run; 2 unusable arguments or case file;\n"
    "3 the run was refused by a check (its warnings printed); 4 done, but with --require-pass\n"
    "a mask's verdict is FAIL or INCOMPLETE. A case file that gives a key twice in one\n"
    "object is refused (status 2).\n"
    "\n"
    "Options: --out SAVE_BASE  replace the case's saveBase\n"
    "         --require-pass   exit with status 4 unless every selected mask passes\n"
    "         --list-masks     print the built-in mask families and their limits, then stop\n"
    "         -h, --help       print this text\n"
    "         --version        print the program name and its version, then stop\n";

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BatchArguments {
    bool help = false;                  // -h or --help: print the usage and stop
    bool version = false;               // --version: print the version and stop
    bool listMasks = false;             // --list-masks: print the mask catalogue and stop
    bool requirePass = false;           // --require-pass: exit 4 unless every mask passes
    std::string casePath;
    std::optional<std::string> saveBase; // --out, replacing the case's saveBase
};

// The arguments after the program name, in any order. Throws UsageError for a missing
// or second case file, an unknown option or --out without its value.
BatchArguments parseBatchArguments(const std::vector<std::string>& arguments);

} // namespace pelorin
