#include "sweep/Worker.h"

#include "case/CaseFile.h"
#include "sweep/PointRun.h"

#include <cstdlib>
#include <sstream>

namespace pelorin {

namespace {

const std::string kMessagePrefix = "message ";
const std::string kEndedPrefix = "ended ";

// One point, as `pelorin-batch POINT --summary-row ROW` runs it, its messages kept.
BatchStatus runOnePoint(const std::string& pointFile, const std::string& rowFile, bool summaryOnly,
                        std::ostream& messages)
{
    BatchCase batchCase;
    CaseRunOptions options;
    try {
        const QString path = QString::fromStdString(pointFile);
        batchCase = readCaseFile(path);
        options.masks = loadMaskSelection(batchCase.masks);
    } catch (const CaseError& e) {
        messages << "pelorin-batch: " << e.what() << '\n';
        return kBatchUnusable;
    }
    options.writeFiles = !summaryOnly;
    return runPointCase(batchCase, messages, options, rowFile);
}

void report(std::ostream& out, const std::string& messages, BatchStatus status)
{
    std::istringstream lines(messages);
    for (std::string line; std::getline(lines, line);)
        out << kMessagePrefix << line << '\n';
    out << kEndedPrefix << static_cast<int>(status) << std::endl;
}

} // namespace

int runSweepWorker(std::istream& in, std::ostream& out, bool summaryOnly)
{
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        std::ostringstream messages;
        const BatchStatus status = runOnePoint(line.substr(0, tab), line.substr(tab + 1), summaryOnly, messages);
        report(out, messages.str(), status);
    }
    return kBatchDone;
}

void readWorkerLine(const std::string& line, WorkerReport& report)
{
    if (line.compare(0, kEndedPrefix.size(), kEndedPrefix) == 0) {
        report.endedWith = std::atoi(line.c_str() + kEndedPrefix.size());
        return;
    }
    const bool message = line.compare(0, kMessagePrefix.size(), kMessagePrefix) == 0;
    report.messages.push_back(message ? line.substr(kMessagePrefix.size()) : line);
}

std::string workerAssignment(const std::string& pointFile, const std::string& rowFile)
{
    return pointFile + '\t' + rowFile + '\n';
}

} // namespace pelorin
