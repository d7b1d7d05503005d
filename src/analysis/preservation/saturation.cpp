// saturation.cpp: probing for saturating attributes and following them.
#include "analysis/preservation/saturation.h"

#include <algorithm>

#include "fdpreserve/stamps.h"
#include "schema/schema_lists_internal.h"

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
  list_entries_ = index_.adding_count();
  for (std::size_t a = 0; a < index_.attribute_count(); ++a) {
    list_entries_ +=
        index_.dependencies_led_by(static_cast<AttributeId>(a)).size();
  }
  run_limit_ = tuning.saturation_run_limit == AnalysisTuning::kAutomatic
                   ? (std::size_t{1} << 20) + index_.attribute_count()
                   : tuning.saturation_run_limit;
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
      plan_single_closures(index_, &singles_plan_);
      singles_planned_ = true;
    }
    if (walked < singles_plan_.cost()) return false;
  }
  if (!singles_planned_) plan_single_closures(index_, &singles_plan_);
  find_single_closures(index_, singles_plan_, &singles_);
  singles_plan_ = SingleClosurePlan();
  singles_found_ = true;
  bool binary = true, narrow = true, single_left = true;
  for (std::size_t c = 0; c < component_count(decomposition_); ++c) {
    const std::size_t size = component_at(decomposition_, c).size();
    binary = binary && size <= 2;
    narrow = narrow && size <= kMaskWordBits;
  }
  const std::uint8_t* left_sizes = index_.adding_left_sizes();
  for (std::size_t k = 0; k < index_.adding_count() && single_left; ++k) {
    single_left = left_sizes[k] <= 1;
  }
  reach_is_z_ = binary || (single_left && narrow);
  return true;
}

void Saturation::forget_reaches() {
  std::fill(reach_of_.begin(), reach_of_.end(), 0);
  std::fill(rank_.begin(), rank_.end(), kNoAttribute);
  next_rank_ = 0;
  run_lists_.clear();
  runs_.clear();
  list_seen_.clear();
  runs_spent_ = false;
  graph_made_ = false;
}

std::size_t Saturation::place(std::uint32_t c, std::size_t position) const {
  return static_cast<std::size_t>(
             component_at(decomposition_, c).first -
             SchemaListsInternal::ids(decomposition_).data()) +
         position;
}

// Whether the closure of the attribute at `position` alone holds the whole
// component, looked up once per component and position. With a budget the
// answer may be a false no, and is then not kept.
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

MaskWord Saturation::single_reach(std::uint32_t c, std::size_t position) {
  const AttributeSet r = component_at(decomposition_, c);
  const MaskWord all =
      r.size() == kMaskWordBits ? ~MaskWord{0} : mask_bit(r.size()) - 1;
  if (mask_test(saturating_.data() + mask_starts_[c], position)) return all;
  if (single_known_.empty()) {
    const std::size_t names = SchemaListsInternal::ids(decomposition_).size();
    single_reach_.assign(names, 0);
    single_known_.assign(names, 0);
  }
  const std::size_t at =
      static_cast<std::size_t>(
          r.first - SchemaListsInternal::ids(decomposition_).data()) +
      position;
  if (!single_known_[at]) {
    // A probe that gives up is a no for now, and is tried again later. It
    // may walk the attribute's own list whole, whatever order that list
    // is in, and a few entries for each name besides.
    const std::size_t budget =
        probe_budget_ * (r.size() + 1) +
        index_.dependencies_led_by(r.first[position]).size();
    if (singles_known()) {
      single_reach_[at] = singles_.held[at];
    } else if (!closures_.single_closure(r, position, budget,
                                         &single_result_)) {
      return 0;
    } else {
      single_reach_[at] = single_result_[0];
    }
    single_known_[at] = 1;
    mask_set(probed_.data() + mask_starts_[c], position);
    if (single_reach_[at] == all) {
      mask_set(saturating_.data() + mask_starts_[c], position);
    }
  }
  return single_reach_[at];
}

