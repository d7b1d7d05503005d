#include "dependency_analysis.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Starts a new generation of the stamp arrays that share `stamp`; on
// wrap-around they are cleared so that no old entry can pass for current.
void next_stamp(std::uint32_t* stamp,
                std::initializer_list<std::vector<std::uint32_t>*> arrays) {
  if (++*stamp != 0) return;
  for (std::vector<std::uint32_t>* a : arrays) {
    std::fill(a->begin(), a->end(), 0);
  }
  *stamp = 1;
}

std::size_t mask_words(std::size_t bits) { return (bits + 63) / 64; }

// Fills starts/ids with, for each attribute, the items whose sets hold it.
template <typename SetAt>
void build_index(std::size_t attribute_count, std::size_t item_count,
                 SetAt set_at, std::vector<std::size_t>* starts,
                 std::vector<std::uint32_t>* ids) {
  starts->assign(attribute_count + 1, 0);
  for (std::size_t i = 0; i < item_count; ++i) {
    for (AttributeId a : set_at(i)) ++(*starts)[a + 1];
  }
  for (std::size_t a = 0; a < attribute_count; ++a) {
    (*starts)[a + 1] += (*starts)[a];
  }
  ids->resize(starts->back());
  std::vector<std::size_t> fill(starts->begin(), starts->end() - 1);
  for (std::size_t i = 0; i < item_count; ++i) {
    for (AttributeId a : set_at(i)) {
      (*ids)[fill[a]++] = static_cast<std::uint32_t>(i);
    }
  }
}

std::uint64_t hash_mask(std::uint32_t component, const std::uint64_t* words,
                        std::size_t count) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull * (component + 1ull);
  for (std::size_t i = 0; i < count; ++i) {
    h ^= words[i] + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
  }
  return h;
}

// Finds the slot of (component, key), or the empty slot where it belongs.
ClosureMemo::Slot* memo_slot(ClosureMemo* memo, std::uint64_t hash,
                             std::uint32_t component,
                             const std::uint64_t* key, std::size_t count) {
  std::size_t mask = memo->slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    ClosureMemo::Slot& slot = memo->slots[i];
    if (slot.offset == ClosureMemo::kEmpty) return &slot;
    if (slot.hash == hash && slot.component == component &&
        std::equal(key, key + count, memo->words.begin() +
                                         static_cast<std::ptrdiff_t>(
                                             slot.offset))) {
      return &slot;
    }
  }
}

void memo_clear(ClosureMemo* memo, std::size_t slot_count) {
  memo->slots.assign(slot_count, ClosureMemo::Slot{});
  memo->words.clear();
  memo->entries = 0;
}

void memo_grow(ClosureMemo* memo) {
  std::vector<ClosureMemo::Slot> old;
  old.swap(memo->slots);
  memo->slots.assign(old.size() * 2, ClosureMemo::Slot{});
  std::size_t mask = memo->slots.size() - 1;
  for (const ClosureMemo::Slot& slot : old) {
    if (slot.offset == ClosureMemo::kEmpty) continue;
    std::size_t i = slot.hash & mask;
    while (memo->slots[i].offset != ClosureMemo::kEmpty) i = (i + 1) & mask;
    memo->slots[i] = slot;
  }
}

// Closes the seed, a non-empty part of the target component, under the
// whole list, and leaves in analysis->result_mask the part of the closure
// inside the component. Stops as soon as the whole component is reached.
void close_within(Analysis* a, AttributeSet target,
                  const std::vector<std::uint64_t>& seed) {
  next_stamp(&a->closure_stamp, {&a->in_closure, &a->in_target, &a->dep_stamp});
  const std::uint32_t stamp = a->closure_stamp;
  const DependencyList& list = *a->dependencies;
  const std::size_t size = target.size();
  a->result_mask = seed;
  a->closure_queue.clear();
  std::size_t covered = 0;
  for (std::size_t p = 0; p < size; ++p) {
    AttributeId id = target.first[p];
    a->in_target[id] = stamp;
    a->target_bit[id] = static_cast<std::uint32_t>(p);
    if ((seed[p / 64] >> (p % 64)) & 1) {
      a->in_closure[id] = stamp;
      a->closure_queue.push_back(id);
      ++covered;
    }
  }
  auto fire = [&](std::size_t d) {
    for (std::size_t k = list.bounds[2 * d + 1]; k < list.bounds[2 * d + 2];
         ++k) {
      AttributeId id = list.ids[k];
      if (a->in_closure[id] == stamp) continue;
      a->in_closure[id] = stamp;
      a->closure_queue.push_back(id);
      if (a->in_target[id] == stamp) {
        std::uint32_t p = a->target_bit[id];
        a->result_mask[p / 64] |= std::uint64_t{1} << (p % 64);
        ++covered;
      }
    }
  };
  if (covered == size) return;
  for (std::uint32_t d : a->empty_left) fire(d);
  for (std::size_t head = 0;
       head < a->closure_queue.size() && covered < size; ++head) {
    AttributeId id = a->closure_queue[head];
    for (std::size_t k = a->left_starts[id]; k < a->left_starts[id + 1];
         ++k) {
      std::uint32_t d = a->left_ids[k];
      if (a->dep_stamp[d] != stamp) {
        a->dep_stamp[d] = stamp;
        a->dep_missing[d] = static_cast<std::uint32_t>(
            list.bounds[2 * d + 1] - list.bounds[2 * d]);
      }
      if (--a->dep_missing[d] == 0) fire(d);
    }
  }
}

