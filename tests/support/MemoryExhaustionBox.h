#pragma once
// What the main window shows when memory runs out while it works: one warning box,
// the kind, the failure and the closing sentence, then the program is asked to end
// with status 1.
#include "support/RecordingPrompts.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace pelorin::testing {

inline void expectMemoryExhaustionBox(const RecordingPrompts& prompts, const QString& title)
{
    ASSERT_EQ(prompts.warnings.size(), 1u);
    EXPECT_EQ(prompts.warnings[0].title, title);
    EXPECT_EQ(prompts.warnings[0].text,
              "MemoryError: std::bad_alloc. Memory limit is reached. Please check simulation duration, "
              "simulation time step and input data files sizes. Closing application!");
    EXPECT_EQ(prompts.exitStatuses, std::vector<int>{1});
}

} // namespace pelorin::testing
