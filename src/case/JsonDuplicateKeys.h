#pragma once
// What Qt's JSON reader does not keep of a text, found by a small string-aware scan
// of its bytes.
//
// A key named twice in one object: the reader keeps the last of them without a word,
// so a block pasted into a case file could change a run unseen; the case reader
// refuses such a file instead, and this scan finds the key.
//
// The order keys are written in: the reader sorts an object's keys, and a sweep runs
// its parameters in the order the user wrote them.
#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace pelorin {

// The first key that some object of the text names twice, compared after escapes are
// decoded ("mode" and "mo\u0064e" are one key), as a path: "mode",
// "temperature.profile.step", "list[2].key" inside an array. Nothing when every
// object's keys differ. Meant for text that has already parsed as JSON; any other
// text is scanned without harm, though what it finds there means nothing.
std::optional<std::string> firstDuplicateKey(const QByteArray& json);

// The keys of the object that the top-level object names topLevelKey, decoded, in the
// order the text writes them; nothing when that value is not an object. Meant for
// valid JSON whose top level names the key once.
std::vector<QString> keysInWrittenOrder(const QByteArray& json, const QString& topLevelKey);

} // namespace pelorin
