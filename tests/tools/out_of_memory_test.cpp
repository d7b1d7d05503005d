// Running out of memory on two threads at once says so once.
#include "tools/common/out_of_memory.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace fdpreserve::internal {

namespace {

TEST(OutOfMemoryDeathTest, TwoThreadsGiveOneMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
          threads.emplace_back([] { report_out_of_memory(); });
        }
        for (std::thread& thread : threads) thread.join();
      },
      testing::ExitedWithCode(kStatusOutOfMemory),
      "^Nincs el\xE9g mem\xF3ria\\.$");
}

}  // namespace

}  // namespace fdpreserve::internal
