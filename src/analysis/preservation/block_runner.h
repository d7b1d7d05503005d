// block_runner.h: testing every dependency of a list on threads, in
// blocks taken in order.
//
// Each thread has a checker of its own, tuned so that all of them together
// keep no more than one would (see test_threads.h), and takes the next
// block of dependencies not yet taken. What the checkers learn is dropped
// with them. Nothing here fails except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_BLOCK_RUNNER_H_
#define FDPRESERVE_ANALYSIS_BLOCK_RUNNER_H_

#include <cstddef>
#include <vector>

#include "analysis/index/analysis_index.h"
#include "analysis/preservation/tuning.h"

namespace fdpreserve::internal {

// The numbers of the dependencies of `index` that are not preserved,
// ascending, tested on `threads` threads (at least 2).
std::vector<std::size_t> lost_in_blocks(const AnalysisIndex& index,
                                        const AnalysisTuning& tuning,
                                        std::size_t threads);

// How many dependencies of `index` are preserved before the first one that
// is not, tested on `threads` threads (at least 2); no thread takes a
// block past the first one found lost.
std::size_t leading_in_blocks(const AnalysisIndex& index,
                              const AnalysisTuning& tuning,
                              std::size_t threads);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_BLOCK_RUNNER_H_
