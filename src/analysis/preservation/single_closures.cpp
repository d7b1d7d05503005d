// single_closures.cpp: the closures of single names, 256 at a time.
#include "analysis/preservation/single_closures.h"

#include <algorithm>

#include "fdpreserve/schema_lists.h"
#include "fdpreserve/strong_components.h"

namespace fdpreserve::internal {

namespace {

constexpr std::size_t kLanes = 4;  // words of one batch's bits
constexpr std::size_t kBatch = kLanes * kMaskWordBits;
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// The search of the groups (see strong_components.h): an attribute's
// successors are the right sides of the dependencies it leads, in order;
// the cursor holds the rest of those dependencies and the rest of the
// right side being followed. The groups go into `parts` back
// to back, sinks first, group k from part_starts[k].
struct GroupCursor {
  const std::uint32_t* led;
  const std::uint32_t* led_end;
  const AttributeId* next;
  const AttributeId* last;
};
struct GroupWalker {
  const AnalysisIndex& index;
  const DependencyList& list;
  std::vector<AttributeId>& parts;
  std::vector<std::size_t>& part_starts;

  GroupCursor begin(AttributeId a) const {
    const IndexRange led = index.dependencies_led_by(a);
    return {led.first, led.last, nullptr, nullptr};
  }
  bool next(AttributeId, GroupCursor* at, AttributeId* to) const {
    while (at->next == at->last) {
      if (at->led == at->led_end) return false;
      const AttributeSet right =
          dependency_at(list, index.adding_dependency(*at->led++)).right;
      at->next = right.first;
      at->last = right.last;
    }
    *to = *at->next++;
    return true;
  }
  void met_finished(AttributeId, AttributeId) const {}
  bool finished(AttributeId, const AttributeId* members, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) parts.push_back(members[k]);
    part_starts.push_back(parts.size());
    return true;
  }
};

// The groups of the plan: the strongly connected components, numbered in
// reverse of the order the search finishes them.
void find_groups(const AnalysisIndex& index, SingleClosurePlan* groups) {
  const std::size_t n = index.attribute_count();
  std::vector<AttributeId> finished;
  std::vector<std::size_t> finished_starts{0};
  {
    GroupWalker walker{index, index.dependencies(), finished, finished_starts};
    StrongComponents<GroupCursor> search(n);
    search.search_all(walker);
  }
  const std::size_t count = finished_starts.size() - 1;
  groups->group_of.assign(n, 0);
  groups->members.clear();
  groups->members.reserve(n);
  groups->group_starts.assign(1, 0);
  for (std::size_t g = 0; g < count; ++g) {
    const std::size_t f = count - 1 - g;
    for (std::size_t k = finished_starts[f]; k < finished_starts[f + 1]; ++k) {
      groups->group_of[finished[k]] = static_cast<std::uint32_t>(g);
      groups->members.push_back(finished[k]);
    }
    groups->group_starts.push_back(groups->members.size());
  }
}

// Per group, whether no dependency with more than one name on the left has
// an edge inside it; and per dependency the group it is tested at, the
// last of its left side's (kNone for an empty left side).
void simple_groups(const AnalysisIndex& index, SingleClosurePlan* plan) {
  const DependencyList& list = index.dependencies();
  plan->simple.assign(plan->group_starts.size() - 1, 1);
  plan->stage.assign(index.adding_count(), kNone);
  for (std::size_t k = 0; k < index.adding_count(); ++k) {
    const Dependency d = dependency_at(list, index.adding_dependency(k));
    if (d.left.empty()) continue;
    std::uint32_t s = 0;
    for (AttributeId x : d.left) s = std::max(s, plan->group_of[x]);
    plan->stage[k] = s;
    if (d.left.size() > 1 &&
        std::any_of(d.right.begin(), d.right.end(),
                    [&](AttributeId y) { return plan->group_of[y] == s; })) {
      plan->simple[s] = 0;
    }
  }
}

// The names to close: the names of the components, but for a simple group
// only its first one, which stands for the others (their closures are
// one).
void seeds_of(const AnalysisIndex& index, SingleClosurePlan* plan) {
  const std::size_t n = index.attribute_count();
  plan->stand_in.assign(n, kNone);
  for (std::size_t g = 0; g + 1 < plan->group_starts.size(); ++g) {
    AttributeId first = kNone;
    for (std::size_t m = plan->group_starts[g]; m < plan->group_starts[g + 1];
         ++m) {
      const AttributeId a = plan->members[m];
      if (index.components_of(a).size() == 0) continue;
      if (!plan->simple[g] || first == kNone) first = a;
      plan->stand_in[a] = first;
    }
  }
  plan->seeds.clear();
  for (std::size_t a = 0; a < n; ++a) {
    if (plan->stand_in[a] == a)
      plan->seeds.push_back(static_cast<AttributeId>(a));
  }
}

// The adding numbers of the dependencies, by the group each is tested at
// (the last group of its left side), in the order of the groups: group
// g's from starts[g]; and those with an empty left side.
struct StageLists {
  std::vector<std::uint32_t> empty_left;
  std::vector<std::size_t> starts;
  std::vector<std::uint32_t> at;
};

StageLists stage_lists(const SingleClosurePlan& plan, std::size_t deps) {
  const std::size_t group_count = plan.group_starts.size() - 1;
  const std::vector<std::uint32_t>& stage = plan.stage;
  StageLists lists;
  lists.starts.assign(group_count + 1, 0);
  for (std::size_t k = 0; k < deps; ++k) {
    if (stage[k] == kNone) {
      lists.empty_left.push_back(static_cast<std::uint32_t>(k));
    } else {
      ++lists.starts[stage[k] + 1];
    }
  }
  for (std::size_t g = 0; g < group_count; ++g) {
    lists.starts[g + 1] += lists.starts[g];
  }
  lists.at.resize(lists.starts.back());
  std::vector<std::size_t> fill(lists.starts.begin(), lists.starts.end() - 1);
  for (std::size_t k = 0; k < deps; ++k) {
    if (stage[k] != kNone) {
      lists.at[fill[stage[k]]++] = static_cast<std::uint32_t>(k);
    }
  }
  return lists;
}

// For each seed of the plan, the names it stands for, itself among them:
// seed i's from starts[i].
struct StandsFor {
  std::vector<std::size_t> starts;
  std::vector<AttributeId> names;
};

StandsFor stands_for_lists(const SingleClosurePlan& plan, std::size_t n) {
  const std::vector<AttributeId>& seeds = plan.seeds;
  const std::vector<AttributeId>& stand_in = plan.stand_in;
  std::vector<std::uint32_t> seed_number(n, kNone);
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    seed_number[seeds[i]] = static_cast<std::uint32_t>(i);
  }
  StandsFor lists;
  lists.starts.assign(seeds.size() + 1, 0);
  for (std::size_t a = 0; a < n; ++a) {
    if (stand_in[a] != kNone) ++lists.starts[seed_number[stand_in[a]] + 1];
  }
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    lists.starts[i + 1] += lists.starts[i];
  }
  lists.names.resize(lists.starts.back());
  std::vector<std::size_t> fill(lists.starts.begin(), lists.starts.end() - 1);
  for (std::size_t a = 0; a < n; ++a) {
    if (stand_in[a] == kNone) continue;
    lists.names[fill[seed_number[stand_in[a]]]++] = static_cast<AttributeId>(a);
  }
  return lists;
}

}  // namespace

