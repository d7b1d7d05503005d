// test_threads.h: how many threads the dependencies of a list are tested
// on, and how each thread's checker is tuned.
//
// A thread's scratch grows with the names and components, so each thread
// must have a share of the list that pays for it; and the memos and
// saturation runs of all the threads together take no more room than one
// checker's would. Nothing here fails.
#ifndef FDPRESERVE_ANALYSIS_TEST_THREADS_H_
#define FDPRESERVE_ANALYSIS_TEST_THREADS_H_

#include <cstddef>

#include "analysis/index/analysis_index.h"
#include "analysis/preservation/tuning.h"

namespace fdpreserve::internal {

// The threads, of `asked` (0: one per core, up to eight), that test the
// dependencies of `index`: no more than leave each the tuning's least
// share. May be 0 or 1, when one thread is all the list is worth.
std::size_t test_threads(const AnalysisIndex& index, std::size_t asked,
                         const AnalysisTuning& tuning);

// The tuning of one of `threads` checkers on lists of `attributes`
// attributes: the memos and saturation runs of them all take no more room
// than one checker's would.
AnalysisTuning thread_tuning(const AnalysisTuning& tuning, std::size_t threads,
                             std::size_t attributes);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TEST_THREADS_H_