bool Saturation::next_successor(Frame* frame, AttributeId* next) {
  const IndexRange holders = index_.components_of(frame->id);
  while (frame->k < holders.size()) {
    const std::uint32_t c = holders.first[frame->k];
    const AttributeSet r = component_at(decomposition_, c);
    if (r.size() <= kMaskWordBits) {
      // A narrow component: the names the attribute's own closure holds
      // in it, found once.
      if (frame->m == 0) {
        const std::size_t position = static_cast<std::size_t>(
            std::lower_bound(r.begin(), r.end(), frame->id) - r.begin());
        frame->pending = single_reach(c, position) & ~(MaskWord{1} << position);
        frame->m = 1;
      }
      if (frame->pending != 0) {
        *next = r.first[lowest_bit(frame->pending, 0)];
        frame->pending &= frame->pending - 1;
        return true;
      }
      ++frame->k;
      frame->m = 0;
      continue;
    }
    if (frame->m == 0 && !frame->saturated) {
      // Whether the attribute saturates this component, probed once; a
      // probe that gives up counts as a no, which keeps the reach a part of
      // the true one.
      const std::size_t position = static_cast<std::size_t>(
          std::lower_bound(r.begin(), r.end(), frame->id) - r.begin());
      frame->saturated = saturates(c, position, probe_budget_ * (r.size() + 1));
      if (!frame->saturated) {
        ++frame->k;
        continue;
      }
    }
    while (frame->m < r.size()) {
      const AttributeId other = r.first[frame->m++];
      if (other != frame->id) {
        *next = other;
        return true;
      }
    }
    ++frame->k;
    frame->m = 0;
    frame->saturated = false;
  }
  return false;
}

bool Saturation::keep_reach(const std::vector<AttributeId>& members,
                            std::size_t lists_from) {
  // The members, and the runs of every other component they lead to, each
  // taken once.
  // The members take the next ranks, one run of them.
  gathered_.clear();
  next_stamp(&keep_stamp_, {&list_seen_});
  const std::uint32_t stamp = keep_stamp_;
  const AttributeId first_rank = next_rank_;
  for (AttributeId id : members) rank_[id] = next_rank_++;
  gathered_.push_back({first_rank, next_rank_ - 1});
  for (std::size_t k = lists_from; k < led_to_.size(); ++k) {
    const std::uint32_t list = led_to_[k];
    if (list_seen_[list - 1] == stamp) continue;
    list_seen_[list - 1] = stamp;
    const RunList& runs = run_lists_[list - 1];
    gathered_.insert(
        gathered_.end(),
        runs_.begin() + static_cast<std::ptrdiff_t>(runs.offset),
        runs_.begin() + static_cast<std::ptrdiff_t>(runs.offset + runs.count));
  }
  std::sort(gathered_.begin(), gathered_.end(),
            [](const Run& x, const Run& y) { return x.first < y.first; });
  const std::size_t offset = runs_.size();
  for (const Run& run : gathered_) {
    if (runs_.size() > offset && run.first <= runs_.back().last + 1ull) {
      runs_.back().last = std::max(runs_.back().last, run.last);
    } else {
      runs_.push_back(run);
    }
  }
  if (runs_.size() > run_limit_) {
    runs_.resize(offset);
    for (AttributeId id : members) rank_[id] = kNoAttribute;
    next_rank_ = first_rank;
    runs_spent_ = true;
    return false;
  }
  run_lists_.push_back({offset, runs_.size() - offset});
  list_seen_.push_back(0);
  for (AttributeId id : members) {
    reach_of_[id] = static_cast<std::uint32_t>(run_lists_.size());
  }
  return true;
}