// Leaves in analysis->result_mask closure(W) & R for the component and the
// mask W of its positions in Z, from the memo when it is there.
void closure_in_component(Analysis* a, std::uint32_t component) {
  AttributeSet target = ::component(*a->decomposition, component);
  const std::size_t count = mask_words(target.size());
  const std::uint64_t* key = a->seed_mask.data();
  ClosureMemo* memo = &a->memo;
  std::uint64_t hash = hash_mask(component, key, count);
  ClosureMemo::Slot* slot = memo_slot(memo, hash, component, key, count);
  if (slot->offset != ClosureMemo::kEmpty) {
    auto value = memo->words.begin() +
                 static_cast<std::ptrdiff_t>(slot->offset + count);
    a->result_mask.assign(value, value + static_cast<std::ptrdiff_t>(count));
    return;
  }
  close_within(a, target, a->seed_mask);
  if (memo->words.size() + 2 * count > memo->word_limit) {
    memo_clear(memo, memo->slots.size());
    slot = memo_slot(memo, hash, component, key, count);
  }
  slot->hash = hash;
  slot->component = component;
  slot->offset = memo->words.size();
  memo->words.insert(memo->words.end(), key, key + count);
  memo->words.insert(memo->words.end(), a->result_mask.begin(),
                     a->result_mask.end());
  if (++memo->entries * 2 > memo->slots.size()) memo_grow(memo);
}

bool component_holds(const Analysis& a, AttributeId id,
                     std::uint32_t component) {
  auto first = a.component_ids.begin() +
               static_cast<std::ptrdiff_t>(a.component_starts[id]);
  auto last = a.component_ids.begin() +
              static_cast<std::ptrdiff_t>(a.component_starts[id + 1]);
  return std::binary_search(first, last, component);
}

// True when some component holds both sides, which then preserves a
// dependency with a non-empty left side: the dependency itself brings its
// right side into the closure of its left side.
bool inside_one_component(const Analysis& a, const Dependency& dep) {
  AttributeId pivot = dep.left.first[0];
  for (std::size_t k = a.component_starts[pivot];
       k < a.component_starts[pivot + 1]; ++k) {
    std::uint32_t c = a.component_ids[k];
    auto held = [&](AttributeId id) { return component_holds(a, id, c); };
    if (std::all_of(dep.left.begin(), dep.left.end(), held) &&
        std::all_of(dep.right.begin(), dep.right.end(), held)) {
      return true;
    }
  }
  return false;
}

// Grows Z from the left side of `dep` until it is closed, or, with
// `stop_early`, until it holds the right side. Returns whether Z holds the
// right side.
bool reach(Analysis* a, const Dependency& dep, bool stop_early) {
  a->reached.clear();
  if (dep.left.empty()) return dep.right.empty();
  next_stamp(&a->reach_stamp, {&a->in_reach, &a->in_right});
  const std::uint32_t stamp = a->reach_stamp;
  for (AttributeId id : dep.left) {
    a->in_reach[id] = stamp;
    a->reached.push_back(id);
  }
  std::size_t missing = 0;
  for (AttributeId id : dep.right) {
    if (a->in_reach[id] == stamp) continue;
    a->in_right[id] = stamp;
    ++missing;
  }
  if (stop_early && (missing == 0 || inside_one_component(*a, dep))) {
    return true;
  }

  a->worklist.clear();
  auto enqueue_components_of = [&](AttributeId id, std::uint32_t except) {
    for (std::size_t k = a->component_starts[id];
         k < a->component_starts[id + 1]; ++k) {
      std::uint32_t c = a->component_ids[k];
      if (c == except || a->queued[c]) continue;
      a->queued[c] = 1;
      a->worklist.push_back(c);
    }
  };
  const std::uint32_t none = static_cast<std::uint32_t>(-1);
  for (AttributeId id : dep.left) enqueue_components_of(id, none);

  bool done = missing == 0 && stop_early;
  for (std::size_t head = 0; head < a->worklist.size() && !done; ++head) {
    std::uint32_t c = a->worklist[head];
    a->queued[c] = 0;
    AttributeSet r = component(*a->decomposition, c);
    a->seed_mask.assign(mask_words(r.size()), 0);
    for (std::size_t p = 0; p < r.size(); ++p) {
      if (a->in_reach[r.first[p]] == stamp) {
        a->seed_mask[p / 64] |= std::uint64_t{1} << (p % 64);
      }
    }
    closure_in_component(a, c);
    for (std::size_t w = 0; w < a->seed_mask.size() && !done; ++w) {
      std::uint64_t fresh = a->result_mask[w] & ~a->seed_mask[w];
      while (fresh != 0 && !done) {
        int bit = __builtin_ctzll(fresh);
        fresh &= fresh - 1;
        AttributeId id = r.first[w * 64 + static_cast<std::size_t>(bit)];
        a->in_reach[id] = stamp;
        a->reached.push_back(id);
        if (a->in_right[id] == stamp && --missing == 0 && stop_early) {
          done = true;
        }
        enqueue_components_of(id, c);
      }
    }
  }
  for (std::uint32_t c : a->worklist) a->queued[c] = 0;
  return missing == 0;
}

