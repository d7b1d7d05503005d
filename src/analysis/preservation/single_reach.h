// single_reach.h: what the closure of one name alone holds of a narrow
// component, one that holds at most 64 names.
//
// Following single attributes, the graph of what they reach has an edge
// from each name of a narrow component to every other name of it that the
// name's own closure holds there: Z holding the name holds all of those.
// Each is found once, by a probe held to a budget or from the closures of
// every name found together, and kept as a mask over the component's
// positions per place in the decomposition's list of names. A probe that
// gives up is a no for now, which keeps what is reached a part of the true
// Z, and is tried again later. Nothing here fails except by running out of
// memory.
#ifndef FDPRESERVE_ANALYSIS_SINGLE_REACH_H_
#define FDPRESERVE_ANALYSIS_SINGLE_REACH_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/preservation/component_closures.h"
#include "analysis/preservation/saturation.h"
#include "fdpreserve/bit_mask.h"

namespace fdpreserve::internal {

class SingleReach {
 public:
  // Probes through *closures, noting in *saturation what it learns of
  // saturating attributes; it must outlive neither.
  SingleReach(ComponentClosures* closures, Saturation* saturation);

  // The positions of narrow component `c` that the closure of the
  // attribute at `position` alone holds, found once; 0 when the probe
  // gives up.
  MaskWord holds(std::uint32_t c, std::size_t position);

 private:
  ComponentClosures& closures_;
  Saturation& saturation_;
  const Decomposition& decomposition_;
  const AnalysisIndex& index_;
  // Per place (sized on first use): the positions its closure holds, and
  // whether that is known yet.
  std::vector<MaskWord> single_reach_;
  std::vector<std::uint8_t> single_known_;
  Mask single_result_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_SINGLE_REACH_H_
