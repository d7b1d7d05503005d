// saturation.h: the saturating attributes, probed, and the closure of
// every name found together.
//
// An attribute saturates a component when the closure of that attribute
// alone holds the whole component: any part of Z inside the component that
// holds it reaches all of the component at once. Which attributes saturate
// which component is found by probing (one closure of a single attribute
// per component and position, made once and kept in a mask per component);
// once those probes have walked as much of the lists as finding the
// closure of every name together would (see single_closures.h), that is
// done instead, and the probes answer from it.
//
// The shortcut of the preservation test that comes of it is
// shortcut_closure(): closure(W) & R as the whole of R when W holds a
// saturating attribute, else the memoized closure. What single attributes
// reach through the ones they saturate is followed elsewhere
// (reach_runs.h, whole_graph.h), from the probes made here.
// Nothing here fails except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_SATURATION_H_
#define FDPRESERVE_ANALYSIS_SATURATION_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/preservation/component_closures.h"
#include "analysis/preservation/single_closures.h"
#include "analysis/preservation/tuning.h"
#include "fdpreserve/bit_mask.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

class Saturation {
 public:
  // Probes through *closures, and for its lists; it must outlive neither.
  Saturation(ComponentClosures* closures, const AnalysisTuning& tuning);

  // Sets *result to closure(W) & R for component `c` and W the non-empty
  // mask `seed` over its positions.
  void shortcut_closure(std::uint32_t c, const Mask& seed, Mask* result);

  // Whether the closure of the attribute at `position` of component `c`
  // alone holds the whole component, looked up once per component and
  // position. With a budget (see CountingClosure) the answer may be a
  // false no, and is then not kept.
  bool saturates(std::uint32_t c, std::size_t position, std::size_t budget);
  // The same with the budget of a probe made while following saturating
  // attributes: a few entries for each name of the component.
  bool saturates_in_budget(std::uint32_t c, std::size_t position) {
    return saturates(
        c, position,
        probe_budget_ * (component_at(decomposition_, c).size() + 1));
  }
  // True when the attribute at `position` of component `c` is known to
  // saturate it.
  bool known_saturating(std::uint32_t c, std::size_t position) const {
    return mask_test(saturating_.data() + mask_starts_[c], position);
  }
  // Notes what a probe made elsewhere found: the attribute at `position`
  // of component `c` has been probed, and whether it saturates it.
  void note_probe(std::uint32_t c, std::size_t position, bool saturating) {
    mask_set(probed_.data() + mask_starts_[c], position);
    if (saturating) mask_set(saturating_.data() + mask_starts_[c], position);
  }

  // True once the closures of every name of the components are known
  // together: made when the probes one at a time have cost as much.
  bool singles_known();
  // True when they were found, without weighing it again.
  bool singles_found() const { return singles_found_; }
  // Those closures, once singles_known().
  const SingleClosures& singles() const { return singles_; }
  // The place of component `c`'s name at `position` in the decomposition's
  // list of names.
  std::size_t place(std::uint32_t c, std::size_t position) const;

  // The budget of a probe for each name of a component and one more.
  std::size_t probe_budget() const { return probe_budget_; }

  const AnalysisIndex& index() const { return index_; }

 private:
  ComponentClosures& closures_;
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
  // Every name's closure, found together once the probes one at a time
  // have walked as many entries as that costs.
  SingleClosures singles_;
  bool singles_found_ = false;
  std::size_t singles_after_;  // the tuning's, or kAutomatic
  std::size_t single_batch_;   // names closed a pass
  std::size_t list_entries_;   // of the dependency lists, summed
  // Made when the cost is first weighed, kept until the closures are found.
  SingleClosurePlan singles_plan_;
  bool singles_planned_ = false;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_SATURATION_H_
