#pragma once
// What pelorin-batch does with a case file that holds a "sweep": run it here, write
// its points for a scheduler (--emit-points), or collect the rows the points wrote
// (--collect). Returns the exit status; messages go to standard error, the closing
// count to standard output.
#include "batch/CommandLine.h"

#include <QByteArray>
#include <QString>

namespace pelorin {

// Options that only a sweep can use, named when a single case is given them; empty
// when there are none.
std::string sweepOnlyOption(const BatchArguments& arguments);

// Needs a QApplication (the charts are drawn by widgets). The program is the path of
// this pelorin-batch, which runs the points.
int runSweepCommand(const BatchArguments& arguments, const QByteArray& caseText, const QString& caseFolder,
                    const std::string& program);

} // namespace pelorin
