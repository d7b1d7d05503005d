// cover_pairs.h: dependencies with one name on the right side, each with
// the dependency of the list it comes from: what a cover is made of.
//
// Pair k is left(k) -> right(k), its left side a sorted set of ids (empty
// or not), kept back to back with the others'. Nothing here fails except
// by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_TEXTBOOK_COVER_PAIRS_H_
#define FDPRESERVE_ANALYSIS_TEXTBOOK_COVER_PAIRS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fdpreserve/schema.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve::internal {

class PairList {
 public:
  std::size_t size() const { return rights_.size(); }
  AttributeSet left(std::size_t k) const {
    return {lefts_.data() + ends_[k], lefts_.data() + ends_[k + 1]};
  }
  AttributeId right(std::size_t k) const { return rights_[k]; }
  std::size_t source(std::size_t k) const { return sources_[k]; }

  // Adds left -> right, from dependency `source` (`left` not a view into
  // this list).
  void add(AttributeSet left, AttributeId right, std::size_t source);

  // The pairs as the door gives them, in this order.
  std::vector<CoverDependency> dependencies() const;

 private:
  std::vector<AttributeId> lefts_;
  std::vector<std::uint32_t> ends_{0};
  std::vector<AttributeId> rights_;
  std::vector<std::uint32_t> sources_;
};

// The pairs X -> a of the dependencies X -> Y of `list` that `taking`
// marks (every one when it is null), one for each a of Y not in X: in the
// list's order, and in id order within one dependency; each distinct pair
// once, from the first dependency that gives it.
PairList split_pairs(const DependencyList& list,
                     const std::vector<char>* taking = nullptr);

// The distinct pairs of `pairs`, each from the first that is it.
PairList distinct_pairs(const PairList& pairs);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TEXTBOOK_COVER_PAIRS_H_
