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
#ifndef FDPRESERVE_REACH_WORKLIST_H_
#define FDPRESERVE_REACH_WORKLIST_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis_index.h"
#include "attributes.h"
#include "bit_mask.h"
#include "closure_memo.h"
#include "saturation.h"

class ReachWorklist {
 public:
  // Scratch for the lists of `index`, which it must not outlive; its stamps
  // start after `first_stamp`.
  ReachWorklist(const AnalysisIndex& index, std::uint32_t first_stamp);

  // Grows Z for `dependency` and returns whether Z holds its right side.
  // With `z` null it stops as soon as it does; otherwise it runs to the
  // fixpoint and sets *z to the whole of Z, in the order reached.
  bool grow(const Dependency& dependency, Saturation* saturation,
            ComponentClosures* closures, std::vector<AttributeId>* z);

 private:
  const AnalysisIndex& index_;
  std::uint32_t stamp_;
  std::vector<std::uint32_t> in_z_;      // per attribute
  std::vector<std::uint32_t> in_right_;  // per attribute: in Y, not in X
  std::vector<std::uint8_t> queued_;     // per component
  std::vector<std::uint32_t> worklist_;
  Mask part_;    // Z & R, then what the closure added to it
  Mask closed_;  // closure(Z & R) & R
};

#endif  // FDPRESERVE_REACH_WORKLIST_H_