// Widens the per-attribute arrays so that they cover the ids of `set`,
// which may name attributes that neither list holds.
void cover_attributes(Analysis* a, AttributeSet set) {
  std::size_t bound = a->attribute_count;
  for (AttributeId id : set) bound = std::max<std::size_t>(bound, id + 1ull);
  if (bound == a->attribute_count) return;
  a->attribute_count = bound;
  a->component_starts.resize(bound + 1, a->component_starts.back());
  a->left_starts.resize(bound + 1, a->left_starts.back());
  for (auto* v : {&a->in_closure, &a->in_target, &a->target_bit, &a->in_reach,
                  &a->in_right}) {
    v->resize(bound, 0);
  }
}

AttributeId attribute_bound(const Decomposition& d, const DependencyList& l) {
  AttributeId bound = 0;
  for (AttributeId id : d.ids) bound = std::max(bound, id + 1);
  for (AttributeId id : l.ids) bound = std::max(bound, id + 1);
  return bound;
}

}  // namespace

Analysis make_analysis(const Decomposition& decomposition,
                       const DependencyList& dependencies) {
  Analysis a;
  a.decomposition = &decomposition;
  a.dependencies = &dependencies;
  a.attribute_count = attribute_bound(decomposition, dependencies);
  const std::size_t n = dependency_count(dependencies);
  build_index(
      a.attribute_count, component_count(decomposition),
      [&](std::size_t i) { return component(decomposition, i); },
      &a.component_starts, &a.component_ids);
  build_index(
      a.attribute_count, n,
      [&](std::size_t i) { return dependency(dependencies, i).left; },
      &a.left_starts, &a.left_ids);
  for (std::size_t i = 0; i < n; ++i) {
    if (dependency(dependencies, i).left.empty()) {
      a.empty_left.push_back(static_cast<std::uint32_t>(i));
    }
  }
  a.in_closure.assign(a.attribute_count, 0);
  a.in_target.assign(a.attribute_count, 0);
  a.target_bit.assign(a.attribute_count, 0);
  a.dep_stamp.assign(n, 0);
  a.dep_missing.assign(n, 0);
  a.in_reach.assign(a.attribute_count, 0);
  a.in_right.assign(a.attribute_count, 0);
  a.queued.assign(component_count(decomposition), 0);
  memo_clear(&a.memo, 1024);
  return a;
}

std::vector<AttributeId> closure(AttributeSet set,
                                 const DependencyList& dependencies) {
  if (set.empty()) return {};
  // Every attribute is the target, so the closure runs to its end.
  Decomposition none;
  Analysis a = make_analysis(none, dependencies);
  cover_attributes(&a, set);
  std::vector<AttributeId> all(a.attribute_count);
  for (std::size_t i = 0; i < all.size(); ++i) {
    all[i] = static_cast<AttributeId>(i);
  }
  std::vector<std::uint64_t> seed(mask_words(all.size()), 0);
  for (AttributeId id : set) seed[id / 64] |= std::uint64_t{1} << (id % 64);
  close_within(&a, {all.data(), all.data() + all.size()}, seed);
  std::vector<AttributeId> result;
  for (AttributeId id : all) {
    if ((a.result_mask[id / 64] >> (id % 64)) & 1) result.push_back(id);
  }
  return result;
}

bool preserves_at(Analysis* analysis, std::size_t index) {
  return reach(analysis, dependency(*analysis->dependencies, index), true);
}

bool reach_all(Analysis* analysis, const Dependency& dependency) {
  return reach(analysis, dependency, false);
}

bool preserves(const Dependency& dependency,
               const Decomposition& decomposition,
               const DependencyList& dependencies) {
  Analysis a = make_analysis(decomposition, dependencies);
  cover_attributes(&a, dependency.left);
  cover_attributes(&a, dependency.right);
  return reach(&a, dependency, true);
}

std::size_t count_preserved(const Decomposition& decomposition,
                            const DependencyList& dependencies) {
  Analysis a = make_analysis(decomposition, dependencies);
  std::size_t count = 0;
  for (std::size_t i = 0; i < dependency_count(dependencies); ++i) {
    if (preserves_at(&a, i)) ++count;
  }
  return count;
}

std::size_t leading_preserved(const Decomposition& decomposition,
                              const DependencyList& dependencies) {
  Analysis a = make_analysis(decomposition, dependencies);
  std::size_t count = 0;
  while (count < dependency_count(dependencies) && preserves_at(&a, count)) {
    ++count;
  }
  return count;
}
