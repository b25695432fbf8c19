#pragma once
// The parameters a sweep can vary, and the values of one of them: a list as written,
// or a range that the program spreads out. Each value's type is checked here; whether
// a single case would admit the value is left to parseCase on each point.
#include <QJsonValue>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace pelorin {

// The most points one sweep may run.
constexpr std::size_t kMostSweepPoints = 10000;

// How a swept key's values are written.
enum class SweepValueKind { Number, WholeNumber, Word, FileName, Flag };

// A parameter that a sweep can vary.
struct SweepableKey {
    const char* key;   // the path in the case: "ptp.bandwidthHz" is case["ptp"]["bandwidthHz"]
    const char* title; // as the window names it: "PTP bandwidth (Hz)"
    SweepValueKind kind;
    std::vector<const char*> words; // the words a Word key takes

    // Its values are numbers, so a range can give them.
    bool numeric() const { return kind == SweepValueKind::Number || kind == SweepValueKind::WholeNumber; }
};

// Every key a sweep can vary, in the order the manual lists them.
const std::vector<SweepableKey>& sweepableKeys();

// The values that "sweep": {key: listOrRange} gives, in point order. Throws CaseError
// naming "sweep.<key>" for a key that cannot be swept, an empty list, a value of the
// wrong type, a value given twice, or a range that cannot be spread out.
std::vector<QJsonValue> readSweepValues(const QString& key, const QJsonValue& listOrRange);

// A swept value as labels and messages show it: a number in the program's shortest
// round-trip text less a trailing ".0" (5, 0.3, 1e-05), a text as written.
std::string sweepValueText(const QJsonValue& value);

} // namespace pelorin
