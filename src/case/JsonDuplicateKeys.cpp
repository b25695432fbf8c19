#include "case/JsonDuplicateKeys.h"

#include <QSet>
#include <QString>

#include <algorithm>
#include <vector>

namespace pelorin {

namespace {

// One open object or array, and how its parent names it (nothing at the top).
struct Container {
    bool isObject = false;
    std::string name;
    QSet<QString> keys;     // objects: the keys met so far by the duplicate scan
    QString lastKey;        // objects: the key of the value being read
    bool expectingKey = false;
    int index = 0;          // arrays: the element being read
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A \uXXXX escape starting at `at` (after the backslash and 'u'): its UTF-16 unit, or
// -1 when fewer than four hex digits follow.
int utf16Unit(const QByteArray& text, int at)
{
    if (at + 4 > text.size())
        return -1;
    int unit = 0;
    for (int k = 0; k < 4; ++k) {
        const int digit = hexValue(text[at + k]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

QChar escapedChar(char c)
{
    switch (c) {
    case 'b': return QChar('\b');
    case 'f': return QChar('\f');
    case 'n': return QChar('\n');
    case 'r': return QChar('\r');
    case 't': return QChar('\t');
    default: return QChar::fromLatin1(c); // '"', '\\', '/'
    }
}

// The string whose opening quote is at `pos`, decoded; `pos` ends after its closing
// quote (or at the end of an unterminated text).
QString readString(const QByteArray& text, int& pos)
{
    QString decoded;
    int runStart = ++pos;
    while (pos < text.size() && text[pos] != '"') {
        if (text[pos] != '\\') {
            ++pos;
            continue;
        }
        decoded += QString::fromUtf8(text.constData() + runStart, pos - runStart);
        const char escape = pos + 1 < text.size() ? text[pos + 1] : '\\';
        const int unit = escape == 'u' ? utf16Unit(text, pos + 2) : -1;
        decoded += unit >= 0 ? QChar(static_cast<ushort>(unit)) : escapedChar(escape);
        pos += unit >= 0 ? 6 : 2;
        runStart = pos;
    }
    const int end = std::min(pos, text.size()); // an escape may have stepped past the end
    if (runStart < end)
        decoded += QString::fromUtf8(text.constData() + runStart, end - runStart);
    ++pos;
    return decoded;
}

// How the innermost open container names the value being read in it, ready to be
// appended to its own path: ".key", or "[index]" inside an array.
std::string nameOfCurrentValue(const std::vector<Container>& open)
{
    if (open.empty())
        return std::string();
    const Container& parent = open.back();
    return parent.isObject ? "." + parent.lastKey.toStdString() : "[" + std::to_string(parent.index) + "]";
}

// The path of the value being read. Built only when a duplicate is found, so deep
// nesting costs no copies of long paths.
std::string pathOfCurrentValue(const std::vector<Container>& open)
{
    std::string path;
    for (const Container& container : open)
        path += container.name;
    path += nameOfCurrentValue(open);
    return path.front() == '.' ? path.substr(1) : path;
}

// Walks the text and calls onKey(open, key) for each key of an object, once the key is
// its object's lastKey; the walk stops when onKey returns true.
template <typename OnKey>
void walkKeys(const QByteArray& json, OnKey onKey)
{
    // An explicit stack rather than recursion: no nesting depth can exhaust it.
    std::vector<Container> open;
    int pos = 0;
    while (pos < json.size()) {
        const char c = json[pos];
        if (c == '"') {
            const QString text = readString(json, pos);
            if (!open.empty() && open.back().isObject && open.back().expectingKey) {
                open.back().lastKey = text;
                open.back().expectingKey = false;
                if (onKey(open, text))
                    return;
            }
            continue;
        }
        if (c == '{' || c == '[') {
            Container opened;
            opened.isObject = c == '{';
            opened.expectingKey = opened.isObject;
            opened.name = nameOfCurrentValue(open);
            open.push_back(std::move(opened));
        } else if ((c == '}' || c == ']') && !open.empty()) {
            open.pop_back();
        } else if (c == ',' && !open.empty()) {
            Container& container = open.back();
            container.expectingKey = container.isObject;
            ++container.index;
        }
        ++pos;
    }
}

} // namespace

std::optional<std::string> firstDuplicateKey(const QByteArray& json)
{
    std::optional<std::string> duplicate;
    walkKeys(json, [&duplicate](std::vector<Container>& open, const QString& key) {
        Container& object = open.back();
        if (object.keys.contains(key)) {
            duplicate = pathOfCurrentValue(open);
            return true;
        }
        object.keys.insert(key);
        return false;
    });
    return duplicate;
}

std::vector<QString> keysInWrittenOrder(const QByteArray& json, const QString& topLevelKey)
{
    std::vector<QString> keys;
    walkKeys(json, [&](const std::vector<Container>& open, const QString& key) {
        if (open.size() == 2 && open.front().isObject && open.front().lastKey == topLevelKey)
            keys.push_back(key);
        return false;
    });
    return keys;
}

} // namespace pelorin
