// set_table.h: the distinct sets of ids met, each given a number.
//
// A set is a sorted run of ids; the table keeps each distinct one once,
// back to back, and finds it again by its hash (see hash.h) in open
// addressing. Numbers are given from 0 in order of first meeting. Nothing
// here fails except by running out of memory.
//
// group_by_set() groups items by a set each, with the table.
#ifndef FDPRESERVE_ANALYSIS_TEXTBOOK_SET_TABLE_H_
#define FDPRESERVE_ANALYSIS_TEXTBOOK_SET_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

class SetTable {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // The number of `set` (not a view into this table), a new one when it
  // was not met before.
  std::uint32_t intern(AttributeSet set);
  // The number of `set`, or kNone when it was never met.
  std::uint32_t find(AttributeSet set) const;

  std::size_t size() const { return ends_.size() - 1; }
  // Set number `k`, valid until the next intern().
  AttributeSet at(std::uint32_t k) const {
    return {ids_.data() + ends_[k], ids_.data() + ends_[k + 1]};
  }

 private:
  // The slot where `set` of hash `hash` is, or the empty one where it
  // would go.
  std::size_t slot_of(AttributeSet set, std::uint64_t hash) const;
  void grow();

  std::vector<AttributeId> ids_;
  std::vector<std::uint32_t> ends_{0};
  std::vector<std::uint64_t> hashes_;  // per set
  // A power of two of them: 0 is empty, else a set's number plus one.
  std::vector<std::uint32_t> slots_;
};

// Items 0 to count - 1 grouped by a set each (set_at(i), an AttributeSet):
// the distinct sets are numbered in `sets` in order of first meeting, and
// the items of set g are members[starts[g]] to members[starts[g + 1] - 1],
// ascending.
struct SetGroups {
  SetTable sets;
  std::vector<std::uint32_t> starts, members;
};

template <typename SetAt>
SetGroups group_by_set(std::size_t count, SetAt set_at) {
  SetGroups g;
  std::vector<std::uint32_t> group_of(count);
  for (std::size_t i = 0; i < count; ++i)
    group_of[i] = g.sets.intern(set_at(i));
  g.starts.assign(g.sets.size() + 1, 0);
  for (std::uint32_t k : group_of) ++g.starts[k + 1];
  for (std::size_t k = 0; k < g.sets.size(); ++k) {
    g.starts[k + 1] += g.starts[k];
  }
  g.members.resize(count);
  std::vector<std::uint32_t> fill(g.starts.begin(), g.starts.end() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    g.members[fill[group_of[i]]++] = static_cast<std::uint32_t>(i);
  }
  return g;
}

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TEXTBOOK_SET_TABLE_H_
