#pragma once
// A key named twice in one JSON object. Qt's JSON reader keeps the last of them
// without a word, so a block pasted into a case file could change a run unseen; the
// case reader refuses such a file instead, and this scan finds the key.
#include <QByteArray>

#include <optional>
#include <string>

namespace pelorin {

// The first key that some object of the text names twice, compared after escapes are
// decoded ("mode" and "mo\u0064e" are one key), as a path: "mode",
// "temperature.profile.step", "list[2].key" inside an array. Nothing when every
// object's keys differ. Meant for text that has already parsed as JSON; any other
// text is scanned without harm, though what it finds there means nothing.
std::optional<std::string> firstDuplicateKey(const QByteArray& json);

} // namespace pelorin
