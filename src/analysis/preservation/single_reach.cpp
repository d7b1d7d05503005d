// single_reach.cpp: the closure of one name inside its narrow component.
#include "analysis/preservation/single_reach.h"

#include "fdpreserve/schema_lists.h"

namespace fdpreserve::internal {

SingleReach::SingleReach(ComponentClosures* closures, Saturation* saturation)
    : closures_(*closures),
      saturation_(*saturation),
      decomposition_(closures->index().decomposition()),
      index_(closures->index()) {}

MaskWord SingleReach::holds(std::uint32_t c, std::size_t position) {
  const AttributeSet r = component_at(decomposition_, c);
  const MaskWord all =
      r.size() == kMaskWordBits ? ~MaskWord{0} : mask_bit(r.size()) - 1;
  if (saturation_.known_saturating(c, position)) return all;
  if (single_known_.empty()) {
    const std::size_t names = SchemaLists::ids(decomposition_).size();
    single_reach_.assign(names, 0);
    single_known_.assign(names, 0);
  }
  const std::size_t at =
      static_cast<std::size_t>(r.first -
                               SchemaLists::ids(decomposition_).data()) +
      position;
  if (!single_known_[at]) {
    // A probe that gives up is a no for now, and is tried again later. It
    // may walk the attribute's own list whole, whatever order that list
    // is in, and a few entries for each name besides.
    const std::size_t budget =
        saturation_.probe_budget() * (r.size() + 1) +
        index_.dependencies_led_by(r.first[position]).size();
    if (saturation_.singles_known()) {
      single_reach_[at] = saturation_.singles().held[at];
    } else if (!closures_.single_closure(r, position, budget,
                                         &single_result_)) {
      return 0;
    } else {
      single_reach_[at] = single_result_[0];
    }
    single_known_[at] = 1;
    saturation_.note_probe(c, position, single_reach_[at] == all);
  }
  return single_reach_[at];
}

}  // namespace fdpreserve::internal