void plan_single_closures(const AnalysisIndex& index, SingleClosurePlan* plan) {
  plan->entries = index.adding_count();
  for (std::size_t a = 0; a < index.attribute_count(); ++a) {
    plan->entries +=
        index.dependencies_led_by(static_cast<AttributeId>(a)).size();
  }
  find_groups(index, plan);
  simple_groups(index, plan);
  seeds_of(index, plan);
}

std::size_t SingleClosurePlan::cost() const {
  return std::max<std::size_t>(1, (seeds.size() + kBatch - 1) / kBatch) *
         entries;
}

void find_single_closures(const AnalysisIndex& index,
                          const SingleClosurePlan& plan,
                          SingleClosures* found) {
  const Decomposition& decomposition = index.decomposition();
  const DependencyList& list = index.dependencies();
  const std::size_t n = index.attribute_count();
  const std::size_t places = SchemaLists::ids(decomposition).size();
  const AttributeId* first_place = SchemaLists::ids(decomposition).data();
  found->held.assign(places, 0);
  found->fills.assign(places, 0);
  if (n == 0) return;

  const std::size_t group_count = plan.group_starts.size() - 1;
  const std::vector<std::uint32_t>& stage = plan.stage;
  const std::vector<std::uint8_t>& simple = plan.simple;
  const std::vector<AttributeId>& seeds = plan.seeds;
  const std::vector<AttributeId>& stand_in = plan.stand_in;
  const std::size_t deps = index.adding_count();
  const StageLists stages = stage_lists(plan, deps);
  const std::vector<std::uint32_t>& empty_left = stages.empty_left;
  const std::vector<std::size_t>& at_starts = stages.starts;
  const std::vector<std::uint32_t>& at = stages.at;
  const StandsFor standing = stands_for_lists(plan, n);
  const std::vector<std::size_t>& for_starts = standing.starts;
  const std::vector<AttributeId>& stands_for = standing.names;
  std::vector<MaskWord> bits(n * kLanes);
  std::vector<std::uint32_t> lane(n, kNone);  // a seed's bit in its batch
  std::vector<std::uint8_t> queued(deps, 0);
  std::vector<std::uint32_t> queue;
  std::vector<std::uint32_t> seen(component_count(decomposition), 0);
  MaskWord fire[kLanes];
  auto bits_of = [&](AttributeId a) { return bits.data() + a * kLanes; };
  // Tests dependency k, tested at group `s`: adds the bits its left side
  // shares to its right side, and in a group that is not simple queues
  // again the group's dependencies led by a name that gained some.
  auto test = [&](std::uint32_t k, std::uint32_t s) {
    const Dependency d = dependency_at(list, index.adding_dependency(k));
    const MaskWord* b = bits_of(d.left.first[0]);
    for (std::size_t w = 0; w < kLanes; ++w) fire[w] = b[w];
    for (AttributeId x : d.left) {
      b = bits_of(x);
      MaskWord any = 0;
      for (std::size_t w = 0; w < kLanes; ++w) any |= fire[w] &= b[w];
      if (any == 0) return;
    }
    for (AttributeId y : d.right) {
      MaskWord* t = bits_of(y);
      MaskWord added = 0;
      for (std::size_t w = 0; w < kLanes; ++w) {
        added |= fire[w] & ~t[w];
        t[w] |= fire[w];
      }
      if (added == 0 || simple[s] || plan.group_of[y] != s) continue;
      for (std::uint32_t again : index.dependencies_led_by(y)) {
        if (stage[again] == s && !queued[again]) {
          queued[again] = 1;
          queue.push_back(again);
        }
      }
    }
  };

  for (std::size_t from = 0, batch = 1; from < seeds.size();
       from += kBatch, ++batch) {
    const std::size_t to = std::min(seeds.size(), from + kBatch);
    std::fill(bits.begin(), bits.end(), 0);
    MaskWord active[kLanes] = {};
    for (std::size_t i = from; i < to; ++i) {
      const std::size_t l = i - from;
      lane[seeds[i]] = static_cast<std::uint32_t>(l);
      bits_of(seeds[i])[l / kMaskWordBits] |= mask_bit(l);
      active[l / kMaskWordBits] |= mask_bit(l);
    }
    for (std::uint32_t k : empty_left) {
      const Dependency d = dependency_at(list, index.adding_dependency(k));
      for (AttributeId y : d.right) {
        for (std::size_t w = 0; w < kLanes; ++w) bits_of(y)[w] |= active[w];
      }
    }
    for (std::uint32_t s = 0; s < group_count; ++s) {
      const std::size_t m0 = plan.group_starts[s],
                        m1 = plan.group_starts[s + 1];
      if (simple[s]) {
        // The members' closures are one: so are their bits.
        if (m1 - m0 > 1) {
          MaskWord all[kLanes] = {};
          for (std::size_t m = m0; m < m1; ++m) {
            for (std::size_t w = 0; w < kLanes; ++w) {
              all[w] |= bits_of(plan.members[m])[w];
            }
          }
          for (std::size_t m = m0; m < m1; ++m) {
            std::copy(all, all + kLanes, bits_of(plan.members[m]));
          }
        }
        for (std::size_t i = at_starts[s]; i < at_starts[s + 1]; ++i) {
          test(at[i], s);
        }
        continue;
      }
      queue.assign(at.begin() + static_cast<std::ptrdiff_t>(at_starts[s]),
                   at.begin() + static_cast<std::ptrdiff_t>(at_starts[s + 1]));
      for (std::uint32_t k : queue) queued[k] = 1;
      for (std::size_t head = 0; head < queue.size(); ++head) {
        queued[queue[head]] = 0;
        test(queue[head], s);
      }
      queue.clear();
    }
    // What each seed's closure holds of the components holding the names
    // it stands for.
    auto lane_of = [&](AttributeId a) {
      return stand_in[a] == kNone ? kNone : lane[stand_in[a]];
    };
    for (std::size_t k = for_starts[from]; k < for_starts[to]; ++k) {
      for (std::uint32_t c : index.components_of(stands_for[k])) {
        if (seen[c] == batch) continue;
        seen[c] = static_cast<std::uint32_t>(batch);
        const AttributeSet r = component_at(decomposition, c);
        const std::size_t place0 =
            static_cast<std::size_t>(r.first - first_place);
        if (r.size() <= kMaskWordBits) {
          for (std::size_t q = 0; q < r.size(); ++q) {
            const std::uint32_t l = lane_of(r.first[q]);
            if (l == kNone) continue;
            MaskWord held = 0;
            for (std::size_t p = 0; p < r.size(); ++p) {
              if (mask_test(bits_of(r.first[p]), l)) held |= mask_bit(p);
            }
            found->held[place0 + q] = held;
            found->fills[place0 + q] =
                held == (r.size() == kMaskWordBits ? ~MaskWord{0}
                                                   : mask_bit(r.size()) - 1);
          }
          continue;
        }
        MaskWord all[kLanes];
        std::fill(all, all + kLanes, ~MaskWord{0});
        for (AttributeId a : r) {
          for (std::size_t w = 0; w < kLanes; ++w) all[w] &= bits_of(a)[w];
        }
        for (std::size_t q = 0; q < r.size(); ++q) {
          const std::uint32_t l = lane_of(r.first[q]);
          if (l != kNone) found->fills[place0 + q] = mask_test(all, l);
        }
      }
    }
    for (std::size_t i = from; i < to; ++i) lane[seeds[i]] = kNone;
  }
}

}  // namespace fdpreserve::internal
