// dependency_analysis_internal.h: an analysis with its knobs turned, for
// tests.
//
// The tools make every analysis with the default knobs (see tuning.h);
// tests turn them to reach the paths that only large or unlucky inputs
// take. No setting changes a result.
#ifndef FDPRESERVE_ANALYSIS_DEPENDENCY_ANALYSIS_INTERNAL_H_
#define FDPRESERVE_ANALYSIS_DEPENDENCY_ANALYSIS_INTERNAL_H_

#include "analysis/preservation/tuning.h"
#include "fdpreserve/dependency_analysis.h"

namespace fdpreserve::internal {

class AnalysisInternal {
 public:
  // An analysis as Analysis(decomposition, dependencies, options) makes
  // it, tuned by `tuning`.
  static Analysis tuned(const Decomposition& decomposition,
                        const DependencyList& dependencies,
                        const AnalysisOptions& options,
                        const AnalysisTuning& tuning) {
    return Analysis(decomposition, dependencies, options, tuning);
  }
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_DEPENDENCY_ANALYSIS_INTERNAL_H_
