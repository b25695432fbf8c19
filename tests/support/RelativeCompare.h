#pragma once
// Comparison of computed values with reference values to a relative tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <sstream>
#include <vector>

namespace pelorin::testing {

// |actual - expected| <= relativeTolerance * |expected|.
inline ::testing::AssertionResult nearRelative(double actual, double expected, double relativeTolerance)
{
    const double difference = std::abs(actual - expected);
    if (difference <= relativeTolerance * std::abs(expected))
        return ::testing::AssertionSuccess();
    std::ostringstream why;
    why.precision(17);
    why << actual << " differs from " << expected << " by " << difference << ", more than " << relativeTolerance
        << " of it";
    return ::testing::AssertionFailure() << why.str();
}

// Series: every |actual[i] - expected[i]| <= relativeTolerance * the largest |expected|.
// The tolerance is relative to the series as a whole, so values that pass near zero
// are held to the same bound as the rest instead of to an impossible one.
inline ::testing::AssertionResult nearRelative(const std::vector<double>& actual, const std::vector<double>& expected,
                                               double relativeTolerance)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " values where " << expected.size()
                                             << " were expected";
    double largest = 0.0;
    for (double value : expected)
        largest = std::max(largest, std::abs(value));
    const double tolerance = relativeTolerance * largest;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (std::abs(actual[i] - expected[i]) <= tolerance)
            continue;
        std::ostringstream why;
        why.precision(17);
        why << "at " << i << ": " << actual[i] << " differs from " << expected[i] << " by more than " << tolerance
            << " (" << relativeTolerance << " of the largest value, " << largest << ")";
        return ::testing::AssertionFailure() << why.str();
    }
    return ::testing::AssertionSuccess();
}

} // namespace pelorin::testing
