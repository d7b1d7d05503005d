// closure_memo.cpp: the memo of closures inside components.
#include "analysis/preservation/closure_memo.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::size_t kFirstSlots = 1024;

std::uint64_t hash_key(std::uint32_t c, const MaskWord* words,
                       std::size_t count) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull * (c + 1ull);
  for (std::size_t i = 0; i < count; ++i) {
    h ^= words[i] + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
  }
  return h;
}

}  // namespace

ClosureMemo::ClosureMemo(std::size_t word_limit)
    : slots_(kFirstSlots), word_limit_(word_limit) {}

std::size_t ClosureMemo::probe(std::uint64_t hash, std::uint32_t c,
                               const MaskWord* key, std::size_t words) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.offset == kEmpty) return i;
    if (slot.hash == hash && slot.component == c &&
        std::equal(key, key + words,
                   words_.begin() + static_cast<std::ptrdiff_t>(slot.offset))) {
      return i;
    }
  }
}

ClosureMemo::Place ClosureMemo::find(std::uint32_t c, const MaskWord* key,
                                     std::size_t words) const {
  const std::uint64_t hash = hash_key(c, key, words);
  const std::size_t slot = probe(hash, c, key, words);
  const std::size_t offset = slots_[slot].offset;
  return {hash, slot, offset == kEmpty ? nullptr : &words_[offset + words]};
}

void ClosureMemo::insert(Place place, std::uint32_t c, const MaskWord* key,
                         const MaskWord* value, std::size_t words) {
  if (words_.size() + 2 * words > word_limit_) {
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
  if (++entries_ * 2 > slots_.size()) grow();
}

void ClosureMemo::grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.size() * 2, Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.offset == kEmpty) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].offset != kEmpty) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

ComponentClosures::ComponentClosures(const AnalysisIndex& index,
                                     const AnalysisTuning& tuning)
    : index_(index),
      counting_(index, tuning.first_stamp),
      memo_(tuning.memo_word_limit),
      word_limit_(tuning.memo_word_limit) {}

void ComponentClosures::whole_closure(const Mask& seed, Mask* result) {
  const std::size_t n = index_.attribute_count();
  if (all_.size() != n) {
    all_.resize(n);
    for (std::size_t i = 0; i < n; ++i) all_[i] = static_cast<AttributeId>(i);
  }
  counting_.raw_closure({all_.data(), all_.data() + n}, seed,
                        CountingClosure::kNoBudget, result);
}

bool ComponentClosures::from_whole_closure(AttributeSet target,
                                           std::size_t position, Mask* result) {
  const std::size_t n = index_.attribute_count();
  const AttributeId a = target.first[position];
  if (single_uses_.empty()) {
    single_uses_.assign(n, 0);
    whole_offsets_.assign(n, 0);
    walked_.assign(n, 0);
  }
  if (whole_offsets_[a] == 0) {
    if (single_uses_[a] < kWholeAfterUses) {
      ++single_uses_[a];
      return false;
    }
    if (walked_[a] < kWholeAfterWalks * index_.dependencies_led_by(a).size() +
                         kWholeAfterEntries) {
      return false;
    }
    const std::size_t words = mask_words(n);
    if (whole_words_.size() + words > word_limit_ ||
        whole_words_.size() + words >= UINT32_MAX) {
      return false;
    }
    // The whole closure may cost what the attribute's closures alone have
    // walked so far; past that it is given up, and tried again only once
    // they have walked as much again.
    Mask seed, closed;
    mask_clear(&seed, n);
    mask_set(seed.data(), a);
    if (all_.size() != n) {
      all_.resize(n);
      for (std::size_t i = 0; i < n; ++i) all_[i] = static_cast<AttributeId>(i);
    }
    const bool closed_whole =
        counting_.raw_closure({all_.data(), all_.data() + n}, seed,
                              kWholeBudget * walked_[a], &closed);
    walked_alone_total_ += counting_.last_walked();
    if (!closed_whole) {
      walked_[a] = 0;
      return false;
    }
    whole_offsets_[a] = static_cast<std::uint32_t>(whole_words_.size() + 1);
    whole_words_.insert(whole_words_.end(), closed.begin(), closed.end());
  }
  const MaskWord* whole = whole_words_.data() + (whole_offsets_[a] - 1);
  mask_clear(result, target.size());
  for (std::size_t p = 0; p < target.size(); ++p) {
    if (mask_test(whole, target.first[p])) mask_set(result->data(), p);
  }
  return true;
}

bool ComponentClosures::memoized_closure(std::uint32_t c, const Mask& seed,
                                         std::size_t budget, Mask* result) {
  AttributeSet target = component_at(index_.decomposition(), c);
  const std::size_t words = mask_words(target.size());
  ClosureMemo::Place place = memo_.find(c, seed.data(), words);
  if (place.value != nullptr) {
    result->assign(place.value, place.value + words);
    return true;
  }
  // A seed of one name: from its whole closure, when that is kept.
  std::size_t single = target.size();
  for (std::size_t w = 0, ones = 0; w < words && ones < 2; ++w) {
    for_each_bit(seed[w], w, [&](std::size_t p) {
      single = ++ones == 1 ? p : target.size();
    });
  }
  if (single < target.size() && from_whole_closure(target, single, result)) {
    return true;
  }
  const bool done = counting_.raw_closure(target, seed, budget, result);
  if (single < target.size()) walked_alone(target.first[single]);
  if (!done) return false;
  memo_.insert(place, c, seed.data(), result->data(), words);
  return true;
}
