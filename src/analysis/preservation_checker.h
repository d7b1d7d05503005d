// preservation_checker.h: everything one thread needs to test dependencies
// against a shared, read-only index: the closures and their memo, the
// saturation masks and the worklist of Z, wired to each other once.
//
// Each part holds references to the parts it asks, so that every call
// passes only the dependency. A checker keeps what it learns (closures,
// saturating attributes) for its next question; it never changes an
// answer. Nothing here fails except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_PRESERVATION_CHECKER_H_
#define FDPRESERVE_ANALYSIS_PRESERVATION_CHECKER_H_

#include <cstddef>
#include <vector>

#include "analysis/analysis_index.h"
#include "analysis/closure_memo.h"
#include "analysis/reach_worklist.h"
#include "analysis/saturation.h"
#include "analysis/tuning_internal.h"
#include "fdpreserve/derivation.h"
#include "fdpreserve/schema.h"

class PreservationChecker {
 public:
  // For the lists of `index`, which it must not outlive.
  PreservationChecker(const AnalysisIndex& index, const AnalysisTuning& tuning)
      : closures_(index, tuning),
        saturation_(&closures_, tuning),
        worklist_(index, &saturation_, tuning.first_stamp) {}
  PreservationChecker(const PreservationChecker&) = delete;
  PreservationChecker& operator=(const PreservationChecker&) = delete;

  // Whether `dependency`, whose ids the index covers, is preserved.
  bool preserves(const Dependency& dependency) {
    return worklist_.preserves(dependency);
  }
  // Whether dependency `i` of the index's list is preserved.
  bool preserves(std::size_t i) {
    return preserves(dependency_at(closures_.index().dependencies(), i));
  }
  // Grows Z for dependency `i` through the worklist alone (see
  // ReachWorklist::trace).
  void trace(std::size_t i, bool to_fixpoint, std::vector<AttributeId>* z,
             std::vector<DerivationStep>* steps) {
    worklist_.trace(dependency_at(closures_.index().dependencies(), i),
                    to_fixpoint, z, steps);
  }

  ComponentClosures& closures() { return closures_; }

 private:
  ComponentClosures closures_;
  Saturation saturation_;
  ReachWorklist worklist_;
};

#endif  // FDPRESERVE_ANALYSIS_PRESERVATION_CHECKER_H_
