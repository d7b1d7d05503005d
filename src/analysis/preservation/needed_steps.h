// needed_steps.h: the steps of a derivation that its goal needs.
//
// A trace of the worklist (see reach_worklist.h) gives every step that
// added names to Z, in order. For a preserved dependency only some of them
// are needed: going back from the last step, a step stays when it adds a
// name of the right side that the steps kept after it do not, or a name
// that a kept later step's component held in Z before that step. The steps
// kept replay exactly as before: each kept step's component holds the same
// part of Z as it did (every name of that part is on the left side or
// added by a kept step), so its closure adds the same names. A lost
// dependency keeps every step: its goal is the whole of Z. Nothing here
// fails except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_NEEDED_STEPS_H_
#define FDPRESERVE_ANALYSIS_NEEDED_STEPS_H_

#include <cstdint>
#include <vector>

#include "analysis/preservation/reach_worklist.h"
#include "fdpreserve/derivation.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// The derivation of `d`, of a list over `decomposition`, from its trace,
// without the steps the goal does not need. *added_by is scratch of one
// entry per attribute, all 0, and left so; *kept is scratch too.
std::vector<DerivationStep> needed_steps(const Decomposition& decomposition,
                                         const Dependency& d,
                                         const TracedSteps& traced,
                                         std::vector<std::uint32_t>* added_by,
                                         std::vector<char>* kept);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_NEEDED_STEPS_H_
