// cover_pairs.cpp: dependencies split into pairs, each distinct one once.
#include "analysis/textbook/cover_pairs.h"

#include <algorithm>

#include "analysis/textbook/set_table.h"
#include "fdpreserve/hash.h"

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
// side and its right side, held once in an open table of keys plus one (0
// is an empty slot; a left side's number is below 2^32 - 1).
class DistinctPairs {
 public:
  bool first_time(AttributeSet left, AttributeId right) {
    const std::uint64_t key =
        ((std::uint64_t{lefts_.intern(left)} << 32) | std::uint64_t{right}) + 1;
    if (2 * (held_ + 1) > slots_.size()) grow();
    const std::size_t s = slot_of(key);
    if (slots_[s] == key) return false;
    slots_[s] = key;
    ++held_;
    return true;
  }

 private:
  std::size_t slot_of(std::uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t s =
        static_cast<std::size_t>(hash_finish(hash_word(kHashBasis, key), 1)) &
        mask;
    while (slots_[s] != 0 && slots_[s] != key) s = (s + 1) & mask;
    return s;
  }
  void grow() {
    std::vector<std::uint64_t> old(std::max<std::size_t>(64, 2 * slots_.size()),
                                   0);
    old.swap(slots_);
    for (std::uint64_t key : old) {
      if (key != 0) slots_[slot_of(key)] = key;
    }
  }

  SetTable lefts_;
  std::vector<std::uint64_t> slots_;  // a power of two of them
  std::size_t held_ = 0;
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
