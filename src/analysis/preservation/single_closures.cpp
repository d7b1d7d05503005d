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
    groups->group_starts.push_back(
        static_cast<std::uint32_t>(groups->members.size()));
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
// The classes of the groups that are not simple: the strongly connected
// parts, within each such group, of the graph of the dependencies with one
// name on the left. The search follows a name's dependencies only while
// their left sides are that name alone (they come first), and only to
// names of its own group.
struct ClassCursor {
  const std::uint32_t* led;
  const std::uint32_t* led_end;
  const AttributeId* next;
  const AttributeId* last;
};
struct ClassWalker {
  const AnalysisIndex& index;
  const DependencyList& list;
  const std::vector<std::uint32_t>& group_of;
  std::vector<std::uint32_t>& class_of;
  std::uint32_t classes = 0;

  ClassCursor begin(AttributeId a) const {
    const IndexRange led = index.dependencies_led_by(a);
    return {led.first, led.last, nullptr, nullptr};
  }
  bool next(AttributeId a, ClassCursor* at, AttributeId* to) const {
    for (;;) {
      while (at->next == at->last) {
        if (at->led == at->led_end) return false;
        const Dependency d =
            dependency_at(list, index.adding_dependency(*at->led));
        if (d.left.size() != 1) {
          at->led = at->led_end;
          return false;
        }
        ++at->led;
        at->next = d.right.first;
        at->last = d.right.last;
      }
      const AttributeId y = *at->next++;
      if (group_of[y] == group_of[a]) {
        *to = y;
        return true;
      }
    }
  }
  void met_finished(AttributeId, AttributeId) const {}
  bool finished(AttributeId, const AttributeId* members, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) class_of[members[k]] = classes;
    ++classes;
    return true;
  }
};

// Per attribute of a group that is not simple, its class (the others'
// are left unset); a group that is one class is made simple: every name of
// it reaches every other through dependencies with one name on the left,
// so their closures are one, and a dependency with more names on the left
// tested at the group adds to it only what the bits gathered hold already.
// Searched only when some group is not simple.
std::vector<std::uint32_t> classes_of(const AnalysisIndex& index,
                                      SingleClosurePlan* plan) {
  std::vector<std::uint32_t> class_of;
  if (std::all_of(plan->simple.begin(), plan->simple.end(),
                  [](std::uint8_t s) { return s != 0; })) {
    return class_of;
  }
  const std::size_t group_count = plan->group_starts.size() - 1;
  class_of.assign(index.attribute_count(), kNone);
  ClassWalker walker{index, index.dependencies(), plan->group_of, class_of};
  StrongComponents<ClassCursor> search(index.attribute_count());
  for (std::size_t g = 0; g < group_count; ++g) {
    if (plan->simple[g]) continue;
    const std::size_t m0 = plan->group_starts[g];
    const std::size_t m1 = plan->group_starts[g + 1];
    for (std::size_t m = m0; m < m1; ++m) {
      search.search(plan->members[m], walker);
    }
    bool one = true;
    for (std::size_t m = m0 + 1; m < m1 && one; ++m) {
      one = class_of[plan->members[m]] == class_of[plan->members[m0]];
    }
    if (one) plan->simple[g] = 1;
  }
  return class_of;
}

// The names to close: the names of the components, but for a simple group
// only its first one, which stands for the others, and in any other group
// the first one of each class.
void seeds_of(const AnalysisIndex& index,
              const std::vector<std::uint32_t>& class_of,
              SingleClosurePlan* plan) {
  const std::size_t n = index.attribute_count();
  plan->stand_in.assign(n, kNone);
  std::vector<AttributeId> class_first;
  for (std::size_t g = 0; g + 1 < plan->group_starts.size(); ++g) {
    AttributeId first = kNone;
    for (std::size_t m = plan->group_starts[g]; m < plan->group_starts[g + 1];
         ++m) {
      const AttributeId a = plan->members[m];
      if (index.components_of(a).size() == 0) continue;
      if (plan->simple[g]) {
        if (first == kNone) first = a;
        plan->stand_in[a] = first;
        continue;
      }
      const std::uint32_t k = class_of[a];
      if (k >= class_first.size()) class_first.resize(k + 1, kNone);
      if (class_first[k] == kNone) class_first[k] = a;
      plan->stand_in[a] = class_first[k];
    }
  }
  plan->seeds.clear();
  for (std::size_t a = 0; a < n; ++a) {
    if (plan->stand_in[a] == a)
      plan->seeds.push_back(static_cast<AttributeId>(a));
  }
}

