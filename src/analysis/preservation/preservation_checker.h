// preservation_checker.h: everything one thread needs to test dependencies
// against a shared, read-only index: the closures and their memo, the
// saturating attributes and what single attributes reach through them, and
// the worklist of Z, wired to each other once.
//
// Each part holds references to the parts it asks, so that every call
// passes only the dependency. A checker keeps what it learns (closures,
// saturating attributes) for its next question; it never changes an
// answer. Nothing here fails except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_PRESERVATION_CHECKER_H_
#define FDPRESERVE_ANALYSIS_PRESERVATION_CHECKER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "analysis/index/analysis_index.h"
#include "analysis/preservation/component_closures.h"
#include "analysis/preservation/reach_runs.h"
#include "analysis/preservation/reach_worklist.h"
#include "analysis/preservation/saturation.h"
#include "analysis/preservation/single_reach.h"
#include "analysis/preservation/tuning.h"
#include "analysis/preservation/whole_graph.h"
#include "fdpreserve/hash.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

class PreservationChecker {
 public:
  // For the lists of `index`, which it must not outlive.
  PreservationChecker(const AnalysisIndex& index, const AnalysisTuning& tuning)
      : closures_(index, tuning),
        saturation_(&closures_, tuning),
        single_reach_(&closures_, &saturation_),
        whole_graph_(&saturation_, &single_reach_),
        reach_runs_(&saturation_, &single_reach_, &whole_graph_, tuning),
        worklist_(index, &saturation_, &reach_runs_, tuning.first_stamp) {}
  PreservationChecker(const PreservationChecker&) = delete;
  PreservationChecker& operator=(const PreservationChecker&) = delete;

  // Whether `dependency`, whose ids the index covers, is preserved.
  bool preserves(const Dependency& dependency) {
    return worklist_.preserves(dependency);
  }
  // Whether dependency `i` of the index's list is preserved. A dependency
  // whose test closed many components has its answer kept, and one equal
  // to it later in the list (the same sets) gets that answer at once.
  bool preserves(std::size_t i) {
    const DependencyList& list = closures_.index().dependencies();
    const Dependency d = dependency_at(list, i);
    std::uint64_t key = 0;
    if (!answers_.empty()) {
      key = answer_key(d);
      auto [first, last] = answers_.equal_range(key);
      for (auto it = first; it != last; ++it) {
        if (same_sets(dependency_at(list, it->second.index), d)) {
          return it->second.preserved;
        }
      }
    }
    // Once the saturation runs are spent, what single attributes reach is
    // asked for the next few hundred dependencies at once.
    if (reach_runs_.runs_spent() && !d.right.empty()) {
      constexpr std::size_t kTogether = WholeGraph::kTogether;
      if (i < together_first_ || i >= together_first_ + kTogether) {
        together_first_ = i;
        whole_graph_.reach_together(
            i, std::min(dependency_count(list), i + kTogether), together_);
      }
      const std::size_t k = i - together_first_;
      if ((together_[k / kMaskWordBits] >> (k % kMaskWordBits)) & 1) {
        return true;
      }
    }
    const bool preserved = preserves(d);
    if (worklist_.last_visits() >= kKeptAfterVisits) {
      if (answers_.empty()) key = answer_key(d);
      answers_.emplace(key, Answer{i, preserved});
    }
    return preserved;
  }
  // Grows Z for dependency `i` through the worklist alone (see
  // ReachWorklist::trace).
  void trace(std::size_t i, bool to_fixpoint, std::vector<AttributeId>* z,
             TracedSteps* steps) {
    worklist_.trace(dependency_at(closures_.index().dependencies(), i),
                    to_fixpoint, z, steps);
  }

  ComponentClosures& closures() { return closures_; }
  Saturation& saturation() { return saturation_; }

 private:
  // Tests that close fewer components are not worth remembering.
  static constexpr std::size_t kKeptAfterVisits = 64;
  struct Answer {
    std::size_t index;
    bool preserved;
  };
  static std::uint64_t answer_key(const Dependency& d) {
    std::uint64_t h = kHashBasis;
    for (AttributeId a : d.left) h = hash_word(h, a);
    h = hash_word(h, ~std::uint64_t{0});
    for (AttributeId a : d.right) h = hash_word(h, a);
    return hash_finish(h, d.left.size());
  }
  static bool same_sets(const Dependency& a, const Dependency& b) {
    return a.left.size() == b.left.size() && a.right.size() == b.right.size() &&
           std::equal(a.left.begin(), a.left.end(), b.left.begin()) &&
           std::equal(a.right.begin(), a.right.end(), b.right.begin());
  }

  std::unordered_multimap<std::uint64_t, Answer> answers_;
  // The dependencies from together_first_ on whose bit in together_ is set
  // are reached through single attributes.
  std::size_t together_first_ = static_cast<std::size_t>(-1) / 2;
  MaskWord together_[WholeGraph::kTogether / kMaskWordBits] = {};
  ComponentClosures closures_;
  Saturation saturation_;
  SingleReach single_reach_;
  WholeGraph whole_graph_;
  ReachRuns reach_runs_;
  ReachWorklist worklist_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_PRESERVATION_CHECKER_H_
