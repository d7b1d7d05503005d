// component_closures.cpp: closures inside components, from the memo, from
// whole closures kept, or counted.
#include "analysis/preservation/component_closures.h"

#include <algorithm>
#include <cstdint>

namespace fdpreserve::internal {

// The memo and the kept whole closures are each held to the same limit of words, counted
// separately.
ComponentClosures::ComponentClosures(const AnalysisIndex& index,
                                     const AnalysisTuning& tuning)
    : index_(index),
      counting_(index, tuning.first_stamp),
      memo_(tuning.memo_word_limit),
      word_limit_(tuning.memo_word_limit) {}

void ComponentClosures::whole_closure(const Mask& seed, Mask* result) {
  const std::size_t n = index_.attribute_count();
  // With every attribute as the target, in order, a position equals an id, so the result is a mask
  // over ids.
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
  // The three tables are sized together on the first question; until then walked_alone() adds to
  // the total only.
  if (single_uses_.empty()) {
    single_uses_.assign(n, 0);
    whole_offsets_.assign(n, 0);
    walked_.assign(n, 0);
  }
  // Zero means no whole closure is kept, which is why offsets are stored one too high.
  if (whole_offsets_[a] == 0) {
    // The first four questions about an attribute only count; the fifth is the first that may go
    // on to the whole closure.
    if (single_uses_[a] < kWholeAfterUses) {
      ++single_uses_[a];
      return false;
    }
    // With 100 dependencies led by the attribute, its closures alone must have walked 4 * 100 +
    // 256 = 656 entries first.
    if (walked_[a] < kWholeAfterWalks * index_.dependencies_led_by(a).size() +
                         kWholeAfterEntries) {
      return false;
    }
    const std::size_t words = mask_words(n);
    // Nothing kept here is ever dropped, so once the limit is reached further attributes go on
    // being counted. The second test keeps the offset plus one within 32 bits.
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
  // The kept mask is over ids while the result is over the target's positions, so each name of the
  // target is looked up by its id.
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
  // The place stays good until the insert at the end, since nothing in between stores into the
  // memo.
  ClosureMemo::Place place = memo_.find(c, seed.data(), words);
  if (place.value != nullptr) {
    result->assign(place.value, place.value + words);
    return true;
  }
  // A seed of one name: from its whole closure, when that is kept.
  std::size_t single = target.size();
  // Finds the position of a lone bit: the first bit sets it, and a second puts it back to
  // target.size(), meaning there is no single name.
  for (std::size_t w = 0, ones = 0; w < words && ones < 2; ++w) {
    for_each_bit(seed[w], w, [&](std::size_t p) {
      single = ++ones == 1 ? p : target.size();
    });
  }
  if (single < target.size() && from_whole_closure(target, single, result)) {
    return true;
  }
  const bool done = counting_.raw_closure(target, seed, budget, result);
  // The walk is charged to the attribute even when the budget ran out, as the work was done all
  // the same.
  if (single < target.size()) walked_alone(target.first[single]);
  if (!done) return false;
  memo_.insert(place, c, seed.data(), result->data(), words);
  return true;
}

}  // namespace fdpreserve::internal
