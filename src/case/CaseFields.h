#pragma once
// Typed reading of one JSON object of a case file. Each reader returns nothing for a
// missing key and throws CaseError naming the key's full path ("ptp.filterOrder") for
// a value its window field would not admit: values in a case file never pass through
// the window's validators, so they are checked here instead.
#include <QJsonObject>

#include <initializer_list>
#include <optional>
#include <string>

namespace pelorin {

class CaseFields {
public:
    // path is the object's own key path ("" for the top level, "temperature.profile").
    CaseFields(QJsonObject object, std::string path);

    // A key outside the list is refused, so a misspelt key cannot silently switch a
    // contributor off or leave a value at its default.
    void allowOnly(std::initializer_list<const char*> keys) const;

    bool has(const char* key) const;

    std::optional<double> positiveNumber(const char* key) const;    // finite, > 0
    std::optional<double> nonNegativeNumber(const char* key) const; // finite, >= 0
    std::optional<double> anyNumber(const char* key) const;         // finite
    std::optional<int> wholeNumberFromOne(const char* key) const;   // 1 .. INT_MAX
    std::optional<std::string> fileName(const char* key) const;     // non-empty text
    std::optional<std::string> text(const char* key) const;         // any text
    // One of the given words, spelt exactly.
    std::optional<std::string> word(const char* key, std::initializer_list<const char*> words) const;
    std::optional<bool> flag(const char* key) const;
    std::optional<CaseFields> object(const char* key) const;

    // Full path of a key of this object, as messages name it.
    std::string keyPath(const char* key) const;

    // The object itself, for readers of values this class has no reader for (lists).
    const QJsonObject& raw() const { return object_; }

private:
    [[noreturn]] void refuse(const char* key, const std::string& requirement) const;
    std::optional<double> number(const char* key, const std::string& requirement) const;

    QJsonObject object_;
    std::string path_;
};

} // namespace pelorin
