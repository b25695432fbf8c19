#pragma once
// One way for every test to check a failure: the call must throw the given kind, and
// the failure's text must hold the given fragment, or be exactly the given text.
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace pelorin::testing {

enum class FailureText { Contains, IsExactly };

// Calls `call`. Records a test failure when it returns, or when the Kind it throws
// (or a kind derived from it) has a text that does not hold `text` (FailureText::
// IsExactly: that is not `text`). Any other exception leaves the call and fails the
// test as GoogleTest reports it.
template <typename Kind, typename Call>
void expectFailure(const std::string& text, Call&& call, FailureText match = FailureText::Contains)
{
    try {
        std::forward<Call>(call)();
    } catch (const Kind& failure) {
        const std::string what = failure.what();
        if (match == FailureText::IsExactly)
            EXPECT_EQ(what, text);
        else
            EXPECT_NE(what.find(text), std::string::npos) << "the failure \"" << what << "\" does not hold \""
                                                          << text << "\"";
        return;
    }
    ADD_FAILURE() << "no failure; expected one whose text holds \"" << text << "\"";
}

} // namespace pelorin::testing
