// cover_pairs.cpp: dependencies split into pairs, each distinct one once.
#include "analysis/textbook/cover_pairs.h"

#include <algorithm>
#include <unordered_set>

#include "analysis/textbook/set_table.h"

namespace fdpreserve::internal {

void PairList::add(AttributeSet left, AttributeId right, std::size_t source) {
  lefts_.insert(lefts_.end(), left.begin(), left.end());
  ends_.push_back(static_cast<std::uint32_t>(lefts_.size()));
  rights_.push_back(right);
  sources_.push_back(static_cast<std::uint32_t>(source));
}

std::vector<CoverDependency> PairList::dependencies() const {
  std::vector<CoverDependency> out(size());
  for (std::size_t k = 0; k < size(); ++k) {
    out[k].left = ids_of(left(k));
    out[k].right = right(k);
    out[k].source = source(k);
  }
  return out;
}

namespace {

// Keeps each distinct pair once: a pair is known by the number of its left
// side and its right side.
class DistinctPairs {
 public:
  bool first_time(AttributeSet left, AttributeId right) {
    const std::uint64_t key =
        (std::uint64_t{lefts_.intern(left)} << 32) | std::uint64_t{right};
    return seen_.insert(key).second;
  }

 private:
  SetTable lefts_;
  std::unordered_set<std::uint64_t> seen_;
};

}  // namespace

PairList split_pairs(const DependencyList& list,
                     const std::vector<char>* taking) {
  PairList pairs;
  DistinctPairs distinct;
  for (std::size_t i = 0; i < dependency_count(list); ++i) {
    if (taking != nullptr && (*taking)[i] == 0) continue;
    const Dependency d = dependency_at(list, i);
    for (AttributeId a : d.right) {
      if (std::binary_search(d.left.begin(), d.left.end(), a)) continue;
      if (distinct.first_time(d.left, a)) pairs.add(d.left, a, i);
    }
  }
  return pairs;
}

PairList distinct_pairs(const PairList& pairs) {
  PairList out;
  DistinctPairs distinct;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    if (distinct.first_time(pairs.left(k), pairs.right(k))) {
      out.add(pairs.left(k), pairs.right(k), pairs.source(k));
    }
  }
  return out;
}

}  // namespace fdpreserve::internal
