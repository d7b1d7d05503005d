// component_closures.h: closures inside components, memoized.
//
// The preservation test asks again and again for closure(W) & R, W being
// the part of Z inside component R. ComponentClosures answers from a memo
// keyed by the component and W (a mask over its positions) when it can,
// and otherwise runs the counting closure and keeps its answer. Past a
// size limit the memo is dropped and started afresh, so it never holds
// more than that many words. An attribute that is W alone in many
// components has its whole closure kept too, once, as a mask over every
// attribute (within the same limit), so that each further component asks
// only its own names of it. Nothing here fails except by running out of
// memory.
#ifndef FDPRESERVE_ANALYSIS_COMPONENT_CLOSURES_H_
#define FDPRESERVE_ANALYSIS_COMPONENT_CLOSURES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/closure/counting_closure.h"
#include "analysis/index/analysis_index.h"
#include "analysis/preservation/closure_memo.h"
#include "analysis/preservation/tuning.h"
#include "fdpreserve/bit_mask.h"

namespace fdpreserve::internal {

class ComponentClosures {
 public:
  // For the lists of `index`, which it must not outlive.
  ComponentClosures(const AnalysisIndex& index, const AnalysisTuning& tuning);

  // Sets *result to closure(W) & R for component `c` and W the non-empty
  // mask `seed` over its positions, from the memo when it is there. Held to
  // `budget` (see CountingClosure), it may give up and return false, with
  // *result unspecified and nothing kept.
  bool memoized_closure(std::uint32_t c, const Mask& seed, std::size_t budget,
                        Mask* result);

  // Sets *result to closure(W) & R for W the attribute at `position` of
  // `target` alone, as a mask over the target's positions: from its whole
  // closure when that is kept, else counted and not memoized (the caller
  // keeps what it needs of it). Held to `budget`, as above.
  bool single_closure(AttributeSet target, std::size_t position,
                      std::size_t budget, Mask* result) {
    if (from_whole_closure(target, position, result)) return true;
    mask_clear(&seed_, target.size());
    mask_set(seed_.data(), position);
    const bool done = counting_.raw_closure(target, seed_, budget, result);
    walked_alone(target.first[position]);
    return done;
  }

  // The counting closure itself, unmemoized (see CountingClosure).
  bool raw_closure(AttributeSet target, const Mask& seed, std::size_t budget,
                   Mask* result) {
    return counting_.raw_closure(target, seed, budget, result);
  }

  // Whether the attribute at `position` of `target` alone reaches all of
  // it (see CountingClosure::reaches_whole).
  bool reaches_whole(AttributeSet target, std::size_t position,
                     std::size_t budget, bool* all) {
    if (from_whole_closure(target, position, &probe_)) {
      *all = mask_count(probe_) == target.size();
      return true;
    }
    const bool done = counting_.reaches_whole(target, position, budget, all);
    walked_alone(target.first[position]);
    return done;
  }

  // Sets *result to the whole closure of `seed`, a mask over every
  // attribute's id, as a mask of the same size.
  void whole_closure(const Mask& seed, Mask* result);

  const AnalysisIndex& index() const { return index_; }

  // How many list entries the closures of single attributes have walked
  // so far, whole ones too.
  std::size_t walked_alone_total() const { return walked_alone_total_; }

 private:
  // After this many components asked of an attribute alone, and closures
  // of it alone that walked more than kWholeAfterWalks times its own list
  // and kWholeAfterEntries more, its whole closure is kept: its closures
  // in components cost more than one closure to the end would.
  static constexpr std::uint8_t kWholeAfterUses = 4;
  static constexpr std::size_t kWholeAfterWalks = 4;
  static constexpr std::size_t kWholeAfterEntries = 256;
  // A whole closure may walk this many times what the attribute's
  // closures alone have walked: no more than they cost already.
  static constexpr std::size_t kWholeBudget = 1;
  // Sets *result from the whole closure of the attribute at `position` of
  // component `c`'s names when it is kept, or keeps it once the attribute
  // has cost enough asked alone; false when it is not kept.
  bool from_whole_closure(AttributeSet target, std::size_t position,
                          Mask* result);
  // Counts what the last closure walked against attribute `a` asked alone.
  void walked_alone(AttributeId a) {
    walked_alone_total_ += counting_.last_walked();
    if (walked_.empty()) return;
    walked_[a] += counting_.last_walked();
  }

  const AnalysisIndex& index_;
  CountingClosure counting_;
  ClosureMemo memo_;
  std::vector<std::uint8_t> single_uses_;  // per attribute, up to the limit
  std::vector<std::size_t> walked_;        // per attribute asked alone
  std::size_t walked_alone_total_ = 0;
  std::vector<std::uint32_t> whole_offsets_;  // per attribute: 1 + word offset
  Mask whole_words_;
  std::size_t word_limit_;
  std::vector<AttributeId> all_;  // every attribute, as a target
  Mask probe_;
  Mask seed_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_COMPONENT_CLOSURES_H_
