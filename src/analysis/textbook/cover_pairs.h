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

// The pairs that give each name: for `count` pairs, pair k giving
// `right(k)`, a number below `names`, the pairs of name a are
// pairs[starts[a]] to pairs[starts[a + 1] - 1], ascending.
struct RightIndex {
  std::vector<std::uint32_t> starts, pairs;
};

template <typename Right>
RightIndex index_by_right(std::size_t count, std::size_t names, Right right) {
  RightIndex index;
  index.starts.assign(names + 1, 0);
  for (std::size_t k = 0; k < count; ++k) ++index.starts[right(k) + 1];
  for (std::size_t a = 0; a < names; ++a) {
    index.starts[a + 1] += index.starts[a];
  }
  index.pairs.resize(count);
  std::vector<std::uint32_t> next(index.starts.begin(), index.starts.end() - 1);
  for (std::size_t k = 0; k < count; ++k) {
    index.pairs[next[right(k)]++] = static_cast<std::uint32_t>(k);
  }
  return index;
}

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TEXTBOOK_COVER_PAIRS_H_
