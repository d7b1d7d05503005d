// pair_closures.h: closures under a list of pairs (see cover_pairs.h),
// some of them left out, each stopping once it holds what is asked.
//
// The pairs' ids are numbered anew for a closure by counting (see
// local_closure.h), so that a few pairs over ids in the millions cost
// what the pairs hold; `fresh`, an id past every id of the pairs, is the
// seed of an empty left side: what a pair of empty left side gives is
// what every non-empty set reaches. Each question costs what it walks,
// and walks only what can lead to the names asked: a name that no pair
// still in gives is answered at once, and the closure does not follow the
// names that lead to none of those asked (by the heights of the graph of
// the pairs, from each left name to the right name: a name can lead to
// another only if its height is at least the other's).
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
  // Whether some pair not marked in off() has `name` on its right.
  bool gives_some(AttributeId name) const {
    const std::uint32_t n = local(name);
    return n != other_ && given_by_some(n);
  }
  // Everything the pairs not marked in off() give the single name `a`
  // (below `fresh`), `a` first, in no order after it.
  const std::vector<AttributeId>& closure_of(AttributeId a);

  // Per pair, non-zero for a pair left out; all in at first.
  std::vector<std::uint8_t>& off() { return off_; }

 private:
  // The local number of `id`: its place in ids_, else other_.
  std::uint32_t local(AttributeId id) const;
  // True when a pair not left out gives the name of local number `a`.
  bool given_by_some(std::uint32_t a) const;

  // Every id of the pairs, ascending, by local number; then the fresh
  // one, and other_, which stands for every id no pair holds.
  std::vector<AttributeId> ids_;
  std::uint32_t fresh_, other_;
  LocalDependencies local_;
  LocalClosure closer_;
  std::vector<std::uint8_t> off_;
  std::vector<std::uint32_t> seed_, names_;
  std::vector<AttributeId> closed_;
  std::vector<std::uint32_t> heights_;
  // The pairs that give each name, by local number.
  RightIndex givers_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TEXTBOOK_PAIR_CLOSURES_H_
