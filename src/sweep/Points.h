#pragma once
// The points of a sweep as cases of their own: the text of each, the check that every
// one would run as a single case, and the files that hold them.
#include "sweep/Plan.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace pelorin {

// The plain case text of one point: the case without "sweep", the point's values put
// in (creating missing parent objects), every relative input file name
// (temperature.fvsTFile, temperature.profileFile, clockWander.trendFile,
// customMasks[i].file) made absolute against caseFolder, which should itself be
// absolute (only a name starting with "/" is absolute, as parseCase has it), and
// "saveBase" set to pointSaveBase. Indented JSON. Parsing it with parseCase(text,
// anyFolder) gives the same case as the point. Throws CaseError when a value's parent
// is there but not an object.
QByteArray pointCaseText(const QByteArray& caseJson, const SweepPlan& plan, std::size_t point,
                         const QString& caseFolder, const std::string& pointSaveBase);

// Parses every point's case with parseCase, so a value a single case would refuse stops
// the sweep before anything runs: CaseError "<label>: <parseCase's message>". Then
// refuses, as CaseError, a point whose input file is not there (naming the point and
// the file) and a swept key that no point reads (see PointChecks.h).
void checkSweepPoints(const QByteArray& caseJson, const SweepPlan& plan, const QString& caseFolder);

// Writes folder/point-0001.json ... and folder/points.txt (one line per point, the point
// file's path as folder + "/" + file name, "\n" line ends), creating the folder when
// missing, and removes the row files an earlier emission's points left there. Returns
// the point files' paths. Throws FileSystemError naming the folder or the file that
// cannot be written or removed.
std::vector<std::string> emitSweepPoints(const QByteArray& caseJson, const SweepPlan& plan,
                                         const QString& caseFolder, const std::string& sweepSaveBase,
                                         const std::string& folder);

} // namespace pelorin
