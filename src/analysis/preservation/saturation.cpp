// saturation.cpp: probing for saturating attributes.
#include "analysis/preservation/saturation.h"

#include "fdpreserve/schema_lists.h"

namespace fdpreserve::internal {

Saturation::Saturation(ComponentClosures* closures,
                       const AnalysisTuning& tuning)
    : closures_(*closures),
      decomposition_(closures->index().decomposition()),
      index_(closures->index()),
      probe_budget_(tuning.probe_budget),
      probes_per_closure_(tuning.probes_per_closure) {
  const std::size_t components = component_count(decomposition_);
  mask_starts_.assign(components + 1, 0);
  for (std::size_t c = 0; c < components; ++c) {
    mask_starts_[c + 1] =
        mask_starts_[c] + mask_words(component_at(decomposition_, c).size());
  }
  probed_.assign(mask_starts_.back(), 0);
  saturating_.assign(mask_starts_.back(), 0);
  singles_after_ = tuning.single_closures_after;
  single_batch_ = tuning.single_closure_batch;
  list_entries_ = index_.adding_count();
  for (std::size_t a = 0; a < index_.attribute_count(); ++a) {
    list_entries_ +=
        index_.dependencies_led_by(static_cast<AttributeId>(a)).size();
  }
}

bool Saturation::singles_known() {
  if (singles_found_) return true;
  const std::size_t walked = closures_.walked_alone_total();
  if (singles_after_ != AnalysisTuning::kAutomatic) {
    if (walked < singles_after_) return false;
  } else {
    // Once the probes have walked the list, the cost of finding every
    // closure together is weighed, once, against what they walk.
    if (walked < list_entries_) return false;
    if (!singles_planned_) {
      plan_single_closures(index_, single_batch_, &singles_plan_);
      singles_planned_ = true;
    }
    if (walked < singles_plan_.cost()) return false;
  }
  if (!singles_planned_)
    plan_single_closures(index_, single_batch_, &singles_plan_);
  find_single_closures(index_, singles_plan_, &singles_);
  singles_plan_ = SingleClosurePlan();
  singles_found_ = true;
  return true;
}

std::size_t Saturation::place(std::uint32_t c, std::size_t position) const {
  return static_cast<std::size_t>(component_at(decomposition_, c).first -
                                  SchemaLists::ids(decomposition_).data()) +
         position;
}

bool Saturation::saturates(std::uint32_t c, std::size_t position,
                           std::size_t budget) {
  MaskWord* probed = probed_.data() + mask_starts_[c];
  MaskWord* saturating = saturating_.data() + mask_starts_[c];
  if (!mask_test(probed, position)) {
    bool all = false;
    if (singles_known()) {
      all = singles_.fills[place(c, position)] != 0;
    } else if (!closures_.reaches_whole(component_at(decomposition_, c),
                                        position, budget, &all)) {
      return false;
    }
    mask_set(probed, position);
    if (all) mask_set(saturating, position);
  }
  return mask_test(saturating, position);
}

void Saturation::shortcut_closure(std::uint32_t c, const Mask& seed,
                                  Mask* result) {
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
      if (saturates(c, lowest_bit(fresh, w), CountingClosure::kNoBudget)) {
        mask_fill(result, size);
        return;
      }
    }
  }
  // One name of a narrow component, once every name's closure is known.
  if (size <= kMaskWordBits && (seed[0] & (seed[0] - 1)) == 0 &&
      singles_known()) {
    result->assign(1, singles_.held[place(c, lowest_bit(seed[0], 0))]);
    return;
  }
  closures_.memoized_closure(c, seed, CountingClosure::kNoBudget, result);
}

}  // namespace fdpreserve::internal