// The adding numbers of the dependencies by the group each is tested at
// (the last group of its left side), in the order of the groups, and
// those with an empty left side.
void stage_lists(const AnalysisIndex& index, SingleClosurePlan* plan) {
  const std::size_t group_count = plan->group_starts.size() - 1;
  const std::size_t deps = index.adding_count();
  const std::vector<std::uint32_t>& stage = plan->stage;
  plan->empty_left.clear();
  plan->stage_starts.assign(group_count + 1, 0);
  for (std::size_t k = 0; k < deps; ++k) {
    if (stage[k] == kNone) {
      plan->empty_left.push_back(static_cast<std::uint32_t>(k));
    } else {
      ++plan->stage_starts[stage[k] + 1];
    }
  }
  for (std::size_t g = 0; g < group_count; ++g) {
    plan->stage_starts[g + 1] += plan->stage_starts[g];
  }
  plan->staged.resize(plan->stage_starts.back());
  std::vector<std::size_t> fill(plan->stage_starts.begin(),
                                plan->stage_starts.end() - 1);
  for (std::size_t k = 0; k < deps; ++k) {
    if (stage[k] != kNone) {
      plan->staged[fill[stage[k]]++] = static_cast<std::uint32_t>(k);
    }
  }
}

// A bound on what the passes cost. A pass visits the groups of its seeds,
// those of the right sides of the dependencies with an empty left side,
// and every group that a dependency tested at a visited group writes to; a
// visit costs the group's names and the entries of its dependencies. What
// a pass from a group can visit is bounded by its own cost and the bounds
// of the groups it writes to (counted once each, a bound and no more where
// two of them reach the same), and no pass costs more than the whole list.
void bound_passes(const AnalysisIndex& index, SingleClosurePlan* plan) {
  const DependencyList& list = index.dependencies();
  const std::size_t group_count = plan->group_starts.size() - 1;
  const std::size_t whole = plan->entries;
  std::vector<std::size_t> reach(group_count, 0);
  std::vector<std::size_t> mark(group_count, kNone);
  for (std::size_t g = group_count; g-- > 0;) {
    std::size_t cost = plan->group_starts[g + 1] - plan->group_starts[g];
    for (std::size_t i = plan->stage_starts[g];
         i < plan->stage_starts[g + 1] && cost < whole; ++i) {
      const Dependency d =
          dependency_at(list, index.adding_dependency(plan->staged[i]));
      cost += d.left.size() + d.right.size();
      for (AttributeId y : d.right) {
        const std::uint32_t to = plan->group_of[y];
        if (to == g || mark[to] == g) continue;
        mark[to] = g;
        cost += reach[to];
      }
    }
    reach[g] = std::min(cost, whole);
  }
  // Marks past the groups' numbers: the groups every pass visits, then
  // those of the seeds of each pass.
  std::size_t every_pass = 0;
  for (std::uint32_t k : plan->empty_left) {
    const Dependency d = dependency_at(list, index.adding_dependency(k));
    for (AttributeId y : d.right) {
      const std::uint32_t to = plan->group_of[y];
      if (mark[to] == group_count) continue;
      mark[to] = group_count;
      every_pass += 1 + reach[to];
    }
  }
  plan->pass_cost = 0;
  for (std::size_t from = 0; from < plan->seeds.size(); from += plan->batch) {
    const std::size_t to = std::min(plan->seeds.size(), from + plan->batch);
    std::size_t cost = every_pass + (to - from);
    for (std::size_t i = from; i < to && cost < whole; ++i) {
      const std::uint32_t g = plan->group_of[plan->seeds[i]];
      if (mark[g] == group_count || mark[g] == group_count + 1 + from) continue;
      mark[g] = group_count + 1 + from;
      cost += reach[g];
    }
    plan->pass_cost += std::min(cost, whole);
  }
}

