#pragma once
// One way for every test to check a failure: the call must throw the given kind, and
// the failure's text must hold the given fragment (or every one of several), or be
// exactly the given text.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace pelorin::testing {

enum class FailureText { Contains, IsExactly };

namespace detail {

// Calls `call`: the text of the Kind (or a kind derived from it) that it throws, or
// nothing when it returns. Any other exception leaves the call.
template <typename Kind, typename Call>
std::optional<std::string> thrownText(Call&& call)
{
    try {
        std::forward<Call>(call)();
    } catch (const Kind& failure) {
        return std::string(failure.what());
    }
    return std::nullopt;
}

inline void expectHolds(const std::string& what, const std::string& fragment)
{
    EXPECT_NE(what.find(fragment), std::string::npos) << "the failure \"" << what << "\" does not hold \""
                                                      << fragment << "\"";
}

} // namespace detail

// Calls `call`. Records a test failure when it returns, or when the Kind it throws
// (or a kind derived from it) has a text that does not hold `text` (FailureText::
// IsExactly: that is not `text`). Any other exception leaves the call and fails the
// test as GoogleTest reports it.
template <typename Kind, typename Call>
void expectFailure(const std::string& text, Call&& call, FailureText match = FailureText::Contains)
{
    const std::optional<std::string> what = detail::thrownText<Kind>(std::forward<Call>(call));
    if (!what) {
        ADD_FAILURE() << "no failure; expected one whose text holds \"" << text << "\"";
        return;
    }
    if (match == FailureText::IsExactly)
        EXPECT_EQ(*what, text);
    else
        detail::expectHolds(*what, text);
}

// As above, the text holding every one of `fragments`, in any order:
// expectFailure<Kind>({"\"my file.csv\"", "row 2"}, call).
template <typename Kind, typename Call>
void expectFailure(std::initializer_list<std::string> fragments, Call&& call)
{
    const std::optional<std::string> what = detail::thrownText<Kind>(std::forward<Call>(call));
    if (!what) {
        ::testing::Message expected;
        for (const std::string& fragment : fragments)
            expected << " \"" << fragment << "\"";
        ADD_FAILURE() << "no failure; expected one whose text holds" << expected;
        return;
    }
    for (const std::string& fragment : fragments)
        detail::expectHolds(*what, fragment);
}

// The text of the Kind that `call` throws, for a check that no fragment can make (its
// length, say). Records a test failure, and gives "", when the call returns.
template <typename Kind, typename Call>
std::string failureText(Call&& call)
{
    std::optional<std::string> what = detail::thrownText<Kind>(std::forward<Call>(call));
    if (!what) {
        ADD_FAILURE() << "no failure; expected one";
        return std::string();
    }
    return std::move(*what);
}

} // namespace pelorin::testing
