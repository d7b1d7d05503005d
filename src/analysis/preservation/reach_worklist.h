// reach_worklist.h: the worklist that grows Z, the heart of the
// preservation test.
//
// For a dependency X -> Y, Z starts as X and grows by
// Z := Z | (closure(Z & R) & R) over the components R until nothing more is
// added; the dependency is preserved when Y lies in Z. Instead of passes
// over every component, a worklist holds the components whose part of Z
// has grown since they were last closed: at first those holding a name of
// X, then those holding a name just added. The fixpoint is the same, so the
// order of the components does not matter.
//
// Stopping early, it tries the shortcuts first (Y inside X; X and Y inside
// one component; Y reached through saturating attributes) and stops as
// soon as Y lies in Z. Nothing here fails except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_REACH_WORKLIST_H_
#define FDPRESERVE_ANALYSIS_REACH_WORKLIST_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/index/analysis_index.h"
#include "analysis/preservation/reach_runs.h"
#include "analysis/preservation/saturation.h"
#include "fdpreserve/bit_mask.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// The steps of a trace, back to back, with no room of their own: step k
// applied component components[k] and added adds[starts[k], starts[k + 1]).
struct TracedSteps {
  std::vector<std::uint32_t> components;
  std::vector<std::size_t> starts{0};
  std::vector<AttributeId> adds;

  std::size_t size() const { return components.size(); }
  void clear() {
    components.clear();
    starts.assign(1, 0);
    adds.clear();
  }
};

class ReachWorklist {
 public:
  // Scratch for the lists of `index`, closing components through
  // *saturation and taking the shortcut of *reach_runs; it must outlive
  // none of them. Its stamps start after `first_stamp`.
  ReachWorklist(const AnalysisIndex& index, Saturation* saturation,
                ReachRuns* reach_runs, std::uint32_t first_stamp);

  // Grows Z for `dependency` and returns whether Z holds its right side,
  // trying the shortcuts first and stopping as soon as it knows.
  bool preserves(const Dependency& dependency);

  // Grows Z through the worklist alone and returns whether Z holds the
  // right side. With `to_fixpoint` it runs until nothing more is added,
  // else it stops as soon as Z holds the right side. When not null, *z is
  // set to Z in the order reached, and *steps to the components applied
  // that added names, in order, with what each added (sorted ids).
  bool trace(const Dependency& dependency, bool to_fixpoint,
             std::vector<AttributeId>* z, TracedSteps* steps);

  // How many components the last question closed: what it cost.
  std::size_t last_visits() const { return last_visits_; }

 private:
  bool grow(const Dependency& dependency, bool stop_at_goal, bool shortcuts,
            std::vector<AttributeId>* z, TracedSteps* steps);

  const AnalysisIndex& index_;
  Saturation& saturation_;
  ReachRuns& reach_runs_;
  std::uint32_t stamp_;
  std::vector<std::uint32_t> in_z_;      // per attribute
  std::vector<std::uint32_t> in_right_;  // per attribute: in Y, not in X
  std::vector<std::uint8_t> queued_;     // per component
  std::vector<std::uint32_t> worklist_;
  std::size_t last_visits_ = 0;
  Mask part_;    // Z & R, then what the closure added to it
  Mask closed_;  // closure(Z & R) & R
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_REACH_WORKLIST_H_
