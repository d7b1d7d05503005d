// test_threads.cpp: the threads worth testing on, and their tuning.
#include "analysis/preservation/test_threads.h"

#include <algorithm>

#include "fdpreserve/parallel_jobs.h"

namespace fdpreserve::internal {

std::size_t test_threads(const AnalysisIndex& index, std::size_t asked,
                         const AnalysisTuning& tuning) {
  std::size_t least = tuning.min_dependencies_per_test_thread;
  if (least == AnalysisTuning::kAutomatic) {
    least = std::max<std::size_t>(
        512,
        4 * (index.attribute_count() + component_count(index.decomposition())));
  }
  // The division rounds down, so a list shorter than one share gives 0; 2000 dependencies at a
  // share of 512 allow 3 threads. A tuned share of 0 counts as 1, which avoids dividing by zero.
  return std::min(thread_count(asked), dependency_count(index.dependencies()) /
                                           std::max<std::size_t>(least, 1));
}

// `threads` must be at least 1, since both limits are divided by it.
AnalysisTuning thread_tuning(const AnalysisTuning& tuning, std::size_t threads,
                             std::size_t attributes) {
  AnalysisTuning shared = tuning;
  shared.memo_word_limit = std::max<std::size_t>(
      tuning.memo_word_limit / threads,
      std::min<std::size_t>(tuning.memo_word_limit, 1 << 14));
  // The automatic marker is the largest size_t, so it is turned into a real count before the
  // division; a divided marker would pass for a huge limit.
  const std::size_t runs =
      tuning.saturation_run_limit == AnalysisTuning::kAutomatic
          ? (std::size_t{1} << 20) + attributes
          : tuning.saturation_run_limit;
  shared.saturation_run_limit = runs / threads;
  return shared;
}

}  // namespace fdpreserve::internal
