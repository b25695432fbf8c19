#pragma once
// A property that does not hold is a finding: print what failed and abort, so
// libFuzzer saves the input as a crash like any other.
#include <cstdio>
#include <cstdlib>

#define PELORIN_FUZZ_CHECK(condition)                                                   \
    do {                                                                                \
        if (!(condition)) {                                                             \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__,    \
                         #condition);                                                   \
            std::abort();                                                               \
        }                                                                               \
    } while (0)
