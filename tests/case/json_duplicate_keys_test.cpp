// The scans of a JSON text's bytes: a key that one object names twice, and the order
// an object's keys are written in.
#include "case/JsonDuplicateKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pelorin {
namespace {

struct ScanCase {
    const char* name;
    const char* json;
    std::optional<std::string> duplicate;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class JsonDuplicateKeysTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(JsonDuplicateKeysTest, FindsTheFirstKeyNamedTwiceInOneObject)
{
    EXPECT_EQ(firstDuplicateKey(GetParam().json), GetParam().duplicate);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonDuplicateKeysTest,
    ::testing::Values(
        ScanCase{"Empty", "", std::nullopt},
        ScanCase{"EveryKeyOnce", R"({"mode": "ptp", "ptp": {"bandwidthHz": 0.1}, "duration": 5})", std::nullopt},
        ScanCase{"TopLevel", R"({"mode": "ptp", "duration": 5, "mode": "hybrid"})", "mode"},
        ScanCase{"Nested", R"({"temperature": {"profile": {"step": 0.1, "offset": 1, "step": 1}}})",
                 "temperature.profile.step"},
        ScanCase{"FirstInTextOrder", R"({"ptp": {"a": 1, "a": 2}, "b": 1, "b": 2})", "ptp.a"},
        // The same key in two objects, or a value spelt like a key, is no duplicate.
        ScanCase{"SameKeyInSiblings", R"({"ptp": {"bandwidthHz": 1}, "synce": {"bandwidthHz": 1}})", std::nullopt},
        ScanCase{"ValueLikeTheKey", R"({"mode": "mode", "x": ["mode", "mode"]})", std::nullopt},
        ScanCase{"KeyAfterItsObjectCloses", R"({"ptp": {"a": 1}, "a": 2})", std::nullopt},
        // Strings are read whole: quotes, braces and commas inside them are text.
        ScanCase{"BracesAndQuotesInAString", R"({"saveBase": "{\"mode\": 1, \"mode\": 2}", "mode": "ptp"})",
                 std::nullopt},
        ScanCase{"EscapedBackslashBeforeTheQuote", R"({"a\\": 1, "a": 2, "a\\": 3})", "a\\"},
        // Keys are compared as the reader decodes them.
        ScanCase{"EscapedSpelling", R"({"mode": "ptp", "mo\u0064e": "hybrid"})", "mode"},
        ScanCase{"EscapedSlash", R"({"a/b": 1, "a\/b": 2})", "a/b"},
        ScanCase{"UpperCaseHex", R"({"\u00E9": 1, "é": 2})", "é"},
        ScanCase{"CaseMatters", R"({"Mode": 1, "mode": 2})", std::nullopt},
        // Arrays: each element object on its own, named by its index.
        ScanCase{"ObjectsInAnArray", R"({"list": [{"k": 1}, {"k": 2}]})", std::nullopt},
        ScanCase{"DuplicateInsideAnArray", R"({"list": [{"k": 1}, {"k": 2, "j": 0, "k": 3}]})", "list[1].k"},
        ScanCase{"TopLevelArray", R"([{}, {"a": 1, "a": 1}])", "[1].a"},
        // Text that is not JSON is scanned within its bounds: an unterminated string runs
        // to the end of the text, an escape cut short ends it.
        ScanCase{"Unterminated", R"({"a": 1, "a)", "a"},
        ScanCase{"EscapeAtTheEnd", "{\"a\\", std::nullopt},
        ScanCase{"ShortUnicodeEscape", R"({"\u12)", std::nullopt},
        ScanCase{"StrayClosers", R"(]]}}{"a": 1, "a": 2})", "a"}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(JsonDuplicateKeys, DeepNestingIsScannedWithoutRecursion)
{
    const QByteArray deep = QByteArray(200000, '[') + "{\"k\": 1, \"k\": 2}" + QByteArray(200000, ']');
    EXPECT_EQ(firstDuplicateKey(deep).value_or("").size(), std::string("[0]").size() * 200000 + 2);
}

struct OrderCase {
    const char* name;
    const char* json;
    std::vector<QString> keys;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class JsonKeyOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(JsonKeyOrderTest, ListsTheKeysOfTheNamedObjectAsWritten)
{
    EXPECT_EQ(keysInWrittenOrder(GetParam().json, "sweep"), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonKeyOrderTest,
    ::testing::Values(
        OrderCase{"NotAlphabetical", R"({"sweep": {"z": [1], "a": {"from": 1}, "m": []}})", {"z", "a", "m"}},
        // Only the named object's own keys: not those of the objects inside it, nor of an
        // object of the same name deeper down.
        OrderCase{"OwnKeysOnly",
                  R"({"ptp": {"sweep": {"x": 1}}, "sweep": {"b": {"from": 1, "to": 2}, "a": [{"c": 1}]}})",
                  {"b", "a"}},
        // Strings are read whole, and keys decoded as the reader decodes them.
        OrderCase{"Strings",
                  R"({"saveBase": "\"sweep\": {\"q\": 1}", "sweep": {"t\u0065mp": ["{\"k\": 1}"], "a,b": []}})",
                  {"temp", "a,b"}},
        OrderCase{"NotAnObject", R"({"sweep": [{"a": 1}], "b": {"c": 1}})", {}},
        OrderCase{"Missing", R"({"mode": "ptp"})", {}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace pelorin
