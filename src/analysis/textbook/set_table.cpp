// set_table.cpp: interning sets of ids by their hash.
#include "analysis/textbook/set_table.h"

#include <algorithm>

#include "fdpreserve/hash.h"

namespace fdpreserve::internal {

// Interning and lookup share one linear probe from the hash's low bits, which ends at the set
// itself or at the first empty slot. It has no other exit, so intern() makes room before probing
// and find() turns away a table without slots.
std::size_t SetTable::slot_of(AttributeSet set, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = static_cast<std::size_t>(hash) & mask;;
       s = (s + 1) & mask) {
    const std::uint32_t held = slots_[s];
    if (held == 0) return s;
    const AttributeSet there = at(held - 1);
    if (hashes_[held - 1] == hash &&
        std::equal(there.begin(), there.end(), set.begin(), set.end())) {
      return s;
    }
  }
}

void SetTable::grow() {
  slots_.assign(std::max<std::size_t>(16, slots_.size() * 2), 0);
  const std::size_t mask = slots_.size() - 1;
  // The sets are distinct and their hashes kept, so each goes to the first free slot without
  // comparing ids, and its number stays.
  for (std::uint32_t k = 0; k < size(); ++k) {
    std::size_t s = static_cast<std::size_t>(hashes_[k]) & mask;
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = k + 1;
  }
}

std::uint32_t SetTable::intern(AttributeSet set) {
  // At most half the slots fill, counting the set about to come: with 16, the ninth makes them 32.
  // Growing later would leave `s` stale.
  if (2 * (size() + 1) > slots_.size()) grow();
  const std::uint64_t hash = hash_ids(set.begin(), set.end());
  const std::size_t s = slot_of(set, hash);
  if (slots_[s] != 0) return slots_[s] - 1;
  const auto k = static_cast<std::uint32_t>(size());
  ids_.insert(ids_.end(), set.begin(), set.end());
  ends_.push_back(static_cast<std::uint32_t>(ids_.size()));
  hashes_.push_back(hash);
  slots_[s] = k + 1;
  return k;
}

std::uint32_t SetTable::find(AttributeSet set) const {
  if (slots_.empty()) return kNone;
  const std::size_t s = slot_of(set, hash_ids(set.begin(), set.end()));
  return slots_[s] == 0 ? kNone : slots_[s] - 1;
}

}  // namespace fdpreserve::internal
