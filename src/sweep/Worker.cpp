#include "sweep/Worker.h"

#include "case/CaseFile.h"
#include "sweep/PointRun.h"

#include <sstream>

namespace pelorin {

namespace {

const std::string kMessagePrefix = "message ";
const std::string kEndedWord = "ended";
const std::string kEndedPrefix = kEndedWord + ' ';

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

namespace {

bool isEndedLine(const std::string& line)
{
    return line.compare(0, kEndedWord.size(), kEndedWord) == 0
        && (line.size() == kEndedWord.size() || line[kEndedWord.size()] == ' ');
}

// The status of "ended <status>": an exit status, 0 to 255, in plain digits and
// nothing else.
std::optional<int> endedStatus(const std::string& line)
{
    const std::string digits = line.size() > kEndedPrefix.size() ? line.substr(kEndedPrefix.size()) : std::string();
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int status = std::stoi(digits);
    return status <= 255 ? std::optional<int>(status) : std::nullopt;
}

} // namespace

void readWorkerLine(const std::string& line, WorkerReport& report)
{
    if (isEndedLine(line)) {
        report.endedWith = endedStatus(line);
        if (!report.endedWith)
            report.badEnd = line;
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
