#pragma once
// A sweep: the optional top-level "sweep" object of a case file maps parameters to
// lists of values, and every combination of them is one point, a case of its own:
//
//     "sweep": {"chainLength": [1, 2, 5], "temperature.fvsTFile": ["tcxo.csv", "ocxo.csv"]}
//
// The plan holds the parameters in the order the file writes them; the points are
// their Cartesian product with the last parameter changing fastest. Each point has a
// label for people ("[chainLength=5, temperature.fvsTFile=ocxo.csv]") and a form of
// it for file names.
#include "sweep/Values.h"

#include <QByteArray>
#include <QJsonValue>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pelorin {

struct SweepParameter {
    std::string key;                // as the sweep writes it: "ptp.bandwidthHz"
    std::vector<QJsonValue> values; // numbers or texts, in point order
    bool numeric() const;           // its values are numbers
    std::string valueText(std::size_t valueIndex) const; // "5", "0.01", "ocxo.csv"
};

struct SweepPlan {
    std::vector<SweepParameter> parameters; // in written order
    // The points are the runs of a Monte Carlo case (their seeds its one parameter).
    bool monteCarloDraws = false;
    std::size_t pointCount() const;
    std::vector<std::size_t> valueIndices(std::size_t point) const; // one per parameter, last fastest
    // The point's values as labels and summary rows write them, one per parameter.
    std::vector<std::string> valueTexts(std::size_t point) const;
    // "key=value" for each parameter but the one left out, joined by the separator.
    std::string keyValues(std::size_t point, const std::string& separator,
                          std::optional<std::size_t> leftOut = std::nullopt) const;
    std::string label(std::size_t point) const;        // "[chainLength=5, temperature.fvsTFile=ocxo.csv]"
    std::string number(std::size_t point) const; // "0001": 1-based, zero-padded to max(4, digits of the count)
    std::string fileNameForm(std::size_t point) const; // "chainLength=5_temperature.fvsTFile=ocxo.csv"
};

// True when the top-level object of the (already valid JSON) case text has a "sweep" key.
bool hasSweep(const QByteArray& caseJson);

// Reads and checks the sweep object: the keys, the values' types, at most
// kMostSweepPoints points, and file name forms that differ from point to point. Throws
// CaseError naming the key.
SweepPlan readSweepPlan(const QByteArray& caseJson);

} // namespace pelorin