// For each seed of the plan, the names it stands for, itself among them:
// seed i's from starts[i].
struct StandsFor {
  std::vector<std::uint32_t> starts;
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

// Keeps what the closures of seeds `from` to `to` of a pass hold of the
// components holding the names they stand for, from the pass's `bits`
// (kLanes words per row, each name's at its `row`) and each seed's
// `lane`; `seen` marks the components done in this pass.
void keep_closures(const AnalysisIndex& index, const SingleClosurePlan& plan,
                   const StandsFor& standing,
                   const std::vector<std::uint32_t>& lane,
                   const std::vector<AttributeId>& row,
                   const std::vector<MaskWord>& bits, std::size_t from,
                   std::size_t to, std::uint32_t pass,
                   std::vector<std::uint32_t>* seen, SingleClosures* found) {
  const Decomposition& decomposition = index.decomposition();
  const AttributeId* first_place = SchemaLists::ids(decomposition).data();
  auto bits_of = [&](AttributeId a) {
    return bits.data() + std::size_t{row[a]} * kLanes;
  };
  auto lane_of = [&](AttributeId a) {
    return plan.stand_in[a] == kNone ? kNone : lane[plan.stand_in[a]];
  };
  for (std::size_t k = standing.starts[from]; k < standing.starts[to]; ++k) {
    for (std::uint32_t c : index.components_of(standing.names[k])) {
      if ((*seen)[c] == pass) continue;
      (*seen)[c] = pass;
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
}

// The row each name's bits are kept in: the members of a simple group
// share the first member's, since a closure that holds one of them holds
// them all; a name of any other group has its own.
std::vector<AttributeId> rows_of(const SingleClosurePlan& plan, std::size_t n) {
  std::vector<AttributeId> row(n);
  for (std::size_t g = 0; g + 1 < plan.group_starts.size(); ++g) {
    const std::size_t m0 = plan.group_starts[g], m1 = plan.group_starts[g + 1];
    for (std::size_t m = m0; m < m1; ++m) {
      row[plan.members[m]] =
          plan.simple[g] ? plan.members[m0] : plan.members[m];
    }
  }
  return row;
}

}  // namespace

void plan_single_closures(const AnalysisIndex& index, std::size_t batch,
                          SingleClosurePlan* plan) {
  plan->batch = std::min(std::max<std::size_t>(batch, 1), kBatch);
  plan->entries = index.adding_count();
  for (std::size_t a = 0; a < index.attribute_count(); ++a) {
    plan->entries +=
        index.dependencies_led_by(static_cast<AttributeId>(a)).size();
  }
  find_groups(index, plan);
  simple_groups(index, plan);
  const std::vector<std::uint32_t> class_of = classes_of(index, plan);
  seeds_of(index, class_of, plan);
  stage_lists(index, plan);
  bound_passes(index, plan);
}

void find_single_closures(const AnalysisIndex& index,
                          const SingleClosurePlan& plan,
                          SingleClosures* found) {
  const Decomposition& decomposition = index.decomposition();
  const DependencyList& list = index.dependencies();
  const std::size_t n = index.attribute_count();
  const std::size_t places = SchemaLists::ids(decomposition).size();
  found->held.assign(places, 0);
  found->fills.assign(places, 0);
  if (n == 0) return;

  const std::size_t group_count = plan.group_starts.size() - 1;
  const std::vector<std::uint32_t>& stage = plan.stage;
  const std::vector<std::uint32_t>& group_of = plan.group_of;
  const std::vector<std::uint8_t>& simple = plan.simple;
  const std::vector<AttributeId>& seeds = plan.seeds;
  const std::size_t deps = index.adding_count();
  const StandsFor standing = stands_for_lists(plan, n);
  const std::vector<AttributeId> row = rows_of(plan, n);
  std::vector<MaskWord> bits(n * kLanes);
  auto bits_of = [&](AttributeId a) {
    return bits.data() + std::size_t{row[a]} * kLanes;
  };
  std::vector<std::uint32_t> lane(n, kNone);  // a seed's bit in its batch
  std::vector<std::uint8_t> queued(deps, 0);
  std::vector<std::uint32_t> queue;
  std::vector<std::uint32_t> seen(component_count(decomposition), 0);
  // What a pass lights: each row that gets a bit, once (`lit_rows`, whose
  // bits are cleared after the pass; `lit_next` is kUnlit for the others),
  // in a group that is not simple also on its group's list (`lit_first`,
  // `lit_next`, ending at kEnd); and each group of such a row, marked with
  // the pass and waiting in a mask of groups until visited, in order.
  std::uint32_t pass = 0;
  constexpr AttributeId kUnlit = kNone, kEnd = kNone - 1;
  std::vector<AttributeId> lit_rows;
  std::vector<AttributeId> lit_next(n, kUnlit);
  std::vector<AttributeId> lit_first(group_count, kNone);
  std::vector<std::uint32_t> active(group_count, 0);
  Mask waiting(mask_words(group_count), 0);
  std::size_t lowest = group_count, highest = 0;  // of those waiting
  auto light = [&](AttributeId a) {
    const AttributeId r = row[a];
    if (lit_next[r] != kUnlit) return;
    lit_next[r] = kEnd;
    lit_rows.push_back(r);
    const std::uint32_t g = group_of[r];
    if (active[g] != pass) {
      active[g] = pass;
      lit_first[g] = kEnd;
      mask_set(waiting.data(), g);
      lowest = std::min<std::size_t>(lowest, g);
      highest = std::max<std::size_t>(highest, g);
    }
    if (!simple[g]) {
      lit_next[r] = lit_first[g];
      lit_first[g] = r;
    }
  };
  auto queue_led_by = [&](AttributeId a, std::uint32_t s) {
    for (std::uint32_t k : index.dependencies_led_by(a)) {
      if (stage[k] == s && !queued[k]) {
        queued[k] = 1;
        queue.push_back(k);
      }
    }
  };
  MaskWord fire[kLanes];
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
      if (added == 0) continue;
      light(y);
      if (!simple[s] && group_of[y] == s) queue_led_by(y, s);
    }
  };
  // Visits group s, whose names have every bit that earlier groups give
  // them: a simple group's dependencies are tested once; in any other,
  // those led by a name with bits, and again while names gain some.
  auto visit = [&](std::uint32_t s) {
    if (simple[s]) {
      for (std::size_t i = plan.stage_starts[s]; i < plan.stage_starts[s + 1];
           ++i) {
        test(plan.staged[i], s);
      }
      return;
    }
    for (AttributeId a = lit_first[s]; a != kEnd; a = lit_next[a]) {
      queue_led_by(a, s);
    }
    for (std::size_t head = 0; head < queue.size(); ++head) {
      queued[queue[head]] = 0;
      test(queue[head], s);
    }
    queue.clear();
  };

