// saturation.h: the saturation masks, shortcuts of the preservation test.
//
// An attribute saturates a component when the closure of that attribute
// alone holds the whole component: any part of Z inside the component that
// holds it reaches all of the component at once. Which attributes saturate
// which component is found by probing (one closure of a single attribute
// per component and position, made once and kept in a mask per component).
//
// Two shortcuts come of it:
//   - shortcut_closure(): closure(W) & R as the whole of R when W holds a
//     saturating attribute, else the memoized closure;
//   - reaches_by_saturation(): whether a dependency's right side lies in
//     what its left side reaches through saturating attributes alone,
//     followed as a graph over per-attribute masks (kept only while those
//     are small, see AnalysisOptions). What they reach is part of the true
//     Z, so a yes is final and a no leaves the question to the worklist.
// Nothing here fails except by running out of memory.
#ifndef FDPRESERVE_SATURATION_H_
#define FDPRESERVE_SATURATION_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis_options.h"
#include "attributes.h"
#include "bit_mask.h"
#include "closure_memo.h"

class Saturation {
 public:
  // For the lists behind `closures`, which it must not outlive.
  Saturation(const ComponentClosures& closures, const AnalysisOptions& options);

  // Sets *result to closure(W) & R for component `c` and W the non-empty
  // mask `seed` over its positions.
  void shortcut_closure(ComponentClosures* closures, std::uint32_t c,
                        const Mask& seed, Mask* result);

  // True when the right side of `dependency` is reached from its left side
  // through saturating attributes alone (see above); false means not known.
  bool reaches_by_saturation(ComponentClosures* closures,
                             const Dependency& dependency);

 private:
  bool saturates(ComponentClosures* closures, std::uint32_t c,
                 std::size_t position, std::size_t budget);
  const MaskWord* one_step(ComponentClosures* closures, AttributeId id);
  const MaskWord* saturation_reach(ComponentClosures* closures, AttributeId id);

  const Decomposition& decomposition_;
  const AnalysisIndex& index_;
  std::size_t probe_budget_;
  std::size_t probes_per_closure_;

  // Per component c, masks over its positions at mask_starts_[c]: `probed_`
  // marks the attributes whose own closure has been looked at,
  // `saturating_` those whose closure holds the whole component.
  std::vector<std::size_t> mask_starts_;
  Mask probed_;
  Mask saturating_;

  // Per attribute a, attribute_words_ words at one_step_[a * words]: a and
  // every component that a saturates, once one_step_known_[a] is set; and
  // in saturation_ all that a reaches through saturating attributes alone,
  // once saturation_known_[a] is set. No words when that would be big.
  std::size_t attribute_words_ = 0;
  Mask one_step_;
  std::vector<std::uint8_t> one_step_known_;
  Mask saturation_;
  std::vector<std::uint8_t> saturation_known_;

  // Reused buffers, each filled afresh by the one function that uses it.
  Mask probe_seed_;
  Mask probe_result_;
  Mask expanded_;
  Mask union_;
};

#endif  // FDPRESERVE_SATURATION_H_
