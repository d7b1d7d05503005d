// pair_closures.h: closures under a list of pairs (see cover_pairs.h),
// some of them left out, each stopping once it holds what is asked.
//
// Ids are their own local numbers of a closure by counting (see
// local_closure.h), and `fresh`, an id past every id of the pairs, is the
// seed of an empty left side: what a pair of empty left side gives is
// what every non-empty set reaches. Each question costs what it walks.
#ifndef FDPRESERVE_ANALYSIS_TEXTBOOK_PAIR_CLOSURES_H_
#define FDPRESERVE_ANALYSIS_TEXTBOOK_PAIR_CLOSURES_H_

#include <cstdint>
#include <vector>

#include "analysis/closure/local_closure.h"
#include "analysis/textbook/cover_pairs.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

class PairClosures {
 public:
  // For `pairs`, which it copies, every id of them below `fresh`.
  PairClosures(const PairList& pairs, AttributeId fresh);
  PairClosures(const PairClosures&) = delete;
  PairClosures& operator=(const PairClosures&) = delete;

  // Whether the pairs not marked in off() give every name of `names`
  // (sorted ids below `fresh`) to a left side `left`: its closure holds
  // them, or for the empty set that of `fresh`.
  bool give(AttributeSet left, AttributeSet names);
  bool give(AttributeSet left, AttributeId name) {
    return give(left, {&name, &name + 1});
  }
  // Once give() has answered false: all that the pairs give that left
  // side, sorted.
  std::vector<AttributeId> given() const;

  // Per pair, non-zero for a pair left out; all in at first.
  std::vector<std::uint8_t>& off() { return off_; }

 private:
  AttributeId fresh_;
  LocalDependencies local_;
  LocalClosure closer_;
  std::vector<std::uint8_t> off_;
  std::vector<std::uint32_t> seed_, names_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TEXTBOOK_PAIR_CLOSURES_H_
