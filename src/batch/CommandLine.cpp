#include "batch/CommandLine.h"

#include "core/NumberText.h"

namespace pelorin {

BatchArguments parseBatchArguments(const std::vector<std::string>& arguments)
{
    BatchArguments parsed;
    bool haveCase = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            parsed.help = true;
        } else if (argument == "--version") {
            parsed.version = true;
        } else if (argument == "--list-masks") {
            parsed.listMasks = true;
        } else if (argument == "--require-pass") {
            parsed.requirePass = true;
        } else if (argument == "--out") {
            if (i + 1 == arguments.size())
                throw UsageError("--out needs a save path and file-name base");
            if (parsed.saveBase)
                throw UsageError("--out is given twice");
            parsed.saveBase = arguments[++i];
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw UsageError("unknown option " + quotedForMessage(argument));
        } else if (haveCase) {
            throw UsageError("only one case file can be run at a time");
        } else {
            parsed.casePath = argument;
            haveCase = true;
        }
    }
    if (!haveCase && !parsed.help && !parsed.version && !parsed.listMasks)
        throw UsageError("no case file given");
    return parsed;
}

} // namespace pelorin