bool Saturation::find_reach(AttributeId root) {
  if (reach_of_.empty()) {
    const std::size_t attributes = index_.attribute_count();
    reach_of_.assign(attributes, 0);
    rank_.assign(attributes, kNoAttribute);
    met_.assign(attributes, 0);
    number_.assign(attributes, 0);
    low_.assign(attributes, 0);
    on_stack_.assign(attributes, 0);
  }
  if (reach_of_[root] != 0) return true;
  if (runs_spent_) return false;
  next_stamp(&search_stamp_, {&met_});
  const std::uint32_t stamp = search_stamp_;
  std::uint32_t count = 0;
  auto enter = [&](AttributeId id) {
    met_[id] = stamp;
    number_[id] = low_[id] = count++;
    on_stack_[id] = 1;
    stack_.push_back(id);
    path_.push_back({id, 0, 0, false, led_to_.size()});
  };
  path_.clear();
  stack_.clear();
  led_to_.clear();
  enter(root);
  while (!path_.empty()) {
    AttributeId next;
    if (next_successor(&path_.back(), &next)) {
      const AttributeId id = path_.back().id;
      if (reach_of_[next] != 0) {
        // A component already known: its runs join those of the open one.
        led_to_.push_back(reach_of_[next]);
        continue;
      }
      if (met_[next] != stamp) {
        enter(next);
      } else if (on_stack_[next]) {
        low_[id] = std::min(low_[id], number_[next]);
      }
      continue;
    }
    const AttributeId id = path_.back().id;
    const std::size_t lists_from = path_.back().lists_from;
    path_.pop_back();
    if (!path_.empty()) {
      const AttributeId parent = path_.back().id;
      low_[parent] = std::min(low_[parent], low_[id]);
    }
    if (low_[id] != number_[id]) continue;
    // `id` is the first of a strongly connected component, all of whose
    // successors outside it are known now: the components its members led
    // to were noted since `id` was entered.
    members_.clear();
    for (AttributeId member = kNoAttribute; member != id;) {
      member = stack_.back();
      stack_.pop_back();
      on_stack_[member] = 0;
      members_.push_back(member);
    }
    if (!keep_reach(members_, lists_from)) {
      for (AttributeId left : stack_) on_stack_[left] = 0;
      return false;
    }
    // In their place, the one just kept joins the component entered before.
    led_to_.resize(lists_from);
    led_to_.push_back(reach_of_[id]);
  }
  return true;
}

bool Saturation::reach_holds(AttributeId from, AttributeId target) const {
  // An attribute that no search has finished is in no reach yet.
  const AttributeId id = rank_[target];
  if (id == kNoAttribute) return false;
  const RunList& list = run_lists_[reach_of_[from] - 1];
  auto first = runs_.begin() + static_cast<std::ptrdiff_t>(list.offset);
  auto last = first + static_cast<std::ptrdiff_t>(list.count);
  auto after = std::upper_bound(
      first, last, id,
      [](AttributeId x, const Run& run) { return x < run.first; });
  return after != first && (after - 1)->last >= id;
}

bool Saturation::reaches_by_saturation(const Dependency& dependency,
                                       bool* surely_not) {
  if (surely_not != nullptr) *surely_not = false;
  if (run_limit_ == 0) return false;
  if (dependency.right.empty()) return true;
  // Reaches found before every name's closure was known may lack edges of
  // probes that gave up: found again, between two searches.
  if (singles_found_ && !reaches_exact_) {
    forget_reaches();
    reaches_exact_ = true;
  }
  // The question that spends the runs is answered by one pass over the
  // whole graph; later ones are asked together (reach_together).
  const bool spent_before = runs_spent_;
  auto unknown = [&] {
    if (spent_before || !runs_spent_) return false;
    asked_.assign(1, dependency);
    MaskWord reached[kTogether / kMaskWordBits];
    carry_together(reached);
    return (reached[0] & 1) != 0;
  };
  // The reach of one left name after another, until the right side is all
  // reached: a wide left side whose first names already reach it costs
  // only theirs.
  const AttributeId* from = dependency.left.begin();
  if (from == dependency.left.end() || !find_reach(*from)) {
    return unknown();
  }
  unreached_.clear();
  for (AttributeId id : dependency.right) {
    if (!reach_holds(*from, id)) unreached_.push_back(id);
  }
  while (!unreached_.empty()) {
    if (++from == dependency.left.end()) {
      if (surely_not != nullptr) *surely_not = reaches_exact_ && reach_is_z_;
      return false;
    }
    if (!find_reach(*from)) return unknown();
    const AttributeId source = *from;
    unreached_.erase(std::remove_if(unreached_.begin(), unreached_.end(),
                                    [this, source](AttributeId id) {
                                      return reach_holds(source, id);
                                    }),
                     unreached_.end());
  }
  return true;
}
