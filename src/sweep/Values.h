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

// The values that "sweep": {key: listOrRange} gives, in point order. Throws CaseError
// naming "sweep.<key>" for a key that cannot be swept, an empty list, a value of the
// wrong type, a value given twice, or a range that cannot be spread out.
std::vector<QJsonValue> readSweepValues(const QString& key, const QJsonValue& listOrRange);

// A swept value as labels and messages show it: a number in the program's shortest
// round-trip text less a trailing ".0" (5, 0.3, 1e-05), a text as written.
std::string sweepValueText(const QJsonValue& value);

} // namespace pelorin