  for (std::size_t from = 0; from < seeds.size(); from += plan.batch) {
    ++pass;
    const std::size_t to = std::min(seeds.size(), from + plan.batch);
    MaskWord lanes[kLanes] = {};
    for (std::size_t i = from; i < to; ++i) {
      const std::size_t l = i - from;
      lane[seeds[i]] = static_cast<std::uint32_t>(l);
      bits_of(seeds[i])[l / kMaskWordBits] |= mask_bit(l);
      lanes[l / kMaskWordBits] |= mask_bit(l);
      light(seeds[i]);
    }
    for (std::uint32_t k : plan.empty_left) {
      const Dependency d = dependency_at(list, index.adding_dependency(k));
      for (AttributeId y : d.right) {
        for (std::size_t w = 0; w < kLanes; ++w) bits_of(y)[w] |= lanes[w];
        light(y);
      }
    }
    // Each visit lights only its own group and later ones.
    for (std::size_t w = lowest / kMaskWordBits; w <= highest / kMaskWordBits;
         ++w) {
      while (waiting[w] != 0) {
        const std::size_t s = lowest_bit(waiting[w], w);
        waiting[w] &= waiting[w] - 1;
        visit(static_cast<std::uint32_t>(s));
      }
    }
    lowest = group_count;
    highest = 0;
    keep_closures(index, plan, standing, lane, row, bits, from, to, pass, &seen,
                  found);
    for (std::size_t i = from; i < to; ++i) lane[seeds[i]] = kNone;
    for (AttributeId r : lit_rows) {
      std::fill_n(bits.data() + std::size_t{r} * kLanes, kLanes, MaskWord{0});
      lit_next[r] = kUnlit;
    }
    lit_rows.clear();
  }
}

}  // namespace fdpreserve::internal
