// saturation.cpp: probing for saturating attributes and following them.
#include "saturation.h"

#include <algorithm>

Saturation::Saturation(const ComponentClosures& closures,
                       const AnalysisOptions& options)
    : decomposition_(closures.index().decomposition()),
      index_(closures.index()),
      probe_budget_(options.probe_budget),
      probes_per_closure_(options.probes_per_closure) {
  const std::size_t components = component_count(decomposition_);
  mask_starts_.assign(components + 1, 0);
  for (std::size_t c = 0; c < components; ++c) {
    mask_starts_[c + 1] =
        mask_starts_[c] + mask_words(component_at(decomposition_, c).size());
  }
  probed_.assign(mask_starts_.back(), 0);
  saturating_.assign(mask_starts_.back(), 0);
  const std::size_t attributes = index_.attribute_count();
  if (attributes * mask_words(attributes) <=
      options.attribute_mask_word_limit) {
    attribute_words_ = mask_words(attributes);
    one_step_.assign(attributes * attribute_words_, 0);
    one_step_known_.assign(attributes, 0);
    saturation_.assign(attributes * attribute_words_, 0);
    saturation_known_.assign(attributes, 0);
  }
}

// Whether the closure of the attribute at `position` alone holds the whole
// component, looked up once per component and position. With a budget the
// answer may be a false no, and is then not kept.
bool Saturation::saturates(ComponentClosures* closures, std::uint32_t c,
                           std::size_t position, std::size_t budget) {
  const std::size_t size = component_at(decomposition_, c).size();
  MaskWord* probed = probed_.data() + mask_starts_[c];
  MaskWord* saturating = saturating_.data() + mask_starts_[c];
  if (!mask_test(probed, position)) {
    mask_clear(&probe_seed_, size);
    mask_set(probe_seed_.data(), position);
    if (!closures->memoized_closure(c, probe_seed_, budget, &probe_result_)) {
      return false;
    }
    mask_set(probed, position);
    if (mask_count(probe_result_) == size) mask_set(saturating, position);
  }
  return mask_test(saturating, position);
}

void Saturation::shortcut_closure(ComponentClosures* closures, std::uint32_t c,
                                  const Mask& seed, Mask* result) {
  const std::size_t size = component_at(decomposition_, c).size();
  const std::size_t words = mask_words(size);
  const MaskWord* probed = probed_.data() + mask_starts_[c];
  const MaskWord* saturating = saturating_.data() + mask_starts_[c];
  for (std::size_t w = 0; w < words; ++w) {
    if (seed[w] & saturating[w]) {
      mask_fill(result, size);
      return;
    }
  }
  // A few attributes of W not yet probed are probed first: each closure of
  // a single attribute is needed only once per component, and a few per
  // call keep a wide W from costing one closure per attribute.
  std::size_t probes = probes_per_closure_;
  for (std::size_t w = 0; w < words && probes > 0; ++w) {
    for (MaskWord fresh = seed[w] & ~probed[w]; fresh != 0 && probes > 0;
         fresh &= fresh - 1) {
      --probes;
      if (saturates(closures, c, lowest_bit(fresh, w),
                    CountingClosure::kNoBudget)) {
        mask_fill(result, size);
        return;
      }
    }
  }
  closures->memoized_closure(c, seed, CountingClosure::kNoBudget, result);
}

// The attributes that `id` alone brings into Z in one step: itself and the
// components it saturates, as a mask over all attributes; computed on first
// use. A probe that gives up counts as a no here, which keeps the mask a
// part of the true one.
const MaskWord* Saturation::one_step(ComponentClosures* closures,
                                     AttributeId id) {
  MaskWord* bits = one_step_.data() + id * attribute_words_;
  if (one_step_known_[id]) return bits;
  one_step_known_[id] = 1;
  mask_set(bits, id);
  for (std::uint32_t c : index_.components_of(id)) {
    AttributeSet r = component_at(decomposition_, c);
    std::size_t position = static_cast<std::size_t>(
        std::lower_bound(r.begin(), r.end(), id) - r.begin());
    if (!saturates(closures, c, position, probe_budget_ * (r.size() + 1))) {
      continue;
    }
    for (AttributeId other : r) mask_set(bits, other);
  }
  return bits;
}

// Everything `id` reaches through saturating attributes alone: the least
// set holding `id` that holds the one-step mask of each of its attributes.
// Computed on first use; masks already known are taken whole, being closed.
const MaskWord* Saturation::saturation_reach(ComponentClosures* closures,
                                             AttributeId id) {
  const std::size_t words = attribute_words_;
  MaskWord* reach = saturation_.data() + id * words;
  if (saturation_known_[id]) return reach;
  expanded_.assign(words, 0);
  mask_set(reach, id);
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t w = 0; w < words; ++w) {
      for (MaskWord fresh = reach[w] & ~expanded_[w]; fresh != 0;
           fresh = reach[w] & ~expanded_[w]) {
        AttributeId next = static_cast<AttributeId>(lowest_bit(fresh, w));
        const bool closed = saturation_known_[next] != 0;
        const MaskWord* step = closed ? saturation_.data() + next * words
                                      : one_step(closures, next);
        mask_set(expanded_.data(), next);
        for (std::size_t v = 0; v < words; ++v) {
          if (step[v] & ~reach[v]) grew = true;
          reach[v] |= step[v];
          if (closed) expanded_[v] |= step[v];
        }
      }
    }
  }
  saturation_known_[id] = 1;
  return reach;
}

bool Saturation::reaches_by_saturation(ComponentClosures* closures,
                                       const Dependency& dependency) {
  const std::size_t words = attribute_words_;
  if (words == 0) return false;
  union_.assign(words, 0);
  for (AttributeId id : dependency.left) {
    const MaskWord* reach = saturation_reach(closures, id);
    for (std::size_t w = 0; w < words; ++w) union_[w] |= reach[w];
  }
  for (AttributeId id : dependency.right) {
    if (!mask_test(union_.data(), id)) return false;
  }
  return true;
}
