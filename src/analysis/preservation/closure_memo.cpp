// closure_memo.cpp: storing into the memo table, and growing it.
#include "analysis/preservation/closure_memo.h"

namespace fdpreserve::internal {

namespace {

// The size must be a power of two, because lookups wrap with size - 1 as a mask; grow() only
// doubles it, which keeps it one.
constexpr std::size_t kFirstSlots = 1024;

}  // namespace

ClosureMemo::ClosureMemo(std::size_t word_limit)
    : slots_(kFirstSlots), word_limit_(word_limit) {}

void ClosureMemo::insert(Place place, std::uint32_t c, const MaskWord* key,
                         const MaskWord* value, std::size_t words) {
  if (words_.size() + 2 * words > word_limit_) {
    // The slots keep their grown size. The place was found in the old table, so the key is probed
    // again once it is emptied.
    slots_.assign(slots_.size(), Slot{});
    words_.clear();
    entries_ = 0;
    place.slot = probe(place.hash, c, key, words);
  }
  Slot& slot = slots_[place.slot];
  slot.hash = place.hash;
  slot.component = c;
  slot.offset = words_.size();
  words_.insert(words_.end(), key, key + words);
  words_.insert(words_.end(), value, value + words);
  // Staying at most half full guarantees every probe an empty slot to stop at: with 1024 slots,
  // the 513th entry doubles them.
  if (++entries_ * 2 > slots_.size()) grow();
}

void ClosureMemo::grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.size() * 2, Slot{});
  const std::size_t mask = slots_.size() - 1;
  // The keys are distinct and words_ is untouched, so neither keys nor offsets need checking.
  for (const Slot& slot : old) {
    if (slot.offset == kEmpty) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].offset != kEmpty) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace fdpreserve::internal
