#pragma once
// A sweep as the window's Sweep dialog takes it: one or two parameters, each with
// values typed as a list or a range, turned into the "sweep" object that
// pelorin-batch reads, so that the same sweep can run either way.
//
// A list of numbers is written apart by commas, semicolons or blanks ("1, 2, 5");
// a list of texts (file names, modes, directions, true or false) by semicolons or
// line ends, since a file name may hold commas and blanks. Words are taken in any
// case and written as the case file spells them ("up" is "Up"). The values are then
// checked and spread exactly as a case file's are (readSweepValues).
#include "sweep/Values.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace pelorin {

struct SweepFormAxis {
    std::string key; // one of sweepableKeys()
    bool range = false;
    std::string list; // when not a range
    std::string from, to, count;
    bool logScale = false;
};

// The sweepable key named so, or null.
const SweepableKey* findSweepableKey(const std::string& key);

// The axis as the "sweep" object writes it: a list, or a range {"from", "to",
// "count", "scale"}. File names are written as typed. Throws CaseError naming the
// parameter by its title: "Chain length: \"x\" is not a number".
QJsonValue sweepAxisJson(const SweepFormAxis& axis);

// The axis's values, spread and checked as a sweep reads them. Throws as above, and
// for whatever a case file's sweep would refuse ("Chain length: 1.5 is not a whole
// number").
std::vector<QJsonValue> sweepAxisValues(const SweepFormAxis& axis);

// The number of points of the axes: the product of their counts. Throws as above, when
// a parameter is chosen twice, and for more than kMostSweepPoints points.
std::size_t sweepFormPointCount(const std::vector<SweepFormAxis>& axes);

// The text of a case file: the base case with the "sweep" object of the axes, whose
// keys come in the axes' order (the first one's colours the charts; the last changes
// fastest). A relative file name among the values is taken from workingFolder; each
// is then written as the shorter of its path relative to caseFolder and its absolute
// path, since it names every point's label and folder. Throws as sweepFormPointCount
// does.
QByteArray sweepCaseText(const QJsonObject& baseCase, const std::vector<SweepFormAxis>& axes,
                         const QString& caseFolder, const QString& workingFolder);

} // namespace pelorin
