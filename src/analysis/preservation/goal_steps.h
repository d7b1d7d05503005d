// goal_steps.h: the steps of a derivation found from its goal.
//
// The steps of a derivation are those of the worklist (see
// reach_worklist.h) that the right side needs (see needed_steps.h). Run in
// full, the worklist closes every component that Z reaches before the
// right side is in it, though the steps kept are often few. So the search
// also goes back from the goal: the components that may add a name of the
// right side not on the left matter, and so do those that may add a name
// of a component that matters. No other component ever adds a name to a
// component that matters, so the worklist run over those alone queues and
// closes them in the same order, with the same part of Z each time, as
// the full run does, and stops at the same step: it gives the steps that
// matter exactly, every step kept among them. A component may add `x`
// only when x lies in the closure of its other names; that is asked of
// the saturating attributes for components of two names, and taken as so
// for larger ones.
//
// Going back may meet far more components than the full run closes, so
// the two go in turns, one component each, and the first to end wins:
// the cost is at most twice the cheaper one's, and the run over the
// components that matter. A dependency whose run over them misses the
// right side is lost, and gets the full run. Nothing here fails except by
// running out of memory.
#ifndef FDPRESERVE_ANALYSIS_GOAL_STEPS_H_
#define FDPRESERVE_ANALYSIS_GOAL_STEPS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/index/analysis_index.h"
#include "analysis/preservation/reach_worklist.h"
#include "analysis/preservation/saturation.h"
#include "fdpreserve/bit_mask.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

class GoalSteps {
 public:
  // For the lists of `index`, closing components through *saturation; it
  // must outlive neither. Its stamps start after `first_stamp`.
  GoalSteps(const AnalysisIndex& index, Saturation* saturation,
            std::uint32_t first_stamp);

  // Sets *steps to the trace ReachWorklist::trace(d, false, nullptr, steps)
  // makes, or to the part of it that matters for the right side (a part
  // holding every step needed_steps() keeps); `back_first`, for tests,
  // lets going back finish before the full run takes a turn. Returns
  // whether the right side was reached.
  bool trace(const Dependency& d, TracedSteps* steps, bool back_first = false);

  // Whether the last trace was the part that matters: what it cost.
  bool last_went_back() const { return went_back_; }

 private:
  // Starts the worklist run for `d`: over every component, or over those
  // stamped as mattering.
  void start_run(const Dependency& d, bool only_mattering, TracedSteps* steps);
  // Closes the next component of the run; false once it has ended (the
  // right side reached or nothing left to close).
  bool run_step(TracedSteps* steps);
  // Ends the run, leaving no component queued.
  void end_run();
  // Starts going back from the right side of `d`.
  void start_back(const Dependency& d);
  // Takes the next component that matters; false once none is left.
  bool back_step(const Dependency& d);
  // Marks the components that may add `x` as mattering.
  void note_adders(AttributeId x);
  bool may_add(std::uint32_t c, AttributeId x);

  const AnalysisIndex& index_;
  Saturation& saturation_;
  std::uint32_t run_stamp_;
  std::uint32_t back_stamp_;
  bool went_back_ = false;

  // The run.
  std::vector<std::uint32_t> in_z_;      // per attribute
  std::vector<std::uint32_t> in_right_;  // per attribute: in Y, not in X
  std::vector<std::uint8_t> queued_;     // per component
  std::vector<std::uint32_t> worklist_;
  std::size_t head_ = 0;
  std::size_t missing_ = 0;
  bool only_mattering_ = false;
  bool ended_ = true;
  Mask part_;
  Mask closed_;

  // Going back: per component whether it matters, per attribute whether
  // its adders are marked, both by stamp; the components that matter not
  // yet taken.
  std::vector<std::uint32_t> matters_;
  std::vector<std::uint32_t> adders_marked_;
  std::vector<std::uint32_t> back_stack_;
  std::vector<std::uint32_t> mattering_;  // every one, as marked
  std::vector<std::uint64_t> firsts_;     // the first left name, the number
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_GOAL_STEPS_H_
