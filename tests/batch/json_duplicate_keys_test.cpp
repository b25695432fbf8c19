// The scan for a key that one JSON object names twice.
#include "batch/JsonDuplicateKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

} // namespace
} // namespace pelorin
