// set_table.h: the distinct sets of ids met, each given a number.
//
// A set is a sorted run of ids; the table keeps each distinct one once,
// back to back, and finds it again by its hash (see hash.h) in open
// addressing. Numbers are given from 0 in order of first meeting. Nothing
// here fails except by running out of memory.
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

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TEXTBOOK_SET_TABLE_H_
