// block_runner.cpp: the threads that test blocks of dependencies.
#include "analysis/preservation/block_runner.h"

#include <algorithm>
#include <atomic>

#include "analysis/preservation/preservation_checker.h"
#include "analysis/preservation/test_threads.h"
#include "fdpreserve/parallel_jobs.h"

namespace fdpreserve::internal {

namespace {

// Dependencies are handed to the threads in blocks of at most this many,
// and at least four blocks a thread.
constexpr std::size_t kTestBlock = 4096;

std::size_t test_block(std::size_t n, std::size_t threads) {
  return std::clamp<std::size_t>(n / (4 * threads), 1, kTestBlock);
}

// Tests the dependencies of `index` on `threads` threads, each with a
// checker of its own: each takes the next block of dependencies not yet
// taken, in order, while it starts before `end`, and calls
// on_lost(thread, i) for each dependency i it finds lost, which says
// whether to go on with the block.
template <typename OnLost>
void test_in_blocks(const AnalysisIndex& index, const AnalysisTuning& tuning,
                    std::size_t threads, const std::atomic<std::size_t>& end,
                    OnLost on_lost) {
  const std::size_t n = dependency_count(index.dependencies());
  const std::size_t block = test_block(n, threads);
  const AnalysisTuning shared =
      thread_tuning(tuning, threads, index.attribute_count());
  std::atomic<std::size_t> next_block{0};
  run_jobs(threads, [&](std::size_t t) {
    PreservationChecker checker(index, shared);
    for (;;) {
      const std::size_t first = next_block.fetch_add(block);
      if (first >= end.load()) return;
      const std::size_t last = std::min(n, first + block);
      for (std::size_t i = first; i < last; ++i) {
        if (!checker.preserves(i) && !on_lost(t, i)) break;
      }
    }
  });
}

}  // namespace

std::vector<std::size_t> lost_in_blocks(const AnalysisIndex& index,
                                        const AnalysisTuning& tuning,
                                        std::size_t threads) {
  // Each thread keeps the numbers it finds lost; blocks come in order, so
  // that each thread's numbers ascend.
  std::vector<std::vector<std::size_t>> found(threads);
  const std::atomic<std::size_t> end{dependency_count(index.dependencies())};
  test_in_blocks(index, tuning, threads, end,
                 [&found](std::size_t t, std::size_t i) {
                   found[t].push_back(i);
                   return true;
                 });
  std::vector<std::size_t> lost;
  for (const std::vector<std::size_t>& numbers : found) {
    lost.insert(lost.end(), numbers.begin(), numbers.end());
  }
  std::sort(lost.begin(), lost.end());
  return lost;
}

std::size_t leading_in_blocks(const AnalysisIndex& index,
                              const AnalysisTuning& tuning,
                              std::size_t threads) {
  // A dependency found lost lowers `first_lost` and ends its block; no
  // thread takes a block past it. Blocks are taken in order, so every
  // dependency before the first one lost has been tested.
  std::atomic<std::size_t> first_lost{dependency_count(index.dependencies())};
  test_in_blocks(
      index, tuning, threads, first_lost,
      [&first_lost](std::size_t, std::size_t i) {
        std::size_t known = first_lost.load();
        while (i < known && !first_lost.compare_exchange_weak(known, i)) {
        }
        return false;
      });
  return first_lost.load();
}

}  // namespace fdpreserve::internal
